// The host's side of a network game: the seat sockets, seating, the message
// dispatch and the handshake, sending and forwarding, the seats' connection
// states and the host player's own input. It opens no window: what the
// host's board shows is reported through signals.
//
// Rooms. The session holds the game's flow and hands each role to a class
// of its own: HostAdmission (the listener and the connections waiting for a
// seat), SeatRoster (who holds each seat), HostHeldSeats (the seats the host
// plays itself, and which the computer plays), HostLiveness (heartbeats and
// silence of our guests) and HostRejoin (the seats' secrets and listening
// again during play). HostComputers plays the seats the host plays itself,
// through playForSeat; HostedGame puts the session and its computers
// together for a host with or without windows.
//
// Design. Handlers never wait: the listening wait, the state refresh, the
// heartbeats and the time-outs are timed steps through the scheduler. Every
// guest action (a roll, a pick, a hover) enters the board through
// Board::post, and its checks, its forwarding and its application all run
// inside that posted step, so that actions arriving during a pause of the
// board are forwarded and applied strictly in arrival order once the pause
// ends, exactly as every guest applies them. The host player's own actions
// take the same door while the board takes input.
//
// Seating. A new connection waits, unseated, until it introduces itself
// ("Connect"); it is then given the lowest free seat and answered. Waiting
// connections are bounded (WaitingSlack beyond the free seats) and each must
// be seated within IntroductionTimeoutMs (see HostAdmission). When the last seat is
// taken, nothing listens any more and whoever still waits is closed at
// once. Counts of introductions and confirmations are kept by seat, so
// that a seat whose guest leaves, breaks or is replaced is counted once.
// A guest that leaves once every seat is taken but before the start
// (between "Active" and "Start"), confirmed or not, is dealt with at once,
// as one lost during play: its seat is away, counts as confirmed, and the
// host's computer plays it; the game starts as soon as the others have
// confirmed. Its guests see the seat list without it, then "Start", as the
// base protocol allows; a guest of ours may take the seat back in play.
//
// Our own guests. A guest that greets (wire::Greeting) is a copy of this
// program: the host greets back, gives it its seat's secret, beats when it
// has sent nothing for wire::HeartbeatMs, counts it as gone after wire::SilenceTimeoutMs
// without a word, sends it a digest of the game after every turn and the
// game's record when it asks. When such a guest drops during play its seat
// is away: the host listens again, and whoever proves the seat's secret
// takes the seat back and gets the seat list and the game's record. No
// extension ever goes to a guest that has not greeted.
//
// Seats played here. The host may seat players of its own (the computer) at
// guest seats while the seats are filled; they count as introduced and
// confirmed, hold no connection, and act through playForSeat, which is also
// how a seat whose guest left during play is played meanwhile. Their rolls,
// picks and hovers go to every present guest exactly as a guest's would be
// forwarded. Which seats the computer plays is told to our guests alone
// (wire::ComputerSeats), for their seats' labels.
//
// Bounds. Every byte that has arrived is read on each arrival and handled at
// once; a peer that sends more than wire::MaxPendingBytes without a
// terminator is dropped. A guest that does not read its connection gets no
// further hover once more than MaxPendingSendBytes wait unsent for it. One
// arrival may bring more hovers than that, all forwarded before anything can
// be written out, so a guest whose queue went down since the host last sent
// to it counts as reading and keeps getting them up to
// MaxPendingSendBytesBurst. Nothing but hovers is ever dropped on sending.
// Behind a pause of the board wait at most one roll and MaxQueuedPicks picks
// per seat, and MaxQueuedMoves hovers in all.
#pragma once

#include "action.h"
#include "host_admission.h"
#include "host_fair_dice.h"
#include "host_held_seats.h"
#include "host_liveness.h"
#include "host_rejoin.h"
#include "protocol.h"
#include "seat_roster.h"
#include "socket_link.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

struct Records;
class Scheduler;
class Dice;
class Board;

// Send target naming every present guest.
constexpr int AllGuests = 5;
// Delay of the deferred refresh of the seats' connection states.
constexpr int StateRefreshMs = 1;
// Unsent bytes for one guest above which further hovers to it are dropped
// while it takes nothing.
constexpr qint64 MaxPendingSendBytes = 1024 * 1024;
// Unsent bytes above which no hover is sent to a guest, reading or not.
constexpr qint64 MaxPendingSendBytesBurst = 8 * MaxPendingSendBytes;
// Guests' hovers that may wait behind a pause of the board.
constexpr int MaxQueuedMoves = 1024;
// One seat's picks that may wait behind a pause (a player may click a piece
// that cannot move before the one that can).
constexpr int MaxQueuedPicks = 4;
// Connections that may wait for a seat beyond the free seats.
constexpr int WaitingSlack = 4;
// How long the start waits for a guest of ours to send the head of its dice
// chain, which it does one round trip after it was seated.
constexpr int ChainHeadWaitMs = 3000;

class HostSession : public QObject {
    Q_OBJECT
public:
    // Works on `records` (set up by setUpHostGame) and drives `board`, whose
    // role must be the host's (seat 1); `dice` draws the host's rolls.
    HostSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board, QObject *parent = nullptr);
    ~HostSession() override;

    // Opens the listening socket on the host record's port. Looks at it four
    // times, 939 ms apart, and calls `done(true)` at the first look that
    // finds it listening, `done(false)` after the fourth otherwise. Socket
    // errors during the wait are not reported. A new call replaces a
    // pending one. The host's own name is cleaned first, as every guest's.
    void listen(std::function<void(bool)> done);
    bool listenPending() const { return admission_.listenPending(); }

    // Closes every socket and forgets the pending wait and refresh: the
    // board is going away without ending the program.
    void shutDown();

    // The connection side of the board's set-up: the state labels of the
    // seats in play are to be shown, and a refresh is requested.
    void showSeats();

    // Sends the complete message `bytes` to seat `target` (2..4) or to every
    // present guest (AllGuests); any other target sends nothing. A seat
    // whose connection is not open is skipped.
    void send(int target, const QByteArray &bytes);

    // Dispatches one message received on the connection of `seat`.
    // Messages naming another seat change nothing.
    void handleMessage(int seat, const wire::GuestMessage &message);

    // Plays a roll (Action::Roll for `seat`), a pick (Action::Click of one
    // of `seat`'s pieces) or a hover (Action::Hover) for `seat` through the
    // same ordered stream, the same checks and the same forwarding as its
    // guest's message would take; every present guest hears of it. Taken
    // only for a seat the host plays (seated here, or away) at the moment
    // the step runs, so that nothing played for a seat whose guest has just
    // taken it back reaches the game after the guest heard of it.
    void playForSeat(int seat, const Action &action);

    // Seats a player of the host's own (the computer) at guest seat `seat`
    // while the seats are being filled, before anybody joined: present,
    // named `name`, introduced and confirmed like a guest, so that the game
    // starts once the human guests are in. Guests are seated around it.
    // Returns false (and changes nothing) for a seat that cannot be given.
    bool seatAtHost(int seat, const QString &name);
    // Frees the seats given by seatAtHost (a new set-up on the same board).
    void clearHostSeats();
    // Whether the host plays `seat` itself: seated here, or away.
    bool playedHere(int seat) const;
    // Whether the host's computer plays `seat` now, as the seat's label and
    // our guests are told.
    bool computerPlays(int seat) const { return held_.computer(seat); }
    void setComputerPlays(int seat, bool on);

    // Refreshes one seat's connection state: reads its socket, records the
    // state and sends "State" to the guests.
    void refreshSeatLink(int seat);
    // refreshSeatLink for every seat in play, in seat order.
    void refreshAllLinks();
    // Asks for refreshAllLinks after the current event (one pending at most).
    void requestRefresh();

    // The host player's input on the board window: the roll button of seat
    // 1, a click and a pointer movement over piece `piece` of `seat`. Taken
    // only while the board takes input; sent to the guests, then applied.
    void rollClicked();
    void pieceClicked(int seat, int piece);
    void pieceHovered(int seat, int piece);

    // What the state label of `seat` shows, and whether it is shown.
    const SeatLink &seatLink(int seat) const { return links_.at(seat); }
    bool linkShown(int seat) const { return linkShown_.at(seat); }
    // The name the seat's name label shows, as far as this side writes it.
    const QString &shownName(int seat) const { return names_.at(seat); }
    // Socket 1 listens; sockets 2..4 hold the guests' connections.
    SocketLink &socket(int index) { return *sockets_.at(index); }
    // Hovers not sent to `seat` because it did not read.
    qint64 droppedMoves(int seat) const { return dropped_.at(seat); }
    // Whether the guest of `seat` has introduced itself on its connection.
    bool introduced(int seat) const { return roster_.introduced(seat); }
    // Whether the guest of `seat` is a copy of this program (it greeted).
    bool isOurs(int seat) const { return roster_.ours(seat); }
    // Whether `seat` lost its guest once every seat was taken, and may be
    // taken back during play.
    bool away(int seat) const { return roster_.away(seat); }
    // Connections that wait, unseated, for their introduction.
    int waitingConnections() const { return admission_.waitingConnections(); }
    // The SHA-256 of the secret `seat` may be taken back with, or empty.
    const QByteArray &secretHash(int seat) const { return rejoin_.hash(seat); }
    // Whether the host offers fair dice at the start (it does unless told
    // not to; a game that loads each copy's die, as some tests do, is not).
    void offerFairDice(bool offer) { offerFair_ = offer; }
    // The game's fair dice (on when every seat has a chain at the start).
    HostFairDice &fairDice() { return fair_; }
    const HostFairDice &fairDice() const { return fair_; }

signals:
    // A seat's connection-state label changed, or became shown.
    void seatLinksChanged();
    // The name label of `seat` is to show `name`.
    void nameChanged(int seat, const QString &name);
    // Every guest confirmed and the board has started: from now on closing
    // the board ends the program.
    void gameStarted();
    // Socket `socket` (1 listening, 2..4 a seat) reported an error; the
    // game goes on.
    void socketError(int socket, int number, const QString &description);
    // The guest of `seat` was lost once every seat was taken (during play,
    // or between the activation and the start), and the game waits for it
    // at its turns; seatBack when its guest has taken it again.
    void seatAway(int seat);
    void seatBack(int seat);
    // The guest of `seat` was given a fresh secret (see secretHash).
    void secretIssued(int seat);
    // With fair dice, the guest of `seat` cheated: its connection is
    // closed, it may not come back, and the host's computer plays its seat.
    void seatCheated(int seat, DiceCheatKind kind);

private:
    friend class HostResume; // puts a session back into a saved game's play

    void onDataArrival(int index);
    void onClosed(int index);
    void onError(int index, int number, const QString &description);
    void handleIntroduction(int seat, const QString &name);
    void handleActive(int seat);
    void activateIfFull();
    void startIfConfirmed();
    void tellComputerSeats(int target);
    void handleGreeting(int seat);
    void giveToken(int seat);
    void handleResync(int seat);
    void diceCheat(int seat, DiceCheatKind kind, int roll);
    void beginFairDice();
    bool awaitingChainHeads() const;
    // Posts `step` to the board's stream unless `*queued` steps of its kind
    // already wait there (up to `limit`), counting it while it waits.
    void postCounted(int *queued, int limit, std::function<void()> step);
    void postRoll(int seat, int value, bool fromGuest);
    void postPick(int seat, const wire::Pick &m, bool fromGuest);
    void playGuestRoll(int seat, int value, bool fromGuest);
    void playGuestPick(const wire::Pick &m, bool fromGuest);
    void playGuestHover(const wire::Hover &m, bool fromGuest);
    QByteArray seatListMessage();
    QByteArray linkStatesMessage() const;
    void sendTo(int seat, const QByteArray &bytes, bool droppable);
    void sendToGuests(const QByteArray &bytes, bool droppable, int except = 0);
    void sendRecord(int seat);
    // Whether the game's record still fits in what a replay may announce.
    bool recordFits() const;
    void dropGuest(int seat);
    void recount();
    void noteReaders();
    void setName(int seat, const QString &name);
    void syncSocketStates();
    bool started() const;
    void onTurnEnd();

    // Seating the connections admitted.
    void seatWaiting(int seat, SocketLink &link, bool ours);
    bool mayTakeBack(int seat, const QByteArray &token) const;
    void acceptRejoin(int seat, SocketLink &link);
    void finishRejoin(int seat);
    std::size_t waitingBound() const;
    bool rejoinable() const;
    void updateListening();

    Records &records_;
    Scheduler &scheduler_;
    Dice &dice_;
    Board &board_;
    HostAdmission admission_;
    HostRejoin rejoin_;
    HostLiveness liveness_;
    SeatRoster roster_;
    HostHeldSeats held_;
    HostFairDice fair_;
    std::array<SocketLink *, 5> sockets_{}; // [1] the admission's listener; [2..4] children of this object
    std::array<wire::Framer, 5> framers_;
    std::array<bool, 5> resyncAllowed_{}; // a digest went out since the last record
    std::array<bool, 5> resyncQueued_{};
    std::array<int, 5> queuedRolls_{};
    std::array<int, 5> queuedPicks_{};
    std::array<qint64, 5> dropped_{};
    std::array<qint64, 5> pendingAfterSend_{}; // unsent bytes right after the last send
    std::array<bool, 5> reading_{};            // took bytes since the last send
    std::array<SeatLink, 5> links_{};
    std::array<bool, 5> linkShown_{};
    std::array<QString, 5> names_;
    quint64 refreshTask_ = 0;
    int queuedMoves_ = 0;
    quint64 headsTask_ = 0;
    bool headsWaitOver_ = false;
    bool hostRollWaiting_ = false;
    bool offerFair_ = true;       // the host's click on its roll button waits for the links
    bool recordOutgrown_ = false; // the game passed wire::MaxReplayActions
};

} // namespace tavrin
