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
// - normal: the normal level, the move that leaves the best position by the
//   evaluation of evaluate() below: one move ahead, no search.
// - hard: the hard level, a search over the coming rolls (hard_strategy.h).
#pragma once

#include "fast_game.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tavrin {

enum class Policy { Random, Greedy, Easy, Normal, Hard };

// The levels offered to players.
enum class Strength { Easy, Normal, Hard };
constexpr Policy policyOf(Strength strength)
{
    return strength == Strength::Easy ? Policy::Easy : strength == Strength::Hard ? Policy::Hard : Policy::Normal;
}

// "random", "greedy", "easy", "normal", "hard".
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

// The greedy baseline's pick (see above).
int greedyPick(const FastGame &game, int d);

// The weights of the normal level's evaluation (see evaluate()).
struct EvalWeights {
    double outOfYard = 8;   // a piece out of the yard, besides its steps
    double safeAtHome = 12; // a piece in the home column, besides its steps
    double risk = 1;        // how much of a piece's worth its danger takes off
    double opponents = 1;   // how much the opponents' holdings count against one's own
    double threat = 0;      // worth of one's own chances to capture next turn
    double lead = 0;        // extra worth of steps late in a piece's way (steps squared / 48)
};
inline constexpr EvalWeights NormalWeights{};

// How good `game` is for `seat`, the position right after its move, in
// steps: its pieces' progress weighted by the risk of being captured before
// its next turn, less what its opponents hold in the same measure. Higher
// is better; only differences between positions mean anything.
double evaluate(const FastGame &game, int seat, const EvalWeights &w = NormalWeights);

// The normal level's pick: the movable piece whose move leaves the
// position evaluate() likes best; ties go to the lowest piece number.
int normalPick(const FastGame &game, int d, const EvalWeights &w = NormalWeights);

} // namespace tavrin
