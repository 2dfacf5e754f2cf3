// The baselines, the easy and normal levels, and the position evaluation.
#include "strategy.h"

#include "expectimax_strategy.h"
#include "hard_strategy.h"
#include "learned_eval.h"

#include <array>
#include <bit>
#include <cmath>

namespace tavrin {

namespace {

// Indexed by the Policy value, so the order must follow the enum's order.
constexpr std::array<std::string_view, 7> Names{"random", "greedy", "easy", "normal", "hard", "normal-v1", "hard-v1"};

class RandomStrategy final : public Strategy {
public:
    explicit RandomStrategy(std::uint64_t seed) : dice_(seed) {}
    int choose(const FastGame &game, int d) override
    {
        const unsigned mask = game.movable(d);
        // Draws n below the number of movable pieces and returns the (n+1)th of them from piece 1
        // up: with pieces 2 and 4 movable, n = 1 skips 2 and returns 4.
        int n = dice_.below(std::popcount(mask));
        for (int j = 1; j <= PieceCount; ++j)
            if (holds(mask, j) && n-- == 0)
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
    int choose(const FastGame &game, int d) override { return normalLevelPick(game, d); }
};

class NormalV1Strategy final : public Strategy {
public:
    int choose(const FastGame &game, int d) override { return normalPick(game, d); }
};

// --- The evaluation --------------------------------------------------------

// Weights by the number of seats in play; see normalWeights().
constexpr Features TwoSeatWeights{0.444, 0.167, 0.278, -0.835, 0.004, 0.025, -1.000, 0.009, 0.010};
// Also the weights of fittedPick() at every number of seats.
constexpr Features FourSeatWeights{0.713, 0.182, 0.164, -0.323, 0.057, 0.058, -1.124, 0.109, 0.081};
constexpr Features halfway(const Features &a, const Features &b)
{
    return {(a.progress + b.progress) / 2,   (a.out + b.out) / 2,       (a.home + b.home) / 2,
            (a.risk + b.risk) / 2,           (a.late + b.late) / 2,     (a.threat + b.threat) / 2,
            (a.opponents + b.opponents) / 2, (a.danger + b.danger) / 2, (a.exposed + b.exposed) / 2};
}
// Each weight is the mean of the two-seat and four-seat weight, worked out at compile time.
constexpr Features ThreeSeatWeights = halfway(TwoSeatWeights, FourSeatWeights);

// A piece's worth, in laps: its steps, and 8 more once it is out.
constexpr double OutWorth = 8;
double worth(int steps)
{
    // A piece 10 steps along is worth (10 + 8) / TrackLength; one in the yard is worth 0.
    return (steps + (steps > 0 ? OutWorth : 0)) / TrackLength;
}

// The chance that `attacker` hits track square q with its next roll, or
// with the roll after a six.
double hitChance(const FastGame &g, int attacker, int q)
{
    const int target = FastGame::steps(attacker, q);
    unsigned first = 0, second = 0; // die values that hit on the first roll, and after a six
    for (int j = 1; j <= PieceCount; ++j) {
        const int p = g.position(attacker, j);
        // A piece in the yard can hit only the attacker's start square, and only with a six (bit
        // 6).
        if (p == 0) {
            if (q == startSquare(attacker))
                first |= 1u << 6;
            continue;
        }
        // Pieces past TrackLength are in the home column and hit nothing.
        if (p > TrackLength)
            continue;
        const int k = target - FastGame::steps(attacker, p);
        if (k >= 1 && k <= 6)
            first |= 1u << k;
        else if (k >= 7 && k <= 12)
            second |= 1u << (k - 6);
    }
    // Each distinct die value counts 1/6; each value after a six counts 1/36, but only when a six
    // does not already hit, so the six is not counted twice. Pieces 3 and 9 steps behind q give
    // first {3} and second {3}: 1/6 + 1/36 = 7/36.
    double hit = std::popcount(first) / 6.0;
    if (!((first >> 6) & 1u))
        hit += std::popcount(second) / 36.0;
    return hit;
}

// The danger of the piece of `seat` on track square q.
double danger(const FastGame &g, int seat, int q)
{
    // The seats are taken as independent: the chance that none hits is the product of their
    // misses. Two seats with 1/6 each give 1 - (5/6)^2 = 11/36; seats out of the game or finished
    // are skipped.
    double safe = 1;
    for (int o = 1; o <= SeatCount; ++o)
        if (o != seat && g.inGame(o) && !g.finished(o))
            safe *= 1 - hitChance(g, o, q);
    return 1 - safe;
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
    // The easy level plays exactly as the random baseline.
    case Policy::Easy:
        return std::make_unique<RandomStrategy>(seed);
    case Policy::Greedy:
        return std::make_unique<GreedyStrategy>();
    case Policy::Normal:
        return std::make_unique<NormalStrategy>();
    case Policy::Hard:
        return std::make_unique<ExpectimaxStrategy>();
    case Policy::NormalV1:
        return std::make_unique<NormalV1Strategy>();
    case Policy::HardV1:
        return std::make_unique<HardStrategy>(seed);
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

unsigned distinctMoves(const FastGame &game, int d)
{
    const int s = game.toMove();
    unsigned mask = game.movable(d);
    bool yard = false;
    for (int j = 1; j <= PieceCount; ++j) {
        // Only movable pieces in the yard are looked at; the first one stays in the mask and each
        // later one is cleared. With pieces 1, 3 and 4 movable and 3 and 4 in the yard, the result
        // holds 1 and 3.
        if (!holds(mask, j) || game.position(s, j) != 0)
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
        if (!holds(mask, j))
            continue;
        const int from = game.position(s, j);
        const int to = game.target(j, d);
        const bool entersHome = from >= 1 && from <= TrackLength && to > TrackLength;
        const bool captures = to <= TrackLength && game.occupant(to) != 0;
        const bool leavesYard = from == 0;
        // One number ordered as the preferences are: each outweighs all later ones.
        const int key =
            (entersHome ? 1 << 10 : 0) | (captures ? 1 << 9 : 0) | (leavesYard ? 1 << 8 : 0) | FastGame::steps(s, from);
        // The strict comparison keeps the lowest piece on a tie.
        if (key > bestKey) {
            best = j;
            bestKey = key;
        }
    }
    return best;
}

Features featuresOf(const FastGame &game, int seat)
{
    Features f;
    for (int j = 1; j <= PieceCount; ++j) {
        const int p = game.position(seat, j);
        const int steps = FastGame::steps(seat, p);
        f.progress += double(steps) / TrackLength;
        f.out += p != 0;
        f.home += p > TrackLength;
        // Only pieces on the track add to risk, late, danger and exposed; pieces in the yard or
        // the home column cannot be hit.
        if (p >= 1 && p <= TrackLength) {
            const double dz = danger(game, seat, p);
            f.risk += dz * worth(steps);
            // The fraction of the track done, squared: halfway along adds 0.25.
            f.late += double(steps) * steps / (TrackLength * TrackLength);
            f.danger += dz;
            f.exposed += 1;
        }
    }
    for (int o = 1; o <= SeatCount; ++o) {
        // Finished seats still count here, unlike in danger(), which skips them.
        if (o == seat || !game.inGame(o))
            continue;
        for (int j = 1; j <= PieceCount; ++j) {
            const int p = game.position(o, j);
            const double w = worth(FastGame::steps(o, p));
            f.opponents += w;
            if (p >= 1 && p <= TrackLength)
                f.threat += hitChance(game, seat, p) * w;
        }
    }
    return f;
}

double weigh(const Features &w, const Features &f)
{
    return w.progress * f.progress + w.out * f.out + w.home * f.home + w.risk * f.risk + w.late * f.late
           + w.threat * f.threat + w.opponents * f.opponents + w.danger * f.danger + w.exposed * f.exposed;
}

const Features &normalWeights(int players)
{
    // Any count up to 2 takes the two-seat weights; any count above 3 takes the four-seat ones.
    return players <= 2 ? TwoSeatWeights : players == 3 ? ThreeSeatWeights : FourSeatWeights;
}

double evaluate(const FastGame &game, int seat, const Features &weights)
{
    return weigh(weights, featuresOf(game, seat));
}

int normalPick(const FastGame &game, int d, const Features &weights)
{
    const int s = game.toMove();
    return bestMove(game, d, distinctMoves(game, d), [&](const FastGame &after) {
        // A winning move scores HUGE_VAL only if nobody had won before it, and bestMove then takes
        // the lowest such piece.
        return after.winner() == s && game.winner() == 0 ? HUGE_VAL : evaluate(after, s, weights);
    });
}

int normalPick(const FastGame &game, int d)
{
    return normalPick(game, d, normalWeights(game.playerCount()));
}

int fittedPick(const FastGame &game, int d)
{
    return normalPick(game, d, FourSeatWeights);
}

int normalLevelPick(const FastGame &game, int d)
{
    // The learned ranking is used only when all SeatCount seats play.
    return game.playerCount() == SeatCount ? learnedPick(game, d, rankingWeights()) : fittedPick(game, d);
}

} // namespace tavrin
