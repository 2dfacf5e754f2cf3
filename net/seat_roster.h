// Who holds each guest seat (2..4) of a hosted game: whether its guest has
// introduced itself and confirmed the activation, whether that guest is a
// copy of this program, and whether it is away (lost during play, its seat
// kept for it). The seats the host plays itself are HostHeldSeats'.
//
// Introductions and confirmations are kept by seat, so that a seat whose
// guest leaves, breaks or is replaced is counted once, whatever the path.
#pragma once

#include <array>

namespace tavrin {

class SeatRoster {
public:
    bool introduced(int seat) const { return at(seat).introduced; }
    bool confirmed(int seat) const { return at(seat).confirmed; }
    bool ours(int seat) const { return at(seat).ours; }
    bool away(int seat) const { return at(seat).away; }

    // A new connection takes `seat`: not introduced or confirmed yet; `ours`
    // when it greeted while it waited.
    void seat(int seat, bool ours);
    // Marks the introduction of `seat`; false when it had introduced itself.
    bool introduce(int seat);
    // Counts the confirmation of `seat`; false when it was counted already.
    bool confirm(int seat);
    // The guest of `seat` greeted; false when it had greeted already.
    bool greet(int seat);
    // The guest of ours that proved the seat's secret holds it again, as
    // introduced and confirmed.
    void takeBack(int seat);
    // The guest's connection is gone: neither introduced nor ours any more.
    void leave(int seat);
    void setAway(int seat, bool away) { at(seat).away = away; }

    // A player of the host's own holds `seat`, introduced and confirmed;
    // release frees it again.
    void holdHere(int seat);
    void release(int seat);

    // The seat a newcomer gets in a game of `playerCount`: seat 3 in a game
    // of two, else the lowest seat nobody introduced; 0 when none is free.
    int freeSeat(int playerCount) const;
    // The host's own seat and every seat introduced.
    int connectedCount() const;

private:
    struct Seat {
        bool introduced = false;
        bool confirmed = false;
        bool ours = false;
        bool away = false;
    };
    Seat &at(int seat) { return seats_.at(std::size_t(seat)); }
    const Seat &at(int seat) const { return seats_.at(std::size_t(seat)); }

    std::array<Seat, 5> seats_{}; // [1..4]; seat 1 is the host's and stays blank
};

} // namespace tavrin
