// The guest's board window: the shared board in the guest's role, the seats'
// connection-state labels, and the guest connection that drives it.
#pragma once

#include "board_window.h"
#include "guest_session.h"

#include <functional>

namespace tavrin {

class frmJoin : public BoardWindow {
    Q_OBJECT
public:
    // A hidden guest board on `records`; `dice` draws the guest's rolls.
    frmJoin(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~frmJoin() override;

    // Where the board reports to the menu: a provider that returns the menu,
    // loading it first when it had closed itself.
    void setMenu(std::function<JoinReports *()> menu) { session_.setReports(std::move(menu)); }

    // Connects to the host of JoinSettings; `done(true)` once connected
    // within the four looks of about 3.8 s, `done(false)` otherwise. The
    // board introduces its player by itself once the connection stands.
    void ConnectGame(std::function<void(bool)> done) { session_.ConnectGame(std::move(done)); }
    // Shows the seats as the host described them, with their state labels.
    void SetPlayer();
    // Play begins (the host's seat 1 rolls first): from now on closing the
    // board ends the program.
    void StartGame();

    GuestSession &session() { return session_; }
    int OwnSeat() const { return session_.OwnSeat(); }

protected:
    void unloadWithoutEnding() override;

private:
    void syncLabels();

    GuestSession session_;
};

} // namespace tavrin
