// The baselines, the easy and normal levels, and the position evaluation.
#include "strategy.h"

#include "hard_strategy.h"

#include <array>

namespace tavrin {

namespace {

constexpr std::array<std::string_view, 5> Names{"random", "greedy", "easy", "normal", "hard"};

class RandomStrategy final : public Strategy {
public:
    explicit RandomStrategy(std::uint64_t seed) : dice_(seed) {}
    int choose(const FastGame &game, int d) override
    {
        const unsigned mask = game.movable(d);
        int n = dice_.below(std::popcount(mask));
        for (int j = 1; j <= PieceCount; ++j)
            if (((mask >> j) & 1u) && n-- == 0)
                return j;
        return 0;
    }

private:
    FastDice dice_;
};

class GreedyStrategy final : public Strategy {
public:
    int choose(const FastGame &game, int d) override { return greedyPick(game, d); }
};

class NormalStrategy final : public Strategy {
public:
    int choose(const FastGame &game, int d) override { return normalPick(game, d); }
};

// --- The evaluation --------------------------------------------------------
//
// A piece is worth the steps it has gone, plus a fixed amount for being out
// of the yard (a piece in the yard needs a six before any step counts) and
// more once it is safe in the home column. A piece on the track may be
// captured before its owner rolls again; its worth is discounted by that
// chance. The chance is worked out from every other seat still playing: a
// piece of theirs one to six steps behind hits with one value of the die,
// seven to twelve steps behind with a six and then the rest, and a piece in
// their yard hits their start square with a six. Opponents are taken to
// capture whenever they can.

double pieceValue(int steps, const EvalWeights &w)
{
    if (steps == 0)
        return 0;
    return w.outOfYard + steps + w.lead * steps * steps / TrackLength + (steps > TrackLength ? w.safeAtHome : 0);
}

// The chance that `attacker` hits track square q with its next roll (and
// the roll after a six).
double hitChance(const FastGame &g, int attacker, int q)
{
    const int target = FastGame::steps(attacker, q);
    unsigned first = 0, second = 0; // die values that hit on the first roll, and after a six
    for (int j = 1; j <= PieceCount; ++j) {
        const int p = g.position(attacker, j);
        if (p == 0) {
            if (q == startSquare(attacker))
                first |= 1u << 6;
            continue;
        }
        if (p > TrackLength)
            continue;
        const int k = target - FastGame::steps(attacker, p);
        if (k >= 1 && k <= 6)
            first |= 1u << k;
        else if (k >= 7 && k <= 12)
            second |= 1u << (k - 6);
    }
    double hit = std::popcount(first) / 6.0;
    if (!((first >> 6) & 1u))
        hit += std::popcount(second) / 36.0;
    return hit;
}

// The chance that the piece of `seat` on track square q is hit before
// `seat` rolls again.
double danger(const FastGame &g, int seat, int q)
{
    double safe = 1;
    for (int o = 1; o <= SeatCount; ++o)
        if (o != seat && g.inGame(o) && !g.finished(o))
            safe *= 1 - hitChance(g, o, q);
    return 1 - safe;
}

double holdings(const FastGame &g, int seat, const EvalWeights &w, bool withRisk)
{
    double sum = 0;
    for (int j = 1; j <= PieceCount; ++j) {
        const int p = g.position(seat, j);
        const double v = pieceValue(FastGame::steps(seat, p), w);
        sum += withRisk && p >= 1 && p <= TrackLength ? v * (1 - w.risk * danger(g, seat, p)) : v;
    }
    return sum;
}

// What `seat` may take from `victim` with its next roll.
double threats(const FastGame &g, int seat, int victim, const EvalWeights &w)
{
    double sum = 0;
    for (int j = 1; j <= PieceCount; ++j) {
        const int p = g.position(victim, j);
        if (p >= 1 && p <= TrackLength)
            sum += hitChance(g, seat, p) * pieceValue(FastGame::steps(victim, p), w);
    }
    return sum;
}

} // namespace

std::string_view policyName(Policy policy)
{
    return Names.at(std::size_t(policy));
}

std::optional<Policy> policyNamed(std::string_view name)
{
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name)
            return Policy(i);
    return std::nullopt;
}

std::unique_ptr<Strategy> makeStrategy(Policy policy, std::uint64_t seed)
{
    switch (policy) {
    case Policy::Random:
    case Policy::Easy:
        return std::make_unique<RandomStrategy>(seed);
    case Policy::Greedy:
        return std::make_unique<GreedyStrategy>();
    case Policy::Normal:
        return std::make_unique<NormalStrategy>();
    case Policy::Hard:
        return std::make_unique<HardStrategy>(seed);
    }
    return nullptr;
}

unsigned distinctMoves(const FastGame &game, int d)
{
    const int s = game.toMove();
    unsigned mask = game.movable(d);
    bool yard = false;
    for (int j = 1; j <= PieceCount; ++j) {
        if (!((mask >> j) & 1u) || game.position(s, j) != 0)
            continue;
        if (yard)
            mask &= ~(1u << j);
        yard = true;
    }
    return mask;
}

int greedyPick(const FastGame &game, int d)
{
    const int s = game.toMove();
    const unsigned mask = game.movable(d);
    int best = 0, bestKey = -1;
    for (int j = 1; j <= PieceCount; ++j) {
        if (!((mask >> j) & 1u))
            continue;
        const int from = game.position(s, j);
        const int to = game.target(j, d);
        const bool entersHome = from >= 1 && from <= TrackLength && to > TrackLength;
        const bool captures = to <= TrackLength && game.occupant(to) != 0;
        const bool leavesYard = from == 0;
        // One number ordered as the preferences are: each outweighs all later ones.
        const int key =
            (entersHome ? 1 << 10 : 0) | (captures ? 1 << 9 : 0) | (leavesYard ? 1 << 8 : 0) | FastGame::steps(s, from);
        if (key > bestKey) {
            best = j;
            bestKey = key;
        }
    }
    return best;
}

double evaluate(const FastGame &game, int seat, const EvalWeights &w)
{
    double value = holdings(game, seat, w, true);
    for (int o = 1; o <= SeatCount; ++o) {
        if (o == seat || !game.inGame(o))
            continue;
        value -= w.opponents * holdings(game, o, w, false);
        if (w.threat != 0)
            value += w.threat * threats(game, seat, o, w);
    }
    return value;
}

int normalPick(const FastGame &game, int d, const EvalWeights &w)
{
    const int s = game.toMove();
    const unsigned mask = distinctMoves(game, d);
    int best = 0;
    double bestValue = 0;
    for (int j = 1; j <= PieceCount; ++j) {
        if (!((mask >> j) & 1u))
            continue;
        FastGame after = game;
        after.play(d, j);
        const double value = evaluate(after, s, w);
        if (best == 0 || value > bestValue) {
            best = j;
            bestValue = value;
        }
    }
    return best;
}

} // namespace tavrin
