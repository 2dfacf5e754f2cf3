// The learned evaluation's features, its compiled-in weights and its pick.
#include "learned_eval.h"

#include "strategy.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Written by tavrin-train (tools/train.cpp): one row of weights for two,
// three and four seats.
constexpr std::array<LearnedWeights, 3> Weights{{
#include "learned_weights.inc"
}};

// Written by tavrin-train --rank: the four-seat move ranking.
constexpr LearnedWeights Ranking{
#include "ranking_weights.inc"
};

constexpr double OutWorth = 8;
double worth(int steps)
{
    // Adds OutWorth only for a piece with steps, so a piece at 0 steps is worth 0 and one at 12
    // steps is worth (12 + 8) / 48, about 0.42.
    return (steps + (steps > 0 ? OutWorth : 0)) / TrackLength;
}

bool hasYardPiece(const FastGame &g, int seat)
{
    for (int j = 1; j <= PieceCount; ++j)
        if (g.position(seat, j) == 0)
            return true;
    return false;
}

} // namespace

LearnedFeatures learnedFeatures(const FastGame &g, int seat)
{
    LearnedFeatures f{};
    // The first nine features are copied from featuresOf(); the rest are computed below from the
    // raw positions.
    const Features base = featuresOf(g, seat);
    f[Bias] = 1;
    f[Progress] = base.progress;
    f[Out] = base.out;
    f[Home] = base.home;
    f[Late] = base.late;
    f[Risk] = base.risk;
    f[Danger] = base.danger;
    f[Exposed] = base.exposed;
    f[Threat] = base.threat;
    f[Opponents] = base.opponents;

    double mine = 0;
    // Starts above any piece's steps (52), so it keeps that value only when no piece has left
    // position 0.
    int back = TrackLength + HomeSlots;
    for (int j = 1; j <= PieceCount; ++j) {
        const int p = g.position(seat, j);
        const int steps = FastGame::steps(seat, p);
        mine += worth(steps);
        if (p != 0)
            back = std::min(back, steps);
        // Stretch counts track pieces with more than 42 steps, that is, within six steps of the
        // home column.
        if (p >= 1 && p <= TrackLength && steps > TrackLength - 6)
            f[Stretch] += 1;
    }
    // Steps of 10, 30 and 50 give 10/48. A value above 48 (only home-column pieces counted)
    // becomes 1, and no piece out (base.out of 0) forces 0.
    f[BackMarker] = back > TrackLength ? 1.0 : double(back) / TrackLength;
    if (base.out == 0)
        f[BackMarker] = 0;

    double leader = 0;
    const bool ourYard = hasYardPiece(g, seat);
    for (int o = 1; o <= SeatCount; ++o) {
        if (o == seat || !g.inGame(o))
            continue;
        double theirs = 0;
        for (int j = 1; j <= PieceCount; ++j) {
            const int p = g.position(o, j);
            theirs += worth(FastGame::steps(o, p));
            // Finished seats still add to TheirsOnOurs, but they never become the leader.
            if (ourYard && p == startSquare(seat))
                f[TheirsOnOurs] += 1;
        }
        if (!g.finished(o))
            leader = std::max(leader, theirs);
    }
    f[Leader] = leader;
    f[RaceLead] = mine - leader;
    f[RaceAhead] = std::max(0.0, mine - leader);
    // With one piece out and a leader worth 1.5, this is 3 × 1.5 = 4.5.
    f[LateStart] = (PieceCount - base.out) * leader;

    // Nearest pieces of other seats behind and ahead of each of ours.
    for (int j = 1; j <= PieceCount; ++j) {
        const int q = g.position(seat, j);
        if (q < 1 || q > TrackLength)
            continue;
        const int ourSteps = FastGame::steps(seat, q);
        // 99 stands for "none found"; it exceeds 12, so such a piece adds nothing to the four
        // chase features.
        int behind = 99, ahead = 99;
        double aheadWorth = 0;
        for (int o = 1; o <= SeatCount; ++o) {
            if (o == seat || !g.inGame(o) || g.finished(o))
                continue;
            if (q == startSquare(o) && hasYardPiece(g, o))
                f[OnTheirStart] += 1;
            for (int k = 1; k <= PieceCount; ++k) {
                const int p = g.position(o, k);
                if (p < 1 || p > TrackLength)
                    continue;
                // Measured along the other seat's own route, so b is positive only when our square
                // lies further along that seat's path than its piece.
                const int b = FastGame::steps(o, q) - FastGame::steps(o, p);
                if (b >= 1)
                    behind = std::min(behind, b);
                const int a = FastGame::steps(seat, p) - ourSteps;
                // The strict < keeps the first of several pieces at the same distance, and
                // aheadWorth is the worth of that nearest piece.
                if (a >= 1 && a < ahead) {
                    ahead = a;
                    aheadWorth = worth(FastGame::steps(o, p));
                }
            }
        }
        if (behind <= 6)
            f[ChasedNear] += worth(ourSteps);
        else if (behind <= 12)
            f[ChasedFar] += worth(ourSteps);
        if (ahead <= 6)
            f[ChasingNear] += aheadWorth;
        else if (ahead <= 12)
            f[ChasingFar] += aheadWorth;
    }
    return f;
}

const LearnedWeights &learnedWeights(int players)
{
    // Out-of-range counts are clamped: 2, 3 and 4 players pick rows 0, 1 and 2, while 1 uses row 0
    // and 5 uses row 2.
    return Weights[std::size_t(std::clamp(players, 2, 4) - 2)];
}

const LearnedWeights &rankingWeights()
{
    return Ranking;
}

double learnedScore(const FastGame &game, int seat, const LearnedWeights &weights)
{
    const LearnedFeatures f = learnedFeatures(game, seat);
    double sum = 0;
    for (int i = 0; i < FeatureCount; ++i)
        sum += weights[std::size_t(i)] * f[std::size_t(i)];
    return sum;
}

double logistic(double x)
{
    return 1 / (1 + std::exp(-x));
}

double learnedWinChance(const FastGame &game, int seat, const LearnedWeights &weights)
{
    // A decided game gets an exact 1 or 0 without evaluating the features.
    if (game.winner() != 0)
        return game.winner() == seat ? 1 : 0;
    return logistic(learnedScore(game, seat, weights));
}

int learnedPick(const FastGame &game, int d, const LearnedWeights &weights)
{
    const int s = game.toMove();
    return bestMove(game, d, distinctMoves(game, d), [&](const FastGame &after) {
        // Infinite scores apply only to moves that decide the game here; once a winner exists, the
        // moves are compared by score alone.
        if (after.winner() != 0 && game.winner() == 0)
            return after.winner() == s ? HUGE_VAL : -HUGE_VAL;
        return learnedScore(after, s, weights);
    });
}

int learnedPick(const FastGame &game, int d)
{
    return learnedPick(game, d, learnedWeights(game.playerCount()));
}

} // namespace tavrin
