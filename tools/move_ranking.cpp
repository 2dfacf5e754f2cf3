// Least-squares fit of the learned features to the play-out values of the
// moves of seeded decisions.
#include "move_ranking.h"

#include "strategy.h"

#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace tavrin {

namespace {

// Returns the second output of a FastDice seeded with the product of the run's seed and a fixed
// odd constant, XORed with the game index, so that each game g of a run gets its own dice.
std::uint64_t gameSeed(std::uint64_t seed, long g)
{
    FastDice mix(seed * 0xD1B54A32D192ED03ull ^ std::uint64_t(g));
    mix.next();
    return mix.next();
}

constexpr int N = FeatureCount;
using Matrix = std::array<std::array<double, N>, N>;

// Solves a x = b by Gaussian elimination with partial pivoting.
LearnedWeights solve(Matrix a, LearnedWeights b)
{
    // For each column, picks the row at or below it with the largest magnitude in that column. It
    // swaps that row of `a` and the matching entry of `b` together, so the system keeps its
    // solution.
    for (int c = 0; c < N; ++c) {
        int pivot = c;
        for (int r = c + 1; r < N; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
                pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        // A zero pivot means the column is all zero from here down. The column is skipped instead
        // of dividing by zero, and back substitution then leaves its weight at 0.
        if (a[c][c] == 0)
            continue;
        for (int r = c + 1; r < N; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < N; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    LearnedWeights x{};
    // Back substitution from the last row upward: each x[c] uses only x[k] for k > c, which are
    // already solved.
    for (int c = N - 1; c >= 0; --c) {
        if (a[c][c] == 0)
            continue;
        double sum = b[c];
        for (int k = c + 1; k < N; ++k)
            sum -= a[c][k] * x[k];
        x[c] = sum / a[c][c];
    }
    return x;
}

} // namespace

LearnedWeights fitMoveRanking(const RankingOptions &options)
{
    Matrix a{};
    LearnedWeights b{};
    long found = 0;
    // Games keep being started, each with its own seeded dice, until enough decisions have been
    // collected; the last game stops partway through.
    for (long g = 0; found < options.decisions; ++g) {
        FastDice dice(gameSeed(options.seed, g));
        FastGame game = FastGame::newGame(options.players);
        while (game.winner() == 0 && found < options.decisions) {
            const int d = dice.draw();
            const unsigned moves = distinctMoves(game, d);
            // A decision with a single distinct move says nothing about ranking moves, so it is
            // played but not valued.
            if (std::popcount(moves) >= 2) {
                const int me = game.toMove();
                const auto values = playOutValues(game, d, moves, options.plan);
                std::vector<std::pair<LearnedFeatures, double>> rows;
                bool wins = false;
                for (int j = 1; j <= PieceCount; ++j) {
                    if (!holds(moves, j))
                        continue;
                    FastGame after = game;
                    after.play(d, j);
                    // A decision in which any move ends the game is left out of the fit entirely.
                    wins = wins || after.winner() != 0;
                    rows.push_back({learnedFeatures(after, me), values[j]});
                }
                if (!wins) {
                    // Centring on the decision's means makes only the differences between its
                    // moves count. For example, two moves valued 0.6 and 0.4 enter as +0.1 and
                    // -0.1.
                    LearnedFeatures meanF{};
                    double meanV = 0;
                    for (const auto &[f, v] : rows) {
                        for (int i = 0; i < N; ++i)
                            meanF[i] += f[i] / double(rows.size());
                        meanV += v / double(rows.size());
                    }
                    // Accumulates the normal equations: `a` sums the outer products of the centred
                    // features, and `b` sums the centred features times the centred value.
                    for (const auto &[f, v] : rows)
                        for (int i = 0; i < N; ++i) {
                            b[i] += (f[i] - meanF[i]) * (v - meanV);
                            for (int k = 0; k < N; ++k)
                                a[i][k] += (f[i] - meanF[i]) * (f[k] - meanF[k]);
                        }
                    ++found;
                }
            }
            game.play(d, game.movable(d) == 0 ? 0 : fittedPick(game, d));
        }
    }
    // The ridge is scaled by the trace so that it stays relative to the size of `a`. For example,
    // ridge 1e-6 with a trace of 2000 adds 0.002 to each diagonal entry.
    double trace = 0;
    for (int i = 0; i < N; ++i)
        trace += a[i][i];
    for (int i = 0; i < N; ++i)
        a[i][i] += options.ridge * trace;
    return solve(a, b);
}

} // namespace tavrin
