// The shape of the board in squares and steps: the 48-square circuit, each
// seat's start and last squares, home columns and yards, and how a piece's
// position is coded as one number. Where things are drawn is the board
// window's business (ui/board_layout.h).
//
// Position code of a piece: 0 in its yard, 1..48 a track square, 49..52 its
// seat's home slot 1..4. Seats: 1 top-left red, 2 top-right green,
// 3 bottom-right blue, 4 bottom-left yellow.
#pragma once

#include "records.h"

#include <array>
#include <cstdint>

namespace tavrin {

constexpr int SeatCount = 4;
constexpr int PieceCount = 4;
constexpr int TrackLength = 48;
constexpr int HomeSlots = 4;

// The square on which a piece of `seat` enters the track, and the last square
// it passes before it turns into its home column. Seat 0 stands for the track
// itself: its first and last square.
constexpr int startSquare(int seat)
{
    constexpr std::array<int, 5> squares{1, 1, 13, 25, 37};
    return squares.at(std::size_t(seat));
}
constexpr int lastSquare(int seat)
{
    constexpr std::array<int, 5> squares{48, 48, 12, 24, 36};
    return squares.at(std::size_t(seat));
}

// Where a piece stands, or where a move ends.
struct Place {
    enum Kind : std::uint8_t { Yard, Track, Home };
    Kind kind = Yard;
    int seat = 0;   // Yard, Home: the seat whose yard or home column it is; Track: 0
    int number = 0; // Yard: spot 1..4; Track: square 1..48; Home: slot 1..4
                    // (a move's target slot may exceed 4, which the rules forbid)
    bool operator==(const Place &) const = default;
};

// The place of piece `piece` of `seat` at position code `position`; every
// piece has its own yard spot, the one of its number.
Place placeOf(int seat, int piece, int position);

// Where a piece of `seat` at `position` goes with roll `roll` (no legality
// check): out of the yard onto the start square, past the last square into
// the home column, on in the home column, or on along the track.
constexpr Place targetOf(int seat, int position, int roll)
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

// The position code of a place of `seat`.
constexpr int positionOf(const Place &place)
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

// A board's own tables, zeroed when the board is made: positions and
// occupancy. Indexed [seat 1..4][piece 1..4], [square 1..48] and
// [seat 1..4][slot 1..4]; index 0 unused.
struct BoardTables {
    std::array<std::array<Byte, 5>, 5> position{};   // [seat][piece], position codes
    std::array<std::array<bool, 5>, 5> movable{};    // [seat][piece], with the current roll
    std::array<bool, TrackLength + 1> squareTaken{}; // [square]
    std::array<std::array<bool, 5>, 5> homeTaken{};  // [seat][slot]

    Place placeOfPiece(int seat, int piece) const { return placeOf(seat, piece, position[seat][piece]); }
    // Where piece j of seat s would go with roll d (no legality check).
    Place targetOf(int seat, int piece, int d) const { return tavrin::targetOf(seat, position[seat][piece], d); }

    bool operator==(const BoardTables &) const = default;
};

} // namespace tavrin
