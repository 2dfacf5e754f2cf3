// The seats a host plays for nobody: a seat input over the host's session,
// and the computer players that act through it.
//
// A host plays a guest seat itself when it gave the seat to the computer at
// the set-up, and while the seat's guest is away during play. Its computer
// player acts through HostSeatInput exactly as a person's mouse acts on the
// hot-seat board: the roll is drawn from the host's dice, and every roll,
// pick and hover goes through HostSession::playForSeat, the ordered stream
// and forwarding that a guest's own message takes, so every guest sees an
// ordinary game.
#pragma once

#include "computer_player.h"
#include "seat_input.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavrin {

class Dice;
class HostSession;

class HostSeatInput final : public SeatInput {
public:
    HostSeatInput(HostSession &session, const Board &board, Dice &dice) : session_(session), board_(board), dice_(dice)
    {
    }
    const Board &board() const override { return board_; }
    // The seat is played here, play runs, it is the seat's turn to roll
    // and the board takes input.
    bool rollDue(int seat) const override;
    void roll(int seat) override;
    void point(int seat, int piece) override;
    void pick(int seat, int piece) override;

private:
    HostSession &session_;
    const Board &board_;
    Dice &dice_;
};

class HostComputers : public QObject {
    Q_OBJECT
public:
    // Computers for the seats `session` plays on `board`, rolling with
    // `dice` (the host's).
    HostComputers(HostSession &session, const Board &board, Scheduler &scheduler, Dice &dice,
                  QObject *parent = nullptr);
    ~HostComputers() override;

    // How well the computer plays the seats given at the set-up and those
    // it takes over later (normal unless set).
    void setStrength(Strength strength) { strength_ = strength; }
    Strength strength() const { return strength_; }
    // Feeds the computer players' own random choices (never the dice): the
    // player of seat s gets `seed` + s. Random unless set.
    void setSeed(std::uint64_t seed) { seed_ = seed; }

    // Gives the highest `count` guest seats of the game to the computer,
    // named "رايانه" and the seat number, so that guests who join take the
    // lowest free seats. Seats given by an earlier call are freed first.
    // Called while the seats are filled, before anybody joined; returns the
    // seats given.
    std::vector<int> seatComputers(int count);

    // The computer player of `seat`, or nullptr when a person plays it.
    const ComputerPlayer *player(int seat) const;

private:
    void play(int seat);
    void stop(int seat);

    HostSession &session_;
    Scheduler &scheduler_;
    HostSeatInput input_;
    Strength strength_ = Strength::Normal;
    std::uint64_t seed_;
    std::array<std::unique_ptr<ComputerPlayer>, 5> players_{};
};

} // namespace tavrin
