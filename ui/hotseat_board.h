// The hot-seat board window: two to four players share one mouse.
#pragma once

#include "board_window.h"

namespace tavrin {

class Dice;

class frmKolvash : public BoardWindow {
    Q_OBJECT
public:
    // A hot-seat board drawing its rolls from `dice`.
    frmKolvash(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~frmKolvash() override;

    // SetPlayer() and EndOnUnload come from BoardWindow.

    // Gives seat 1 its roll button; from now on closing the board ends the program.
    void StartGame();

private:
    void roll(int seat);
    void pick(int seat, int piece);
    void point(int seat, int piece);

    Dice &dice_;
};

} // namespace tavrin
