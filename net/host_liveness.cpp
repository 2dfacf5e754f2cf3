// Heartbeats to the host's guests of this program, and their silence.
#include "host_liveness.h"

#include "protocol.h"
#include "socket_link.h"

#include <QDebug>

#include <algorithm>

namespace tavrin {

HostLiveness::~HostLiveness()
{
    for (int s = 0; s < int(beatTask_.size()); ++s)
        stop(s);
}

void HostLiveness::start(int seat)
{
    stop(seat);
    lastHeard_.at(seat) = lastSent_.at(seat) = scheduler_.now();
    beatTask_[seat] = scheduler_.background(wire::HeartbeatMs, [this, seat] { beat(seat); });
    watchTask_[seat] = scheduler_.background(wire::SilenceTimeoutMs, [this, seat] { watch(seat); });
}

void HostLiveness::stop(int seat)
{
    scheduler_.cancel(beatTask_.at(seat));
    scheduler_.cancel(watchTask_.at(seat));
    beatTask_[seat] = watchTask_[seat] = 0;
}

void HostLiveness::beat(int seat)
{
    beatTask_[seat] = 0;
    const std::int64_t quiet = scheduler_.now() - lastSent_[seat];
    if (quiet >= wire::HeartbeatMs)
        hooks_.sendBeat(seat);
    // What waits to be written goes out now, at least once per beat.
    hooks_.socket(seat).flush();
    const std::int64_t next = lastSent_[seat] + wire::HeartbeatMs - scheduler_.now();
    beatTask_[seat] = scheduler_.background(int(std::max<std::int64_t>(next, 1)), [this, seat] { beat(seat); });
}

void HostLiveness::watch(int seat)
{
    watchTask_[seat] = 0;
    if (scheduler_.now() - lastHeard_[seat] >= wire::SilenceTimeoutMs) {
        // Bytes that came in time but have not been read yet count.
        hooks_.socket(seat).pollArrivals();
        if (!hooks_.watched(seat) || watchTask_[seat] != 0)
            return; // the look brought news that settled the seat's fate
        if (scheduler_.now() - lastHeard_[seat] >= wire::SilenceTimeoutMs) {
            qInfo("the guest of seat %d has not been heard from for %d s: gone", seat, wire::SilenceTimeoutMs / 1000);
            hooks_.gone(seat);
            return;
        }
    }
    const std::int64_t next = lastHeard_[seat] + wire::SilenceTimeoutMs - scheduler_.now();
    watchTask_[seat] = scheduler_.background(int(std::max<std::int64_t>(next, 1)), [this, seat] { watch(seat); });
}

} // namespace tavrin
