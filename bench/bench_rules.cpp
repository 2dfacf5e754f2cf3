// Complete four-seat games simulated per second, with the virtual clock.
#include "board.h"
#include "dice.h"
#include "scheduler.h"

#include <benchmark/benchmark.h>

using namespace tavrin;

static void BM_FourSeatGame(benchmark::State &state)
{
    // One seeded dice outside the loop: each iteration plays a different game, yet the whole run
    // repeats the same sequence of games.
    RandomDice dice(12345);
    for (auto _ : state) {
        Records records;
        VirtualScheduler clock;
        Board board(records, clock);
        records.game.playerCount = 4;
        for (int s = 1; s <= 4; ++s) {
            records.seats[s].inGame = true;
            records.seats[s].badge = 4;
        }
        board.showSeats();
        board.startGame();
        while (!board.over()) {
            // Ends the board's pauses on the virtual clock before reading whose turn it is, so no
            // real waiting is timed.
            clock.runUntilIdle();
            const int seat = records.game.currentPlayer;
            if (records.game.waitingForRoll) {
                board.roll(seat, dice.draw());
                continue;
            }
            // Always moves the lowest-numbered movable piece, a fixed choice with no strategy to
            // time.
            for (int j = 1; j <= 4; ++j)
                if (board.tables().movable[seat][j]) {
                    board.movePiece(seat, j);
                    break;
                }
        }
        // Drains the pauses left after the last move, so each game counts in full.
        clock.runUntilIdle();
        benchmark::DoNotOptimize(records.game.winner);
    }
    // Each iteration is one game, so items per second reads as games per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FourSeatGame);

BENCHMARK_MAIN();
