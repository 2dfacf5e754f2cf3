// Watches every roll and pick that reaches a board, as it arrives, and notes
// each one that a person at that seat could not have made at that moment:
// during a pause, out of turn, a roll that was not due, a pick of a piece
// that may not move. An action of a computer seat must also come at least
// the computer's pause after the action before it.
#pragma once

#include "board.h"
#include "computer_player.h"
#include "scheduler.h"

#include <QStringList>

#include <set>

struct ActionReferee {
    QStringList faults;
    int actions = 0;

    ActionReferee(tavrin::Board &board, const tavrin::VirtualScheduler &clock, std::set<int> computerSeats)
    {
        board.setActionLog([this, &board, &clock, computers = std::move(computerSeats)](const tavrin::Action &a) {
            using tavrin::Action;
            if (a.kind == Action::Hover)
                return;
            ++actions;
            const tavrin::GameRecord &g = board.records().game;
            auto fault = [&](const QString &what) {
                faults << QStringLiteral("%1 ms, seat %2: %3").arg(clock.now()).arg(a.seat).arg(what);
            };
            if (!board.acceptsInput())
                fault(QStringLiteral("acted during a pause"));
            if (a.seat != g.currentPlayer)
                fault(QStringLiteral("acted on seat %1's turn").arg(g.currentPlayer));
            if (a.kind == Action::Roll && !(g.waitingForRoll && board.pictures().seats[a.seat].button))
                fault(QStringLiteral("rolled when no roll was due"));
            if (a.kind == Action::Click && (g.waitingForRoll || !board.tables().movable[a.seat][a.piece]))
                fault(QStringLiteral("picked piece %1, which may not move").arg(a.piece));
            if (computers.count(a.seat) && clock.now() - last_ < tavrin::ComputerPlayer::ThinkingMs)
                fault(QStringLiteral("the computer did not wait"));
            last_ = clock.now();
        });
    }

private:
    std::int64_t last_ = -tavrin::ComputerPlayer::ThinkingMs;
};
