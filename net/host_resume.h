// Putting a hosted game back into play from its file, after the host's
// program crashed or was closed in the middle of it, and telling the file
// who plays each seat.
//
// A resumed game starts in play, on the board as it stood after the file's
// last action. The seats the host's computer played keep their computer;
// every guest's seat is away and played by the host's computer until its
// guest comes back. A guest of ours proves the secret it already holds
// against the secret's hash the file kept, exactly as after a drop; a guest
// that speaks only the base protocol holds no secret, and its seat stays
// with the computer. The host listens again on the game's port for as long
// as a seat may be taken back.
#pragma once

#include "game_file.h"

#include <QString>

namespace tavrin {

class HostedGame;
class HostSession;
class HostComputers;

class HostResume {
public:
    // Sets up `hosted` (fresh, before listening) with the unfinished hosted
    // game `game`: the records, the seats, the board after every action,
    // the seats' secrets, listening. Returns an empty string, or why the
    // game cannot be resumed (then `hosted` is left to be thrown away).
    static QString resume(HostedGame &hosted, const GameFile &game);

    // Fills in who plays `seat` now, as the session and its computers know
    // it: the host's player, the computer at its strength, a guest of ours
    // with its secret's hash, or a guest of the base protocol.
    static void describe(const HostSession &session, const HostComputers &computers, GameSeat &seat);
};

} // namespace tavrin
