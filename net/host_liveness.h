// Liveness of the host's guests that are copies of this program: the host
// beats to such a guest when it has sent it nothing for wire::HeartbeatMs,
// and counts it as gone after wire::SilenceTimeoutMs without a word from it.
// A guest that speaks only the base protocol is never watched: its silence
// is left to the system's keep-alive.
#pragma once

#include "scheduler.h"

#include <array>
#include <cstdint>
#include <functional>

namespace tavrin {

class SocketLink;

class HostLiveness {
public:
    struct Hooks {
        std::function<SocketLink &(int seat)> socket; // the seat's connection
        std::function<void(int seat)> sendBeat;       // sends a beat (which counts as sent)
        std::function<bool(int seat)> watched;        // the seat is still a guest of ours
        std::function<void(int seat)> gone;           // the seat was silent too long
    };

    HostLiveness(Scheduler &scheduler, Hooks hooks) : scheduler_(scheduler), hooks_(std::move(hooks)) {}
    HostLiveness(const HostLiveness &) = delete;
    HostLiveness &operator=(const HostLiveness &) = delete;
    ~HostLiveness();

    // Starts watching `seat` afresh, as heard from and sent to just now.
    void start(int seat);
    void stop(int seat);
    // Something arrived from `seat`, or was sent to it.
    void heard(int seat) { lastHeard_.at(seat) = scheduler_.now(); }
    void sent(int seat) { lastSent_.at(seat) = scheduler_.now(); }
    // When `seat` was last heard from, on the scheduler's clock.
    std::int64_t lastHeard(int seat) const { return lastHeard_.at(seat); }

private:
    void beat(int seat);
    void watch(int seat);

    Scheduler &scheduler_;
    Hooks hooks_;
    std::array<std::int64_t, 5> lastHeard_{};
    std::array<std::int64_t, 5> lastSent_{};
    std::array<Scheduler::TaskId, 5> beatTask_{};
    std::array<Scheduler::TaskId, 5> watchTask_{};
};

} // namespace tavrin
