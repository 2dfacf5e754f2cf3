// Fair dice: building a seat's hash chain at the start of a game, handing
// out its links roll after roll, deriving a roll from the seats' links, and
// the audit of a whole game's file.
#include "dice_audit.h"
#include "fair_dice.h"
#include "fair_game.h"

#include <benchmark/benchmark.h>

using namespace tavrin::fairdice;

static void BM_BuildChain(benchmark::State &state)
{
    const QByteArray seed(LinkBytes, '\x42');
    for (auto _ : state) {
        HashChain chain(seed);
        benchmark::DoNotOptimize(chain.commitment());
    }
    state.SetItemsProcessed(state.iterations() * ChainLength);
}
BENCHMARK(BM_BuildChain)->Unit(benchmark::kMillisecond);

// Links asked for in the order of the game's rolls: one block rebuilt in
// every 256 rolls.
static void BM_LinkInOrder(benchmark::State &state)
{
    const HashChain chain(QByteArray(LinkBytes, '\x42'));
    int roll = 0;
    for (auto _ : state) {
        roll = roll % ChainLength + 1;
        benchmark::DoNotOptimize(chain.link(roll));
    }
}
BENCHMARK(BM_LinkInOrder);

static void BM_DeriveRoll(benchmark::State &state)
{
    std::vector<QByteArray> links;
    for (int s = 0; s < state.range(0); ++s)
        links.push_back(QByteArray(LinkBytes, char('a' + s)));
    int roll = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(deriveRoll(++roll, links));
}
BENCHMARK(BM_DeriveRoll)->Arg(2)->Arg(4);

// A copy's check of a revealed link against the seat's previous one.
static void BM_Follows(benchmark::State &state)
{
    const HashChain chain(QByteArray(LinkBytes, '\x42'));
    const QByteArray previous = chain.link(99);
    const QByteArray link = chain.link(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(follows(previous, link));
}
BENCHMARK(BM_Follows);

// The audit of a finished four-seat game, each seat moving its lowest piece.
static void BM_AuditGame(benchmark::State &state)
{
    const tavrin::GameFile game = playFairGame(4, 1);
    std::int64_t rolls = 0;
    for (auto _ : state) {
        const tavrin::DiceAudit audit = tavrin::auditDice(game);
        rolls += audit.rolls;
        benchmark::DoNotOptimize(audit);
    }
    state.SetItemsProcessed(rolls);
    state.counters["rolls"] = double(tavrin::auditDice(game).rolls);
}
BENCHMARK(BM_AuditGame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
