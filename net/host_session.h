// The host's side of a network game: the listening and seat sockets,
// seating, the message dispatch and the handshake, sending and forwarding,
// the seats' connection states and the host player's own input. It opens no
// window: what the host's board shows is reported through signals.
//
// Design. Handlers never wait: the listening wait and the state refresh are
// timed steps through the scheduler. Every guest action (a roll, a pick, a
// hover) enters the board through Board::post, and its checks, its
// forwarding and its application all run inside that posted step, so that
// actions arriving during a pause of the board are forwarded and applied
// strictly in arrival order once the pause ends, exactly as every guest
// applies them. The host player's own actions take the same door while the
// board takes input.
//
// Bounds. Every byte that has arrived is read on each arrival and handled at
// once; a peer that sends more than wire::MaxPendingBytes without a
// terminator is dropped. A guest that does not read its connection gets no
// further hover once more than MaxPendingSendBytes wait unsent for it. One
// arrival may bring more hovers than that, all forwarded before anything can
// be written out, so a guest whose queue went down since the host last sent
// to it counts as reading and keeps getting them up to
// MaxPendingSendBytesBurst. Nothing but hovers is ever dropped on sending.
// Hovers queued behind a pause are capped at MaxQueuedMoves.
#pragma once

#include "protocol.h"
#include "socket_link.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

namespace tavrin {

struct Records;
class Scheduler;
class Dice;
class Board;

// Send target naming every present guest.
constexpr int AllGuests = 5;
// Wait between two looks at the listening socket, and how many looks.
constexpr int ListenPollMs = 939;
constexpr int ListenPolls = 4;
// Delay of the deferred refresh of the seats' connection states.
constexpr int StateRefreshMs = 1;
// Unsent bytes for one guest above which further hovers to it are dropped
// while it takes nothing.
constexpr qint64 MaxPendingSendBytes = 1024 * 1024;
// Unsent bytes above which no hover is sent to a guest, reading or not.
constexpr qint64 MaxPendingSendBytesBurst = 8 * MaxPendingSendBytes;
// Guests' hovers that may wait behind a pause of the board.
constexpr int MaxQueuedMoves = 1024;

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
    // pending one.
    void listen(std::function<void(bool)> done);
    bool listenPending() const { return listenWaiting_; }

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
    bool introduced(int seat) const { return introduced_.at(seat); }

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

private:
    void onConnectionRequest(int index, int requestId);
    void onDataArrival(int index);
    void onClosed(int index);
    void onError(int index, int number, const QString &description);
    void pollListen(int look);
    void finishListen(bool listening);
    void handleIntroduction(int seat, const QString &name);
    void handleActive(int seat);
    void playGuestRoll(int seat, int value);
    void playGuestPick(const wire::Pick &m);
    void playGuestHover(const wire::Hover &m);
    QByteArray seatListMessage();
    QByteArray linkStatesMessage() const;
    void sendTo(int seat, const QByteArray &bytes, bool droppable);
    void sendToGuests(const QByteArray &bytes, bool droppable, int except = 0);
    void dropGuest(int seat);
    void noteReaders();
    void setName(int seat, const QString &name);
    void syncSocketStates();
    bool started() const;

    Records &records_;
    Scheduler &scheduler_;
    Dice &dice_;
    Board &board_;
    std::array<SocketLink *, 5> sockets_{}; // [1..4], children of this object
    std::array<wire::Framer, 5> framers_;
    std::array<bool, 5> introduced_{};
    std::array<bool, 5> confirmed_{};
    std::array<qint64, 5> dropped_{};
    std::array<qint64, 5> pendingAfterSend_{}; // unsent bytes right after the last send
    std::array<bool, 5> reading_{};            // took bytes since the last send
    std::array<SeatLink, 5> links_{};
    std::array<bool, 5> linkShown_{};
    std::array<QString, 5> names_;
    std::function<void(bool)> listenDone_;
    quint64 listenTask_ = 0;
    bool listenWaiting_ = false;
    quint64 refreshTask_ = 0;
    int queuedMoves_ = 0;
};

} // namespace tavrin
