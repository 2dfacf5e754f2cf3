/*
 * Two dice: a 64-bit Mersenne Twister drawing 1 to 6 uniformly, seeded from four random_device
 * words or a given seed, and a scripted list handed out in order.
 */
#include "dice.h"

namespace tavrin {

RandomDice::RandomDice()
{
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
    engine_.seed(seed);
}

RandomDice::RandomDice(std::uint64_t seed) : engine_(seed)
{
}

int RandomDice::draw()
{
    return face_(engine_);
}

ScriptedDice::ScriptedDice(std::vector<int> values, std::unique_ptr<Dice> fallback)
    : values_(std::move(values)), fallback_(std::move(fallback))
{
}

int ScriptedDice::draw()
{
    if (next_ < values_.size())
        return values_[next_++];
    // Past the list, each draw defers to the fallback die, or gives 1.
    return fallback_ ? fallback_->draw() : 1;
}

} // namespace tavrin
