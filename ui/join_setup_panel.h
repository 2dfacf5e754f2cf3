// Panel 3 of the main menu: joining a network game as a guest. The panel
// connects a hidden guest board and follows its reports until the host
// starts the game, when it hands over to the board.
#pragma once

#include "menu_panel.h"
#include "scheduler.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class frmJoin;

class JoinPanel : public MenuPanel {
    Q_OBJECT
public:
    static constexpr int Index = 3;
    static constexpr int PauseMs = 626; // the pauses before connecting and before the hand-over
    static constexpr int DefaultPort = 31863;

    JoinPanel(MenuLink &menu, QWidget *parent);
    ~JoinPanel() override;

    QLabel *lblJName = nullptr;
    QLineEdit *txtJName = nullptr;
    QCheckBox *chkJPort = nullptr;
    QLineEdit *txtJPort = nullptr;
    QLabel *lblJHost = nullptr;
    QLineEdit *txtJHost = nullptr;
    QPushButton *cmdJStart = nullptr;
    QPushButton *cmdJCancel = nullptr;
    QLabel *lblJState = nullptr;

    // Starts joining: connects the guest board to the host typed in.
    void cmdJStart_Click();
    // The guest board's reports, passed on by the menu's procedures of the
    // same names.
    void ConnectJoin(bool connected);
    void StartJoin();
    // Resets and closes the panel and closes the guest board with its
    // connection. The Cancel button does this too, except during the last
    // pause before the hand-over, when the board is about to be shown.
    void cmdJCancel_Click();

    // Where the Start flow stands.
    enum class Flow { Idle, Pausing, Connecting, Waiting, HandingOver };
    Flow flow() const { return flow_; }

    // The guest board, loaded by a Start and kept (hidden) until Cancel or
    // the hand-over; there is at most one in the program.
    static frmJoin *guestBoard();

private:
    void chkJPort_Click();
    void connectStep();
    void connectDone(bool connected);
    void handOverStep();
    void fail(const QString &text);
    void setState(const QString &text, const QColor &colour);

    Flow flow_ = Flow::Idle;
    Scheduler::TaskId step_ = 0;
    bool answered_ = false; // the host's answer came while connecting
};

} // namespace tavrin
