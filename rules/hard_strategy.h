// The hard level: Monte-Carlo play-outs of every distinct move.
//
// Each distinct move is tried on a copy of the game, which is then played
// on with random dice by every seat, all playing the rollout policy, until
// some seat has finished first; the move whose play-outs won most often is
// taken. All moves are played out against the same dice sequences (play-out
// i of every move draws from the same stream), so that the comparison is
// not drowned by the luck of the dice. The work is bounded by a number of
// simulated rolls, which bounds the time of a decision and keeps a seeded
// game reproducible on any machine. Once a seat has won nothing is left to
// search for, and the normal level's pick is taken.
#pragma once

#include "strategy.h"

namespace tavrin {

class HardStrategy final : public Strategy {
public:
    // Simulated rolls one decision may spend.
    static constexpr int DefaultBudget = 60000;

    explicit HardStrategy(std::uint64_t seed, int budget = DefaultBudget);
    int choose(const FastGame &game, int d) override;

private:
    FastDice seeds_;
    int budget_;
};

} // namespace tavrin
