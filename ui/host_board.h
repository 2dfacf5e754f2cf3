// The host's board window: the shared board in the host's role (seat 1 is
// played here) with the seats' connection-state labels, over the host's
// network session.
#pragma once

#include "board_window.h"
#include "host_session.h"

#include <functional>

namespace tavrin {

class Dice;

class frmHost : public BoardWindow {
    Q_OBJECT
public:
    // A hidden host board working on `records`; `dice` draws the host's rolls.
    frmHost(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~frmHost() override;

    // Opens the listening socket on HostSettings.Port and reports through
    // `done` whether it listens (after at most four looks, 939 ms apart).
    void ListenGame(std::function<void(bool)> done);
    // Shows the seats in play with their names, badges and state labels and
    // asks for a refresh of the labels. Called once after ListenGame succeeded.
    void SetPlayer();

    HostSession &session() { return session_; }

protected:
    // Closing before the game started: the network records are cleared too
    // and every socket closes.
    void unloadWithoutEnding() override;

private:
    void showLabels();
    void showName(int seat, const QString &name);

    HostSession session_;
};

} // namespace tavrin
