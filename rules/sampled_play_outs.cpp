// The hard level's sampled play-outs.
#include "sampled_play_outs.h"

#include "learned_eval.h"
#include "strategy.h"

namespace tavrin {

namespace {

// A seed made of every piece's position, the seat to move and the roll.
std::uint64_t positionSeed(const FastGame &game, int d)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull * std::uint64_t(d + 7 * game.toMove());
    for (int s = 1; s <= SeatCount; ++s)
        for (int j = 1; j <= PieceCount; ++j)
            h = (h ^ std::uint64_t(game.position(s, j))) * 0x100000001B3ull;
    return h;
}

// The other seats that play greedy in the play-out of `stream`: each with
// chance `share`.
unsigned greedySeats(std::uint64_t stream, int me, double share)
{
    FastDice draw(stream ^ 0x5555);
    unsigned seats = 0;
    for (int s = 1; s <= SeatCount; ++s)
        if (double(draw.next() >> 11) * 0x1.0p-53 < share && s != me)
            seats |= 1u << s;
    return seats;
}

// Plays `game` on with `dice` until `me` has made `horizon` moves or a
// seat has won, the seats of `greedy` playing greedy, `me` by
// fittedPick() and the others as the plan says; the learned chance of `me`
// then.
double playOut(FastGame game, FastDice &dice, int me, unsigned greedy, const PlayOutPlan &plan,
               const LearnedWeights &weights)
{
    for (int moved = 0; game.winner() == 0 && moved < plan.horizon;) {
        const int d = dice.draw();
        const int s = game.toMove();
        moved += s == me;
        const unsigned mask = game.movable(d);
        game.play(d, mask == 0                ? 0
                     : (greedy >> s) & 1u     ? greedyPick(game, d)
                     : s == me || plan.fitted ? fittedPick(game, d)
                                              : normalLevelPick(game, d));
    }
    return learnedWinChance(game, me, weights);
}

} // namespace

std::array<double, PieceCount + 1> playOutValues(const FastGame &game, int d, unsigned moves, const PlayOutPlan &plan)
{
    const int me = game.toMove();
    const LearnedWeights &weights = learnedWeights(game.playerCount());
    std::array<FastGame, PieceCount + 1> after{};
    for (int j = 1; j <= PieceCount; ++j)
        if (holds(moves, j)) {
            after[j] = game;
            after[j].play(d, j);
        }
    std::array<double, PieceCount + 1> sum{};
    FastDice streams(positionSeed(game, d));
    for (int n = 0; n < plan.samples; ++n) {
        const std::uint64_t stream = streams.next();
        const unsigned greedy = greedySeats(stream, me, plan.greedyShare);
        for (int j = 1; j <= PieceCount; ++j) {
            if (!holds(moves, j))
                continue;
            FastDice dice(stream);
            sum[j] += playOut(after[j], dice, me, greedy, plan, weights);
        }
    }
    for (double &s : sum)
        s /= plan.samples;
    return sum;
}

int playOutPick(const FastGame &game, int d, unsigned moves, const PlayOutPlan &plan)
{
    const std::array<double, PieceCount + 1> value = playOutValues(game, d, moves, plan);
    int best = 0;
    for (int j = 1; j <= PieceCount; ++j)
        if (holds(moves, j) && (best == 0 || value[j] > value[best]))
            best = j;
    return best;
}

} // namespace tavrin
