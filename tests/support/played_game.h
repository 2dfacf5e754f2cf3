// A hot-seat game played to its end (or for `limit` actions) on a virtual
// clock with seeded dice: a quick source of true action logs. Each seat
// moves its lowest movable piece (`Lowest`), or a piece drawn at random
// but into its home column only when nothing else may move (`Dawdle`: the
// pieces stay out longer and are captured more often, so games run to two
// thousand actions and more).
#pragma once

#include "board.h"
#include "dice.h"
#include "local_game.h"
#include "scheduler.h"

#include <cstdint>
#include <limits>
#include <vector>

enum class PlayStyle { Lowest, Dawdle };

inline std::vector<tavrin::Action> playGame(int count, std::uint64_t seed,
                                            std::size_t limit = std::numeric_limits<std::size_t>::max(),
                                            PlayStyle style = PlayStyle::Lowest)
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
            int pick = 0, home = 0;
            for (int j = 1; j <= PieceCount; ++j) {
                if (!board.tables().movable[s][j])
                    continue;
                if (style == PlayStyle::Lowest) {
                    pick = j;
                    break;
                }
                if (board.tables().targetOf(s, j, g.diceValue).kind == Place::Home)
                    home = j;
                else if (pick == 0 || dice.draw() < 3)
                    pick = j;
            }
            board.movePiece(s, pick != 0 ? pick : home);
        }
        clock.runUntilIdle();
    }
    return board.history();
}
