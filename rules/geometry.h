// The shape of the board: the 48-square circuit, each seat's start and last
// squares, home columns and yards, and the screen spot of every position.
//
// Position code of a piece: 0 in its yard, 1..48 a track square, 49..52 its
// seat's home slot 1..4. Seats: 1 top-left red, 2 top-right green,
// 3 bottom-right blue, 4 bottom-left yellow.
#pragma once

#include "records.h"

#include <array>

namespace tavrin {

constexpr int SeatCount = 4;
constexpr int PieceCount = 4;
constexpr int TrackLength = 48;
constexpr int HomeSlots = 4;

// The grid every spot lies on: 13 x 13 cells of 32 px, the first at (24, 24).
constexpr int GridCells = 13;
constexpr int GridPitch = 32;
constexpr int GridOrigin = 24;
constexpr int SpotSize = 25;

struct Cell {
    int column;
    int row;
};

// The single layout description of the board: every spot as a grid cell.
// The coordinate tables, the board window and the board picture all read it.
struct BoardLayout {
    std::array<Cell, TrackLength + 1> track;             // [square 1..48]
    std::array<std::array<Cell, HomeSlots + 1>, 5> home;  // [seat][slot 1..4]
    std::array<std::array<Cell, PieceCount + 1>, 5> yard; // [seat][spot 1..4]
    Cell centre;
};
const BoardLayout &boardLayout();

// Top-left corner of a cell's spot, in window pixels.
constexpr int cellLeft(Cell c) { return GridOrigin + GridPitch * c.column; }
constexpr int cellTop(Cell c) { return GridOrigin + GridPitch * c.row; }

struct Spot {
    float top = 0;
    float left = 0;
    bool operator==(const Spot &) const = default;
};

// Where a move ends: a track square or a home slot of the moving seat.
struct Target {
    bool home = false;
    int value = 0; // square 1..48, or slot (may exceed 4 for a move too long)
    bool operator==(const Target &) const = default;
};

// A board window's private tables, zeroed on creation; load() fills the
// coordinates from the layout and the per-seat squares.
struct BoardTables {
    std::array<Byte, 5> StartSquare{};
    std::array<Byte, 5> LastSquare{};
    std::array<std::array<Byte, 5>, 5> PiecePos{};     // [piece][seat]
    std::array<std::array<bool, 5>, 5> Movable{};      // [piece][seat]
    std::array<bool, TrackLength + 1> SquareTaken{};   // [square]
    std::array<std::array<bool, 5>, 5> HomeTaken{};    // [slot][seat]
    std::array<std::array<float, TrackLength + 1>, 3> TrackXY{};              // [1 top, 2 left][square]
    std::array<std::array<std::array<float, 5>, 5>, 3> HomeXY{};              // [coord][slot][seat]
    std::array<std::array<std::array<float, 5>, 5>, 3> YardXY{};              // [coord][spot][seat]

    void load();

    // The spot of position value v of piece j of seat s.
    Spot spotOf(int seat, int piece, int v) const;
    // The spot of a move's target for seat s.
    Spot spotOf(int seat, Target t) const;

    // Where piece j of seat s would go with roll d (no legality check).
    Target targetOf(int seat, int piece, int d) const;

    bool operator==(const BoardTables &) const = default;
};

} // namespace tavrin
