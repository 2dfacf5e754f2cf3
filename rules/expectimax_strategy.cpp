// The hard level's search.
#include "expectimax_strategy.h"

#include "sampled_play_outs.h"

#include <algorithm>
#include <bit>

namespace tavrin {

namespace {

class Search {
public:
    // The weights are chosen by player count; me_ is the seat making the decision.
    Search(int me, int players) : me_(me), weights_(learnedWeights(players)) {}

    // The chance that `me` finishes first from `game`, reached with
    // probability `chance` since the decision.
    double expected(const FastGame &game, double chance) const
    {
        // A race already won is worth 1 or 0 whoever is on turn, so no further roll is opened.
        if (game.winner() != 0)
            return game.winner() == me_ ? 1 : 0;
        // The seat's own turn ends the search: its six rolls are valued one move deep.
        if (game.toMove() == me_)
            return bestNextMove(game);
        // Example from chance 1: the child test gives 41.7, then 6.9, then 1.16, so three rolls
        // are opened, and a node at 1/216 gives 0.19 and is valued by the learned chance.
        if (chance / 6 * ExpectimaxStrategy::Breadth < 1)
            return learnedWinChance(game, me_, weights_);
        double sum = 0;
        for (int d = 1; d <= 6; ++d) {
            FastGame next = game;
            // Other seats play the normal level's pick, or pass with 0 when no piece may move.
            next.play(d, next.movable(d) == 0 ? 0 : normalLevelPick(next, d));
            sum += expected(next, chance / 6);
        }
        return sum / 6;
    }

private:
    // The mean over `me`'s six rolls of its best move's chance.
    double bestNextMove(const FastGame &game) const
    {
        double sum = 0;
        for (int d = 1; d <= 6; ++d) {
            const unsigned moves = distinctMoves(game, d);
            double best = 0;
            for (int j = 0; j <= PieceCount; ++j) {
                // Piece 0, the pass, is tried only when no move exists; otherwise only the pieces
                // in the mask are tried.
                if (j == 0 ? moves != 0 : !holds(moves, j))
                    continue;
                FastGame after = game;
                after.play(d, j);
                best = std::max(best, learnedWinChance(after, me_, weights_));
            }
            sum += best;
        }
        return sum / 6;
    }

    int me_;
    const LearnedWeights &weights_;
};

} // namespace

int ExpectimaxStrategy::choose(const FastGame &game, int d)
{
    const unsigned moves = distinctMoves(game, d);
    // With a single move, or once a seat has won, there is nothing for the search to weigh, so the
    // normal pick is taken.
    if (std::popcount(moves) == 1 || game.winner() != 0)
        return normalLevelPick(game, d);
    if (game.playerCount() == SeatCount)
        return playOutPick(game, d, moves);
    const Search search(game.toMove(), game.playerCount());
    // The value of each move comes from the position after it, at chance 1.
    return bestMove(game, d, moves, [&](const FastGame &after) { return search.expected(after, 1); });
}

} // namespace tavrin
