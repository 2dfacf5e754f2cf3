// Comparing what the board window drew with what the engine reports now.
#include "board_changes.h"

namespace tavrin {

namespace {
// All four pieces of the seat stand in its home column.
bool allHome(const BoardGlance &g, int seat)
{
    for (int j = 1; j <= PieceCount; ++j)
        if (g.position[seat][j] <= TrackLength)
            return false;
    return true;
}
} // namespace

BoardGlance BoardGlance::of(const Board &board)
{
    BoardGlance g;
    for (int s = 1; s <= SeatCount; ++s) {
        for (int j = 1; j <= PieceCount; ++j)
            g.position[s][j] = board.tables().position[s][j];
        g.die[s] = board.pictures().seats[s].die;
    }
    return g;
}

std::vector<Place> pathOfMove(int seat, int from, int to)
{
    // One step at a time, by the rules' own reckoning of where a roll of one
    // leads; a roll is at most six steps, and leaving the yard is one.
    std::vector<Place> path;
    int at = from;
    for (int step = 0; step < 6 && at != to; ++step) {
        const Place next = targetOf(seat, at, 1);
        if (next.kind == Place::Home && next.number > HomeSlots)
            return {};
        path.push_back(next);
        at = positionOf(next);
        if (from == 0 && at != to)
            return {}; // out of the yard a piece only reaches its start square
    }
    if (at != to)
        return {};
    return path;
}

BoardChanges changesBetween(const BoardGlance &before, const BoardGlance &after)
{
    BoardChanges c;
    for (int s = 1; s <= SeatCount; ++s) {
        if (after.die[s] != 0 && after.die[s] != before.die[s]) {
            c.rollSeat = s;
            c.rollValue = after.die[s];
        }
    }

    // The move: a piece that went forward along its path, out of the yard
    // or on, while its seat's die shows. Whatever stood on its landing
    // square went back to its yard.
    std::vector<PieceShift> shifts;
    for (int s = 1; s <= SeatCount; ++s)
        for (int j = 1; j <= PieceCount; ++j)
            if (before.position[s][j] != after.position[s][j])
                shifts.push_back({s, j, before.position[s][j], after.position[s][j]});
    for (const PieceShift &p : shifts)
        if (c.move.seat == 0 && p.to != 0 && after.die[p.seat] != 0 && !pathOfMove(p.seat, p.from, p.to).empty())
            c.move = p;
    for (const PieceShift &p : shifts) {
        if (p.seat == c.move.seat && p.piece == c.move.piece)
            continue;
        const bool hit = c.move.seat != 0 && p.to == 0 && p.from == c.move.to && c.move.to <= TrackLength;
        (hit ? c.captured : c.placed).push_back(p);
    }

    // Finishing shows in the positions of the move itself, before the
    // engine's next report marks the seat finished, so that a move and the
    // finish it brings are told together.
    if (c.move.seat != 0 && allHome(after, c.move.seat) && !allHome(before, c.move.seat)) {
        c.finishedSeat = c.move.seat;
        c.firstToFinish = true;
        for (int s = 1; s <= SeatCount; ++s)
            if (s != c.move.seat && allHome(before, s))
                c.firstToFinish = false;
    }
    return c;
}

} // namespace tavrin
