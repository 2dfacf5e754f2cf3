// What the picture of a game shows, worked out from its file: each seat's
// progress (the squares its four pieces have travelled, summed) at the end
// of every turn, the captures and when they came, and how often each die
// face came up for each seat.
#pragma once

#include "game_file.h"

#include <array>
#include <vector>

namespace tavrin {

// Squares travelled by a piece of `seat` at position code `position`: 0 in
// the yard, 1 on its start square, 48 on its last square, 49..52 in its
// home column.
int squaresTravelled(int seat, int position);

struct GameStats {
    struct Capture {
        int turn;   // the turn it happened in, 1-based
        int seat;   // who captured
        int victim; // whose piece went back to its yard
    };
    std::vector<int> seats; // the seats in play
    // progress[t][seat]: after t turns (progress[0]: the start, all zero).
    std::vector<std::array<int, 5>> progress;
    std::vector<Capture> captures;
    std::array<std::array<int, 7>, 5> faces{}; // faces[seat][1..6]
    std::array<int, 5> rolls{};                // rolls[seat]

    // The game's first `actions` actions (all when negative).
    static GameStats of(const GameFile &game, int actions = -1);
    // The most squares a seat can travel: all four pieces home.
    static constexpr int MostProgress = PieceCount * (TrackLength + HomeSlots);
};

} // namespace tavrin
