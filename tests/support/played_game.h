// A hot-seat game played to its end (or for `limit` actions) on a virtual
// clock with seeded dice, every seat moving its lowest movable piece: a
// quick source of true action logs of any length.
#pragma once

#include "board.h"
#include "dice.h"
#include "local_game.h"
#include "scheduler.h"

#include <cstdint>
#include <limits>
#include <vector>

inline std::vector<tavrin::Action> playGame(int count, std::uint64_t seed,
                                            std::size_t limit = std::numeric_limits<std::size_t>::max())
{
    using namespace tavrin;
    Records records;
    VirtualScheduler clock;
    Board board(records, clock);
    fillLocalGame(records, count, QStringLiteral("p%1"));
    board.showSeats();
    board.startGame();
    RandomDice dice(seed);
    while (!board.over() && board.history().size() < limit) {
        const GameRecord &g = records.game;
        const int s = g.currentPlayer;
        if (g.waitingForRoll) {
            board.roll(s, dice.draw());
        } else {
            for (int j = 1; j <= PieceCount; ++j)
                if (board.tables().movable[s][j]) {
                    board.movePiece(s, j);
                    break;
                }
        }
        clock.runUntilIdle();
    }
    return board.history();
}
