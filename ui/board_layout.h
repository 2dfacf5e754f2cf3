// Where the board windows draw everything, in window pixels: the grid of
// spots on which every track square, home slot and yard spot lies, and the
// places of the controls around the board. The rules speak in squares and
// slots (rules/geometry.h); this is the one place that turns them into pixels.
#pragma once

#include "geometry.h"

#include <QRect>

#include <array>

namespace tavrin::board_layout {

// The client area of a board window, covered by the board picture.
constexpr int Width = 617;
constexpr int Height = 457;

// The grid every spot lies on: 13 x 13 cells of 32 px, the first at (24, 24).
// A spot is 25 x 25 px, the size of a piece picture.
constexpr int GridCells = 13;
constexpr int GridPitch = 32;
constexpr int GridOrigin = 24;
constexpr int SpotSize = 25;

struct Cell {
    int column;
    int row;
    bool operator==(const Cell &) const = default;
};

// Every spot of the board as a grid cell, described once: the board window
// places its pieces and marker by it and the board picture draws its circles
// by it.
struct Grid {
    std::array<Cell, TrackLength + 1> track;              // [square 1..48]
    std::array<std::array<Cell, HomeSlots + 1>, 5> home;  // [seat][slot 1..4]
    std::array<std::array<Cell, PieceCount + 1>, 5> yard; // [seat][spot 1..4]
    Cell centre;
};
const Grid &grid();

// The cell of a place; a home target beyond slot 4 has none (the centre).
Cell cellOf(const Place &place);

// Top-left corner of a cell's spot.
constexpr int cellLeft(Cell c)
{
    return GridOrigin + GridPitch * c.column;
}
constexpr int cellTop(Cell c)
{
    return GridOrigin + GridPitch * c.row;
}
inline QRect cellRect(Cell c)
{
    return QRect(cellLeft(c), cellTop(c), SpotSize, SpotSize);
}
// The 25 x 25 spot of a place.
inline QRect spotRect(const Place &place)
{
    return cellRect(cellOf(place));
}

// The controls of each seat (1..4) around the board.
QRect diceArea(int seat);   // 81 x 57: badge, die face and roll button
QRect nameFrame(int seat);  // 145 x 33
QRect nameLabel(int seat);  // 121 x 17
QRect rollButton(int seat); // 49 x 25
QRect stateLabel(int seat); // 141 x 14, network boards only
QRect centrePiece();        // 25 x 25, the first finisher's piece
QRect emblem();             // 137 x 137, in the side panel
// The side panel's sound and motion toggles, 30 x 30 side by side in the
// free space between the emblem and the caption.
QRect soundToggle();
QRect motionToggle();
// The mark of the kind of dice a network game uses, 137 x 20, in the side
// panel's free space between the emblem's frame and the toggles.
QRect diceMark();

} // namespace tavrin::board_layout
