// Admission of connections on the host: the listening socket and its wait,
// and the connections that have not taken a seat yet.
//
// A new connection waits, unseated, until it introduces itself; the session
// then decides (through the Desk) whether a seat is given, or whether a copy
// of ours may take an away seat back by its secret. Waiting connections are
// bounded (as many as the Desk allows; the oldest goes first, so that silent
// connections cannot keep a real guest out), and each must be seated within
// IntroductionTimeoutMs. A newcomer during play that introduced itself but
// has not greeted yet may be a copy of ours whose greeting is still on its
// way (TCP cuts where it likes): it waits for it within the same time.
#pragma once

#include "protocol.h"
#include "scheduler.h"
#include "socket_link.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

// Wait between two looks at the listening socket, and how many looks.
constexpr int ListenPollMs = 939;
constexpr int ListenPolls = 4;
// How long a connection may wait before it must have taken a seat.
constexpr int IntroductionTimeoutMs = 10000;

class HostAdmission : public QObject {
    Q_OBJECT
public:
    // What the session decides for the waiting connections.
    struct Desk {
        std::function<std::size_t()> bound; // how many connections may wait
        // The seat to give a newcomer that introduces itself now, or 0.
        std::function<int()> freeSeat;
        // Whether a copy of ours may ask for a seat back now.
        std::function<bool()> rejoinable;
        // Seats the connection `link` (a copy of ours when `ours`) at
        // `seat`, taking it over, and handles its introduction as `name`.
        std::function<void(int seat, SocketLink &link, bool ours, const QString &name)> seat;
        // Whether `token` proves the secret of a seat that may be taken back.
        std::function<bool(int seat, const QByteArray &token)> proves;
        // Gives `seat` back to the connection `link` of a copy of ours.
        std::function<void(int seat, SocketLink &link)> takeBack;
        // A message that came after the seating in the same arrival.
        std::function<void(int seat, const wire::GuestMessage &message)> seated;
        // The rest of the arrival's bytes now belong to `seat`; `kept` false
        // when the connection sent an endless message.
        std::function<void(int seat, wire::Framer &framer, bool kept)> handOver;
    };

    HostAdmission(Scheduler &scheduler, Desk desk, QObject *parent = nullptr);
    ~HostAdmission() override;

    SocketLink &listener() { return listener_; }

    // Opens the listener on `port`, looks at it ListenPolls times,
    // ListenPollMs apart, and calls `done(true)` at the first look that
    // finds it listening, `done(false)` after the last otherwise. A new call
    // replaces a pending one.
    void listen(int port, std::function<void(bool)> done);
    bool listenPending() const { return listenWaiting_; }

    // Connections that wait, unseated.
    int waitingConnections() const { return int(waiting_.size()); }
    // Closes every waiting connection, but one that took its seat in the
    // arrival being handled: the rest of that arrival is its seat's.
    void retireAll();
    // Forgets the listening wait and closes every waiting connection.
    void shutDown();

private:
    struct Waiting;

    void pollListen(int look);
    void finishListen(bool listening);
    void onConnectionRequest(int requestId);
    void onWaitingData(Waiting *w);
    void handleWaiting(Waiting *w, const wire::GuestMessage &message);
    void retire(Waiting *w);

    Scheduler &scheduler_;
    Desk desk_;
    SocketLink listener_;
    std::vector<std::unique_ptr<Waiting>> waiting_; // oldest first
    std::vector<std::unique_ptr<Waiting>> retired_; // deleted after the current event
    std::function<void(bool)> listenDone_;
    Scheduler::TaskId listenTask_ = 0;
    bool listenWaiting_ = false;
};

} // namespace tavrin
