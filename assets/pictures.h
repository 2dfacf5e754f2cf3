// The game's pictures, drawn from the embedded vector artwork at the device
// pixel ratio of the screen they are shown on, and the bundled font.
//
// Embedded pictures (logical sizes in pixels):
//   :/pieces/piece0.svg          the pale blue centre piece, 25 x 25
//   :/pieces/piece1..4.svg       the seats' pieces (red, green, blue, yellow), 25 x 25
//   :/dice/die1..6.svg           die faces, 81 x 57
//   :/badges/badge1..8.svg       badge words on a transparent ground, 81 x 57
//   :/emblems/emblem0..4.svg     emblems (grey, then the seat colours), 137 x 137
//   :/menu/menu.svg              the main menu picture, 520 x 320
//   :/splash/opening.svg, :/splash/title.svg   the splash pictures, 388 x 223
//   :/icon/tavrin.svg            the program icon (square)
//   :/en/badges/..., :/en/menu/menu.svg, :/en/splash/title.svg
//                                the pictures with words, in English
//   :/fonts/Vazirmatn-Regular.ttf, :/fonts/Vazirmatn-Bold.ttf
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tavrin {

// Renders the embedded picture `path` (for example ":/pieces/piece1.svg") at
// `size` logical pixels and device pixel ratio `dpr`: the pixmap holds
// size * dpr device pixels and reports `dpr`. A path that names no picture
// gives a transparent pixmap of the same size.
QPixmap loadPicture(const QString &path, QSize size, qreal dpr = 1.0);

// The family name under which the bundled font is registered.
inline const QString BundledFontFamily = QStringLiteral("Vazirmatn");

// Makes the bundled font (family BundledFontFamily, regular and bold) known
// to Qt. Needs a QGuiApplication; once it has succeeded, calling it again
// does nothing. Returns whether the font is available.
bool registerBundledFonts();

} // namespace tavrin
