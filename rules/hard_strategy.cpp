// The hard level's play-outs.
#include "hard_strategy.h"

#include <array>

namespace tavrin {

namespace {

// Plays `game` on with `dice` until a seat has won; returns that seat and
// adds the rolls made to `rolls`.
int playOut(FastGame game, FastDice &dice, long &rolls)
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

HardStrategy::HardStrategy(std::uint64_t seed, int budget) : seeds_(seed), budget_(budget)
{
}

int HardStrategy::choose(const FastGame &game, int d)
{
    const unsigned mask = distinctMoves(game, d);
    if (std::popcount(mask) == 1)
        return std::countr_zero(mask);
    if (game.winner() != 0)
        return normalPick(game, d);

    const int s = game.toMove();
    std::array<FastGame, PieceCount + 1> after{};
    std::array<int, PieceCount + 1> wins{};
    for (int j = 1; j <= PieceCount; ++j)
        if ((mask >> j) & 1u) {
            after[j] = game;
            after[j].play(d, j);
        }
    long rolls = 0;
    while (rolls < budget_) {
        const std::uint64_t seed = seeds_.next();
        for (int j = 1; j <= PieceCount; ++j) {
            if (!((mask >> j) & 1u))
                continue;
            FastDice dice(seed);
            wins[j] += playOut(after[j], dice, rolls) == s;
        }
    }
    int best = 0;
    for (int j = 1; j <= PieceCount; ++j)
        if (((mask >> j) & 1u) && (best == 0 || wins[j] > wins[best]))
            best = j;
    return best;
}

} // namespace tavrin
