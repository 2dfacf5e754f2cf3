// Taking a seat back during play: the seats' secrets, the seats taken back
// whose record is still to be sent, and listening again for them.
//
// Each seat of a guest of ours has one secret, given at seating and after
// every rejoin. Only its SHA-256 is kept (the game file keeps that too, so a
// host resumed from its file still knows every seat's secret); a secret is
// proved by comparing its hash whole, in a time that does not depend on
// where it differs, and is never logged. A secret used is
// spent: the seat gets a fresh one. When no seat can be taken back any more
// (the game ended, or outgrew the longest record) every secret is withdrawn.
//
// While a seat may be taken back the host listens; when the port is busy it
// tries again after RelistenFirstMs, then twice as long each time up to
// RelistenMaxMs, for as long as it wants to listen.
#pragma once

#include "scheduler.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <functional>

namespace tavrin {

class SocketLink;

constexpr int RelistenFirstMs = 500;
constexpr int RelistenMaxMs = 8000;

class HostRejoin {
public:
    explicit HostRejoin(Scheduler &scheduler) : scheduler_(scheduler) {}
    HostRejoin(const HostRejoin &) = delete;
    HostRejoin &operator=(const HostRejoin &) = delete;
    ~HostRejoin() { stopRetrying(); }

    // A fresh secret for `seat`, replacing any earlier one; only its hash
    // stays here.
    QByteArray issue(int seat);
    // Whether `seat` has a secret, and whether `token` is it.
    bool holds(int seat) const { return !hashes_.at(seat).isEmpty(); }
    bool proves(int seat, QByteArrayView token) const;
    // The SHA-256 of the secret of `seat` (empty when it has none), and
    // putting it back: a seat whose connection is replaced keeps the secret
    // it is being taken back with, and a resumed game the secrets its file
    // kept. A hash of any other length is not taken.
    const QByteArray &hash(int seat) const { return hashes_.at(seat); }
    void restore(int seat, const QByteArray &hash);
    void forget(int seat) { hashes_.at(seat).clear(); }
    void withdrawAll() { hashes_ = {}; }

    static QByteArray hashOf(QByteArrayView token);

    // A seat taken back whose record is not sent yet.
    void beginReturn(int seat) { returning_.at(seat) = true; }
    void cancelReturn(int seat) { returning_.at(seat) = false; }
    // Ends the return of `seat`; false when none was under way.
    bool finishReturn(int seat);

    // Listens on `port` with `listener` unless it listens already; when
    // that fails, calls `retry` after the next wait of the back-off.
    void listenAgain(SocketLink &listener, int port, std::function<void()> retry);
    // No more listening wanted: the back-off starts again from its first wait.
    void stopRetrying();
    // Whether the present failure to listen is the first of its stretch.
    bool firstFailure() const { return delay_ <= RelistenFirstMs; }

private:
    Scheduler &scheduler_;
    std::array<QByteArray, 5> hashes_; // SHA-256 of each seat's secret
    std::array<bool, 5> returning_{};
    Scheduler::TaskId retryTask_ = 0;
    int delay_ = 0; // the last wait before trying again; 0 after a success
};

} // namespace tavrin
