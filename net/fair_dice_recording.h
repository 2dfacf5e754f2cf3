// Keeps a game file's fair dice up to date from what a copy's dice exchange
// (HostFairDice or GuestFairDice) reports: every seat's chain head at the
// start, the links of each roll as it is drawn, and the seeds this copy
// holds. The recorder may change during the game (a resumed host makes a
// new one), so it is asked for at every report.
#pragma once

#include "game_recorder.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>

namespace tavrin {

template <class Exchange>
void recordFairDice(Exchange &exchange, QObject *context, std::function<GameRecorder *()> recorder,
                    std::function<std::array<QByteArray, 5>()> seeds)
{
    auto chained = std::make_shared<std::array<bool, 5>>();
    QObject::connect(&exchange, &Exchange::started, context,
                     [chained, recorder, seeds](const std::array<QByteArray, 5> &commitments) {
                         GameRecorder *r = recorder();
                         const std::array<QByteArray, 5> held = seeds();
                         for (int s = 1; s <= 4; ++s) {
                             const auto i = std::size_t(s);
                             (*chained)[i] = !commitments[i].isEmpty();
                             if (!r || !(*chained)[i])
                                 continue;
                             r->setFairDice(s, commitments[i]);
                             if (!held[i].isEmpty())
                                 r->setDiceSeed(s, held[i]);
                         }
                     });
    QObject::connect(&exchange, &Exchange::drawn, context,
                     [chained, recorder](int, const std::array<QByteArray, 5> &links) {
                         GameRecorder *r = recorder();
                         if (!r)
                             return;
                         for (int s = 1; s <= 4; ++s)
                             if ((*chained)[std::size_t(s)])
                                 r->addDiceLink(s, links[std::size_t(s)]);
                     });
}

} // namespace tavrin
