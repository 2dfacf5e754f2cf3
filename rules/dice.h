// The die: a draw of 1 to 6. The program's die is seeded once from the
// system's entropy source; tests supply their own draws.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace tavrin {

class Dice {
public:
    virtual ~Dice() = default;
    virtual int draw() = 0; // 1..6
};

class RandomDice final : public Dice {
public:
    RandomDice();                            // seeded from std::random_device
    explicit RandomDice(std::uint64_t seed); // reproducible, for simulations
    int draw() override;

private:
    std::mt19937_64 engine_;
    std::uniform_int_distribution<int> face_{1, 6};
};

// Hands out a fixed list of values in order, then falls back to `fallback`
// (or 1 when there is none).
class ScriptedDice final : public Dice {
public:
    explicit ScriptedDice(std::vector<int> values = {}, std::unique_ptr<Dice> fallback = {});
    void push(int value) { values_.push_back(value); }
    int draw() override;
    std::size_t remaining() const { return values_.size() - next_; }

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
    std::unique_ptr<Dice> fallback_;
};

} // namespace tavrin
