// The pieces of a board window.
#include "board_widgets.h"

#include "pictures.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

QString piecePicture(int seat)
{
    return QStringLiteral(":/pieces/piece%1.svg").arg(seat);
}
QString diePicture(int value)
{
    return QStringLiteral(":/dice/die%1.svg").arg(value);
}
QString badgePicture(int badge)
{
    return QStringLiteral(":/badges/badge%1.svg").arg(badge);
}
QString emblemPicture(int seat)
{
    return QStringLiteral(":/emblems/emblem%1.svg").arg(seat);
}

PictureWidget::PictureWidget(QWidget *parent) : QWidget(parent)
{
}

void PictureWidget::setPicture(const QString &path)
{
    if (path == path_)
        return;
    path_ = path;
    cache_ = QPixmap();
    update();
}

void PictureWidget::resizeEvent(QResizeEvent *)
{
    cache_ = QPixmap();
}

void PictureWidget::paintEvent(QPaintEvent *)
{
    if (path_.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    if (cache_.isNull() || cache_.devicePixelRatio() != dpr)
        cache_ = loadPicture(path_, size(), dpr);
    QPainter painter(this);
    painter.drawPixmap(0, 0, cache_);
}

PieceWidget::PieceWidget(int seat, int piece, QWidget *parent) : PictureWidget(parent), seat_(seat), piece_(piece)
{
    setMouseTracking(true);
    setPicture(piecePicture(seat));
}

void PieceWidget::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

// A click is a press and a release of the left button over the same piece.
void PieceWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked(seat_, piece_);
}

void PieceWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit hovered(seat_, piece_);
}

DottedFrame::DottedFrame(const QColor &colour, int lineWidth, QWidget *parent)
    : QWidget(parent), colour_(colour), lineWidth_(lineWidth)
{
    // The pointer reaches the piece or the window beneath the outline.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DottedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(colour_, lineWidth_, Qt::DotLine);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The outline runs along the outermost pixels of the widget.
    const qreal half = lineWidth_ / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

} // namespace tavrin
