// How a computer picks a piece: the baselines used to measure the levels,
// and the three levels a player can choose.
//
// A strategy sees the game as a FastGame and the roll just made, and names
// one of the movable pieces. Strategies never act on a board themselves (a
// ComputerPlayer does, through its seat's input), so the same code plays in
// a window, in the arena and in the benchmarks.
//
// The policies:
// - random: a movable piece chosen uniformly.
// - greedy, the fixed baseline of every measurement: prefer a move that
//   enters the home column from the track, then a capture, then leaving the
//   yard, then the piece that has gone furthest; ties go to the lowest
//   piece number.
// - easy: the easy level, a movable piece chosen uniformly (as random).
// - normal: the normal level, one move ahead with no search: the move that
//   leaves the best position, by evaluate() below with the weights fitted to
//   four-seat play-outs with two and three seats, by the learned features
//   with weights fitted to rank moves with four (normalLevelPick()).
// - hard: the hard level, an expectimax search over the coming rolls with
//   the learned evaluation's chances at its leaves (expectimax_strategy.h),
//   with four seats sampled play-outs valued by them (sampled_play_outs.h).
// - normal-v1, hard-v1: the earlier normal and hard levels, kept so that
//   the arena can measure the levels against them: normal-v1 weighs the
//   hand-made features of evaluate() below one move ahead, hard-v1 searches
//   or plays out on them (hard_strategy.h).
#pragma once

#include "fast_game.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tavrin {

enum class Policy { Random, Greedy, Easy, Normal, Hard, NormalV1, HardV1 };

// The levels offered to players.
enum class Strength { Easy, Normal, Hard };
constexpr Policy policyOf(Strength strength)
{
    return strength == Strength::Easy ? Policy::Easy : strength == Strength::Hard ? Policy::Hard : Policy::Normal;
}

// "random", "greedy", "easy", "normal", "hard", "normal-v1", "hard-v1".
std::string_view policyName(Policy policy);
std::optional<Policy> policyNamed(std::string_view name);

class Strategy {
public:
    virtual ~Strategy() = default;
    // The piece (1..4) that the seat to move in `game` moves after rolling
    // d. At least one piece may move (game.movable(d) is not 0); the answer
    // is always one of them.
    virtual int choose(const FastGame &game, int d) = 0;
};

// A strategy of `policy`; `seed` feeds whatever it draws at random.
std::unique_ptr<Strategy> makeStrategy(Policy policy, std::uint64_t seed);

// The movable pieces that give different moves: of several pieces in the
// yard only the lowest, since they all go to the same square.
unsigned distinctMoves(const FastGame &game, int d);

// Of the pieces in `moves`, the one whose move after roll d leaves the
// position that `rate` (a function of the position, higher is better)
// rates highest; ties go to the lowest piece number.
template <class Rate>
int bestMove(const FastGame &game, int d, unsigned moves, Rate rate)
{
    int best = 0;
    double bestValue = 0;
    for (int j = 1; j <= PieceCount; ++j) {
        if (!holds(moves, j))
            continue;
        FastGame after = game;
        after.play(d, j);
        const double value = rate(after);
        if (best == 0 || value > bestValue) {
            best = j;
            bestValue = value;
        }
    }
    return best;
}

// The greedy baseline's pick (see above).
int greedyPick(const FastGame &game, int d);

// What the normal-v1 level weighs in a position, for one seat. Steps are
// counted in laps of 48. The danger of a piece on the track is the chance
// that some other seat captures it before its own seat rolls again: a piece
// of theirs one to six steps behind hits with one value of the die, seven
// to twelve behind with a six and then the rest, and a piece in their yard
// hits their start square with a six; they are taken to capture whenever
// they can. A piece's worth is its steps and 8 more once it is out (a
// capture costs the steps and the six needed to come out again).
struct Features {
    double progress = 0;  // the seat's pieces' steps
    double out = 0;       // its pieces out of the yard
    double home = 0;      // its pieces in the home column
    double risk = 0;      // its track pieces' danger times their worth: what captures are expected to cost
    double late = 0;      // its track pieces' steps, squared: how much rides on pieces far along
    double threat = 0;    // other seats' pieces it may hit with its next roll, chance times worth
    double opponents = 0; // every other seat's steps and 8/48 for each piece out, summed
    double danger = 0;    // its track pieces' danger, summed
    double exposed = 0;   // its pieces on the track
};
Features featuresOf(const FastGame &game, int seat);
// The sum of each feature times its weight.
double weigh(const Features &weights, const Features &features);

// The normal-v1 level's weights for a game of `players` seats (2..4). Those
// for four seats were fitted so that the move scoring best agrees with the
// play-out values of 6,000 decisions from seeded games (each distinct move
// played out 2,000 times, every seat greedy). Those for two seats were
// fitted the same way and then tuned by matches against the greedy and the
// random policy; a game of three takes the mean of the two.
const Features &normalWeights(int players);

// How good `game` is for `seat`, the position right after its move: the
// weighed features, higher is better; only differences between positions
// of one decision mean anything.
double evaluate(const FastGame &game, int seat, const Features &weights);

// The normal-v1 level's pick: a move that wins the game at once, else the move
// that leaves the position evaluate() likes best; ties go to the lowest
// piece number.
int normalPick(const FastGame &game, int d, const Features &weights);
int normalPick(const FastGame &game, int d);

// normalPick() with the weights fitted to four-seat play-outs, at every
// number of seats. They rank the moves of one decision better than the
// weights learned by self-play (learned_eval.h), which predict the winner
// well but order close moves worse, and better than normal-v1's own two-
// and three-seat weights in those games.
int fittedPick(const FastGame &game, int d);

// The normal level's pick: fittedPick() with two and three seats; with
// four, learnedPick() with the weights fitted to rank the moves of one
// decision by their play-out values (rankingWeights() in learned_eval.h).
int normalLevelPick(const FastGame &game, int d);

} // namespace tavrin
