// The application: one copy of the program's records, its clock and its
// die, and the windows that come and go over them. It opens the splash,
// then the main menu, owns the program's one guest board, and wires the
// guest board's reports to the join panel of whichever menu is open,
// bringing a new menu when a lost connection sends the player back.
#pragma once

#include "board_ending.h"
#include "guest_board.h"
#include "main_menu.h"
#include "records.h"
#include "rejoin_store.h"

#include <QObject>
#include <QPointer>

namespace tavrin {

class Splash;

class Application final : public QObject, public MenuServices, public BoardExits {
    Q_OBJECT
public:
    // Works on its own records with `scheduler` and `dice`; composes the title.
    Application(Scheduler &scheduler, Dice &dice, QObject *parent = nullptr);
    ~Application() override;

    // Where a guest keeps its seat's secret for a rejoin after a crash; by
    // default nothing is kept (the program itself passes the per-user data
    // folder; tests a folder of their own).
    void setRejoinFolder(const QString &folder) { rejoinStore_ = RejoinStore(folder); }

    // Opens the splash, which opens the menu after its two pictures.
    Splash *start();
    // Opens (and loads) a main menu, the program's only one.
    MainMenu *openMenu();

    // The menu on screen, if any; none while a game has the screen.
    MainMenu *menu() const { return menu_; }

    // MenuServices
    Records &records() override { return records_; }
    Scheduler &scheduler() override { return scheduler_; }
    Dice &dice() override { return dice_; }
    GuestBoard &guestBoard() override;
    GuestBoard *currentGuestBoard() override { return guestBoard_; }
    void dropGuestBoard() override;

    // BoardExits: a board left for the menu, or for a new game.
    void backToMenu() override;
    void newGame() override;
signals:
    // The splash has ended and the first menu is open.
    void startedMenu(MainMenu *menu);

private:
    void guestLeftGame();

    Records records_;
    Scheduler &scheduler_;
    Dice &dice_;
    RejoinStore rejoinStore_;
    QPointer<MainMenu> menu_;
    QPointer<GuestBoard> guestBoard_;
};

// The whole program: the single-instance guard, the services, the
// application and its event loop.
int runProgram(int argc, char **argv);

} // namespace tavrin
