// The host's side of a network game without its window: the listening and
// seat sockets, seating, the message dispatch and the handshake, sending and
// forwarding, the seats' connection-state labels and the host player's input.
//
// Design. Handlers never wait: the listening wait and the label refresh are
// timed steps through the scheduler. Every guest action ("Dice", "Click",
// "Move") enters the board through Board::post, and its checks, its
// forwarding and its application all run inside that posted step, so that
// actions arriving during a pause of the board are forwarded and applied
// strictly in arrival order once the pause ends, exactly as every guest
// applies them. The host player's own actions take the same door while the
// board takes input.
//
// Bounds. Every byte that has arrived is read on each arrival and handled at
// once; a peer that sends more than wire::MaxPendingBytes without a
// terminator is dropped. A guest that does not read its connection gets no
// further "Move" once more than MaxPendingSendBytes wait unsent for it. One
// arrival may bring more hovers than that, all forwarded before anything can
// be written out, so a guest whose queue went down since the host last sent
// to it counts as reading and keeps getting them up to
// MaxPendingSendBytesBurst. Nothing but "Move" is ever dropped on sending. "Move" messages queued
// behind a pause are capped at MaxQueuedMoves.
#pragma once

#include "protocol.h"
#include "seat_state.h"
#include "socket_control.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QWidget;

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
// Delay of the deferred label refresh.
constexpr int StateRefreshMs = 1;
// Unsent bytes for one guest above which further "Move" messages to it are
// dropped while it takes nothing.
constexpr qint64 MaxPendingSendBytes = 1024 * 1024;
// Unsent bytes above which no "Move" is sent to a guest, reading or not.
constexpr qint64 MaxPendingSendBytesBurst = 8 * MaxPendingSendBytes;
// Guests' "Move" messages that may wait behind a pause of the board.
constexpr int MaxQueuedMoves = 1024;

// Fills the records for a host game of `count` players (2 to 4), as the
// host panel's Start does: the host's name and port, seat 1 as the present
// host, the guests' seats in play with blank names, every other seat in its
// zero state, and the game state in phase "c" with seat 1 to play first.
void setUpHostGame(Records &records, int count, const QString &playerName, int port);

class HostSession : public QObject {
    Q_OBJECT
public:
    // What one connection-state label shows.
    using Label = SeatStateLabel;
    // The label of a seat whose socket reads `code` (0..9).
    static Label labelFor(int code, bool present) { return seatStateLabel(code, present); }
    // The title of a socket error's message box: "Error 10053 from tcp2".
    static QString errorTitle(int number, int socket);

    // Works on `records` (set up by setUpHostGame) and drives `board`, whose
    // role must be the host's (seat 1); `dice` draws the host's rolls.
    HostSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board,
                QObject *parent = nullptr);
    ~HostSession() override;

    // The window that message boxes belong to.
    void setDialogParent(QWidget *parent);

    // Opens the listening socket on HostSettings.Port. Looks at it four
    // times, 939 ms apart, and calls `done(true)` at the first look that
    // finds it listening, `done(false)` after the fourth otherwise. Socket
    // errors during the wait show nothing. A new call replaces a pending one.
    void ListenGame(std::function<void(bool)> done);
    bool listenPending() const { return listenWaiting_; }

    // Closes every socket and forgets the pending wait and refresh: the
    // window is going away without ending the program.
    void shutDown();

    // The connection side of the board's set-up: the labels of the seats in
    // play become visible and a refresh is requested.
    void SetPlayer();

    // Frames and sends one message to seat `target` (2..4) or to every
    // present guest (AllGuests); any other target sends nothing. "Connect",
    // "Property" and "State" without fields are built from the records;
    // anything else goes as given. A seat whose connection is not open is
    // skipped; a "Move" to a guest with more than MaxPendingSendBytes unsent
    // is dropped.
    void SendMessage(int target, const wire::Message &message);
    void SendMessage(int target, const QString &keyword) { SendMessage(target, wire::Message{keyword, {}}); }
    // The bytes SendMessage would send to `target` for `message`.
    QByteArray buildMessage(int target, const wire::Message &message) const;

    // Dispatches one message received on the connection of `seat`.
    // Malformed messages and messages naming another seat change nothing.
    void HandleMessage(int seat, const wire::Message &message);

    // Refreshes one seat's label, records its socket state and sends "State".
    void ShowSeatState(int seat);
    // ShowSeatState for every seat in play, in seat order.
    void ShowAllStates();
    // Asks for ShowAllStates after the current event (one pending at most).
    void requestRefresh();

    // The host player's input on the board window: the roll button of seat
    // 1, a click and a pointer movement over piece `piece` of `seat`. Taken
    // only while the board takes input; sent to the guests, then applied.
    void rollClicked();
    void pieceClicked(int seat, int piece);
    void pieceHovered(int seat, int piece);

    const Label &label(int seat) const { return labels_.at(seat); }
    bool labelVisible(int seat) const { return labelShown_.at(seat); }
    // The name the seat's name label shows, as far as this side writes it.
    const QString &shownName(int seat) const { return names_.at(seat); }
    // tcpServer(1) listens; tcpServer(2..4) hold the guests' connections.
    SocketControl &tcpServer(int index) { return *sockets_.at(index); }
    // "Move" messages not sent to `seat` because it did not read.
    qint64 droppedMoves(int seat) const { return dropped_.at(seat); }
    // Whether the guest of `seat` has introduced itself on its connection.
    bool introduced(int seat) const { return introduced_.at(seat); }

signals:
    // A label's text, colour or visibility changed.
    void labelsChanged();
    // The name label of `seat` is to show `name`.
    void nameChanged(int seat, const QString &name);
    // Every guest confirmed and the board has started: from now on closing
    // the window ends the program.
    void gameStarted();

private:
    void onConnectionRequest(int socket, int requestId);
    void onDataArrival(int socket);
    void onClosed(int socket);
    void onError(int socket, int number, const QString &description);
    void pollListen(int look);
    void finishListen(bool listening);
    void handleConnect(int seat, const wire::Message &m);
    void handleActive(int seat);
    void playGuestRoll(int seat, int value);
    void playGuestPiece(const QString &keyword, const wire::PieceMsg &m);
    void sendTo(int seat, const QByteArray &bytes, bool droppable);
    void forward(int sender, const QByteArray &bytes, bool droppable);
    void dropGuest(int seat);
    void noteReaders();
    void setName(int seat, const QString &name);
    void syncSocketStates();
    bool started() const;

    Records &records_;
    Scheduler &scheduler_;
    Dice &dice_;
    Board &board_;
    std::array<SocketControl *, 5> sockets_{}; // [1..4], children of this object
    std::array<wire::Framer, 5> framers_;
    std::array<bool, 5> introduced_{};
    std::array<bool, 5> confirmed_{};
    std::array<qint64, 5> dropped_{};
    std::array<qint64, 5> pendingAfterSend_{}; // unsent bytes right after the last send
    std::array<bool, 5> reading_{};            // took bytes since the last send
    std::array<Label, 5> labels_;
    std::array<bool, 5> labelShown_{};
    std::array<QString, 5> names_;
    QPointer<QWidget> dialogParent_;
    std::function<void(bool)> listenDone_;
    quint64 listenTask_ = 0;
    bool listenWaiting_ = false;
    quint64 refreshTask_ = 0;
    int queuedMoves_ = 0;
};

} // namespace tavrin
