// The game's pictures, drawn from the embedded vector artwork at the device
// pixel ratio of the screen they are shown on.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tavrin {

// Renders the embedded picture `path` (for example ":/pieces/piece1.svg") at
// `size` logical pixels and device pixel ratio `dpr`.
QPixmap loadPicture(const QString &path, QSize size, qreal dpr = 1.0);

// Makes the bundled font known to Qt; call once after the application exists.
void registerBundledFonts();

} // namespace tavrin
