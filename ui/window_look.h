// What the program's windows share: their common look and icon, and the
// conversion of layout measures from twips to pixels.
#pragma once

#include <QIcon>
#include <QRect>
#include <QString>

class QWidget;

namespace tavrin {

// Layout measures are kept in twips, 15 to a pixel at 96 dpi.
constexpr int twips(int value)
{
    return (value + 7) / 15;
}
constexpr QRect twipRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// The program's icon, drawn from its vector artwork at any size.
QIcon programIcon();

// Makes `window` a top-level window of the game: fixed client size, a
// minimise but no maximise button, the program's icon, `caption` as its
// title, the interface font, centred on its screen.
void prepareWindow(QWidget *window, QSize clientSize, const QString &caption);

// Places a top-level window in the middle of its screen's free area.
void centreOnScreen(QWidget *window);

} // namespace tavrin
