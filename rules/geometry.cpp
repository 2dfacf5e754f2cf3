#include "geometry.h"

namespace tavrin {

namespace {

BoardLayout makeLayout()
{
    BoardLayout l{};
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
            l.track[square++] = {r.from.column + r.dc * i, r.from.row + r.dr * i};

    // Home columns run from next to the seat's last square towards the centre.
    const Cell homeFirst[5] = {{}, {1, 6}, {6, 1}, {11, 6}, {6, 11}};
    const int homeDc[5] = {0, 1, 0, -1, 0};
    const int homeDr[5] = {0, 0, 1, 0, -1};
    // Yards are 2 x 2 blocks in the corners: spots 1, 2 on the upper row.
    const Cell yardCorner[5] = {{}, {0, 0}, {11, 0}, {11, 11}, {0, 11}};
    for (int s = 1; s <= SeatCount; ++s) {
        for (int k = 1; k <= HomeSlots; ++k)
            l.home[s][k] = {homeFirst[s].column + homeDc[s] * (k - 1),
                            homeFirst[s].row + homeDr[s] * (k - 1)};
        for (int j = 1; j <= PieceCount; ++j)
            l.yard[s][j] = {yardCorner[s].column + (j - 1) % 2, yardCorner[s].row + (j - 1) / 2};
    }
    l.centre = {6, 6};
    return l;
}

} // namespace

const BoardLayout &boardLayout()
{
    static const BoardLayout layout = makeLayout();
    return layout;
}

void BoardTables::load()
{
    const BoardLayout &l = boardLayout();
    for (int q = 1; q <= TrackLength; ++q) {
        TrackXY[1][q] = float(cellTop(l.track[q]));
        TrackXY[2][q] = float(cellLeft(l.track[q]));
    }
    for (int s = 1; s <= SeatCount; ++s) {
        for (int j = 1; j <= 4; ++j) {
            HomeXY[1][j][s] = float(cellTop(l.home[s][j]));
            HomeXY[2][j][s] = float(cellLeft(l.home[s][j]));
            YardXY[1][j][s] = float(cellTop(l.yard[s][j]));
            YardXY[2][j][s] = float(cellLeft(l.yard[s][j]));
        }
    }
    StartSquare = {1, 1, 13, 25, 37};
    LastSquare = {48, 48, 12, 24, 36};
}

Spot BoardTables::spotOf(int seat, int piece, int v) const
{
    if (v == 0)
        return {YardXY[1][piece][seat], YardXY[2][piece][seat]};
    if (v <= TrackLength)
        return {TrackXY[1][v], TrackXY[2][v]};
    return {HomeXY[1][v - TrackLength][seat], HomeXY[2][v - TrackLength][seat]};
}

Spot BoardTables::spotOf(int seat, Target t) const
{
    if (t.home)
        return {HomeXY[1][t.value][seat], HomeXY[2][t.value][seat]};
    return {TrackXY[1][t.value], TrackXY[2][t.value]};
}

Target BoardTables::targetOf(int seat, int piece, int d) const
{
    const int a = PiecePos[piece][seat];
    const int last = LastSquare[seat];
    if (a == 0)
        return {false, StartSquare[seat]};
    if (a <= last && a + d > last)
        return {true, a + d - last};
    if (a > LastSquare[0])
        return {true, a + d - LastSquare[0]};
    int b = a + d;
    if (b > LastSquare[0])
        b -= LastSquare[0];
    return {false, b};
}

} // namespace tavrin
