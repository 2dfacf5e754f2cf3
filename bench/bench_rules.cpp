// Complete four-seat games simulated per second, with the virtual clock.
#include "dice.h"
#include "rules.h"
#include "scheduler.h"

#include <benchmark/benchmark.h>

using namespace tavrin;

static void BM_FourSeatGame(benchmark::State &state)
{
    RandomDice dice(12345);
    for (auto _ : state) {
        Records records;
        VirtualScheduler clock;
        Board board(records, clock);
        records.GameState.PlayerCount = 4;
        for (int s = 1; s <= 4; ++s) {
            records.Players[s].InGame = true;
            records.Players[s].Badge = 4;
        }
        board.SetPlayer();
        board.StartGame();
        while (!board.over()) {
            clock.runUntilIdle();
            const int seat = records.GameState.CurrentPlayer;
            if (records.GameState.WaitingForRoll) {
                board.Roll(seat, dice.draw());
                continue;
            }
            for (int j = 1; j <= 4; ++j)
                if (board.tables().Movable[j][seat]) {
                    board.MovePiece(seat, j);
                    break;
                }
        }
        clock.runUntilIdle();
        benchmark::DoNotOptimize(records.GameState.Winner);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FourSeatGame);

BENCHMARK_MAIN();
