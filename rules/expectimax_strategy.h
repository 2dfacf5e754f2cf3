// The hard level: an expectimax search over the coming rolls, on the
// learned evaluation (learned_eval.h).
//
// For each distinct move, every roll of every other seat in turn until the
// seat's own next turn, each seat taken to play as the normal level does
// (the learned evaluation one move ahead, from its own side); then, with one
// or two opponents, every roll of its own next turn with its best move. The
// leaves are valued by the learned chance of finishing first, so the search
// weighs outcomes as chances: a won race is 1, a race another seat has won
// is 0. Branches less likely than 1 in `breadth` are not opened but valued
// as they stand, which bounds the work; with three opponents the breadth is
// smaller and the seat's own next turn is not opened, which keeps a decision
// within a few milliseconds. A move that wins at once is taken at once, and
// once a seat has won there is nothing left to play for: the normal pick is
// taken.
//
// The search draws nothing at random: its choice is a function of the
// position and the roll.
#pragma once

#include "learned_eval.h"
#include "strategy.h"

namespace tavrin {

class ExpectimaxStrategy final : public Strategy {
public:
    // Branches less likely than 1 in this many are valued unopened, with one
    // or two opponents and with three.
    static constexpr int Breadth = 250;
    static constexpr int FourSeatBreadth = 250;

    int choose(const FastGame &game, int d) override;
};

} // namespace tavrin
