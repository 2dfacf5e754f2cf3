#include "pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tavrin {

QPixmap loadPicture(const QString &path, QSize size, qreal dpr)
{
    QPixmap pixmap(size * dpr);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

void registerBundledFonts() {}

} // namespace tavrin
