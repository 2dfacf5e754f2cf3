// Sets up the records of a hot-seat game of `count` players; `nameFormat`
// (with %1 for the seat) gives the name stored for each seat in play.
#pragma once

#include "game_setup.h"

#include <QString>

inline void fillLocalGame(tavrin::Records &records, int count, const QString &nameFormat)
{
    QStringList names;
    for (int k = 1; k <= count; ++k)
        names << nameFormat.arg(tavrin::seatOfPlayer(count, k));
    tavrin::setUpHotSeatGame(records, names);
}
