// Positions, places and the target of a move.
#include "geometry.h"

namespace tavrin {

Place placeOf(int seat, int piece, int position)
{
    if (position == 0)
        return {Place::Yard, seat, piece};
    if (position <= TrackLength)
        return {Place::Track, 0, position};
    return {Place::Home, seat, position - TrackLength};
}

Place targetOf(int seat, int position, int roll)
{
    const int last = lastSquare(seat);
    if (position == 0)
        return {Place::Track, 0, startSquare(seat)};
    // Only a piece that has come round (for seat 1: every piece) holds a
    // square at or below its seat's last square, so passing it means home.
    if (position <= last && position + roll > last)
        return {Place::Home, seat, position + roll - last};
    if (position > TrackLength)
        return {Place::Home, seat, position + roll - TrackLength};
    int square = position + roll;
    if (square > TrackLength)
        square -= TrackLength;
    return {Place::Track, 0, square};
}

int positionOf(const Place &place)
{
    switch (place.kind) {
    case Place::Yard:
        return 0;
    case Place::Track:
        return place.number;
    case Place::Home:
        return TrackLength + place.number;
    }
    return 0;
}

} // namespace tavrin
