// The learned evaluation: how likely a seat is to finish first from a
// position, as a logistic function of a few dozen features of the position
// seen from that seat. Its weights were learned by self-play with TD(lambda)
// (tools/train.cpp), one set for each number of seats, and are compiled in
// from rules/learned_weights.inc, which the training tool writes.
//
// Learning by temporal differences follows R. S. Sutton, "Learning to
// predict by the methods of temporal differences", Machine Learning 3
// (1988), and its use for a dice race game in self-play follows
// G. Tesauro, "Temporal difference learning and TD-Gammon", Communications
// of the ACM 38(3) (1995): every seat plays the same evaluation one move
// ahead, and after each of its moves the value of its previous position is
// pulled towards the value of the new one, and at the end towards 1 for
// the winner and 0 for the others.
#pragma once

#include "fast_game.h"

#include <array>

namespace tavrin {

// What the learned evaluation looks at, for one seat ("we"); steps are
// counted in laps of 48 unless said otherwise. A piece's "worth" is its
// steps and 8 more once it is out: what a capture takes from it.
enum LearnedFeature {
    Bias,         // always 1
    Progress,     // our pieces' steps
    Out,          // our pieces out of the yard
    Home,         // our pieces in the home column
    Late,         // our track pieces' steps, squared
    Risk,         // our track pieces' chance of capture before our next roll, times their worth
    Danger,       // that chance, summed
    Exposed,      // our pieces on the track
    Threat,       // the other seats' pieces we may hit with our next roll, chance times worth
    Opponents,    // the other seats' worth, summed
    Leader,       // the worth of the seat furthest along among the others
    RaceLead,     // our worth less the leader's
    RaceAhead,    // the race lead when it is ours, else 0
    ChasedNear,   // our track pieces with another seat's piece 1..6 squares behind, by worth
    ChasedFar,    // ... 7..12 squares behind
    ChasingNear,  // our track pieces with another seat's piece 1..6 squares ahead, by that piece's worth
    ChasingFar,   // ... 7..12 squares ahead
    OnTheirStart, // our pieces on the start square of a seat with pieces in its yard
    TheirsOnOurs, // other seats' pieces on our start square while we have pieces in the yard
    Stretch,      // our pieces on the last six squares before the home column
    LateStart,    // our pieces in the yard times the leader's worth: how late they start
    BackMarker,   // the steps of our piece furthest behind, of those out
    FeatureCount
};

using LearnedFeatures = std::array<double, FeatureCount>;
using LearnedWeights = std::array<double, FeatureCount>;

// The features of `game` for `seat`.
LearnedFeatures learnedFeatures(const FastGame &game, int seat);

// The weights for a game of `players` seats (2..4).
const LearnedWeights &learnedWeights(int players);

// Weights of the same features that rank the moves of one decision in a
// game of four seats, fitted to the moves' play-out values by
// tools/move_ranking.h and compiled in from rules/ranking_weights.inc. Their
// score is no chance, only its order within a decision means anything.
const LearnedWeights &rankingWeights();

// The weighed sum of the features: the log-odds that `seat` finishes first.
double learnedScore(const FastGame &game, int seat, const LearnedWeights &weights);
// That chance itself, 1 when `seat` has won and 0 when another seat has.
double learnedWinChance(const FastGame &game, int seat, const LearnedWeights &weights);
double logistic(double x);

// The learned evaluation's pick one move ahead, as self-play trains it: a
// move that wins at once, else the move that leaves the position with the
// best score; ties go to the lowest piece number. (The normal level ranks
// moves by normalLevelPick() in strategy.h.)
int learnedPick(const FastGame &game, int d, const LearnedWeights &weights);
int learnedPick(const FastGame &game, int d);

} // namespace tavrin
