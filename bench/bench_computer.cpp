// How long the computer levels take to decide, on one core: every decision
// with a real choice (two or more different moves) met in seeded games of
// two, three and four seats, each timed on its own, reported as the median, the
// 99th percentile and the longest. Times are the thread's processor time,
// so that other work on a shared machine does not count.
#include "fast_game.h"
#include "records.h"
#include "strategy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <ctime>
#include <vector>

using namespace tavrin;

namespace {

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Decision {
    FastGame game;
    int roll;
};

// The decisions with a choice that the normal level meets in `games` seeded
// games of `count` seats, all seats playing normal.
std::vector<Decision> decisions(int count, int games)
{
    std::vector<Decision> found;
    for (int g = 0; g < games; ++g) {
        FastDice dice(std::uint64_t(count) * 1000 + std::uint64_t(g));
        FastGame game = FastGame::newGame(count);
        while (game.winner() == 0) {
            const int d = dice.draw();
            const unsigned mask = game.movable(d);
            if (std::popcount(distinctMoves(game, d)) >= 2)
                found.push_back({game, d});
            game.play(d, mask == 0 ? 0 : normalLevelPick(game, d));
        }
    }
    return found;
}

void timeDecisions(benchmark::State &state, Policy policy, int count)
{
    const bool searches = policy == Policy::Hard || policy == Policy::HardV1;
    const std::vector<Decision> positions = decisions(count, searches ? 40 : 400);
    std::vector<double> ms;
    ms.reserve(positions.size());
    for (auto _ : state) {
        auto strategy = makeStrategy(policy, 1);
        for (const Decision &p : positions) {
            const double start = threadMs();
            benchmark::DoNotOptimize(strategy->choose(p.game, p.roll));
            ms.push_back(threadMs() - start);
        }
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    state.counters["decisions"] = double(ms.size());
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
}

} // namespace

BENCHMARK_CAPTURE(timeDecisions, normal_two_seats, Policy::Normal, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeDecisions, normal_four_seats, Policy::Normal, 4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeDecisions, hard_two_seats, Policy::Hard, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeDecisions, hard_three_seats, Policy::Hard, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeDecisions, hard_four_seats, Policy::Hard, 4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeDecisions, normal_v1_four_seats, Policy::NormalV1, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeDecisions, hard_v1_four_seats, Policy::HardV1, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
