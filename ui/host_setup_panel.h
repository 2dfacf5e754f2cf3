// Panel 2 of the main menu: setting up a network game as its host.
#pragma once

#include "host_board.h"
#include "panel_fields.h"
#include "setup_panel.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace tavrin {

class HostSetupPanel : public SetupPanel {
    Q_OBJECT
public:
    static constexpr int Index = 2;

    HostSetupPanel(MenuLink &menu, QWidget *parent);
    ~HostSetupPanel() override;

    // The player count: 2..4.
    int playerCount() const { return count_.value(); }
    // Sets the count (clamped to 2..4), as the spinner would.
    void setPlayerCount(int count) { count_.setValue(count); }

    // How many of the game's seats the computer takes ("spnHComputers",
    // 0 at the start, at most the player count less the host's own seat):
    // the highest seats, so that guests who join get the lowest free ones.
    int computerCount() const;
    void setComputerCount(int count);
    QSpinBox *computerSpinner() const { return computers_; }
    // How well the computer plays its seats and any seat it takes over
    // from a guest who left during play (normal at the start).
    Strength strength() const { return strength_.value(); }
    void setStrength(Strength strength) { strength_.setValue(strength); }
    QComboBox *strengthChoice() const { return strength_.box(); }
    // Shows the machine's own addresses, so the host can tell its guests
    // where to connect: the first (the one guests most likely reach) in the
    // box, every other in its tooltip.
    void showAddresses(const QStringList &addresses);

    // Starts the set-up: a pause, the records, the host board listening on
    // the port, a pause, the hand-over. Failures show in the status label.
    void start() override;
    // Resets the panel and closes it, dropping a host board that was not
    // handed over. Ignored once the board is prepared and about to be shown.
    void cancel() override;

    // Where the Start flow stands.
    enum class Flow { Idle, Pausing, Listening, Ready };
    Flow flow() const { return flow_; }
    // The host board loaded by a Start (kept, hidden, after a failed listen).
    HostBoard *board() const { return board_; }

private:
    void setUpGame();
    void listened(bool listening);
    void failed(const QString &text);
    void dropBoard();

    QLineEdit *name_ = nullptr;
    PortFields port_;
    QLabel *address_ = nullptr;
    CountSpinner count_;
    QSpinBox *computers_ = nullptr;
    StrengthChoice strength_;
    Flow flow_ = Flow::Idle;
    QPointer<HostBoard> board_;
};

} // namespace tavrin
