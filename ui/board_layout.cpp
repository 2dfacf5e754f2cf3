// The board's spots as grid cells, and the places of the board's controls.
#include "board_layout.h"

namespace tavrin::board_layout {

namespace {

Grid makeGrid()
{
    Grid g{};
    // The circuit, clockwise from seat 1's start square on the left arm.
    // Each run walks a straight line of cells: (dc, dr) steps from a start.
    struct Run {
        Cell from;
        int dc, dr, count;
    };
    const Run runs[] = {
        {{0, 5}, 1, 0, 6},   // 1..6
        {{5, 4}, 0, -1, 5},  // 7..11
        {{6, 0}, 1, 0, 2},   // 12..13
        {{7, 1}, 0, 1, 5},   // 14..18
        {{8, 5}, 1, 0, 5},   // 19..23
        {{12, 6}, 0, 1, 2},  // 24..25
        {{11, 7}, -1, 0, 5}, // 26..30
        {{7, 8}, 0, 1, 5},   // 31..35
        {{6, 12}, -1, 0, 2}, // 36..37
        {{5, 11}, 0, -1, 5}, // 38..42
        {{4, 7}, -1, 0, 5},  // 43..47
        {{0, 6}, 0, 0, 1},   // 48
    };
    int square = 1;
    for (const Run &r : runs)
        for (int i = 0; i < r.count; ++i)
            g.track[square++] = {r.from.column + r.dc * i, r.from.row + r.dr * i};

    // Home columns run from next to the seat's last square towards the centre.
    const Cell homeFirst[5] = {{}, {1, 6}, {6, 1}, {11, 6}, {6, 11}};
    const int homeDc[5] = {0, 1, 0, -1, 0};
    const int homeDr[5] = {0, 0, 1, 0, -1};
    // Yards are 2 x 2 blocks in the corners: spots 1, 2 on the upper row.
    const Cell yardCorner[5] = {{}, {0, 0}, {11, 0}, {11, 11}, {0, 11}};
    for (int s = 1; s <= SeatCount; ++s) {
        for (int k = 1; k <= HomeSlots; ++k)
            g.home[s][k] = {homeFirst[s].column + homeDc[s] * (k - 1), homeFirst[s].row + homeDr[s] * (k - 1)};
        for (int j = 1; j <= PieceCount; ++j)
            g.yard[s][j] = {yardCorner[s].column + (j - 1) % 2, yardCorner[s].row + (j - 1) / 2};
    }
    g.centre = {6, 6};
    return g;
}

bool validSeat(int seat)
{
    return seat >= 1 && seat <= SeatCount;
}

// Top-left corners per seat: the two upper corners of the board carry seats
// 1 and 2, the two lower ones seats 4 and 3.
QRect place(int seat, const QPoint (&corners)[5], QSize size)
{
    return QRect(corners[validSeat(seat) ? seat : 1], size);
}

} // namespace

const Grid &grid()
{
    static const Grid g = makeGrid();
    return g;
}

Cell cellOf(const Place &p)
{
    const Grid &g = grid();
    switch (p.kind) {
    case Place::Yard:
        if (validSeat(p.seat) && p.number >= 1 && p.number <= PieceCount)
            return g.yard[p.seat][p.number];
        break;
    case Place::Track:
        if (p.number >= 1 && p.number <= TrackLength)
            return g.track[p.number];
        break;
    case Place::Home:
        if (validSeat(p.seat) && p.number >= 1 && p.number <= HomeSlots)
            return g.home[p.seat][p.number];
        break;
    }
    return g.centre;
}

QRect diceArea(int seat)
{
    static const QPoint at[5] = {{}, {88, 24}, {288, 24}, {288, 376}, {88, 376}};
    return place(seat, at, {81, 57});
}
QRect nameFrame(int seat)
{
    static const QPoint at[5] = {{}, {24, 88}, {288, 88}, {288, 336}, {24, 336}};
    return place(seat, at, {145, 33});
}
QRect nameLabel(int seat)
{
    static const QPoint at[5] = {{}, {40, 96}, {296, 96}, {296, 344}, {40, 344}};
    return place(seat, at, {121, 17});
}
QRect rollButton(int seat)
{
    static const QPoint at[5] = {{}, {104, 40}, {304, 40}, {304, 392}, {104, 392}};
    return place(seat, at, {49, 25});
}
QRect stateLabel(int seat)
{
    static const QPoint at[5] = {{}, {24, 144}, {288, 144}, {288, 296}, {24, 296}};
    return place(seat, at, {141, 14});
}
QRect centrePiece()
{
    return cellRect(grid().centre);
}
QRect emblem()
{
    return {464, 152, 137, 137};
}
// The interface reads right to left: the sound comes first, on the right.
QRect soundToggle()
{
    return {539, 318, 30, 30};
}
QRect motionToggle()
{
    return {496, 318, 30, 30};
}
QRect diceMark()
{
    return {464, 295, 137, 20};
}

} // namespace tavrin::board_layout
