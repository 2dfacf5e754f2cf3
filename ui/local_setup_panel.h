// Panel 1 of the main menu: a hot-seat game on this computer, with two to
// four players and their names; any of them may be the computer.
#pragma once

#include "hotseat_board.h"
#include "panel_fields.h"
#include "setup_panel.h"

#include <QPointer>

#include <array>

class QAction;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace tavrin {

class LocalSetupPanel : public SetupPanel {
    Q_OBJECT
public:
    static constexpr int Index = 1;
    // The names the boxes start with, [1..4].
    static const QString DefaultNames[5];

    LocalSetupPanel(MenuLink &menu, QWidget *parent);
    ~LocalSetupPanel() override;

    // The player count: 2..4.
    int playerCount() const { return count_.value(); }
    // Sets the count (clamped to 2..4), as the spinner would.
    void setPlayerCount(int count) { count_.setValue(count); }

    // Enables the names of boxes 1..n, with their computer toggles, and
    // disables the rest.
    void enableNameBoxes(int n);

    // The computer toggle of name box i (1..4): a check-able icon at the
    // box's far end, "رايانه" as its tip, off at the start. A box whose
    // toggle is on feeds a seat that the computer plays. Turning it on puts
    // the computer's name ("رايانه" and the box's number) into the box,
    // turning it off brings back the person's name it replaced.
    QAction *computerToggle(int box) const { return computerToggles_[box]; }
    // The button that shows the toggle inside the box, which Tab reaches.
    QToolButton *computerButton(int box) const { return computerButtons_[box]; }
    bool isComputer(int box) const;
    // The strength of the computer seats (normal at the start), and its
    // choice "cboPLevel", enabled while some box in play is the computer's.
    Strength strength() const;
    void setStrength(Strength strength);
    QComboBox *strengthChoice() const { return strength_.box(); }

    // Starts the set-up: a pause, the records and the board, a pause, the
    // hand-over.
    void start() override;
    // Stops the set-up, drops a board not yet started, resets the panel and
    // closes it. Ignored once the board is started and about to be shown.
    void cancel() override;

    // Where the Start flow stands.
    enum class Flow { Idle, Pausing, BoardLoaded, BoardPrepared, BoardStarted };
    Flow flow() const { return flow_; }
    // The board the running flow prepares, or nullptr.
    HotSeatBoard *board() const { return board_; }

private:
    void loadBoard();
    void prepareBoard();
    void startBoard();
    void dropBoard();
    void showComputer(int box);
    void updateStrengthChoice();
    // Screen readers' names of box i's name and toggle, which say the seat
    // the box feeds at the present count.
    void nameSeats();

    std::array<QLabel *, 5> nameLabels_{};           // [1..4]
    std::array<QLineEdit *, 5> nameBoxes_{};         // [1..4]
    std::array<QAction *, 5> computerToggles_{};     // [1..4]
    std::array<QToolButton *, 5> computerButtons_{}; // [1..4]
    std::array<QString, 5> personNames_{};           // [1..4], while the computer has the box
    CountSpinner count_;
    StrengthChoice strength_;
    Flow flow_ = Flow::Idle;
    QPointer<HotSeatBoard> board_;
};

} // namespace tavrin
