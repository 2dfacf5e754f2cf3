// Prints where a player clicks, in window pixels, for scripts that drive the
// real program with xdotool under Xvfb: the main menu's entries, the host
// and join panels' controls (in the menu window), each seat's roll button
// and every spot a piece can stand on (in a board window). One "name x y"
// line each; spots are all named "spot".
#include "application.h"
#include "board_layout.h"
#include "dice.h"
#include "host_setup_panel.h"
#include "join_setup_panel.h"
#include "main_menu.h"
#include "scheduler.h"

#include <QApplication>
#include <QScrollBar>

#include <cstdio>

using namespace tavrin;

namespace {

void print(const char *name, QPoint p)
{
    std::printf("%s %d %d\n", name, p.x(), p.y());
}

void printControl(MainMenu *menu, QWidget *panel, const char *name)
{
    auto *w = panel->findChild<QWidget *>(QString::fromLatin1(name));
    if (w)
        print(name, w->mapTo(menu, w->rect().center()));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    VirtualScheduler clock;
    ScriptedDice dice;
    Application app(clock, dice);
    MainMenu *menu = app.openMenu();
    for (int i = 1; i <= 5; ++i)
        print(qPrintable(QStringLiteral("menu-entry-%1").arg(i)), MainMenu::entryArea(i).center());
    HostSetupPanel *host = menu->hostPanel();
    for (const char *name : {"chkHPort", "txtHPort", "txtHName", "cmdHStart"})
        printControl(menu, host, name);
    if (auto *count = host->findChild<QScrollBar *>(QStringLiteral("vsbHCount")))
        print("vsbHCount-lower", count->mapTo(menu, QPoint(count->width() / 2, count->height() - 2)));
    JoinSetupPanel *join = menu->joinPanel();
    for (const char *name : {"txtJName", "txtJHost", "chkJPort", "txtJPort", "cmdJStart"})
        printControl(menu, join, name);
    for (int s = 1; s <= SeatCount; ++s)
        print(qPrintable(QStringLiteral("roll-%1").arg(s)), board_layout::rollButton(s).center());
    const board_layout::Grid &grid = board_layout::grid();
    auto spot = [](board_layout::Cell c) { print("spot", board_layout::cellRect(c).center()); };
    for (int q = 1; q <= TrackLength; ++q)
        spot(grid.track[q]);
    for (int s = 1; s <= SeatCount; ++s)
        for (int k = 1; k <= HomeSlots; ++k) {
            spot(grid.home[s][k]);
            spot(grid.yard[s][k]);
        }
    return 0;
}
