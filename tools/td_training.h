// Self-play training of the learned evaluation (rules/learned_eval.h) by
// TD(lambda), after Sutton (1988) and Tesauro's TD-Gammon (1995).
//
// Every seat plays the evaluation being learned, one move ahead with no
// exploration (the dice give the variety). Each seat keeps its own
// eligibility trace over the positions right after its own moves; when the
// seat moves again, the prediction of its previous position is moved
// towards that of its new one, and when a seat finishes first every seat's
// last prediction is moved towards 1 (the winner) or 0. The weights are
// shared by all seats, so one game teaches from every seat's side. Some
// games may instead be played against a fixed sparring partner, the
// normal-v1 level, with only the learning seat learning (a fixed opponent
// keeps self-play from settling on habits that only its own style punishes
// or forgives).
//
// Everything runs on one thread in a fixed order from a seed, so that two
// runs with the same options give the same weights, bit for bit.
#pragma once

#include "learned_eval.h"

#include <cstdint>

namespace tavrin {

struct TrainingOptions {
    int players = 4;           // seats in play, 2..4
    long games = 100000;       // self-play games
    std::uint64_t seed = 1;    // the dice of game g come from (seed, g)
    double rate = 0.005;       // step size at the start
    double finalRate = 0.0005; // step size at the end: it falls linearly in between
    double lambda = 0.7;       // trace decay
    // Every sparringEvery-th game (0: none), one seat plays the weights being
    // learned and learns, the others play the normal-v1 level: positions are
    // then valued against opponents that play otherwise than itself.
    int sparringEvery = 0;
    // Learn only the bias and the features that normal-v1 does not weigh,
    // keeping the start's weights of the nine it does.
    bool keepNormalV1 = false;
    // Features left out: their weights stay as they start.
    unsigned long dropped = 0; // bit i: feature i
    LearnedWeights start{};    // where learning begins
};

LearnedWeights trainByTemporalDifference(const TrainingOptions &options);

// The normal-v1 level's evaluation for `players` seats written as learned
// weights, times `scale`, with a bias of `bias`: a start that plays as
// normal-v1 from the first game.
LearnedWeights weightsOfNormalV1(int players, double scale, double bias);

} // namespace tavrin
