// The board windows' background picture, drawn from the one layout
// description of the board (board_layout.h) so that every spot lies exactly
// where the board window places its pieces.
#pragma once

#include "board.h"

#include <QPixmap>

class QPainter;

namespace tavrin {

// Paints the whole 617 x 457 picture in logical pixels from (0, 0): the
// light-blue ground; the framed board with every spot of the grid as a
// circle (white track squares, each seat's start square, home column and
// yard tinted in its colour, the pale blue centre); and the framed side
// panel with its heading and the caption of the board `kind` (the three
// kinds differ only there). The places of the dice
// areas and name frames are left plain.
void paintBoardPicture(QPainter &painter, BoardKind kind);

// The picture rendered at device pixel ratio `dpr` (size 617 x 457 * dpr
// device pixels, reporting `dpr`).
QPixmap boardPicture(BoardKind kind, qreal dpr = 1.0);

} // namespace tavrin
