// Time from PortMapper::start to its first answer against a fake router on
// loopback: NAT-PMP granting at once, UPnP granting after NAT-PMP refused,
// and the refusal of both. The worker thread, both protocols' sockets and
// the HTTP exchanges with the UPnP device all count; the router's own
// thinking is nil, so this is the mapper's overhead, not a home router's.
#include "bench_loop.h"
#include "fake_router.h"
#include "port_mapping/port_mapper.h"
#include "scheduler.h"

#include <benchmark/benchmark.h>

using namespace tavrin;
using Mood = FakeRouter::Mood;

namespace {

void firstAnswer(benchmark::State &state, Mood natPmp, Mood upnp)
{
    FakeRouter router;
    if (!router.ready()) {
        state.SkipWithError("no loopback router");
        return;
    }
    router.natPmp = natPmp;
    router.upnp = upnp;
    VirtualScheduler clock;
    quint16 port = 40000;
    for (auto _ : state) {
        state.PauseTiming();
        PortMapper mapper({router.address(2000), {}, 3600, &clock});
        int answers = 0;
        int removals = 0;
        QObject::connect(&mapper, &PortMapper::removed, [&] { ++removals; });
        QObject::connect(&mapper, &PortMapper::mapped, [&] { ++answers; });
        QObject::connect(&mapper, &PortMapper::unavailable, [&] { ++answers; });
        state.ResumeTiming();
        mapper.start(++port);
        if (!runUntil([&] { return answers > 0; }, 10000)) {
            state.SkipWithError("no answer");
            return;
        }
        state.PauseTiming();
        mapper.stop(); // its removal is not timed
        runUntil([&] { return removals > 0; }, 10000);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(firstAnswer, natpmp_grants, Mood::Grant, Mood::Grant)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(firstAnswer, upnp_after_natpmp_refused, Mood::Refuse, Mood::Grant)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(firstAnswer, both_refuse, Mood::Refuse, Mood::Refuse)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
