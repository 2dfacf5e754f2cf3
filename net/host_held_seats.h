// The guest seats the host plays itself: those given to a player of its own
// (the computer) at the set-up, and which seats the computer plays now
// (those, and the seats of guests lost during play until they are back).
// Our guests are told the latter, for their seats' labels; a peer of the
// base protocol sees such a seat as an ordinary guest's.
#pragma once

#include "protocol.h"

#include <array>

namespace tavrin {

class HostHeldSeats {
public:
    // Given to a player of the host's own at the set-up.
    bool held(int seat) const { return held_.at(std::size_t(seat)); }
    void hold(int seat, bool on) { held_.at(std::size_t(seat)) = on; }

    // Whether the computer plays `seat` now.
    bool computer(int seat) const { return computer_.at(std::size_t(seat)); }
    // Returns false when nothing changed.
    bool setComputer(int seat, bool on)
    {
        if (computer(seat) == on)
            return false;
        computer_.at(std::size_t(seat)) = on;
        return true;
    }
    bool anyComputer() const { return computer_[2] || computer_[3] || computer_[4]; }
    // What our guests are told of the seats the computer plays.
    wire::ComputerSeats notice() const
    {
        wire::ComputerSeats m;
        for (int s = 2; s <= 4; ++s)
            m.seats[std::size_t(s - 1)] = computer_[std::size_t(s)];
        return m;
    }

private:
    std::array<bool, 5> held_{};     // [2..4]
    std::array<bool, 5> computer_{}; // [2..4]
};

} // namespace tavrin
