// Setting up a game of each kind in the records, and clearing them again.
//
// The set-up panels fill the records before they open a board; a board that
// closes without ending the program clears them. Every kind of game is set
// up here and nowhere else.
#pragma once

#include "records.h"

#include <QStringList>

namespace tavrin {

// A hot-seat game of names.size() players (2..4): player k's name goes to
// the k-th seat in play (seatOfPlayer), stored as given. Seats not in play
// and the network fields are left as they are.
void setUpHotSeatGame(Records &records, const QStringList &names);

// A network game of `count` players (2..4) hosted here: the host's name and
// port, seat 1 as the present host (badge 8), the guests' seats in play with
// blank names (badge 7), every other seat in its zero state, and the game in
// phase Connecting with seat 1 to play first and the host counted as
// connected and active.
void setUpHostGame(Records &records, int count, const QString &playerName, int port);

// A network game joined as a guest on `port`; records.join's address and
// name are stored by the caller. The player count and the seats arrive from
// the host later.
void setUpGuestGame(Records &records, int port);

// The game fields and the seats' game fields of a network game as they stand
// when play begins: seat 1 to roll, nobody finished, the host's seat with
// badge 8 and every guest's seat with badge 7. Which seats are in play,
// their names, the player count and the network fields are kept. A copy
// that joins a game late rebuilds it from here.
void resetToNetworkStart(Records &records);

// What every board does when it closes without ending the program: the game
// fields and all four seats back to zero.
void clearGame(Records &records);
// What the network boards clear in addition: the link phase and the counts.
void clearLink(Records &records);
// The host's and the guest's settings, as their boards clear them.
void clearHostRecord(Records &records);
void clearJoinRecord(Records &records);

} // namespace tavrin
