// The status texts' colours, and what a seat's connection-state label shows
// for each socket state: one table for the host's board and every guest's.
// A seat that the host's computer plays says so instead.
#pragma once

#include "socket_link.h"

#include <QColor>
#include <QString>

namespace tavrin {

// Colours of the status texts of the set-up panels and the state labels.
namespace StatusColour {
inline const QColor Idle(64, 64, 64);     // nothing under way; a seat nobody holds
inline const QColor Busy(255, 0, 255);    // under way: setting up, listening, connecting
inline const QColor Socket(0, 0, 255);    // an intermediate socket state
inline const QColor Pending(255, 128, 0); // connected, not yet accepted
inline const QColor Success(0, 128, 0);
inline const QColor Failure(255, 0, 0);
inline const QColor Unknown(0, 0, 0);      // a state without a text
inline const QColor Computer(31, 78, 156); // the computer plays the seat (the computer toggle's blue)
} // namespace StatusColour

// The text every status starts with, and returns to when nothing runs.
QString idleText();

struct LinkLabel {
    QString text;
    QColor colour;
    bool operator==(const LinkLabel &) const = default;
};

// The label of a seat whose connection reads state `code` (0..9); `present`
// tells a seat whose player has joined from one that is only connected.
LinkLabel linkLabel(int code, bool present);
// The label every seat shows before its first state is known.
LinkLabel idleLinkLabel();
// The label of a seat that the host's computer plays, whatever its socket.
LinkLabel computerLinkLabel();
// What a seat's label shows for `link`, on the host's board and every guest's.
LinkLabel linkLabel(const SeatLink &link);

} // namespace tavrin
