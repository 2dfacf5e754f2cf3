// What a seat's connection-state label shows, on the host's board and on
// every guest's: a text and a colour for each socket state code.
#pragma once

#include <QColor>
#include <QString>

namespace tavrin {

struct SeatStateLabel {
    QString text;
    QColor color;
    bool operator==(const SeatStateLabel &) const = default;
};

// The label of a seat whose socket reads `socketState` (0..9); `present`
// tells a seat whose player has joined from one that is only connected.
SeatStateLabel seatStateLabel(int socketState, bool present);
// The label every seat shows before its first state is known.
SeatStateLabel idleSeatLabel();

} // namespace tavrin
