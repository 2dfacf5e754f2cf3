// The board windows' background picture, drawn from the one layout
// description of the board (geometry.h) so that every spot lies exactly
// where the board window places its pieces.
#pragma once

#include <QPixmap>

class QPainter;

namespace tavrin {

// Which board the picture is for: the three differ only in the caption at
// the foot of the side panel.
enum class BoardPictureKind { Local, Host, Guest };

// Logical size of the board picture, the client area of a board window.
constexpr int BoardPictureWidth = 617;
constexpr int BoardPictureHeight = 457;

// Paints the whole 617 x 457 picture in logical pixels from (0, 0): the
// light-blue ground; the framed board with every spot of boardLayout() as a
// circle (white track squares, each seat's start square, home column and
// yard tinted in its colour, the pale blue centre); and the framed side
// panel with its heading and the caption for `kind`. The places of the dice
// areas and name frames are left plain.
void paintBoardPicture(QPainter &painter, BoardPictureKind kind);

// The picture rendered at device pixel ratio `dpr` (size 617 x 457 * dpr
// device pixels, reporting `dpr`).
QPixmap boardPicture(BoardPictureKind kind, qreal dpr = 1.0);

} // namespace tavrin
