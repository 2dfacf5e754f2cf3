// The picture of a game.
#include "game_picture.h"

#include "language.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

// The seats' colours, as their pieces: red, green, blue, yellow.
const QColor SeatColours[5] = {{}, {211, 47, 47}, {56, 142, 60}, {30, 90, 200}, {215, 160, 0}};

QString number(int n)
{
    // Numbers are written in localLocale()'s digits.
    return localLocale().toString(n);
}

} // namespace

GamePicture::GamePicture(const GameFile &game, QWidget *parent)
    : QWidget(parent), game_(game), stats_(GameStats::of(game_))
{
    setObjectName(QStringLiteral("gamePicture"));
    setAccessibleName(QCoreApplication::translate("GamePicture", "نمودار بازی"));
    // The description is refreshed in showUpTo() too, so a screen reader matches what is drawn.
    setAccessibleDescription(summary());
    setMinimumSize(560, 300);
    setFont(interfaceFont(9));
}

void GamePicture::showUpTo(int actions)
{
    // Statistics are recomputed for the first `actions` actions only. The whole widget is then
    // repainted.
    stats_ = GameStats::of(game_, actions);
    setAccessibleDescription(summary());
    update();
}

QString GamePicture::summary() const
{
    QStringList parts;
    // progress holds an entry for turn 0 as well, so it has one more entry than turns played.
    const int turns = int(stats_.progress.size()) - 1;
    for (const GameSeat &seat : game_.seats) {
        int captures = 0;
        for (const auto &c : stats_.captures)
            captures += c.seat == seat.seat ? 1 : 0;
        // faces is indexed by seat and then by face 1 to 6, so [6] counts the sixes.
        const int sixes = stats_.faces[seat.seat][6];
        parts << QCoreApplication::translate("GamePicture", "%1: %2 خانه، %3 زدن، %4 شش از %5 تاس")
                     .arg(seat.name, number(stats_.progress.back()[seat.seat]), number(captures), number(sixes),
                          number(stats_.rolls[seat.seat]));
    }
    return QCoreApplication::translate("GamePicture", "پس از %1 نوبت — ").arg(number(turns))
           + parts.join(QCoreApplication::translate("GamePicture", "؛ "));
}

void GamePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(245, 249, 255));
    const QRectF all = QRectF(rect()).adjusted(12, 12, -12, -12);
    // The tally takes 36% of the inner width, there is a 16-pixel gap, and progress gets the rest.
    // With 736 inner pixels that is about 265 and 455.
    const qreal tallyWidth = all.width() * 0.36;
    // In the order the interface reads (right to left in Persian): progress first.
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    const qreal progressWidth = all.width() - tallyWidth - 16;
    // Left to right, progress sits at the left edge. Otherwise it sits after the tally and the
    // gap.
    drawProgress(p, QRectF(leftToRight ? all.left() : all.left() + tallyWidth + 16, all.top(), progressWidth,
                           all.height()));
    drawTally(p, QRectF(leftToRight ? all.right() - tallyWidth : all.left(), all.top(), tallyWidth, all.height()));
}

void GamePicture::drawProgress(QPainter &p, const QRectF &area) const
{
    p.setPen(Qt::black);
    const QRectF title(area.left(), area.top(), area.width(), 20);
    p.drawText(title, Qt::AlignCenter, QCoreApplication::translate("GamePicture", "پیشروی در هر نوبت"));
    // The plot leaves 34 pixels on the left for the scale, 26 on top for the title, and 40 below
    // for the caption and names.
    const QRectF plot = area.adjusted(34, 26, -4, -40);
    p.setPen(QColor(200, 205, 215));
    p.drawRect(plot);
    // At least 1, so a game with only turn 0 does not divide by zero in at().
    const int turns = std::max(1, int(stats_.progress.size()) - 1);
    const auto at = [&](int turn, int squares) {
        // Turns map linearly across the width. Squares map upward from the bottom, with
        // GameStats::MostProgress at the top.
        return QPointF(plot.left() + plot.width() * turn / turns,
                       plot.bottom() - plot.height() * squares / GameStats::MostProgress);
    };
    // The scale: every 52 squares is a piece home.
    p.setPen(QColor(120, 120, 130));
    for (int k = 0; k <= PieceCount; ++k) {
        // Each label sits at the height of k pieces having travelled TrackLength + HomeSlots
        // squares each.
        const qreal y = at(0, k * (TrackLength + HomeSlots)).y();
        p.drawText(QRectF(area.left(), y - 8, 30, 16), Qt::AlignRight | Qt::AlignVCenter, number(k));
    }
    p.drawText(
        QRectF(plot.left(), plot.bottom() + 2, plot.width(), 16), Qt::AlignCenter,
        QCoreApplication::translate(
            "GamePicture", "نوبت ۰ تا %1 — محور عمودی: مهره‌های به خانه رسیده")
            .arg(number(turns)));
    for (int s : stats_.seats) {
        // Every line starts at the bottom-left for turn 0 and then follows progress from turn 1.
        QPainterPath line(at(0, 0));
        for (int t = 1; t < int(stats_.progress.size()); ++t)
            line.lineTo(at(t, stats_.progress[t][s]));
        p.setPen(QPen(SeatColours[s], 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
    }
    // Captures: a cross on the capturer's line at that turn.
    for (const auto &c : stats_.captures) {
        // The cross sits on the capturing seat's own line, at its progress for that turn.
        const QPointF o = at(c.turn, stats_.progress[c.turn][c.seat]);
        p.setPen(QPen(SeatColours[c.seat].darker(140), 2));
        p.drawLine(o + QPointF(-4, -4), o + QPointF(4, 4));
        p.drawLine(o + QPointF(-4, 4), o + QPointF(4, -4));
    }
    // The names, in their colours, under the plot.
    qreal x = plot.right();
    const QFontMetricsF metrics(p.font());
    for (const GameSeat &seat : game_.seats) {
        const QString label = QStringLiteral(u"■ ") + seat.name;
        const qreal w = metrics.horizontalAdvance(label) + 14;
        p.setPen(SeatColours[seat.seat]);
        p.drawText(QRectF(x - w, plot.bottom() + 20, w, 16), Qt::AlignRight, label);
        x -= w;
    }
    p.setPen(Qt::black);
    // The capture legend fills whatever width the names left on the plot's left.
    p.drawText(QRectF(plot.left(), plot.bottom() + 20, x - plot.left(), 16), Qt::AlignLeft,
               QCoreApplication::translate("GamePicture", "✕ زدن مهره"));
}

void GamePicture::drawTally(QPainter &p, const QRectF &area) const
{
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), area.top(), area.width(), 20), Qt::AlignCenter,
               QCoreApplication::translate(
                   "GamePicture", "تاس‌ها: هر عدد، و خط آنچه تاس درست می‌دهد"));
    const int seats = int(stats_.seats.size());
    // The height under the 26-pixel title is shared equally among the seats. max(1, …) guards the
    // case of no seats.
    const qreal rowHeight = (area.height() - 26) / std::max(1, seats);
    // `most` is the largest face count, or the ceiling of rolls/6, whichever is larger. This keeps
    // the expected line inside the bars: 20 rolls give an expected 3.33 and a ceiling of 4. It
    // starts at 1, so it never divides by zero.
    int most = 1;
    for (int s : stats_.seats)
        for (int f = 1; f <= 6; ++f)
            most = std::max({most, stats_.faces[s][f], (stats_.rolls[s] + 5) / 6});
    for (int i = 0; i < seats; ++i) {
        const int s = stats_.seats[i];
        // Each row loses 6 pixels at its foot to separate seats.
        const QRectF row(area.left(), area.top() + 26 + i * rowHeight, area.width(), rowHeight - 6);
        p.setPen(SeatColours[s]);
        p.drawText(QRectF(row.left(), row.top(), row.width(), 14), Qt::AlignRight,
                   QCoreApplication::translate("GamePicture", "%1 — %2 تاس")
                       .arg(game_.seat(s) ? game_.seat(s)->name : QString(), number(stats_.rolls[s])));
        // The bars leave 16 pixels above for the row label and 16 below for the face numbers.
        const QRectF bars = row.adjusted(4, 16, -4, -16);
        const qreal slot = bars.width() / 6;
        const qreal expected = stats_.rolls[s] / 6.0;
        for (int f = 1; f <= 6; ++f) {
            // Face 1 first, as the interface reads (on the right in Persian).
            const qreal left = layoutDirection() == Qt::LeftToRight ? bars.left() + (f - 1) * slot : bars.right() - f * slot;
            // Bar heights are relative to `most`, so the tallest bar or the expected line reaches
            // the top.
            const qreal h = bars.height() * stats_.faces[s][f] / most;
            p.fillRect(QRectF(left + 3, bars.bottom() - h, slot - 6, h), SeatColours[s].lighter(130));
            p.setPen(Qt::black);
            p.drawText(QRectF(left, bars.bottom() + 1, slot, 14), Qt::AlignCenter, number(f));
        }
        // The dashed line is drawn at the fair-die count, rolls/6, on the same scale as the bars.
        const qreal y = bars.bottom() - bars.height() * expected / most;
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(QPointF(bars.left(), y), QPointF(bars.right(), y));
    }
}

} // namespace tavrin
