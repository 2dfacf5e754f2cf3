// The host's record of who holds each guest seat.
#include "seat_roster.h"

namespace tavrin {

void SeatRoster::seat(int seat, bool ours)
{
    // at() goes through std::array::at, so a seat number outside 0..4 throws std::out_of_range;
    // the same holds for every method here.
    Seat &s = at(seat);
    s.introduced = false;
    s.confirmed = false;
    s.ours = ours;
}

bool SeatRoster::introduce(int seat)
{
    Seat &s = at(seat);
    if (s.introduced)
        return false;
    s.introduced = true;
    return true;
}

bool SeatRoster::confirm(int seat)
{
    Seat &s = at(seat);
    if (s.confirmed)
        return false;
    s.confirmed = true;
    return true;
}

bool SeatRoster::greet(int seat)
{
    Seat &s = at(seat);
    if (s.ours)
        return false;
    s.ours = true;
    return true;
}

void SeatRoster::takeBack(int seat)
{
    Seat &s = at(seat);
    s.introduced = true;
    s.confirmed = true;
}

void SeatRoster::leave(int seat)
{
    Seat &s = at(seat);
    s.introduced = false;
    s.ours = false;
}

void SeatRoster::holdHere(int seat)
{
    Seat &s = at(seat);
    s.introduced = true;
    s.confirmed = true;
}

void SeatRoster::release(int seat)
{
    Seat &s = at(seat);
    s.introduced = false;
    s.confirmed = false;
}

int SeatRoster::freeSeat(int playerCount) const
{
    // A game of two only ever offers seat 3, never seat 2, so once seat 3 is introduced the answer
    // is 0.
    if (playerCount == 2)
        return introduced(3) ? 0 : 3;
    // The bound of 4 caps the loop even when playerCount is larger: in a game of four with seat 2
    // introduced, the answer is 3.
    for (int s = 2; s <= playerCount && s <= 4; ++s)
        if (!introduced(s))
            return s;
    return 0;
}

int SeatRoster::connectedCount() const
{
    // Starts at 1 for the host's own seat, which is never marked in seats_: with seats 2 and 4
    // introduced, the count is 3.
    int connected = 1;
    for (int s = 2; s <= 4; ++s)
        connected += introduced(s) ? 1 : 0;
    return connected;
}

} // namespace tavrin
