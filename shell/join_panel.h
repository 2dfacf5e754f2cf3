// Panel 3 of the main menu: joining a network game as a guest.
#pragma once

#include "menu_panel.h"

class QPushButton;

namespace tavrin {

class JoinPanel : public MenuPanel {
    Q_OBJECT
public:
    static constexpr int Index = 3;

    JoinPanel(MenuLink &menu, QWidget *parent);

    QPushButton *cmdJStart = nullptr;
    QPushButton *cmdJCancel = nullptr;

    // The guest board's reports, passed on by the menu's procedures of the
    // same names.
    void ConnectJoin(bool connected);
    void StartJoin();
    void cmdJCancel_Click();
};

} // namespace tavrin
