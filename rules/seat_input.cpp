// The hot-seat board's seat input.
#include "seat_input.h"

#include "dice.h"

namespace tavrin {

bool HotSeatInput::rollDue(int seat) const
{
    // The seat range is checked before it indexes the pictures; the button test keeps a queued
    // second click from rolling again.
    return board_.acceptsInput() && seat >= 1 && seat <= SeatCount && board_.pictures().seats[seat].button;
}

void HotSeatInput::roll(int seat)
{
    if (rollDue(seat))
        board_.roll(seat, dice_.draw());
}

void HotSeatInput::point(int seat, int piece)
{
    if (board_.acceptsInput())
        board_.previewMove(seat, piece);
}

void HotSeatInput::pick(int seat, int piece)
{
    if (board_.acceptsInput())
        board_.movePiece(seat, piece);
}

} // namespace tavrin
