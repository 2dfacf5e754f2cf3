// The splash window: the opening picture for three seconds, the title
// picture for three more, then the main menu takes over.
#pragma once

#include "scheduler.h"

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace tavrin {

struct Records;
class Dice;
class frmMenu;

class frmStart : public QWidget {
    Q_OBJECT
public:
    static constexpr int TickMs = 3000;

    frmStart(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~frmStart() override;

    // Shows the window with the opening picture and starts the ticks.
    void Load();

    // Set while the splash is the program's only window: closing it then
    // ends the program. Cleared just before it hands over to the menu.
    bool EndOnUnload = false;

    QLabel *imgBesmellah = nullptr;

    // The menu this splash opened, or nullptr before the hand-over.
    frmMenu *menu() const { return menu_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tmrStart_Timer();

    Records &records_;
    Scheduler &scheduler_;
    Dice &dice_;
    Scheduler::TaskId tick_ = 0;
    QPixmap title_;
    frmMenu *menu_ = nullptr;
};

} // namespace tavrin
