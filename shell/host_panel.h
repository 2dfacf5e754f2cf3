// Panel 2 of the main menu: setting up a network game as its host.
#pragma once

#include "menu_panel.h"

class QLabel;
class QPushButton;

namespace tavrin {

class HostPanel : public MenuPanel {
    Q_OBJECT
public:
    static constexpr int Index = 2;

    HostPanel(MenuLink &menu, QWidget *parent);

    // The machine's own address, shown so the host can tell its guests
    // where to connect; written by the menu when it loads.
    QLabel *txtHHost = nullptr;
    QPushButton *cmdHStart = nullptr;
    QPushButton *cmdHCancel = nullptr;

    void cmdHCancel_Click();
};

} // namespace tavrin
