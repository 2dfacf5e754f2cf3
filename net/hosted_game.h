// One hosted game's whole session layer, without any window: the host's
// session over the board, and the computer players of the seats the host
// plays for nobody (given at the set-up, or left by a guest during play).
// A host board window owns one and draws what it reports; a host without
// windows owns one over a bare Board and runs the same game.
#pragma once

#include "host_computers.h"
#include "host_session.h"

namespace tavrin {

struct Records;
class Scheduler;
class Dice;
class Board;

class HostedGame {
public:
    // Works on `records` and drives `board` (the host's role, seat 1);
    // `dice` draws the host's rolls and its computers' rolls.
    HostedGame(Records &records, Scheduler &scheduler, Dice &dice, Board &board)
        : session_(records, scheduler, dice, board), computers_(session_, board, scheduler, dice)
    {
    }
    HostedGame(const HostedGame &) = delete;
    HostedGame &operator=(const HostedGame &) = delete;

    HostSession &session() { return session_; }
    HostComputers &computers() { return computers_; }

private:
    HostSession session_;
    HostComputers computers_; // listens to session_: declared after it
};

} // namespace tavrin
