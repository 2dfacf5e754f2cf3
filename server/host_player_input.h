// The host's own seat (seat 1) as a seat input, for a host whose seat 1 is
// played by the computer rather than by a person at the board window: each
// roll, pick and hover goes through the same calls the window's roll
// button and mouse make, so the guests hear of it exactly as of a person's.
#pragma once

#include "host_session.h"
#include "seat_input.h"

namespace tavrin {

class HostPlayerInput final : public SeatInput {
public:
    HostPlayerInput(HostSession &session, const Board &board) : session_(session), board_(board) {}
    const Board &board() const override { return board_; }
    // Seat 1 is on turn to roll, play runs, and its roll button shows.
    bool rollDue(int seat) const override
    {
        const GameRecord &g = board_.records().game;
        return seat == 1 && g.linkPhase == LinkPhase::Started && !board_.over() && board_.acceptsInput()
               && board_.rollDue(1) && board_.pictures().seats[1].button;
    }
    void roll(int seat) override
    {
        if (rollDue(seat))
            session_.rollClicked();
    }
    void point(int seat, int piece) override
    {
        if (seat == 1)
            session_.pieceHovered(seat, piece);
    }
    void pick(int seat, int piece) override
    {
        if (seat == 1)
            session_.pieceClicked(seat, piece);
    }

private:
    HostSession &session_;
    const Board &board_;
};

} // namespace tavrin
