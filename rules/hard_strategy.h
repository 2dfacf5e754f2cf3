// The hard-v1 policy, the hard level before the learned evaluation: a
// search over the coming rolls before each move, on the normal-v1
// evaluation. Kept for the arena to measure against.
//
// With one or two opponents the rolls until the seat's next turn are few,
// and the hard level searches them all (expectimax): for each distinct
// move, every roll of every other seat in turn (each taken to play the
// greedy policy, which captures whenever it can), then every roll of its
// own next turn with its best move by the normal-v1 evaluation. Branches less
// likely than 1 in SearchBreadth are not opened but evaluated as they
// stand, which bounds the work. The move with the best expected outcome is
// taken; a won game outweighs every position, a lost one (another seat
// finishing first) weighs below every position.
//
// With three opponents that search is six times larger and measured no
// better than the normal-v1 pick, so hard-v1 plays each
// distinct move out instead: on a copy of the game, to the end of the race
// (some seat finished first), every seat playing greedy, with random dice.
// All moves are played out against the same dice sequences (play-out i of
// every move draws from one stream), so the comparison is not drowned by
// the luck of the dice. The normal-v1 pick stands unless another move
// won more of its play-outs by a clear margin, more than Confidence
// standard errors of the lead, play-out by play-out; a lead beyond
// EarlyConfidence, or a normal-v1 pick ahead of every other move by as much,
// ends the play-outs early. The play-outs are bounded by a number of
// simulated rolls, which bounds the time of a decision and keeps a seeded
// game reproducible on any machine.
//
// Once a seat has won there is nothing left to play for: the normal-v1 pick
// is taken at once.
#pragma once

#include "strategy.h"

namespace tavrin {

class HardStrategy final : public Strategy {
public:
    // Branches less likely than 1 in this many are evaluated unopened.
    static constexpr int SearchBreadth = 250;
    // Simulated rolls the play-outs of one decision may spend.
    static constexpr long PlayOutBudget = 240000;
    // Standard errors by which a move must beat the normal pick, at the end
    // of the play-outs and to end them early.
    static constexpr double Confidence = 2.0;
    static constexpr double EarlyConfidence = 3.5;

    explicit HardStrategy(std::uint64_t seed) : streams_(seed) {}
    int choose(const FastGame &game, int d) override;

private:
    int search(const FastGame &game, int d, unsigned moves) const;
    int playOut(const FastGame &game, int d, unsigned moves, int prior);

    FastDice streams_;
};

} // namespace tavrin
