// The hot-seat board window: two to four players share one mouse.
#pragma once

#include <QWidget>

namespace tavrin {

struct Records;
class Scheduler;
class Dice;

class frmKolvash : public QWidget {
    Q_OBJECT
public:
    frmKolvash(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~frmKolvash() override;

    // Shows the seats in play; called by the menu before StartGame.
    void SetPlayer();
    // Gives seat 1 its roll button; from now on closing the board ends the program.
    void StartGame();

    bool EndOnUnload = false;
};

} // namespace tavrin
