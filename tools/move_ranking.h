// Weights of the learned features fitted to rank the moves of one decision,
// for the normal level with four seats.
//
// Self-play by TD(lambda) (td_training.h) learns to predict the winner
// across positions; the normal level only compares the positions that the
// moves of one decision leave, whose small differences TD fits less well.
// Here the weights are fitted to those differences directly: in seeded
// games, every seat playing by fittedPick() (strategy.h), each decision with
// two or more distinct moves is valued move by move with the hard level's
// sampled play-outs (rules/sampled_play_outs.h), and the weights are the
// least-squares fit of each move's value less the decision's mean value by
// its features less the decision's mean features (a ridge keeps the fit
// defined for features that no move of any decision changes). Ranking the
// moves by those weights imitates one step of policy improvement by
// play-outs (Tesauro and Galperin, 1996), at the cost of one move ahead.
//
// Everything runs on one thread in a fixed order from a seed, so that two
// runs with the same options give the same weights, bit for bit.
#pragma once

#include "learned_eval.h"
#include "sampled_play_outs.h"

#include <cstdint>

namespace tavrin {

struct RankingOptions {
    int players = 4;        // seats in play, 2..4
    long decisions = 6000;  // decisions to value
    std::uint64_t seed = 1; // the dice of game g come from (seed, g)
    PlayOutPlan plan{200, 2, 0.5, true};
    double ridge = 1e-6; // added to the fit's diagonal, times its trace
};

LearnedWeights fitMoveRanking(const RankingOptions &options);

} // namespace tavrin
