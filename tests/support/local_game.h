// Fills the records for a hot-seat game of `count` players as the menu's
// set-up does; `nameFormat` (with %1 for the seat) gives the text stored for each seat in play.
#pragma once

#include "records.h"

#include <QString>

inline void fillLocalGame(tavrin::Records &records, int count, const QString &nameFormat)
{
    records.GameState.PlayerCount = tavrin::Byte(count);
    records.GameState.CurrentPlayer = 1;
    for (int s = 1; s <= 4; ++s) {
        if (!tavrin::seatInGame(count, s))
            continue;
        records.Players[s].InGame = true;
        records.Players[s].Badge = 4;
        records.Players[s].Name.store(nameFormat.arg(s));
    }
}
