// A place in a saved game: how many of its actions have been played. The
// replay viewer moves it by an action, by a turn or to either end, and puts
// the game as it stood there on a board.
#pragma once

#include "board.h"
#include "game_file.h"

#include <vector>

namespace tavrin {

class ReplayCursor {
public:
    // `game` as the reader gives it: its actions play by the rules.
    explicit ReplayCursor(GameFile game);

    const GameFile &game() const { return game_; }
    // The actions played so far, 0 (the start) to length().
    int position() const { return position_; }
    int length() const { return int(game_.actions.size()); }

    // Each returns whether the position changed.
    bool setPosition(int position); // clamped to 0..length()
    bool stepAction(int steps);     // forward when positive
    bool stepTurn(int turns);       // to the start of a turn; forward when positive
    bool home() { return setPosition(0); }
    bool end() { return setPosition(length()); }

    // The positions at which a turn begins: the start, each roll by a seat
    // other than the one before, and the end.
    const std::vector<int> &turnStarts() const { return turnStarts_; }
    // The turn the position is in, 0-based.
    int turn() const;

    // Puts the game as it stood after position() actions on `board` (of
    // the hot-seat kind), every pause ended.
    void show(Board &board) const;

private:
    GameFile game_;
    Records start_;
    std::vector<int> turnStarts_;
    int position_ = 0;
};

} // namespace tavrin
