// Remembers, in order, what a guest session reports to whoever set it up:
// "seated" (the host's answer), "start", "rejoined" (a seat taken back
// during play), "lost c" / "lost a" / "lost s"
// (the host closed the connection in that phase), "broken" (the host broke
// the rules and was left), "still differs" (the game differed again after a
// rebuild) and "error N" (a socket error).
#pragma once

#include "guest_session.h"

#include <QStringList>

#include <functional>

struct GuestReports {
    QStringList calls;
    std::function<void()> onStart;    // runs at the start, as the join panel's hand-over would
    std::function<void()> onRejoined; // runs when a seat was taken back, likewise

    void watch(tavrin::GuestSession &session)
    {
        using tavrin::GuestSession;
        QObject::connect(&session, &GuestSession::seatAssigned, [this] { calls << "seated"; });
        QObject::connect(&session, &GuestSession::startReceived, [this] {
            calls << "start";
            if (onStart)
                onStart();
        });
        QObject::connect(&session, &GuestSession::rejoined, [this] {
            calls << "rejoined";
            if (onRejoined)
                onRejoined();
        });
        QObject::connect(&session, &GuestSession::connectionLost,
                         [this](tavrin::LinkPhase phase) { calls << QStringLiteral("lost ") + QChar(char(phase)); });
        QObject::connect(&session, &GuestSession::hostBroken, [this] { calls << "broken"; });
        QObject::connect(&session, &GuestSession::gameStillDiffers, [this] { calls << "still differs"; });
        // Fair dice: who cheated, as this copy tells its player.
        QObject::connect(&session, &GuestSession::hostCheated, [this](const tavrin::DiceCheatReport &r) {
            calls << (r.host ? QStringLiteral("cheat host") : QStringLiteral("cheat %1 or host").arg(r.seat));
        });
        QObject::connect(&session, &GuestSession::seatCheated,
                         [this](int seat) { calls << QStringLiteral("cheated %1").arg(seat); });
        QObject::connect(&session, &GuestSession::gameDiffers, [this] { calls << "differs"; });
        QObject::connect(&session, &GuestSession::socketError,
                         [this](int number) { calls << QStringLiteral("error %1").arg(number); });
    }

    // Whether a lost connection or a socket error was reported.
    bool troubled() const
    {
        for (const QString &call : calls)
            if (call.startsWith(u"lost") || call.startsWith(u"error") || call == u"broken")
                return true;
        return false;
    }
};
