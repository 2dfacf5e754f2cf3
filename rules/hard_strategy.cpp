// The hard level's search and play-outs.
#include "hard_strategy.h"

#include <array>
#include <bit>
#include <cmath>

namespace tavrin {

namespace {

// Worth of a won and a lost race, beyond any position's evaluation.
constexpr double Won = 1000;
constexpr double Lost = -1000;

// The expectimax of the search, for the seat `me`.
class RoundSearch {
public:
    RoundSearch(int me, const Features &weights) : me_(me), weights_(weights) {}

    // The expected outcome of `game`, reached with probability `chance`:
    // the other seats roll until it is `me`'s turn, whose best move of its
    // next roll is then evaluated.
    double expected(const FastGame &game, double chance) const
    {
        if (game.winner() != 0)
            return game.winner() == me_ ? Won : Lost;
        if (game.toMove() == me_)
            return bestNextMove(game);
        if (chance / 6 * HardStrategy::SearchBreadth < 1)
            return evaluate(game, me_, weights_);
        double sum = 0;
        for (int d = 1; d <= 6; ++d) {
            FastGame next = game;
            next.play(d, next.movable(d) == 0 ? 0 : greedyPick(next, d));
            sum += expected(next, chance / 6);
        }
        return sum / 6;
    }

    // The outcome of `me`'s move after rolling d, by its evaluation.
    double outcome(const FastGame &game, int d, int piece) const
    {
        FastGame after = game;
        after.play(d, piece);
        if (after.winner() != 0)
            return after.winner() == me_ ? Won : Lost;
        return evaluate(after, me_, weights_);
    }

private:
    // The mean over `me`'s six rolls of its best move's outcome.
    double bestNextMove(const FastGame &game) const
    {
        double sum = 0;
        for (int d = 1; d <= 6; ++d) {
            const unsigned moves = distinctMoves(game, d);
            if (moves == 0) {
                sum += outcome(game, d, 0);
                continue;
            }
            double best = Lost;
            for (int j = 1; j <= PieceCount; ++j)
                if (holds(moves, j))
                    best = std::max(best, outcome(game, d, j));
            sum += best;
        }
        return sum / 6;
    }

    int me_;
    const Features &weights_;
};

// Plays `game` on with `dice`, every seat greedy, until a seat has won;
// returns that seat and adds the rolls made to `rolls`.
int race(FastGame game, FastDice &dice, long &rolls)
{
    while (game.winner() == 0) {
        const int d = dice.draw();
        ++rolls;
        const unsigned mask = game.movable(d);
        game.play(d, mask == 0 ? 0 : greedyPick(game, d));
    }
    return game.winner();
}

} // namespace

int HardStrategy::choose(const FastGame &game, int d)
{
    const unsigned moves = distinctMoves(game, d);
    const int prior = normalPick(game, d);
    if (std::popcount(moves) == 1 || game.winner() != 0)
        return prior;
    for (int j = 1; j <= PieceCount; ++j) {
        if (!holds(moves, j))
            continue;
        FastGame after = game;
        after.play(d, j);
        if (after.winner() == game.toMove())
            return j;
    }
    return game.playerCount() <= 3 ? search(game, d, moves) : playOut(game, d, moves, prior);
}

int HardStrategy::search(const FastGame &game, int d, unsigned moves) const
{
    const RoundSearch round(game.toMove(), normalWeights(game.playerCount()));
    return bestMove(game, d, moves, [&](const FastGame &after) { return round.expected(after, 1); });
}

int HardStrategy::playOut(const FastGame &game, int d, unsigned moves, int prior)
{
    const int me = game.toMove();
    std::array<FastGame, PieceCount + 1> after{};
    for (int j = 1; j <= PieceCount; ++j)
        if (holds(moves, j)) {
            after[j] = game;
            after[j].play(d, j);
        }

    // For each move, the sum and the sum of squares of its play-outs'
    // results less the normal pick's, play-out by play-out; and the z-score
    // of its lead.
    std::array<double, PieceCount + 1> lead{}, lead2{};
    long rolls = 0, n = 0;
    auto score = [&](int j) {
        const double mean = lead[j] / double(n);
        const double variance = lead2[j] / double(n) - mean * mean;
        if (variance <= 0)
            return mean > 0 ? HUGE_VAL : mean < 0 ? -HUGE_VAL : 0.0;
        return mean / std::sqrt(variance / double(n));
    };
    // The move whose lead is the largest beyond `confidence`, or the prior.
    auto leader = [&](double confidence) {
        int best = prior;
        double bestScore = confidence;
        for (int j = 1; j <= PieceCount; ++j)
            if (holds(moves, j) && j != prior && score(j) > bestScore) {
                best = j;
                bestScore = score(j);
            }
        return best;
    };

    constexpr int LookEvery = 32;
    while (rolls < PlayOutBudget) {
        const std::uint64_t stream = streams_.next();
        std::array<int, PieceCount + 1> won{};
        for (int j = 1; j <= PieceCount; ++j) {
            if (!holds(moves, j))
                continue;
            FastDice dice(stream);
            won[j] = race(after[j], dice, rolls) == me;
        }
        for (int j = 1; j <= PieceCount; ++j) {
            const int diff = won[j] - won[prior];
            lead[j] += diff;
            lead2[j] += diff * diff;
        }
        if (++n % LookEvery != 0)
            continue;
        if (const int early = leader(EarlyConfidence); early != prior)
            return early;
        bool priorClear = true;
        for (int j = 1; j <= PieceCount; ++j)
            if (holds(moves, j) && j != prior)
                priorClear = priorClear && score(j) < -EarlyConfidence;
        if (priorClear)
            return prior;
    }
    return leader(Confidence);
}

} // namespace tavrin
