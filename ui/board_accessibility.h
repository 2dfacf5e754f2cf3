// What the board windows say to screen readers: the names and descriptions
// of their controls, the announcement of each roll, move, capture and
// finish, the status line that carries those announcements, and the
// accessible kinds of the board's own widgets (a piece is a button that can
// be pressed, a die face or badge a graphic, the status line a notification).
//
// The status line itself, which queues the announcements, is
// announcement_line.h.
// All texts are Persian, like the rest of the interface.
#pragma once

#include "board_changes.h"

#include <QString>

namespace tavrin {

namespace speech {

// The number in Persian digits ("۱۴").
QString number(int n);
// The colour of a seat's pieces ("قرمز").
QString colourName(int seat);
// The player of a seat as the announcements name them: the name shown on
// the board, or "بازيكن" and the colour while there is none.
QString playerName(const Records &records, int seat);

QString rollButtonName(int seat);        // "تاس قرمز"
QString rollButtonDescription(int seat); // what it does and its keys
QString pieceName(int seat, int piece);  // "مهره ۲ قرمز"
QString placeDescription(const Place &place);
QString dieName(int value); // "تاس: ۶"
QString dieDescription(int seat);
QString badgeName(int badge); // the badge's words
QString linkLabelName(int seat, const QString &state);
QString linkLabelDescription(int seat);

// The announcement of what `changes` brought on `board` (whose state is
// already the new one); empty when nothing worth saying happened.
QString announcement(const BoardChanges &changes, const Board &board);

} // namespace speech

// Teaches Qt's accessibility the kinds of the board's widgets (once).
void installBoardAccessibility();

} // namespace tavrin
