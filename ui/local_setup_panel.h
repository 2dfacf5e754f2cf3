// Panel 1 of the main menu: a hot-seat game on this computer, with two to
// four players and their names.
#pragma once

#include "hotseat_board.h"
#include "panel_fields.h"
#include "setup_panel.h"

#include <QPointer>

#include <array>

class QLineEdit;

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

    // Enables the names of boxes 1..n and disables the rest.
    void enableNameBoxes(int n);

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

    std::array<QLabel *, 5> nameLabels_{};   // [1..4]
    std::array<QLineEdit *, 5> nameBoxes_{}; // [1..4]
    CountSpinner count_;
    Flow flow_ = Flow::Idle;
    QPointer<HotSeatBoard> board_;
};

} // namespace tavrin
