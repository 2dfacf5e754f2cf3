// The hot-seat board: two to four players share one mouse and keyboard.
#pragma once

#include "board_window.h"

namespace tavrin {

class Dice;

class HotSeatBoard : public BoardWindow {
    Q_OBJECT
public:
    // A hot-seat board drawing its rolls from `dice`.
    HotSeatBoard(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~HotSeatBoard() override;

    // Gives seat 1 its roll button; from now on closing the board ends the program.
    void startGame();

private:
    void roll(int seat);
    void pick(int seat, int piece);
    void point(int seat, int piece);

    Dice &dice_;
};

} // namespace tavrin
