// Drawing of the board windows' background picture.
#include "board_picture.h"

#include "board_layout.h"
#include "pictures.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavrin {

using namespace board_layout;

namespace {

const QColor ground(0xd3, 0xea, 0xfa);
const QColor boardFill(0xee, 0xf7, 0xfe);
const QColor navy(0x16, 0x32, 0x5c);
const QColor gold(0xc8, 0x95, 0x2e);
const QColor spotOutline(0x2a, 0x2a, 0x33);
const QColor trackSpot(Qt::white);
const QColor centreSpot(0xcd, 0xeb, 0xfb);

// The light tints of the seats' squares, and a paler one for their yards' ground.
const QColor seatTint[5] = {
    {}, QColor(0xf6, 0xa5, 0xa5), QColor(0xa8, 0xe0, 0xa6), QColor(0x8a, 0xab, 0xf0), QColor(0xf8, 0xe5, 0x8c),
};
const QColor yardGround[5] = {
    {}, QColor(0xfb, 0xd9, 0xd9), QColor(0xd9, 0xf1, 0xd7), QColor(0xd9, 0xe6, 0xfb), QColor(0xfc, 0xf3, 0xc9),
};

QRectF spotArea(Cell c)
{
    return QRectF(cellLeft(c), cellTop(c), SpotSize, SpotSize);
}

QRectF cellsRect(Cell first, Cell last, qreal margin)
{
    return QRectF(QPointF(cellLeft(first), cellTop(first)),
                  QPointF(cellLeft(last) + SpotSize, cellTop(last) + SpotSize))
        .adjusted(-margin, -margin, margin, margin);
}

void drawSpot(QPainter &p, Cell c, const QColor &colour)
{
    p.setPen(QPen(spotOutline, 1.3));
    p.setBrush(colour);
    p.drawEllipse(spotArea(c).adjusted(0.65, 0.65, -0.65, -0.65));
}

// A double frame: navy outside, a thin gold line inside.
void drawFrame(QPainter &p, const QRectF &r, const QColor &inside)
{
    p.setPen(QPen(navy, 2.5));
    p.setBrush(inside);
    p.drawRoundedRect(r, 7, 7);
    p.setPen(QPen(gold, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 4, 4);
}

void drawText(QPainter &p, const QRectF &box, const QString &text, int pixels, const QColor &colour)
{
    QFont font(BundledFontFamily);
    font.setPixelSize(pixels);
    font.setBold(true);
    // A text longer than its box (in some languages) is set smaller.
    while (pixels > 8 && QFontMetricsF(font).horizontalAdvance(text) > box.width() - 8)
        font.setPixelSize(--pixels);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void paintBoard(QPainter &p)
{
    const Grid &l = grid();
    // The frame keeps 11 px clear of the outermost spots, and so of the dice
    // areas and name frames, which reach the grid's edges.
    const qreal near = GridOrigin - 15;
    const qreal far = GridOrigin + GridPitch * (GridCells - 1) + SpotSize + 15;
    drawFrame(p, QRectF(near, near, far - near, far - near), boardFill);

    // The cross of the circuit on a white band, so the path reads at a glance.
    p.setPen(QPen(QColor(0x9c, 0xbf, 0xdc), 1));
    p.setBrush(QColor(255, 255, 255, 150));
    QPainterPath cross;
    cross.setFillRule(Qt::WindingFill);
    cross.addRoundedRect(cellsRect({5, 0}, {7, 12}, 3.5), 8, 8);
    cross.addRoundedRect(cellsRect({0, 5}, {12, 7}, 3.5), 8, 8);
    p.drawPath(cross.simplified());

    // Each yard on a rounded ground of its seat's colour.
    for (int s = 1; s <= SeatCount; ++s) {
        p.setPen(QPen(seatTint[s].darker(140), 1.2));
        p.setBrush(yardGround[s]);
        p.drawRoundedRect(cellsRect(l.yard[s][1], l.yard[s][4], 5.5), 9, 9);
    }

    for (int q = 1; q <= TrackLength; ++q) {
        QColor colour = trackSpot;
        for (int s = 1; s <= SeatCount; ++s)
            if (startSquare(s) == q)
                colour = seatTint[s];
        drawSpot(p, l.track[q], colour);
    }
    for (int s = 1; s <= SeatCount; ++s) {
        for (int k = 1; k <= HomeSlots; ++k)
            drawSpot(p, l.home[s][k], seatTint[s]);
        for (int j = 1; j <= PieceCount; ++j)
            drawSpot(p, l.yard[s][j], seatTint[s]);
    }
    drawSpot(p, l.centre, centreSpot);
}

void paintSidePanel(QPainter &p, BoardKind kind)
{
    const QRectF panel(455, 9, 155, 439);
    drawFrame(p, panel, boardFill);

    // Heading: a greeting over a row of the four seat colours.
    drawText(p, QRectF(panel.left(), 28, panel.width(), 44), QCoreApplication::translate("BoardPicture", "به نام خدا"),
             22, navy);
    for (int s = 1; s <= SeatCount; ++s) {
        p.setPen(QPen(spotOutline, 1.2));
        p.setBrush(seatTint[s].darker(115));
        p.drawEllipse(QPointF(532.5 + (s - 2.5) * 24, 100), 7, 7);
    }

    // The emblem picture of the board window stands at (464, 152), 137 x 137.
    p.setPen(QPen(gold, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(464, 152, 137, 137).adjusted(-3, -3, 3, 3));

    QString caption;
    switch (kind) {
    case BoardKind::HotSeat:
        caption = QCoreApplication::translate("BoardPicture", "تاورين");
        break;
    case BoardKind::Host:
        caption = QCoreApplication::translate("BoardPicture", "ميزبان");
        break;
    case BoardKind::Guest:
        caption = QCoreApplication::translate("BoardPicture", "ميهمان");
        break;
    }
    const QRectF foot(panel.left() + 14, 370, panel.width() - 28, 50);
    p.setPen(QPen(gold, 1.2));
    p.setBrush(QColor(0xff, 0xf7, 0xe6));
    p.drawRoundedRect(foot, 8, 8);
    drawText(p, foot, caption, 26, QColor(0xa3, 0x17, 0x2b));
}

} // namespace

void paintBoardPicture(QPainter &painter, BoardKind kind)
{
    registerBundledFonts();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, Width, Height), ground);
    paintBoard(painter);
    paintSidePanel(painter, kind);
    painter.restore();
}

QPixmap boardPicture(BoardKind kind, qreal dpr)
{
    QPixmap pixmap(int(std::lround(Width * dpr)), int(std::lround(Height * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(ground);
    QPainter painter(&pixmap);
    paintBoardPicture(painter, kind);
    return pixmap;
}

} // namespace tavrin
