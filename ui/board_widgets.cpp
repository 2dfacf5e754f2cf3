// The pieces of a board window.
#include "board_widgets.h"

#include "language.h"
#include "pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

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
    return localPicture(QStringLiteral(":/badges/badge%1.svg").arg(badge));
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
    setFocusPolicy(Qt::NoFocus);
    setPicture(piecePicture(seat));
}

void PieceWidget::setMovable(bool movable)
{
    if (movable == movable_)
        return;
    movable_ = movable;
    if (movable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void PieceWidget::paintEvent(QPaintEvent *event)
{
    PictureWidget::paintEvent(event);
    if (movable_) {
        // Four dark brackets with a light edge in the corners the round
        // piece leaves empty: they read on every colour and never cover
        // the piece's face.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = width(), h = height(), arm = std::min(w, h) * 0.3;
        QPainterPath brackets;
        for (const QPointF &corner : {QPointF(1, 1), QPointF(w - 1, 1), QPointF(w - 1, h - 1), QPointF(1, h - 1)}) {
            const qreal dx = corner.x() < w / 2 ? arm : -arm, dy = corner.y() < h / 2 ? arm : -arm;
            brackets.moveTo(corner + QPointF(dx, 0));
            brackets.lineTo(corner);
            brackets.lineTo(corner + QPointF(0, dy));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawPath(brackets);
        painter.setPen(QPen(QColor(0x10, 0x10, 0x18), 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawPath(brackets);
    }
    // The window's focus, even while another window is active.
    if (window()->focusWidget() != this)
        return;
    // An amber ring between two dark ones: it stands out on every seat's
    // colour and on the pale board, and differs from the dotted marker.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(rect());
    painter.setPen(QPen(QColor(0x10, 0x10, 0x18), 1.2));
    painter.drawEllipse(r.adjusted(0.6, 0.6, -0.6, -0.6));
    painter.setPen(QPen(QColor(0xff, 0xb3, 0x00), 2.6));
    painter.drawEllipse(r.adjusted(2.5, 2.5, -2.5, -2.5));
    painter.setPen(QPen(QColor(0x10, 0x10, 0x18), 1));
    painter.drawEllipse(r.adjusted(4.3, 4.3, -4.3, -4.3));
}

void PieceWidget::focusInEvent(QFocusEvent *event)
{
    PictureWidget::focusInEvent(event);
    update();
}

void PieceWidget::focusOutEvent(QFocusEvent *event)
{
    PictureWidget::focusOutEvent(event);
    update();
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

PanelToggle::PanelToggle(Glyph glyph, QWidget *parent) : QAbstractButton(parent), glyph_(glyph)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void PanelToggle::paintEvent(QPaintEvent *)
{
    const QColor navy(0x16, 0x32, 0x5c), gold(0xc8, 0x95, 0x2e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The glyph is drawn on a 30 x 30 grid scaled to the button.
    p.scale(width() / 30.0, height() / 30.0);
    p.setPen(QPen(hasFocus() ? navy : gold, hasFocus() ? 2 : 1.2));
    p.setBrush(isDown() ? QColor(0xf3, 0xe4, 0xc4) : QColor(0xff, 0xf7, 0xe6));
    p.drawRoundedRect(QRectF(1, 1, 28, 28), 6, 6);

    const QColor ink = isChecked() ? navy : QColor(0x70, 0x78, 0x88);
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    if (glyph_ == Glyph::Sound) {
        const QPointF cone[] = {{7, 12}, {11, 12}, {16, 7.5}, {16, 22.5}, {11, 18}, {7, 18}};
        p.drawPolygon(cone, 6);
        p.setBrush(Qt::NoBrush);
        if (isChecked()) {
            p.drawArc(QRectF(13, 10, 8, 10), -50 * 16, 100 * 16);
            p.drawArc(QRectF(12, 6.5, 12, 17), -50 * 16, 100 * 16);
        }
    } else {
        p.drawEllipse(QPointF(19.5, 15), 4.5, 4.5);
        if (isChecked()) {
            p.drawLine(QPointF(6, 11), QPointF(12, 11));
            p.drawLine(QPointF(4.5, 15), QPointF(12, 15));
            p.drawLine(QPointF(6, 19), QPointF(12, 19));
        }
    }
    if (!isChecked()) {
        // Off: struck through.
        p.setPen(QPen(QColor(0xb0, 0x20, 0x30), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 23), QPointF(23, 7));
    }
}

} // namespace tavrin
