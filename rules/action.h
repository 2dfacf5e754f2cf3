// One player action, as it enters a board from the mouse or from the wire,
// and as a game's record keeps it.
#pragma once

namespace tavrin {

struct Action {
    enum Kind { Roll, Click, Hover };
    Kind kind = Roll;
    int seat = 0;  // Roll: the roller; Click, Hover: the piece's seat
    int piece = 0; // Click, Hover: 1..4
    int value = 0; // Roll: 1..6
    bool operator==(const Action &) const = default;
};

} // namespace tavrin
