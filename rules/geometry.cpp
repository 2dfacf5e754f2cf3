// The place of a piece.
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

} // namespace tavrin
