// The guest's board window: the shared board in the guest's role, the
// seats' connection-state labels, and the guest session that drives it.
#pragma once

#include "board_window.h"
#include "game_recorder.h"

#include "guest_session.h"
#include <memory>

#include <functional>

namespace tavrin {

class GuestBoard : public BoardWindow {
    Q_OBJECT
public:
    // A hidden guest board on `records`; `dice` draws the guest's rolls.
    GuestBoard(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~GuestBoard() override;

    // Connects to the host of the join record; `done(true)` once connected
    // within the four looks of about 3.8 s, `done(false)` otherwise. The
    // board introduces its player by itself once the connection stands.
    void connectToHost(std::function<void(bool)> done) { session_.connectToHost(std::move(done)); }
    // Shows the seats as the host described them, with their state labels.
    void showSeats();
    // Play begins (the host's seat 1 rolls first): from now on closing the
    // board ends the program.
    void startGame();

    GuestSession &session() { return session_; }
    int ownSeat() const { return session_.ownSeat(); }

    // The title of a socket error's box: "Error 10061", "Error-5".
    static QString errorTitle(int number);

signals:
    // The host gave this guest its seat.
    void seatAssigned(int seat);
    // The host closed the connection before it activated the guests: the
    // join panel may try again.
    void lostWhileConnecting();
    // The host started the game (the board starts right after this signal),
    // or gave this guest its seat back during play (the board goes on from
    // where the game stands).
    void starting();
    // The connection was lost after the activation, or the host broke the
    // rules at any time, and the player has seen the message: the board is
    // to be closed without ending the program and the player taken back to
    // the menu.
    void leftGame();

protected:
    void unloadWithoutEnding() override;

private:
    void showLinks();
    void connectionLost(LinkPhase phase);
    // Shows `text`; once it is dismissed, leaves the game for the menu.
    void leaveWithMessage(const QString &text, const QString &title);

    GuestSession session_;
    // Saves the game into the folder of saved games, when there is one.
    std::unique_ptr<GameRecorder> recorder_;
};

} // namespace tavrin
