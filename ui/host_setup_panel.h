// Panel 2 of the main menu: setting up a network game as its host.
#pragma once

#include "frm_host.h"
#include "menu_panel.h"
#include "scheduler.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tavrin {

class HostPanel : public MenuPanel {
    Q_OBJECT
public:
    static constexpr int Index = 2;
    static constexpr int PauseMs = 626; // each of the Start flow's two pauses
    static constexpr int DefaultPort = 31863;

    HostPanel(MenuLink &menu, QWidget *parent);
    ~HostPanel() override;

    // The player count: 2..4.
    int playerCount() const;
    // Sets the count (clamped to 2..4), as the spinner would.
    void setPlayerCount(int count);

    // Enables the port box when the check box is checked; its text stays.
    void chkHPort_Click();
    // Starts the set-up: a pause, the records, the host board listening on
    // the port, a pause, the hand-over. Failures show in lblHState.
    void cmdHStart_Click();
    // Resets the panel and closes it, dropping a host board that was not
    // handed over. Ignored once the board is prepared and about to be shown.
    void cmdHCancel_Click();

    // Where the Start flow stands.
    enum class Flow { Idle, Pausing, Listening, Ready };
    Flow flow() const { return flow_; }
    // The host board loaded by a Start (kept, hidden, after a failed listen).
    frmHost *board() const { return board_; }

    QLabel *lblHName = nullptr;
    QLineEdit *txtHName = nullptr;
    QCheckBox *chkHPort = nullptr;
    QLineEdit *txtHPort = nullptr;
    QLabel *lblHHost = nullptr;
    // The machine's own address, shown so the host can tell its guests
    // where to connect; written by the menu when it loads.
    QLabel *txtHHost = nullptr;
    QLabel *lblHCount = nullptr;
    QLineEdit *txtHCount = nullptr;
    // The count spinner: its value is the count negated, which puts 4 at
    // the top of a standard vertical bar.
    QScrollBar *vsbHCount = nullptr;
    QPushButton *cmdHStart = nullptr;
    QPushButton *cmdHCancel = nullptr;
    QLabel *lblHState = nullptr;

private:
    void setUpGame();
    void listened(bool listening);
    void showBoard();
    void fail(const QString &text);
    void dropBoard();

    Flow flow_ = Flow::Idle;
    Scheduler::TaskId step_ = 0;
    QPointer<frmHost> board_;
};

} // namespace tavrin
