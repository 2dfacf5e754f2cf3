// What screen readers see of the main menu beyond Qt's own widgets: the
// menu picture as a window whose five captions are buttons of their own
// (the captions are drawn, not widgets), and the player-count bars of the
// set-up panels as the count they stand for (the bar's own value is the
// count negated, panel_fields.h).
#pragma once

class QObject;

namespace tavrin {

// Makes these known to Qt's accessibility; later calls do nothing.
void installMenuAccessibility();

// The property that marks a scroll bar as a count bar.
inline constexpr char CountBarProperty[] = "tavrinCountBar";

// Drops what Qt made of `object` for screen readers, if anything, so that
// the next look-up makes it again.
void forgetAccessibleView(QObject *object);

// The index, among the menu window's accessible children, of entry i (1..5).
constexpr int menuEntryChild(int i)
{
    return i - 1;
}

} // namespace tavrin
