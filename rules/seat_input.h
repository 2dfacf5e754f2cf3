// A seat's door into a board: how input for one seat reaches the board,
// whoever gives it (a person's mouse, a computer player, later a host
// playing a seat for nobody).
#pragma once

#include "board.h"

namespace tavrin {

class Dice;

class SeatInput {
public:
    virtual ~SeatInput() = default;
    // The board played on, to read and to listen to.
    virtual const Board &board() const = 0;
    // Whether a roll for `seat` would be taken now (its roll button, where
    // it has one, would roll).
    virtual bool rollDue(int seat) const = 0;
    // Rolls for `seat` with a value drawn from this copy's dice, as a click
    // on its roll button; ignored unless the roll is due.
    virtual void roll(int seat) = 0;
    // The pointer over piece `piece` of `seat`.
    virtual void point(int seat, int piece) = 0;
    // A click on piece `piece` of `seat`; the board's own rules refuse a
    // pick that is not allowed now.
    virtual void pick(int seat, int piece) = 0;
};

// Every seat of a hot-seat board: input counts only while the board takes
// input (no pause pending, nothing queued), and a roll only while its
// seat's roll button is on show, so that a click or key press queued behind
// the one that hid the button cannot roll a second time.
class HotSeatInput final : public SeatInput {
public:
    HotSeatInput(Board &board, Dice &dice) : board_(board), dice_(dice) {}
    const Board &board() const override { return board_; }
    bool rollDue(int seat) const override;
    void roll(int seat) override;
    void point(int seat, int piece) override;
    void pick(int seat, int piece) override;

private:
    Board &board_;
    Dice &dice_;
};

} // namespace tavrin
