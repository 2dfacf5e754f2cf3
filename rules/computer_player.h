// A computer at one seat: one more kind of input for a seat, beside a
// person's mouse and a guest's connection.
//
// The computer player listens to the board it plays on. Whenever its seat's
// roll falls due, or its seat may pick a piece, it waits a human moment
// (ThinkingMs, on the injected scheduler) so that the people at the table
// can follow, and then acts through its seat's input, the same door a
// person's click takes: a roll drawn from the dice of the copy that runs
// it, or a pick of one movable piece (pointed at first, so the target
// marker shows the move during the wait). It never touches the board
// itself, and it looks again before it acts: nothing happens during a
// pause, out of turn or after the game is over.
//
// Any board that offers a SeatInput for a seat can have a computer there:
// the hot-seat board offers one for all its seats, and a host can offer one
// for the seats it plays itself, sending their rolls and picks on to its
// guests as it sends its own player's.
#pragma once

#include "seat_input.h"
#include "strategy.h"

#include <cstdint>
#include <memory>

namespace tavrin {

class ComputerPlayer : private BoardObserver {
public:
    // The pause before each roll and each pick.
    static constexpr int ThinkingMs = 700;

    // Plays `seat` on the board behind `input` at `strength`; `seed` feeds
    // the strategy's own random choices (never the dice).
    ComputerPlayer(SeatInput &input, Scheduler &scheduler, int seat, Strength strength, std::uint64_t seed);
    ~ComputerPlayer() override;
    ComputerPlayer(const ComputerPlayer &) = delete;
    ComputerPlayer &operator=(const ComputerPlayer &) = delete;

    int seat() const { return seat_; }
    Strength strength() const { return strength_; }

    // What the seat has to do now, as far as the board tells.
    enum class Due { Nothing, Roll, Pick };
    Due due() const;

private:
    void picturesChanged() override { lookSoon(); }
    void rollButtonFocused(int) override { lookSoon(); }
    void lookSoon();
    void look();
    void act();

    SeatInput &input_;
    Scheduler &scheduler_;
    int seat_;
    Strength strength_;
    std::unique_ptr<Strategy> strategy_;
    Due planned_ = Due::Nothing;
    int plannedPiece_ = 0;
    Scheduler::TaskId lookTask_ = 0;
    Scheduler::TaskId actTask_ = 0;
};

} // namespace tavrin
