// The hard level: an expectimax search over the coming rolls, on the
// learned evaluation (learned_eval.h), with two and three seats; with four,
// sampled play-outs (sampled_play_outs.h).
//
// For each distinct move, every roll of every other seat in turn until the
// seat's own next turn, each seat taken to play as the normal level does
// (normalLevelPick(), one move ahead, from its own side); then every
// roll of its own next turn with its best move. The leaves are valued by the
// learned chance of finishing first, so the search weighs outcomes as
// chances: a won race is 1, a race another seat has won is 0. Branches less
// likely than 1 in Breadth are not opened but valued as they stand, which
// bounds the work. A move that wins at once is taken
// (it is worth 1), and once a seat has won there is nothing left to play
// for: the normal pick is taken.
//
// With three opponents this search looks no further than the seat's next
// turn and measured little better than the normal level; the play-outs,
// which look as far for less work and follow the other seats' sixes, do
// better. Neither draws anything at random: the choice is a function of the
// position and the roll.
#pragma once

#include "learned_eval.h"
#include "strategy.h"

namespace tavrin {

class ExpectimaxStrategy final : public Strategy {
public:
    // Branches less likely than 1 in this many are valued unopened.
    static constexpr int Breadth = 250;

    int choose(const FastGame &game, int d) override;
};

} // namespace tavrin
