// The seat list ("Property") a host sends its guests, built from one entry
// per seat, as test hosts send it.
#pragma once

#include "protocol.h"

#include <QString>

#include <array>

struct SeatEntry {
    bool present;
    bool inGame;
    QString name;
    int badge;
    int socketState;
    bool finished;
};

// A seat nobody plays: its record was never written, so its name is ten NULs.
inline SeatEntry emptySeat()
{
    return {false, false, QString(10, QChar(0)), 0, 0, false};
}

inline QByteArray seatList(const std::array<SeatEntry, 4> &seats)
{
    QString text = QStringLiteral("Property");
    const auto word = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    for (const SeatEntry &s : seats)
        text += QStringLiteral("\\0%1\\0%2\\0%3\\0%4\\0%5\\0%6")
                    .arg(word(s.present), word(s.inGame), s.name)
                    .arg(s.badge)
                    .arg(s.socketState)
                    .arg(word(s.finished));
    return tavrin::wire::encode(text + QStringLiteral("\\1"));
}

// A game of two before activation: the host "ميزبان" at seat 1 (badge 8,
// listening), the guest "ميهمان" at seat 3 (badge 7, connected).
inline QByteArray propertyOfTwo()
{
    return seatList({SeatEntry{true, true, QStringLiteral("ميزبان"), 8, 2, false}, emptySeat(),
                     SeatEntry{true, true, QStringLiteral("ميهمان"), 7, 7, false}, emptySeat()});
}
