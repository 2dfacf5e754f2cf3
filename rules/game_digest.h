// A fingerprint of one copy's game, by which two copies of a network game
// prove that they agree.
#pragma once

#include "geometry.h"
#include "records.h"

#include <cstdint>

namespace tavrin {

// A 64-bit hash (FNV-1a) of a fixed serialisation of what every copy of a
// game must agree on: the game fields of the records (player count, last
// roll, winner, whether a roll is awaited, the seat on turn, the finished
// count), each seat's place in the game, badge and finished flag, the names
// of the seats in play, and the board's tables. The network fields (presence,
// socket states, link phase and counts) are left out: they differ between
// the host and its guests by design. Equal games give equal digests on every
// machine; it guards against accidents, not against a forger.
std::uint64_t gameDigest(const Records &records, const BoardTables &tables);

} // namespace tavrin
