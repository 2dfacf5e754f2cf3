// The guest's side of a network game: the connection to the host, the
// introduction, the dispatch of every received message, the link phases,
// the seats' connection states and the guest player's own input. It opens
// no window: what the guest's board and the join panel show is reported
// through signals.
//
// Talking to a host of ours. After its introduction the guest greets; a host
// that greets back is a copy of this program, and from then on the two beat
// when they have sent nothing for HeartbeatMs and count each other as gone
// after SilenceTimeoutMs without a word. Such a host gives the guest its
// seat's secret, which is kept (with the host's address and port) in the
// rejoin store until the game ends; a guest that joins the same host and
// port again while the game runs asks for its seat back with it, and
// rebuilds the game from the seat list and the game's record that the host
// sends. The secret is forgotten only when the host refuses it in words or
// the game ends; a connection closed otherwise while the seat was asked for
// (a host busy with many connections, a broken link) is tried again a few
// times, further apart each time. After every turn the host sends a digest of its game; a guest whose
// own game differs asks for the record and rebuilds the same way. Such a
// host also says which seats its computer plays, which their labels show.
#pragma once

#include "action.h"
#include "guest_fair_dice.h"
#include "protocol.h"
#include "records.h"
#include "socket_link.h"

#include <QObject>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <vector>

namespace tavrin {

class Scheduler;
class Dice;
class Board;
class RejoinStore;

// Wait between two looks at the socket while connecting, and how many looks.
constexpr int ConnectPollMs = 939;
constexpr int ConnectPolls = 4;
// A guest that asked for its seat back and lost the connection without the
// host refusing its secret asks again, RejoinRetries times at most, after
// RejoinRetryMs, then twice as long each time.
constexpr int RejoinRetries = 5;
constexpr int RejoinRetryMs = 1000;

class GuestSession : public QObject {
    Q_OBJECT
public:
    // Works on `records` (the join record, the game and the seats) and
    // drives `board`, whose role must be the guest's; `dice` draws the
    // guest's rolls.
    GuestSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board, QObject *parent = nullptr);
    ~GuestSession() override;

    // Connects to the join record's address (trimmed) and port. Looks at
    // the socket four times, 939 ms apart, and calls `done(true)` at the
    // first look that finds it connected, `done(false)` after the fourth
    // otherwise. The attempt itself is not cancelled: a connection that
    // completes later still introduces the player.
    void connectToHost(std::function<void(bool)> done);

    // Where the seat's secret is kept for a later rejoin; none by default,
    // in which case a drop cannot be recovered from after the program ends.
    void setRejoinStore(RejoinStore *store) { store_ = store; }

    // Sends one complete message to the host.
    void send(const QByteArray &bytes);
    // Applies one received message, in the board's ordered stream.
    void handleMessage(const wire::HostMessage &message);

    // Makes the state labels of the seats in play shown and refreshes them
    // (the guest board's part of its set-up).
    void showSeats();
    void refreshSeatLink(int seat);
    void refreshAllLinks();
    const SeatLink &seatLink(int seat) const { return links_.at(seat); }
    bool linkShown(int seat) const { return linkShown_.at(seat); }

    // The guest player's own input: rolls only when the own roll button is
    // up, clicks and hovers only on the own turn; each is sent before it is
    // applied to the own board.
    void rollClicked();
    void pieceClicked(int seat, int piece);
    void pieceHovered(int seat, int piece);

    // Drops the connection and forgets any pending look at the socket.
    void disconnect();

    int ownSeat() const { return ownSeat_; }
    LinkPhase linkPhase() const;
    SocketLink &socket() { return socket_; }
    // Whether the host greeted: a copy of this program.
    bool hostIsOurs() const { return hostOurs_; }
    // Whether the host said that its computer plays `seat`.
    bool computerPlays(int seat) const { return computer_.at(seat); }
    // Whether this guest waits for the game's record after its game was
    // found to differ from the host's.
    bool resynchronising() const { return resyncPending_; }
    // The fair dice of the game, when the host announced them.
    GuestFairDice &fairDice() { return fair_; }
    bool fairDiceOn() const { return fair_.on(); }

signals:
    // The host gave this guest its seat and the player count.
    void seatAssigned(int seat);
    // The host started the game: the board's start has to run.
    void startReceived();
    // The host gave this guest its seat back during play and the game has
    // been rebuilt up to the host's present: the board is to be shown as it
    // is, without starting anew.
    void rejoined();
    // The host closed the connection. In phase Connecting the join panel
    // may try again; in a later phase the game is lost.
    void connectionLost(LinkPhase phase);
    // The socket reported an error; nothing else changes.
    void socketError(int number, const QString &description);
    // The host sent what no sound host sends: a roll that is not due, or a
    // record that does not play. The connection is closed and the game left
    // (its secret forgotten); the player is to be taken back to the menu.
    void hostBroken();
    // This copy's game still differs from the host's right after it was
    // rebuilt from the host's record: said once, and no record is asked
    // for again from this host, as it would only come out the same.
    void gameStillDiffers();
    // A seat's connection-state label changed, or became shown.
    void seatLinksChanged();
    // With fair dice, the host (report.host), or "seat N or the host"
    // (report.orHost), cheated: nothing more is taken from the host, the
    // connection is closed and the game left (its secret forgotten); the
    // player is to be told and taken back to the menu.
    void hostCheated(const DiceCheatReport &report);
    // The host says the guest of `seat` cheated with the dice: that seat's
    // connection is closed and the host's computer plays it.
    void seatCheated(int seat);
    // With fair dice, this copy's game differs from the host's after
    // `actions` actions: said out loud, whatever the record then heals.
    void gameDiffers(int actions);

private:
    void onConnected();
    void onDataArrival();
    void onClosed();
    void poll(int remaining);
    void takeSeat(const wire::SeatAssigned &m);
    void takeSeatList(const wire::SeatList &m);
    void takeGreeting();
    void takeToken(const wire::SeatToken &m);
    void takeReplay(const wire::ReplayPart &m);
    void takeDigest(const wire::GameDigest &m);
    void rebuild();
    void hostFault(const char *what);
    void commitIfDue();
    void hostCheat(const DiceCheatReport &report);
    void leave();
    void onTurnEnd();
    void forgetHost();
    void retryRejoin();
    void startWatching();
    void stopWatching();
    void beat();
    void watch();

    Records &records_;
    Scheduler &scheduler_;
    Dice &dice_;
    Board &board_;
    SocketLink socket_;
    wire::Framer framer_;
    std::function<void(bool)> connectDone_;
    quint64 pollTask_ = 0;
    int ownSeat_ = 0;
    std::array<SeatLink, 5> links_{};
    std::array<bool, 5> linkShown_{};
    std::array<bool, 5> computer_{}; // played by the host's computer, as it said

    RejoinStore *store_ = nullptr;
    bool hostOurs_ = false;
    bool rejoining_ = false; // asked for its seat back; the record is awaited
    bool refused_ = false;   // the host refused the secret in words
    int rejoinRetries_ = 0;  // connections made again since the player last asked for one
    bool retrying_ = false;  // such a connection is being made, or waited for
    quint64 retryTask_ = 0;
    bool resyncPending_ = false;  // asked for the record after a digest differed
    bool rebuilt_ = false;        // rebuilt from the record; no digest compared since
    bool differenceKept_ = false; // the game differed again after a rebuild: no more asking
    bool tokenDue_ = false;       // a seat was given and its secret has not come yet
    bool broken_ = false;         // the host broke the rules: nothing more is taken from it
    std::vector<Action> replay_;  // the record as far as it has come
    int replayTotal_ = -1;
    std::deque<std::pair<int, quint64>> digests_; // own game at recent turn ends
    std::int64_t lastHeard_ = 0;
    std::int64_t lastSent_ = 0;
    quint64 beatTask_ = 0;
    quint64 watchTask_ = 0;
    GuestFairDice fair_;
    bool committed_ = false;         // this seat's chain head went to the host
    bool rollWaiting_ = false;       // a click on the roll button waits for the links
    std::array<bool, 5> cheaters_{}; // seats the host said cheated
};

} // namespace tavrin
