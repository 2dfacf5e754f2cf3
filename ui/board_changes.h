// What one report of the rules engine brought about that a player notices: a
// roll, a move and what it captured, a seat finishing. The board window
// keeps the state it last drew and compares it with the engine's new one;
// the glide of the pieces, the sounds and the screen reader's announcements
// all follow from the difference, so the engine never has to tell them apart.
#pragma once

#include "board.h"

#include <vector>

namespace tavrin {

// The part of a board's state that the comparison reads.
struct BoardGlance {
    std::array<std::array<int, 5>, 5> position{}; // [seat][piece], position codes
    std::array<int, 5> die{};                     // [seat]: the die face shown, 0 for none
    std::array<bool, 5> finished{};               // [seat]

    static BoardGlance of(const Board &board);
};

// A piece that went from one position code to another.
struct PieceShift {
    int seat = 0; // 0: none
    int piece = 0;
    int from = 0;
    int to = 0;
};

struct BoardChanges {
    int rollSeat = 0; // the seat whose die face appeared, 0 for none
    int rollValue = 0;
    PieceShift move;                  // the piece a move took forward (seat 0: no move)
    std::vector<PieceShift> captured; // pieces the move sent back to their yards
    std::vector<PieceShift> placed;   // pieces put elsewhere without a move (setting up a position)
    int finishedSeat = 0;             // the mover's seat when the move brought its fourth piece home
    bool firstToFinish = false;       // ... and no other seat had finished before
};

BoardChanges changesBetween(const BoardGlance &before, const BoardGlance &after);

// The places a piece of `seat` passes on one move from position `from` to
// `to`, one per step, the last one its new place; empty when no single roll
// takes it there.
std::vector<Place> pathOfMove(int seat, int from, int to);

} // namespace tavrin
