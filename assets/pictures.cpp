// Rendering of the embedded vector artwork and registration of the bundled font.
#include "pictures.h"

#include <QFontDatabase>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace tavrin {

QPixmap loadPicture(const QString &path, QSize size, qreal dpr)
{
    // Render straight at device resolution so the picture stays crisp on
    // high-density screens, rather than scaling a logical-size bitmap up.
    const QSize device(int(std::lround(size.width() * dpr)), int(std::lround(size.height() * dpr)));
    QPixmap pixmap(device);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    }
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

bool registerBundledFonts()
{
    // Each file is added once; a file that failed (no application object
    // yet) is tried again on the next call.
    static int ids[2] = {-1, -1};
    const char *files[2] = {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf"};
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        if (ids[i] < 0)
            ids[i] = QFontDatabase::addApplicationFont(QLatin1String(files[i]));
        ok = ok && ids[i] >= 0;
    }
    return ok;
}

} // namespace tavrin
