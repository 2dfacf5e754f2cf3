// The guest's side of a network game without its window: the connection to
// the host, the introduction, the dispatch of every received message, the
// link phases, the seats' connection-state labels and the guest's own input.
#pragma once

#include "protocol.h"
#include "seat_state.h"
#include "socket_control.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>


namespace tavrin {

struct Records;
class Scheduler;
class Dice;
class Board;

// The menu's procedures that the guest board reports to.
class JoinReports {
public:
    virtual ~JoinReports() = default;
    // With true once the host has given this guest a seat; with false when
    // the connection closed before the host activated the guests.
    virtual void ConnectJoin(bool connected) = 0;
    // The host has started the game: the menu hands over to the guest board.
    virtual void StartJoin() = 0;
    // Resets and closes the join panel and closes the guest board; the menu
    // is loaded first when it had closed itself.
    virtual void cmdJCancel_Click() = 0;
};

// The title of a socket error's box: "Error 10061", "Error-5".
QString errorTitle(int number);

// Wait between two looks at the socket while connecting, and how many looks.
constexpr int ConnectPollMs = 939;
constexpr int ConnectPolls = 4;

class GuestSession : public QObject {
    Q_OBJECT
public:
    // Works on `records` (JoinSettings, GameState, Players) and drives
    // `board`, whose role must be the guest's; `dice` draws the guest's rolls.
    GuestSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board,
                 QObject *parent = nullptr);
    ~GuestSession() override;

    // Where the reports go; a provider so that a menu that closed itself can
    // be loaded again when the board needs it.
    void setReports(std::function<JoinReports *()> reports) { reports_ = std::move(reports); }
    // The window that message boxes belong to.
    void setDialogParent(QWidget *parent) { dialogParent_ = parent; }

    // Connects to JoinSettings.HostAddress (trimmed) and JoinSettings.Port.
    // Looks at the socket four times, 939 ms apart, and calls `done(true)`
    // at the first look that finds it connected, `done(false)` after the
    // fourth otherwise. The attempt itself is not cancelled: a connection that
    // completes later still introduces the player.
    void ConnectGame(std::function<void(bool)> done);

    // Frames and sends one message. "Connect" gets the player's cleaned name.
    void SendMessage(const QString &keyword, const QStringList &fields = {});
    // Applies one received message; malformed ones change nothing.
    void HandleMessage(const wire::Message &message);

    // Makes the state labels of the seats in play visible and refreshes
    // them (the guest board's part of SetPlayer).
    void showStateLabels();
    void ShowSeatState(int seat);
    void ShowAllStates();
    const SeatStateLabel &label(int seat) const { return labels_.at(seat); }
    bool labelVisible(int seat) const { return labelShown_.at(seat); }

    // The guest player's own input: rolls only when the own roll button is
    // up, clicks and hovers only on the own turn; each is sent before it is
    // applied to the own board.
    void rollClicked();
    void pieceClicked(int seat, int piece);
    void pieceHovered(int seat, int piece);

    // Drops the connection and forgets any pending look at the socket.
    void disconnect();

    int OwnSeat() const { return ownSeat_; }
    QChar linkState() const;
    SocketControl &socket() { return tcpClient_; }

signals:
    // The host gave this guest its seat (the side emblem takes its colour).
    void ownSeatChanged(int seat);
    // The host started the game: the window's StartGame has to run.
    void startRequested();
    // A label's text, colour or visibility changed.
    void labelsChanged();
    // The connection was lost after activation: the window must close
    // without ending the program (runs just before cmdJCancel_Click).
    void leaving();

private:
    void onConnected();
    void onDataArrival();
    void onClosed();
    void onError(int number, const QString &description);
    void poll(int remaining);
    void setLinkState(QChar state);
    void handleConnect(const wire::Message &m);
    void handleState(const wire::Message &m);
    void handleProperty(const wire::Message &m);
    JoinReports *reports() const;

    Records &records_;
    Scheduler &scheduler_;
    Dice &dice_;
    Board &board_;
    SocketControl tcpClient_;
    wire::Framer framer_;
    std::function<JoinReports *()> reports_;
    QPointer<QWidget> dialogParent_;
    std::function<void(bool)> connectDone_;
    quint64 pollTask_ = 0;
    int ownSeat_ = 0;
    std::array<SeatStateLabel, 5> labels_;
    std::array<bool, 5> labelShown_{};
};

} // namespace tavrin
