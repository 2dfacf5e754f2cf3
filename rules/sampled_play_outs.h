// The hard level's look ahead with four seats: sampled play-outs of each
// move a short way into the game, valued by the learned evaluation.
//
// With three opponents the exact search over their rolls
// (expectimax_strategy.h) can look no further than the seat's next turn,
// and there the learned evaluation's chances decide. Instead each distinct
// move is played out many times on a copy of the game with random dice,
// the moving seat playing by fittedPick() (strategy.h: one move ahead by
// the weights fitted to four-seat play-outs), until it has made
// `horizon` more moves or some seat has finished first; the position then
// reached is valued by the learned chance of finishing first (1 once the
// seat has won, 0 once another has). The move with the best mean is taken.
// This is a truncated Monte-Carlo rollout of a base policy, as G. Tesauro
// and G. R. Galperin, "On-line policy improvement using Monte-Carlo
// search", NIPS 9 (1996), used it for backgammon: the base policy is
// fittedPick(), and the learned value ends each play-out.
//
// The other seats are not known to play so: each of them plays greedy
// (strategy.h) in a play-out with chance `greedyShare`, else as the normal
// level (normalLevelPick()), a mixture of two ways of playing: weighing
// positions, and the habit of taking every capture and every step into the
// home column. In the arena the mixture did better against greedy seats
// than either model alone (README.md).
//
// All moves are played out against the same dice: play-out i of every move
// draws from one stream, so that the comparison of the moves is not
// drowned by the luck of the dice. The streams are seeded by the position
// and the roll, so the choice is a function of them, like the search's,
// and its work is bounded by `samples` play-outs of `horizon` moves each.
#pragma once

#include "fast_game.h"

#include <array>

namespace tavrin {

struct PlayOutPlan {
    int samples = 800;        // play-outs of each move
    int horizon = 2;          // moves of the seat itself before the position is valued
    double greedyShare = 0.5; // chance that another seat plays greedy in a play-out
    // The other seats that do not play greedy play by fittedPick() instead
    // of as the normal level: play-outs that do not depend on the normal
    // level's four-seat weights, to fit those weights by (tools/move_ranking.h).
    bool fitted = false;
};

// For each piece j of `moves` (seat to move in `game`, roll d), the mean
// over the play-outs of the seat's learned chance of finishing first after
// it moves j; 0 for the pieces not in `moves`.
std::array<double, PieceCount + 1> playOutValues(const FastGame &game, int d, unsigned moves,
                                                 const PlayOutPlan &plan = {});

// The piece of `moves` with the best play-out value; ties go to the lowest
// piece number.
int playOutPick(const FastGame &game, int d, unsigned moves, const PlayOutPlan &plan = {});

} // namespace tavrin
