// Panels 4 and 5 of the main menu: the credits, and the question whether
// to leave the game.
#pragma once

#include "menu_panel.h"

namespace tavrin {

class AboutPanel : public MenuPanel {
    Q_OBJECT
public:
    static constexpr int Index = 4;

    // The credits ("lblAMessage") and OK ("cmdAOk"), which closes the panel;
    // at the left of Cancel's place, the other language by its own name
    // ("cmdALanguage"), which changes to it.
    AboutPanel(MenuLink &menu, QWidget *parent);

protected:
    // Enter and Esc both press OK.
    void acceptByKey() override;
    void leaveByKey() override;

private:
    QPushButton *ok_;
};

class ExitPanel : public MenuPanel {
    Q_OBJECT
public:
    static constexpr int Index = 5;

    // The question ("lblEMessage"), OK ("cmdEOk"), which ends the program at
    // once, and Cancel ("cmdECancel"), back to the menu picture.
    ExitPanel(MenuLink &menu, QWidget *parent);

protected:
    // Esc presses Cancel; Enter presses the focused button, Cancel first.
    void leaveByKey() override;

private:
    QPushButton *cancel_;
};

} // namespace tavrin
