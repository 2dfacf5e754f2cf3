// The host's board window: the shared board in the host's role (seat 1 is
// played here, and any seat the host's computer plays) with the seats'
// connection-state labels, over the host's network session.
#pragma once

#include "board_window.h"
#include "game_recorder.h"
#include "hosted_game.h"

#include <memory>

#include <functional>

namespace tavrin {

class Dice;
class HostReachPanel;

class HostBoard : public BoardWindow {
    Q_OBJECT
public:
    // A hidden host board working on `records`; `dice` draws the host's rolls.
    HostBoard(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~HostBoard() override;

    // Opens the listening socket on the host record's port and reports
    // through `done` whether it listens (after at most four looks, 939 ms
    // apart).
    void listen(std::function<void(bool)> done) { session_.listen(std::move(done)); }
    // Shows the seats in play with their names, badges and state labels and
    // asks for a refresh of the labels. Called once after listen succeeded.
    void showSeats();
    // Instead of listen and showSeats: resumes the unfinished hosted game
    // saved in `saved` (see HostResume) and goes on saving it there.
    // Returns an empty string, or why it cannot be resumed.
    QString resume(const GameLibrary::Entry &saved);

    HostSession &session() { return game_.session(); }
    // How guests reach this host: the port mapping and the invite code.
    HostReachPanel &reach() { return *reach_; }
    // Who plays the seats the host plays for nobody: seats given to the
    // computer at the set-up (seatComputers, before listen) and the seats
    // of guests lost during play, until they are back.
    HostComputers &computers() { return game_.computers(); }

    // The title of a socket error's message box: "Error 10053 from tcp2".
    static QString errorTitle(int number, int socket);

protected:
    // Closing before the game started: the network records are cleared too
    // and every socket closes.
    void unloadWithoutEnding() override;

private:
    void showLinks();
    std::unique_ptr<GameRecorder> newRecorder();

    HostedGame game_; // the session layer: it runs without this window
    HostSession &session_ = game_.session();
    // Saves the game into the folder of saved games, when there is one.
    std::unique_ptr<GameRecorder> recorder_;
    HostReachPanel *reach_ = nullptr;
};

} // namespace tavrin
