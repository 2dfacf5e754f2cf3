// Panel 1 of the main menu: a hot-seat game on this computer, with two to
// four players and their names.
#pragma once

#include "frm_kolvash.h"
#include "menu_panel.h"
#include "scheduler.h"

#include <QPointer>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tavrin {


class LocalPanel : public MenuPanel {
    Q_OBJECT
public:
    static constexpr int Index = 1;
    static constexpr int PauseMs = 626; // each of the Start flow's two pauses

    LocalPanel(MenuLink &menu, QWidget *parent);
    ~LocalPanel() override;

    // The player count: 2..4.
    int playerCount() const;
    // Sets the count (clamped to 2..4), as the spinner would.
    void setPlayerCount(int count);

    // Enables the names of boxes 1..n and disables the rest.
    void EnableNameBoxes(int n);

    void cmdPStart_Click();
    void cmdPCancel_Click();

    // Where the Start flow stands.
    enum class Flow { Idle, Pausing, BoardLoaded, BoardPrepared, BoardStarted };
    Flow flow() const { return flow_; }
    // The board the running flow prepares, or nullptr.
    frmKolvash *board() const { return board_; }

    std::array<QLabel *, 5> lblPName{};    // [1..4]
    std::array<QLineEdit *, 5> txtPName{}; // [1..4]
    QLabel *lblPCount = nullptr;
    QLineEdit *txtPCount = nullptr;
    // The count spinner: its top end is 4, its bottom end 2, so the upper
    // arrow raises the count. The bar's own value is the count negated,
    // which puts 4 at the top of a standard vertical bar.
    QScrollBar *vsbPCount = nullptr;
    QPushButton *cmdPStart = nullptr;
    QPushButton *cmdPCancel = nullptr;
    QLabel *lblPState = nullptr;

    static const QString DefaultNames[5]; // [1..4]

private:
    void vsbPCount_Change(int value);
    void setState(const QString &text, const QColor &colour);
    void fillRecords();
    void loadBoard();
    void prepareBoard();
    void startBoard();
    void showBoard();
    void stopFlow();

    Flow flow_ = Flow::Idle;
    Scheduler::TaskId step_ = 0;
    QPointer<frmKolvash> board_;
};

} // namespace tavrin
