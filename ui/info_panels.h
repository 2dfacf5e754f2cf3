// Panels 4 and 5 of the main menu: the credits, and the question whether
// to leave the game.
#pragma once

#include "menu_panel.h"

class QLabel;
class QPushButton;

namespace tavrin {

class AboutPanel : public MenuPanel {
    Q_OBJECT
public:
    static constexpr int Index = 4;

    AboutPanel(MenuLink &menu, QWidget *parent);

    QLabel *lblAMessage = nullptr;
    QPushButton *cmdAOk = nullptr;
};

class ExitPanel : public MenuPanel {
    Q_OBJECT
public:
    static constexpr int Index = 5;

    ExitPanel(MenuLink &menu, QWidget *parent);

    QLabel *lblEMessage = nullptr;
    QPushButton *cmdEOk = nullptr;     // ends the program at once
    QPushButton *cmdECancel = nullptr; // back to the menu picture
};

} // namespace tavrin
