// Panel 3 of the main menu: joining a network game as a guest. The panel
// connects the program's guest board and follows its reports until the host
// starts the game, when it hands over to the board.
#pragma once

#include "panel_fields.h"
#include "setup_panel.h"

class QLineEdit;

namespace tavrin {

class GuestBoard;
class InvitePaste;

class JoinSetupPanel : public SetupPanel {
    Q_OBJECT
public:
    static constexpr int Index = 3;

    JoinSetupPanel(MenuLink &menu, QWidget *parent);
    ~JoinSetupPanel() override;

    // Starts joining: after a pause, connects the guest board to the host
    // typed in.
    void start() override;
    // Resets and closes the panel and closes the guest board with its
    // connection. The Cancel button does this too, except during the last
    // pause before the hand-over, when the board is about to be shown.
    void cancel() override;

    // What the guest board reports: with true once the host has given this
    // guest a seat; with false when the host closed the connection before
    // it activated the guests.
    void connectJoin(bool connected);
    // The host has started the game: the panel prepares the guest board and
    // hands over to it after a pause.
    void startJoin();

    // Where the Start flow stands.
    enum class Flow { Idle, Pausing, Connecting, Waiting, HandingOver };
    Flow flow() const { return flow_; }

protected:
    bool cancelButtonActs() const override { return flow_ != Flow::HandingOver; }

private:
    void connectStep();
    void connectDone(bool connected);
    void failed(const QString &text);

    QLineEdit *name_ = nullptr;
    PortFields port_;
    QLineEdit *address_ = nullptr;
    InvitePaste *invite_ = nullptr; // reads invite codes pasted into address_
    Flow flow_ = Flow::Idle;
    bool answered_ = false; // the host's answer came while connecting
};

} // namespace tavrin
