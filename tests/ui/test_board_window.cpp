// The board window: what it shows for each seat, where it draws the pieces,
// the roll buttons and their focus, the target marker, badges, the end
// message, what closing it does, the keyboard's pick, what screen readers
// hear, the sounds it asks for, and the die standing out in its area.
#include "announcement_line.h"
#include "board_accessibility.h"
#include "board_layout.h"
#include "board_picture.h"
#include "board_turn.h"
#include "board_window.h"
#include "dice.h"
#include "hotseat_board.h"
#include "local_game.h"
#include "preferences.h"
#include "records.h"
#include "scheduler.h"
#include "sound_service.h"
#include "window_services.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tavrin;

namespace {

struct Placement {
    int seat, piece, pos;
};

// Where the board draws position `pos` of piece j of seat s, worked out from
// the grid: yard spot j of the seat, a track square, or home slot pos - 48.
QPoint expectedSpot(int seat, int piece, int pos)
{
    const board_layout::Grid &l = board_layout::grid();
    const board_layout::Cell c = pos == 0 ? l.yard[seat][piece] : pos <= 48 ? l.track[pos] : l.home[seat][pos - 48];
    return {24 + 32 * c.column, 24 + 32 * c.row};
}

// Hue (degrees) of each seat's pieces; the board's own tints are pale and
// are not counted by pieceColourShare().
constexpr int SeatHue[5] = {-1, 0, 125, 220, 50};

// The share of a spot's pixels that are strongly coloured with the hue of
// `seat`'s pieces.
double pieceColourShare(const QImage &image, QPoint spot, int seat)
{
    int hits = 0, total = 0;
    for (int y = spot.y() + 3; y < spot.y() + 22; ++y)
        for (int x = spot.x() + 3; x < spot.x() + 22; ++x) {
            const QColor c = image.pixelColor(x, y).toHsv();
            ++total;
            if (c.hsvSaturationF() < 0.55 || c.valueF() < 0.35)
                continue;
            int d = std::abs(c.hsvHue() - SeatHue[seat]);
            d = std::min(d, 360 - d);
            hits += d <= 30;
        }
    return double(hits) / total;
}

// Mouse input as the window system delivers it: a move goes to the window
// and reaches the widget under the pointer; a click goes to the widget under
// the pointer (one that lets the pointer through is passed over).
void resetPointer(QWidget *window)
{
    // The platform drops a move to where the pointer already is; start every
    // window's story from its bare top-left corner.
    QTest::mouseMove(window, QPoint(1, 1));
}
void clickAt(QWidget *window, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *target = window->childAt(pos);
    if (!target)
        target = window;
    QTest::mouseClick(target, button, {}, target->mapFrom(window, pos));
}

// A hot-seat board for `count` players, set up as the menu does it and shown.
struct Table {
    Records records;
    VirtualScheduler clock;
    ScriptedDice dice;
    RecordingWindowServices services;
    std::unique_ptr<HotSeatBoard> window;

    explicit Table(int count, bool start = true)
    {
        setWindowServices(&services);
        records.appTitle = QStringLiteral("Tavrin test");
        fillLocalGame(records, count, QStringLiteral("  p%1 "));
        window = std::make_unique<HotSeatBoard>(records, clock, dice);
        window->showSeats();
        if (start)
            window->startGame();
        window->show();
        resetPointer(window.get());
    }
    ~Table()
    {
        window.reset();
        setWindowServices(nullptr);
    }

    Board &board() { return window->board(); }
    void place(std::initializer_list<Placement> placements)
    {
        for (const Placement &p : placements)
            board().setPosition(p.seat, p.piece, p.pos);
    }
    // A roll and a pick as the engine takes them, then every pause.
    void roll(int seat, int value)
    {
        board().roll(seat, value);
        clock.runUntilIdle();
    }
    void move(int seat, int piece)
    {
        board().movePiece(seat, piece);
        clock.runUntilIdle();
    }
    bool visible(const QWidget *w) const { return w->isVisibleTo(window.get()); }
    // The seats whose roll button is on show.
    QList<int> buttonsShown() const
    {
        QList<int> seats;
        for (int s = 1; s <= 4; ++s)
            if (visible(window->rollButton(s)))
                seats << s;
        return seats;
    }
    // Every piece widget stands where its position code puts it.
    QString misplacedPiece() const
    {
        const BoardTables &t = window->board().tables();
        for (int s = 1; s <= 4; ++s)
            for (int j = 1; j <= 4; ++j) {
                const QRect g = window->piece(s, j)->geometry();
                const QPoint want = expectedSpot(s, j, t.position[s][j]);
                if (g != QRect(want, QSize(25, 25)))
                    return QStringLiteral("piece %1 of seat %2 at (%3, %4), expected (%5, %6)")
                        .arg(j)
                        .arg(s)
                        .arg(g.x())
                        .arg(g.y())
                        .arg(want.x())
                        .arg(want.y());
            }
        return {};
    }
};

// What a screen reader reads of a widget.
QString accessibleText(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(text) : QStringLiteral("<no interface>");
}
QAccessible::Role accessibleRole(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}

// Gives the window the keyboard: keys go to its focus.
bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
void press(QWidget *window, Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, key);
}

// The darkest lightness inside `r` of `image`.
int darkest(const QImage &image, const QRect &r)
{
    int least = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            least = std::min(least, image.pixelColor(x, y).lightness());
    return least;
}

} // namespace

class TestBoardWindow : public QObject {
    Q_OBJECT
private slots:
    void windowProperties()
    {
        Table table(4);
        HotSeatBoard &w = *table.window;
        QCOMPARE(w.size(), QSize(617, 457));
        // No smaller than the board; it may be maximised, to fit the board.
        QCOMPARE(w.minimumSize(), w.size());
        QCOMPARE(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tavrin test"));
        QVERIFY(w.isWindow());
        QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!w.windowIcon().isNull());
        // Centred on the screen when first shown.
        const QPoint centre = w.screen()->availableGeometry().center();
        QVERIFY2((w.frameGeometry().center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("window centre (%1, %2)")
                                .arg(w.frameGeometry().center().x())
                                .arg(w.frameGeometry().center().y())));
    }

    // The new marks lie in free space: the turn frame's band goes round its
    // corner (yard, dice area, name frame) and crosses nothing; the roll
    // histories, the turn line and the end's ranking and buttons touch no
    // control, spot, frame or picture of the layout.
    void marksLieInFreeSpace()
    {
        const board_layout::Grid &g = board_layout::grid();
        std::vector<QRect> spots{board_layout::cellRect(g.centre)};
        for (int q = 1; q <= 48; ++q)
            spots.push_back(board_layout::cellRect(g.track[q]));
        for (int s = 1; s <= 4; ++s)
            for (int k = 1; k <= 4; ++k)
                spots.push_back(board_layout::cellRect(g.home[s][k]));
        const auto controlsOf = [&g](int s) {
            std::vector<QRect> r{board_layout::diceArea(s), board_layout::nameFrame(s), board_layout::rollButton(s),
                                 board_layout::nameLabel(s)};
            for (int j = 1; j <= 4; ++j)
                r.push_back(board_layout::cellRect(g.yard[s][j]));
            return r;
        };
        const QRect boardInside(14, 14, 430, 430); // within the board's drawn frame
        const QRect emblemFrame = board_layout::emblem().adjusted(-5, -5, 5, 5);
        const QRect colourRow(489, 92, 88, 16);
        const QRect caption(469, 370, 127, 50);
        std::vector<QRect> panelFixed{emblemFrame, colourRow, caption};

        for (int s = 1; s <= 4; ++s) {
            const QRect frame = TurnFrame::area(s);
            QVERIFY(boardInside.contains(frame));
            for (const QRect &own : controlsOf(s))
                QVERIFY2(frame.adjusted(7, 7, -7, -7).contains(own), qPrintable(QStringLiteral("seat %1").arg(s)));
            for (const QRect &spot : spots)
                QVERIFY(!frame.intersects(spot));
            for (int other = 1; other <= 4; ++other)
                QVERIFY(!frame.intersects(board_layout::stateLabel(other)));
            const QRect history = TurnMarks::historyArea(s);
            QVERIFY(boardInside.contains(history));
            for (const QRect &spot : spots)
                QVERIFY(!history.intersects(spot));
            for (int other = 1; other <= 4; ++other)
                QVERIFY(!history.intersects(board_layout::stateLabel(other)));
            for (int other = 1; other <= 4; ++other) {
                QVERIFY(!history.intersects(TurnFrame::area(other).adjusted(1, 1, -1, -1)));
                for (const QRect &control : controlsOf(other)) {
                    QVERIFY(!history.intersects(control));
                    if (other != s)
                        QVERIFY(!frame.intersects(control));
                }
            }
        }
        const std::vector<QRect> panelMarks{TurnMarks::turnLabelArea(), RankingPanel::replayArea(),
                                            RankingPanel::menuArea(), RankingPanel::rankingArea()};
        for (const QRect &mark : panelMarks) {
            QVERIFY(QRect(459, 13, 147, 431).contains(mark)); // inside the side panel's frame
            for (const QRect &fixed : panelFixed)
                QVERIFY(!mark.intersects(fixed));
        }
        // The turn line shares the toggles' panel only during play, the
        // ranking only after it.
        QVERIFY(!TurnMarks::turnLabelArea().intersects(board_layout::soundToggle()));
        QVERIFY(!RankingPanel::replayArea().intersects(RankingPanel::menuArea()));
    }

    // The same, on a window in play: every seat's history line as the
    // window places and draws it, against the controls and pieces as they
    // stand, at 100%, zoomed and maximised. Each line lies beside its own
    // name frame, on the board's side of it, and its lettering fits it.
    void historiesLieInFreeSpace_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("100%") << 100 << false;
        QTest::newRow("150%") << 150 << false;
        QTest::newRow("maximised") << 100 << true;
    }
    void historiesLieInFreeSpace()
    {
        QFETCH(int, zoom);
        QFETCH(bool, maximised);
        Table table(4);
        HotSeatBoard &w = *table.window;
        w.setZoom(zoom);
        if (maximised) {
            w.showMaximized();
            QTRY_VERIFY(w.scale() > 100);
        }
        for (int s = 1; s <= 4; ++s) {
            QCOMPARE(int(table.records.game.currentPlayer), s);
            table.roll(s, 2); // nothing can leave the yard: the turn passes on
        }
        for (int s = 1; s <= 4; ++s) {
            const QLabel *line = w.turnMarks().history(s);
            QVERIFY(table.visible(line));
            const QRect r = line->geometry();
            const QString where = QStringLiteral("seat %1 at (%2, %3)").arg(s).arg(r.x()).arg(r.y());
            const QRect own = w.nameFrame(s)->geometry();
            const bool upper = s <= 2;
            QVERIFY2(r.left() >= own.left() && r.right() <= own.right(), qPrintable(where));
            QVERIFY2(upper ? r.top() > own.bottom() : r.bottom() < own.top(), qPrintable(where));
            QVERIFY2(upper ? r.top() - own.bottom() < own.height() : own.top() - r.bottom() < own.height(),
                     qPrintable(where));
            QVERIFY2(line->fontMetrics().tightBoundingRect(line->text()).height() <= r.height(), qPrintable(where));
            for (int o = 1; o <= 4; ++o) {
                const std::initializer_list<const QWidget *> controls{w.badge(o), w.dieFace(o), w.rollButton(o),
                                                                      w.nameFrame(o), w.nameLabel(o)};
                for (const QWidget *control : controls)
                    QVERIFY2(!r.intersects(control->geometry()),
                             qPrintable(where + QStringLiteral(" crosses ") + control->objectName()));
                for (int j = 1; j <= 4; ++j)
                    QVERIFY2(!r.intersects(w.piece(o, j)->geometry()), qPrintable(where));
            }
        }
    }

    // The zoom: at each step every control stands at its natural place
    // times the zoom and the picture is the natural one drawn larger; back
    // at 100% the window is pixel for pixel what it was.
    void zoomLevels_data()
    {
        QTest::addColumn<int>("percent");
        for (const int percent : {125, 150, 200, 300})
            QTest::addRow("%d%%", percent) << percent;
    }
    void zoomLevels()
    {
        QFETCH(int, percent);
        Table table(4);
        HotSeatBoard &w = *table.window;
        table.place({{1, 1, 7}, {2, 2, 20}, {3, 1, 52}});
        table.roll(1, 3); // a die face, marks on the movable pieces, a history
        const QImage natural = w.grab().toImage();
        QCOMPARE(natural.size(), QSize(617, 457));

        w.setZoom(percent);
        const qreal f = percent / 100.0;
        const auto scaled = [f](const QRect &r) {
            return QRect(QPoint(qRound(r.x() * f), qRound(r.y() * f)),
                         QPoint(qRound((r.x() + r.width()) * f) - 1, qRound((r.y() + r.height()) * f) - 1));
        };
        QCOMPARE(w.size(), QSize(qRound(617 * f), qRound(457 * f)));
        QCOMPARE(w.minimumSize(), w.size()); // no smaller than the board; a window manager may maximise it
        for (int s = 1; s <= 4; ++s) {
            QCOMPARE(w.rollButton(s)->geometry(), scaled(board_layout::rollButton(s)));
            QCOMPARE(w.nameLabel(s)->geometry(), scaled(board_layout::nameLabel(s)));
            QCOMPARE(w.dieFace(s)->geometry(), scaled(board_layout::diceArea(s)));
            QCOMPARE(w.nameFrame(s)->geometry(), scaled(board_layout::nameFrame(s)));
        }
        QCOMPARE(w.sideEmblem()->geometry(), scaled(board_layout::emblem()));
        QCOMPARE(w.piece(2, 2)->pos(), scaled(QRect(expectedSpot(2, 2, 20), QSize(25, 25))).topLeft());
        QCOMPARE(w.piece(1, 1)->pos(), scaled(QRect(expectedSpot(1, 1, 7), QSize(25, 25))).topLeft());
        QVERIFY(w.nameLabel(1)->font().pointSizeF() > 9 * f - 0.01);

        // Drawn larger, not differently: brought back down, the zoomed
        // picture is the natural one but for the smoothing of edges.
        const QImage zoomed = w.grab().toImage();
        QCOMPARE(zoomed.size(), w.size());
        const QImage back = zoomed.scaled(natural.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(natural.format());
        qint64 difference = 0;
        for (int y = 0; y < natural.height(); ++y)
            for (int x = 0; x < natural.width(); ++x) {
                const QColor a = natural.pixelColor(x, y), b = back.pixelColor(x, y);
                difference +=
                    std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            }
        const double mean = double(difference) / (3.0 * natural.width() * natural.height());
        QVERIFY2(mean < 6, qPrintable(QStringLiteral("mean difference %1").arg(mean)));

        w.setZoom(100);
        QCOMPARE(w.size(), QSize(617, 457));
        QCOMPARE(w.grab().toImage(), natural);
    }

    // Maximised, the board takes the largest scale at which it fits the
    // window, centred in it, whatever the zoom; restored, it is back at the
    // remembered zoom and the window at the board's size.
    void maximisedFitsTheBoard_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("100%") << 100;
        QTest::newRow("125%") << 125;
    }
    void maximisedFitsTheBoard()
    {
        QFETCH(int, zoom);
        Table table(4);
        HotSeatBoard &w = *table.window;
        table.place({{1, 1, 7}, {2, 2, 20}});
        w.setZoom(zoom);
        const QImage normal = w.grab().toImage();

        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
        const QRect room = w.screen()->availableGeometry();
        QTRY_VERIFY(w.width() > 617 * zoom / 100 || w.height() > 457 * zoom / 100);
        QVERIFY(w.width() <= room.width() && w.height() <= room.height());
        const int p = w.scale();
        QVERIFY2(p > 100, qPrintable(QStringLiteral("scale %1 in %2 x %3").arg(p).arg(w.width()).arg(w.height())));
        const QSize board(qRound(617 * p / 100.0), qRound(457 * p / 100.0));
        const QSize larger(qRound(617 * (p + 1) / 100.0), qRound(457 * (p + 1) / 100.0));
        QVERIFY(board.width() <= w.width() && board.height() <= w.height());
        QVERIFY(larger.width() > w.width() || larger.height() > w.height());
        const QPoint origin((w.width() - board.width()) / 2, (w.height() - board.height()) / 2);
        QCOMPARE(w.boardOrigin(), origin);
        const qreal f = p / 100.0;
        const auto placed = [f, origin](const QRect &r) {
            return QRect(QPoint(qRound(r.x() * f), qRound(r.y() * f)),
                         QPoint(qRound((r.x() + r.width()) * f) - 1, qRound((r.y() + r.height()) * f) - 1))
                .translated(origin);
        };
        for (int s = 1; s <= 4; ++s) {
            QCOMPARE(w.rollButton(s)->geometry(), placed(board_layout::rollButton(s)));
            QCOMPARE(w.nameFrame(s)->geometry(), placed(board_layout::nameFrame(s)));
        }
        QCOMPARE(w.sideEmblem()->geometry(), placed(board_layout::emblem()));
        QCOMPARE(w.piece(2, 2)->pos(), placed(QRect(expectedSpot(2, 2, 20), QSize(25, 25))).topLeft());
        QCOMPARE(w.zoom(), zoom); // remembered, not replaced by the fit
        // The window's picture is the board, drawn over the whole of it:
        // the margins carry the colour of its edge, not a bare window.
        const QImage full = w.grab().toImage();
        QCOMPARE(full.size(), w.size());
        QCOMPARE(full.pixelColor(0, 0), full.pixelColor(origin.x() + 1, origin.y() + 1));
        QCOMPARE(full.pixelColor(w.width() - 1, w.height() - 1),
                 full.pixelColor(origin.x() + board.width() - 2, origin.y() + board.height() - 2));

        w.showNormal();
        QTRY_VERIFY(!w.isMaximized());
        QTRY_COMPARE(w.size(), QSize(qRound(617 * zoom / 100.0), qRound(457 * zoom / 100.0)));
        QCOMPARE(w.scale(), zoom);
        QCOMPARE(w.boardOrigin(), QPoint());
        QCOMPARE(w.grab().toImage(), normal);
    }

    // Ctrl+plus, Ctrl+minus and Ctrl+0 step the zoom, no further than the
    // screen holds; the preferences remember it for the next board.
    void zoomKeys()
    {
        Preferences prefs;
        setPreferences(&prefs);
        {
            Table table(2);
            HotSeatBoard &w = *table.window;
            QVERIFY(activate(&w));
            QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(w.zoom(), 125);
            QCOMPARE(prefs.boardZoom(), 125);
            QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(w.zoom(), 100);
            QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(w.zoom(), 100);
            QTest::keyClick(&w, Qt::Key_Equal, Qt::ControlModifier);
            QCOMPARE(w.zoom(), 125);
            for (int i = 0; i < 10; ++i)
                QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
            const QSize room = w.screen()->availableGeometry().size();
            QVERIFY(w.frameGeometry().width() <= room.width() && w.frameGeometry().height() <= room.height());
            QVERIFY(w.zoom() == 300 || BoardZoom::step(w.zoom(), 1) * 617 / 100 > room.width()
                    || BoardZoom::step(w.zoom(), 1) * 457 / 100 > room.height());
            QCOMPARE(prefs.boardZoom(), w.zoom());
            QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
            const int kept = w.zoom();
            Table next(2);
            QCOMPARE(next.window->zoom(), kept);
            QCOMPARE(next.window->size(), QSize(qRound(617 * kept / 100.0), qRound(457 * kept / 100.0)));
            // Keys sent to a board that is not the active window still zoom it.
            QVERIFY(activate(&w));
            QTest::keyClick(next.window->rollButton(1), Qt::Key_0, Qt::ControlModifier);
            QCOMPARE(next.window->zoom(), 100);
            QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
            QCOMPARE(w.zoom(), 100);
            QCOMPARE(prefs.boardZoom(), 100);
        }
        setPreferences(nullptr);
    }

    // Every seat's controls at their places, whoever plays.
    void controlPlaces_data()
    {
        QTest::addColumn<int>("seat");
        QTest::addColumn<QPoint>("diceArea");
        QTest::addColumn<QPoint>("nameFrame");
        QTest::addColumn<QPoint>("nameLabel");
        QTest::addColumn<QPoint>("button");
        QTest::addColumn<bool>("alignedRight");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("seat 1") << 1 << QPoint(88, 24) << QPoint(24, 88) << QPoint(40, 96) << QPoint(104, 40) << false
                                << QStringLiteral("محمد");
        QTest::newRow("seat 2") << 2 << QPoint(288, 24) << QPoint(288, 88) << QPoint(296, 96) << QPoint(304, 40) << true
                                << QStringLiteral("علي");
        QTest::newRow("seat 3") << 3 << QPoint(288, 376) << QPoint(288, 336) << QPoint(296, 344) << QPoint(304, 392)
                                << true << QStringLiteral("حسن");
        QTest::newRow("seat 4") << 4 << QPoint(88, 376) << QPoint(24, 336) << QPoint(40, 344) << QPoint(104, 392)
                                << false << QStringLiteral("حسين");
    }
    void controlPlaces()
    {
        QFETCH(int, seat);
        QFETCH(QPoint, diceArea);
        QFETCH(QPoint, nameFrame);
        QFETCH(QPoint, nameLabel);
        QFETCH(QPoint, button);
        QFETCH(bool, alignedRight);
        QFETCH(QString, placeholder);
        Records records;
        VirtualScheduler clock;
        BoardWindow w(records, clock, BoardRole{});
        QCOMPARE(w.diceFrame(seat)->geometry(), QRect(diceArea, QSize(81, 57)));
        QCOMPARE(w.dieFace(seat)->geometry(), QRect(diceArea, QSize(81, 57)));
        QCOMPARE(w.badge(seat)->geometry(), QRect(diceArea, QSize(81, 57)));
        QCOMPARE(w.nameFrame(seat)->geometry(), QRect(nameFrame, QSize(145, 33)));
        QCOMPARE(w.nameLabel(seat)->geometry(), QRect(nameLabel, QSize(121, 17)));
        QCOMPARE(w.rollButton(seat)->geometry(), QRect(button, QSize(49, 25)));
        QCOMPARE(w.rollButton(seat)->text(), QStringLiteral("تاس"));
        QVERIFY(w.rollButton(seat)->font().bold());
        QVERIFY(w.nameLabel(seat)->font().bold());
        QCOMPARE(bool(w.nameLabel(seat)->alignment() & Qt::AlignRight), alignedRight);
        QVERIFY(w.nameLabel(seat)->alignment() & Qt::AlignAbsolute);
        QCOMPARE(w.nameLabel(seat)->text(), placeholder);
        for (int j = 1; j <= 4; ++j)
            QCOMPARE(w.piece(seat, j)->geometry(), QRect(expectedSpot(seat, j, 0), QSize(25, 25)));
        // The badge starts with picture 4; the centre and the side panel
        // with their neutral pictures.
        QCOMPARE(w.badge(seat)->picture(), QStringLiteral(":/badges/badge4.svg"));
        QCOMPARE(w.centrePiece()->geometry(), QRect(216, 216, 25, 25));
        QCOMPARE(w.centrePiece()->picture(), QStringLiteral(":/pieces/piece0.svg"));
        QCOMPARE(w.sideEmblem()->geometry(), QRect(464, 152, 137, 137));
        QCOMPARE(w.sideEmblem()->picture(), QStringLiteral(":/emblems/emblem0.svg"));
        QCOMPARE(accessibleText(w.centrePiece(), QAccessible::Name), QStringLiteral(u"ميانه صفحه"));
        QCOMPARE(accessibleText(w.sideEmblem(), QAccessible::Name), QStringLiteral(u"نشان بازي"));

        // Before showSeats only seat 1's corner shows, and no button or badge.
        w.show();
        const bool first = seat == 1;
        QCOMPARE(w.diceFrame(seat)->isVisible(), first);
        QCOMPARE(w.nameFrame(seat)->isVisible(), first);
        QCOMPARE(w.nameLabel(seat)->isVisible(), first);
        for (int j = 1; j <= 4; ++j)
            QCOMPARE(w.piece(seat, j)->isVisible(), first);
        QVERIFY(!w.rollButton(seat)->isVisible());
        QVERIFY(!w.badge(seat)->isVisible());
        QVERIFY(!w.dieFace(seat)->isVisible());
        QVERIFY(!w.marker()->isVisible());
    }

    void seatsInPlay_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("seats");
        QTest::newRow("two") << 2 << QList<int>{1, 3};
        QTest::newRow("three") << 3 << QList<int>{1, 2, 3};
        QTest::newRow("four") << 4 << QList<int>{1, 2, 3, 4};
    }
    void seatsInPlay()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, seats);
        Table table(count);
        HotSeatBoard &w = *table.window;
        for (int s = 1; s <= 4; ++s) {
            const bool in = seats.contains(s);
            QCOMPARE(table.visible(w.diceFrame(s)), in);
            QCOMPARE(table.visible(w.nameFrame(s)), in);
            QCOMPARE(table.visible(w.nameLabel(s)), in);
            QCOMPARE(table.visible(w.badge(s)), in);
            for (int j = 1; j <= 4; ++j)
                QCOMPARE(table.visible(w.piece(s, j)), in);
            if (in)
                QCOMPARE(w.nameLabel(s)->text(), QStringLiteral("p%1").arg(s)); // trimmed
        }
        // Seat 1 opens: its button over its badge, the only one, focused.
        QCOMPARE(table.buttonsShown(), QList<int>{1});
        QCOMPARE(w.focusWidget(), w.rollButton(1));
        const QPoint inButton = w.rollButton(1)->geometry().center();
        QCOMPARE(w.childAt(inButton), w.rollButton(1));
        // Seats outside the game keep their pieces hidden in the picture too.
        const QImage image = w.grab().toImage();
        for (int s = 1; s <= 4; ++s) {
            const double share = pieceColourShare(image, expectedSpot(s, 1, 0), s);
            QVERIFY2(seats.contains(s) ? share > 0.25 : share < 0.05,
                     qPrintable(QStringLiteral("seat %1 yard colour share %2").arg(s).arg(share)));
        }
    }

    // Entering, moving and capturing: the widgets and the drawn picture both
    // put every piece on its spot.
    void piecesFollowMovesAndCaptures()
    {
        Table table(4);
        table.roll(1, 6);
        table.move(1, 1); // square 1
        QCOMPARE(table.misplacedPiece(), QString());
        QCOMPARE(table.window->piece(1, 1)->pos(), QPoint(24, 184));
        table.roll(1, 6);
        table.move(1, 1); // square 7
        table.roll(1, 1);
        table.move(1, 1); // square 8
        table.roll(2, 6);
        table.move(2, 1); // seat 2 enters on 13
        table.roll(2, 1);
        table.move(2, 1); // 14
        QCOMPARE(table.window->piece(2, 1)->pos(), QPoint(248, 56));
        table.roll(3, 1); // nothing can move
        table.roll(4, 1);
        QCOMPARE(int(table.records.game.currentPlayer), 1);
        table.roll(1, 6);
        table.move(1, 1); // 8 + 6 = 14: seat 2's piece goes home
        QCOMPARE(table.misplacedPiece(), QString());
        QCOMPARE(table.window->piece(1, 1)->pos(), QPoint(248, 56));
        QCOMPARE(table.window->piece(2, 1)->pos(), QPoint(376, 24));

        const QImage image = table.window->grab().toImage();
        QVERIFY(pieceColourShare(image, QPoint(248, 56), 1) > 0.25); // red on square 14
        QVERIFY(pieceColourShare(image, QPoint(248, 56), 2) < 0.05);
        QVERIFY(pieceColourShare(image, QPoint(376, 24), 2) > 0.25);  // green back in its yard
        QVERIFY(pieceColourShare(image, QPoint(184, 120), 1) < 0.05); // square 8 left empty
        QVERIFY(pieceColourShare(image, QPoint(24, 24), 1) < 0.05);   // seat 1's first yard spot empty
        QVERIFY(pieceColourShare(image, QPoint(56, 24), 1) > 0.25);   // its second still holds a piece
    }

    void piecesEnterTheHomeColumn()
    {
        Table table(2);
        table.place({{1, 2, 46}, {3, 4, 20}});
        table.roll(1, 4);
        table.move(1, 2); // 46 + 4 passes 48: home slot 2
        QCOMPARE(table.window->piece(1, 2)->pos(), QPoint(88, 216));
        table.roll(3, 6);
        table.move(3, 4); // seat 3 from 20: slot 2 of its column
        QCOMPARE(table.window->piece(3, 4)->pos(), QPoint(344, 216));
        QCOMPARE(table.misplacedPiece(), QString());
        const QImage image = table.window->grab().toImage();
        QVERIFY(pieceColourShare(image, QPoint(88, 216), 1) > 0.25);
        QVERIFY(pieceColourShare(image, QPoint(344, 216), 3) > 0.25);
    }

    // The button shows for the seat on turn only, with the keyboard focus,
    // and Space or Enter on it rolls.
    void onlyTheCurrentSeatsButton()
    {
        Table table(3);
        HotSeatBoard &w = *table.window;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSignalSpy rolls(&w, &BoardWindow::rollClicked);
        const int order[] = {1, 2, 3, 1, 2};
        for (int i = 0; i < 5; ++i) {
            const int s = order[i];
            QCOMPARE(table.buttonsShown(), QList<int>{s});
            QCOMPARE(QApplication::focusWidget(), w.rollButton(s));
            table.dice.push(2); // nothing can leave the yard
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Space);
            QCOMPARE(rolls.count(), i + 1);
            QCOMPARE(rolls.last().at(0).toInt(), s);
            // The die face shows at once and the button is gone.
            QCOMPARE(table.buttonsShown(), QList<int>{});
            QVERIFY(table.visible(w.dieFace(s)));
            QCOMPARE(w.dieFace(s)->picture(), QStringLiteral(":/dice/die2.svg"));
            table.clock.advance(312);
            QCOMPARE(table.buttonsShown(), QList<int>{});
            table.clock.advance(1);
            QVERIFY(!table.visible(w.dieFace(s)));
            QVERIFY(table.visible(w.badge(s)));
        }
    }

    // The badge lies under the die face, the die face under the button;
    // the marker lies above every piece.
    void stacking()
    {
        Table table(4);
        HotSeatBoard &w = *table.window;
        const QPoint besideButton = w.diceFrame(1)->geometry().topLeft() + QPoint(4, 4);
        QCOMPARE(w.childAt(besideButton), w.badge(1)); // seat 1's first turn
        table.board().roll(1, 5);                      // nothing can move: the die shows during the pause
        QCOMPARE(w.childAt(besideButton), w.dieFace(1));
        const QObjectList order = w.children();
        for (int s = 1; s <= 4; ++s) {
            QVERIFY(order.indexOf(w.badge(s)) < order.indexOf(w.dieFace(s)));
            QVERIFY(order.indexOf(w.dieFace(s)) < order.indexOf(w.rollButton(s)));
            for (int j = 1; j <= 4; ++j)
                QVERIFY(order.indexOf(w.piece(s, j)) < order.indexOf(w.marker()));
        }
    }

    // Hovering a piece through the mouse: the marker on the target of a
    // movable piece of the seat on turn, and nowhere otherwise.
    void markerOnHover_data()
    {
        QTest::addColumn<QList<int>>("placements"); // seat, piece, position triples
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("roll"); // 0: no roll yet
        QTest::addColumn<int>("seat");
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QPoint>("target");
        QTest::newRow("yard piece after a six: start square")
            << QList<int>{} << 1 << 6 << 1 << 3 << true << QPoint(24, 184);
        QTest::newRow("track move") << QList<int>{1, 1, 10} << 1 << 5 << 1 << 1 << true << QPoint(248, 88);
        QTest::newRow("into the home column") << QList<int>{1, 2, 46} << 1 << 4 << 1 << 2 << true << QPoint(88, 216);
        QTest::newRow("seat 3 after wrapping") << QList<int>{3, 1, 20} << 3 << 6 << 3 << 1 << true << QPoint(344, 216);
        QTest::newRow("before the roll") << QList<int>{1, 1, 10} << 1 << 0 << 1 << 1 << false << QPoint();
        QTest::newRow("yard piece without a six") << QList<int>{1, 1, 10} << 1 << 3 << 1 << 2 << false << QPoint();
        QTest::newRow("seat not on turn") << QList<int>{1, 1, 10, 2, 1, 20} << 1 << 3 << 2 << 1 << false << QPoint();
        QTest::newRow("blocked by an own piece")
            << QList<int>{1, 1, 10, 1, 2, 13} << 1 << 3 << 1 << 1 << false << QPoint();
    }
    void markerOnHover()
    {
        QFETCH(QList<int>, placements);
        QFETCH(int, current);
        QFETCH(int, roll);
        QFETCH(int, seat);
        QFETCH(int, piece);
        QFETCH(bool, shown);
        QFETCH(QPoint, target);
        Table table(4);
        for (int i = 0; i + 2 < placements.size(); i += 3)
            table.board().setPosition(placements[i], placements[i + 1], placements[i + 2]);
        table.records.game.currentPlayer = Byte(current);
        if (roll)
            table.board().roll(current, roll);
        HotSeatBoard &w = *table.window;
        PieceWidget *hovered = w.piece(seat, piece);
        QTest::mouseMove(&w, hovered->geometry().center());
        QCOMPARE(table.visible(w.marker()), shown);
        if (!shown)
            return;
        QCOMPARE(w.marker()->geometry(), QRect(target, QSize(25, 25)));
        // The marker stays while the pointer moves on over the piece, and
        // goes once the pointer is over the bare board.
        QTest::mouseMove(&w, hovered->geometry().center() + QPoint(1, 1));
        QVERIFY(table.visible(w.marker()));
        QTest::mouseMove(&w, QPoint(520, 420));
        QVERIFY(!table.visible(w.marker()));
    }

    // After a click the marker frames the piece on its new spot and stays
    // there while the pointer rests on the piece.
    void markerStaysOnTheMovedPiece()
    {
        Table table(4);
        HotSeatBoard &w = *table.window;
        table.board().setPosition(1, 1, 10);
        table.board().roll(1, 4);
        const QPoint from = w.piece(1, 1)->geometry().center();
        QTest::mouseMove(&w, from);
        QCOMPARE(w.marker()->pos(), QPoint(248, 56)); // square 14
        clickAt(&w, from);
        QCOMPARE(int(table.board().tables().position[1][1]), 14);
        QCOMPARE(w.piece(1, 1)->pos(), w.marker()->pos());
        // The piece under the marker still takes the pointer.
        QSignalSpy hovers(&w, &BoardWindow::pieceHovered);
        QTest::mouseMove(&w, w.piece(1, 1)->geometry().center());
        QVERIFY(table.visible(w.marker()));
        QCOMPARE(hovers.count(), 1);
        QCOMPARE(hovers.at(0), (QList<QVariant>{1, 1}));
    }

    // A badge picture follows the seat's number of pieces outside its home
    // column; moves that keep the number keep the picture.
    void badgesFollowTheirNumber()
    {
        Table table(2);
        HotSeatBoard &w = *table.window;
        table.place({{1, 1, 45}, {3, 1, 25}});
        table.roll(1, 2);
        table.move(1, 1); // 47: still four outside
        QCOMPARE(w.badge(1)->picture(), QStringLiteral(":/badges/badge4.svg"));
        QVERIFY(table.visible(w.badge(1)));
        // Seat 3 is on turn: its badge is hidden, seat 1's shows.
        QVERIFY(!table.visible(w.badge(3)));
        QVERIFY(table.visible(w.badge(1)));
        table.roll(3, 3);
        table.move(3, 1); // 28
        table.roll(1, 5);
        table.move(1, 1); // 47 + 5: home slot 4
        QCOMPARE(int(table.records.seats[1].badge), 3);
        QCOMPARE(w.badge(1)->picture(), QStringLiteral(":/badges/badge3.svg"));
        QCOMPARE(w.badge(3)->picture(), QStringLiteral(":/badges/badge4.svg"));
        // A capture changes no badge.
        table.place({{3, 2, 36}, {1, 2, 40}});
        table.roll(3, 4);
        table.move(3, 2); // 40: seat 1's second piece goes back
        QCOMPARE(int(table.board().tables().position[1][2]), 0);
        QCOMPARE(w.badge(1)->picture(), QStringLiteral(":/badges/badge3.svg"));
        QCOMPARE(w.badge(3)->picture(), QStringLiteral(":/badges/badge4.svg"));
    }

    // The first finisher's piece and emblem, the finishing badges, and the
    // end message once, after the last seat has finished.
    void finishingAndTheEndMessage()
    {
        Table table(2);
        HotSeatBoard &w = *table.window;
        table.place({{1, 1, 50}, {1, 2, 51}, {1, 3, 52}, {1, 4, 48}, {3, 1, 50}, {3, 2, 51}, {3, 3, 52}, {3, 4, 23}});
        table.board().roll(1, 1);
        table.board().movePiece(1, 4);
        QCOMPARE(w.centrePiece()->picture(), QStringLiteral(":/pieces/piece1.svg"));
        QCOMPARE(w.sideEmblem()->picture(), QStringLiteral(":/emblems/emblem1.svg"));
        // Heard as well as seen.
        QCOMPARE(accessibleText(w.centrePiece(), QAccessible::Name), QStringLiteral(u"ميانه صفحه: مهره قرمز"));
        QCOMPARE(accessibleText(w.sideEmblem(), QAccessible::Name), QStringLiteral(u"نشان قرمز"));
        QCOMPARE(w.badge(1)->picture(), QStringLiteral(":/badges/badge6.svg"));
        QVERIFY(table.visible(w.badge(1)));
        QVERIFY(!table.visible(w.dieFace(1)));
        QCOMPARE(table.buttonsShown(), QList<int>{});
        table.clock.advance(1877);
        QCOMPARE(table.buttonsShown(), QList<int>{});
        table.clock.advance(1);
        QCOMPARE(table.buttonsShown(), QList<int>{3});
        // The last seat plays alone: its turn comes back to it after a pause.
        table.roll(3, 1);
        table.move(3, 4); // 23 + 1: its last square
        QCOMPARE(table.buttonsShown(), QList<int>{3});
        QCOMPARE(table.services.messages.size(), size_t(0));
        table.board().roll(3, 1);
        table.board().movePiece(3, 4); // home slot 1: the last seat finishes
        QCOMPARE(w.badge(3)->picture(), QStringLiteral(":/badges/badge5.svg"));
        QCOMPARE(w.centrePiece()->picture(), QStringLiteral(":/pieces/piece1.svg"));
        table.clock.advance(817);
        QCOMPARE(table.services.messages.size(), size_t(0));
        table.clock.advance(1);
        QCOMPARE(table.services.messages.size(), size_t(1));
        QCOMPARE(table.services.messages[0].text, QStringLiteral("!!! پايان بازي تاورين"));
        QCOMPARE(table.services.messages[0].icon, WindowServices::Icon::Information);
        QCOMPARE(table.services.messages[0].title, QString());
        table.clock.runUntilIdle();
        table.services.dismiss();
        QCOMPARE(table.services.messages.size(), size_t(1));
        QCOMPARE(table.buttonsShown(), QList<int>{});
    }

    // Closing: with endsProgramOnClose the program ends; without it the game
    // records are reset and the board's own clean-up runs.
    void closing_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("after startGame") << true;
        QTest::newRow("abandoned before startGame") << false;
    }
    void closing()
    {
        QFETCH(bool, started);
        struct CountingBoard : BoardWindow {
            using BoardWindow::BoardWindow;
            int cleanUps = 0;
            void unloadWithoutEnding() override { ++cleanUps; }
        };
        Records records;
        records.game.playerCount = 2;
        records.game.currentPlayer = 1;
        records.seats[1].inGame = records.seats[3].inGame = true;
        records.seats[1].name.store(QStringLiteral("a"));
        records.seats[1].badge = records.seats[3].badge = 4;
        records.appTitle = QStringLiteral("kept");
        const Records before = records;
        VirtualScheduler clock;
        RecordingWindowServices services;
        setWindowServices(&services);
        {
            CountingBoard board(records, clock, BoardRole{});
            board.showSeats();
            board.setEndsProgramOnClose(started);
            board.show();
            QVERIFY(board.close());
            QCOMPARE(services.endRequests, started ? 1 : 0);
            QCOMPARE(board.cleanUps, started ? 0 : 1);
        }
        setWindowServices(nullptr);
        if (started) {
            QCOMPARE(records, before);
        } else {
            Records reset;
            reset.appTitle = QStringLiteral("kept");
            QCOMPARE(records.game, reset.game);
            QCOMPARE(records.seats, reset.seats);
            QCOMPARE(records.appTitle, QStringLiteral("kept"));
        }
    }

    // The window reports the player's input and leaves the decision to its
    // owner: a click on a movable piece moves nothing by itself.
    void inputLeavesAsSignals()
    {
        Records records;
        records.game.playerCount = 4;
        for (int s = 1; s <= 4; ++s) {
            records.seats[s].inGame = true;
            records.seats[s].badge = 4;
        }
        VirtualScheduler clock;
        BoardWindow w(records, clock, BoardRole{});
        w.showSeats();
        w.board().startGame();
        w.show();
        resetPointer(&w);
        QSignalSpy rolls(&w, &BoardWindow::rollClicked);
        QSignalSpy clicks(&w, &BoardWindow::pieceClicked);
        QSignalSpy hovers(&w, &BoardWindow::pieceHovered);
        QTest::mouseClick(w.rollButton(1), Qt::LeftButton);
        QCOMPARE(rolls.count(), 1);
        QCOMPARE(rolls.at(0).at(0).toInt(), 1);
        QVERIFY(w.rollButton(1)->isVisible()); // no roll happened

        w.board().roll(1, 6);
        const QPoint at = w.piece(3, 2)->geometry().center();
        QTest::mouseMove(&w, at);
        clickAt(&w, at);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0), (QList<QVariant>{3, 2}));
        QVERIFY(hovers.count() >= 1);
        QCOMPARE(hovers.last(), (QList<QVariant>{3, 2}));
        clickAt(&w, w.piece(1, 4)->geometry().center());
        QCOMPARE(clicks.last(), (QList<QVariant>{1, 4}));
        QCOMPARE(int(w.board().tables().position[1][4]), 0);
        QVERIFY(!w.marker()->isVisible());
        // A press on one piece released over the bare board is no click.
        PieceWidget *third = w.piece(1, 3);
        QTest::mousePress(third, Qt::LeftButton, {}, QPoint(12, 12));
        QTest::mouseRelease(third, Qt::LeftButton, {}, QPoint(40, 12));
        // Nor is a right-button click.
        clickAt(&w, third->geometry().center(), Qt::RightButton);
        QCOMPARE(clicks.count(), 2);
    }

    // The side panel's emblem of a network board stays until a finisher's
    // emblem replaces it, and the state labels sit beside the name frames.
    void networkBoardExtras()
    {
        Records records;
        VirtualScheduler clock;
        BoardWindow w(records, clock, BoardRole{BoardKind::Guest, 3});
        w.setBaseEmblem(3);
        QCOMPARE(w.sideEmblem()->picture(), QStringLiteral(":/emblems/emblem3.svg"));
        QLabel *state = w.addStateLabel(4);
        QVERIFY(state);
        QCOMPARE(w.addStateLabel(4), state);
        QCOMPARE(w.stateLabel(4), state);
        QVERIFY(!w.stateLabel(2));
        QCOMPARE(state->geometry(), QRect(24, 296, 141, 14));
        QCOMPARE(state->text(), QStringLiteral("غيرفعال"));
        QCOMPARE(state->palette().color(QPalette::WindowText), QColor(64, 64, 64));
        QVERIFY(state->isHidden());
        const QObjectList order = w.children();
        QVERIFY(order.indexOf(state) < order.indexOf(w.piece(4, 1)));
    }

    // The keyboard's pick: after the roll the focus walks the movable
    // pieces only, wearing a ring and showing each one's target; keys do
    // nothing before the roll, and a roll button keeps the focus under the
    // arrow keys.
    void keyboardFocusWalksTheMovablePieces()
    {
        Table table(4);
        HotSeatBoard &w = *table.window;
        QVERIFY(activate(&w));
        table.place({{1, 1, 10}, {1, 2, 14}});
        QSignalSpy hovers(&w, &BoardWindow::pieceHovered);
        press(&w, Qt::Key_Right);
        press(&w, Qt::Key_2);
        QCOMPARE(QApplication::focusWidget(), w.rollButton(1)); // nothing to pick before the roll
        QCOMPARE(hovers.count(), 0);
        QCOMPARE(w.keyboardSeat(), 0);

        // Tab walks on to the side panel's toggles; Enter still rolls.
        press(&w, Qt::Key_Tab);
        QVERIFY(qobject_cast<PanelToggle *>(QApplication::focusWidget()));
        table.dice.push(4); // 10 + 4 is taken by piece 2: piece 2 only (the yard needs a six)
        press(&w, Qt::Key_Return);
        QCOMPARE(table.dice.remaining(), size_t(0));
        QCOMPARE(w.keyboardSeat(), 1);
        QCOMPARE(QApplication::focusWidget(), &w); // the button went; the window holds the keys
        const QImage unfocused = w.grab(w.piece(1, 2)->geometry()).toImage();
        press(&w, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.piece(1, 2));
        QCOMPARE(hovers.count(), 1);
        QCOMPARE(hovers.last(), (QList<QVariant>{1, 2}));
        QVERIFY(table.visible(w.marker()));
        QCOMPARE(w.marker()->pos(), expectedSpot(1, 2, 18));
        QVERIFY(w.grab(w.piece(1, 2)->geometry()).toImage() != unfocused); // the ring shows
        press(&w, Qt::Key_Tab);                                            // the only movable piece: the focus stays
        QCOMPARE(QApplication::focusWidget(), w.piece(1, 2));
        press(&w, Qt::Key_Return);
        QCOMPARE(int(table.board().tables().position[1][2]), 18);
        QVERIFY(QApplication::focusWidget() != w.piece(1, 2)); // the pick is over
        QCOMPARE(w.keyboardSeat(), 0);
    }

    // A digit picks the piece of that number by what the key types, Persian
    // digits included; a piece that may not move is not picked.
    void digitsPickByWhatTheyType_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("to");
        QTest::newRow("1") << QStringLiteral("1") << 1 << 1;
        QTest::newRow("Persian 3") << QStringLiteral(u"۳") << 3 << 19;
        QTest::newRow("Arabic-Indic 4") << QStringLiteral(u"٤") << 4 << 1;
        QTest::newRow("2, blocked by piece 3") << QStringLiteral("2") << 2 << 7;
    }
    void digitsPickByWhatTheyType()
    {
        QFETCH(QString, typed);
        QFETCH(int, piece);
        QFETCH(int, to);
        Table table(4);
        HotSeatBoard &w = *table.window;
        QVERIFY(activate(&w));
        table.place({{1, 2, 7}, {1, 3, 13}});
        table.board().roll(1, 6);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(QApplication::focusWidget(), &key);
        QCOMPARE(int(table.board().tables().position[1][piece]), to);
    }

    // What a screen reader hears of the controls: the roll buttons, the
    // pieces and where they stand, the die and its value, the badges, the
    // state labels and the side panel's toggles.
    void screenReaderNames()
    {
        Table table(4);
        HotSeatBoard &w = *table.window;
        QCOMPARE(accessibleText(w.rollButton(1), QAccessible::Name), QStringLiteral(u"تاس قرمز"));
        QVERIFY(accessibleText(w.rollButton(1), QAccessible::Description).contains(u"Enter"));
        QCOMPARE(accessibleRole(w.rollButton(1)), QAccessible::Button);
        QCOMPARE(accessibleText(w.piece(2, 3), QAccessible::Name), QStringLiteral(u"مهره ۳ سبز"));
        QCOMPARE(accessibleRole(w.piece(2, 3)), QAccessible::Button);
        QCOMPARE(accessibleText(w.piece(2, 3), QAccessible::Description), QStringLiteral(u"در لانه"));
        QCOMPARE(accessibleText(w.badge(3), QAccessible::Name), QStringLiteral(u"۴ قدم"));

        table.roll(1, 6);
        QCOMPARE(accessibleText(w.dieFace(1), QAccessible::Name), QStringLiteral(u"تاس: ۶"));
        QCOMPARE(accessibleText(w.dieFace(1), QAccessible::Description), QStringLiteral(u"تاس بازيكن قرمز"));
        QCOMPARE(accessibleRole(w.dieFace(1)), QAccessible::Graphic);
        table.move(1, 4);
        QCOMPARE(accessibleText(w.piece(1, 4), QAccessible::Description), QStringLiteral(u"روي خانه ۱"));
        table.place({{1, 4, 50}});
        QCOMPARE(accessibleText(w.piece(1, 4), QAccessible::Description), QStringLiteral(u"در ستون خانه، جاي ۲"));

        // A screen reader's press on a piece is a click.
        QSignalSpy clicks(&w, &BoardWindow::pieceClicked);
        QAccessibleInterface *piece = QAccessible::queryAccessibleInterface(w.piece(3, 2));
        QVERIFY(piece->actionInterface());
        piece->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0), (QList<QVariant>{3, 2}));

        QCOMPARE(accessibleText(w.soundToggle(), QAccessible::Name), QStringLiteral(u"صدا"));
        QCOMPARE(accessibleText(w.motionToggle(), QAccessible::Name), QStringLiteral(u"حركت مهره\u200cها"));
        QVERIFY(QAccessible::queryAccessibleInterface(w.soundToggle())->state().checkable);

        Records records;
        VirtualScheduler clock;
        BoardWindow guest(records, clock, BoardRole{BoardKind::Guest, 2});
        guest.addStateLabel(2);
        QCOMPARE(accessibleText(guest.stateLabel(2), QAccessible::Name), QStringLiteral(u"ارتباط سبز: غيرفعال"));
        QCOMPARE(accessibleText(guest.stateLabel(2), QAccessible::Description),
                 QStringLiteral(u"وضعيت ارتباط بازيكن سبز"));
    }

    // The status line tells screen readers of each roll, move, capture,
    // finish and new turn, as a notification whose name is the news being read; news that
    // comes while one is read waits its turn, so every one is heard, once,
    // in order.
    void announcements()
    {
        Table table(2);
        HotSeatBoard &w = *table.window;
        AnnouncementLine *line = w.announcements();
        QCOMPARE(accessibleRole(line), QAccessible::Notification);
        QStringList heard;
        connect(line, &AnnouncementLine::spoken, line, [&heard, line](const QString &text) {
            heard << text;
            QCOMPARE(accessibleText(line, QAccessible::Name), text);
        });

        table.roll(1, 3);
        table.place({{1, 1, 20}, {1, 2, 30}, {3, 1, 24}});
        table.roll(3, 6);
        table.move(3, 2);
        table.roll(3, 5);
        table.move(3, 2); // 25 + 5 = 30: seat 1's second piece goes home
        table.place({{1, 1, 50}, {1, 2, 51}, {1, 3, 52}, {1, 4, 48}});
        table.roll(1, 1);
        table.move(1, 4);
        table.place({{3, 1, 24}, {3, 2, 50}, {3, 3, 51}, {3, 4, 52}});
        table.roll(3, 1);
        table.move(3, 1);
        table.clock.advance(60'000);
        const QStringList expected{
            QStringLiteral(u"p1 تاس انداخت: ۳. هيچ مهره\u200cاي حركت نمي\u200cكند."),
            QStringLiteral(u"نوبت آبي: p3."),
            QStringLiteral(u"p3 تاس انداخت: ۶. مهره\u200cهاي قابل حركت: ۲، ۳، ۴."),
            QStringLiteral(u"p3: مهره ۲ آبي وارد مسير شد."),
            QStringLiteral(u"p3 تاس انداخت: ۵. مهره\u200cهاي قابل حركت: ۲."),
            QStringLiteral(u"p3: مهره ۲ آبي به خانه ۳۰ رفت و مهره ۲ قرمز را به لانه برگرداند."),
            QStringLiteral(u"نوبت قرمز: p1."),
            QStringLiteral(u"p1 تاس انداخت: ۱. مهره\u200cهاي قابل حركت: ۴."),
            QStringLiteral(u"p1: مهره ۴ قرمز به جاي ۱ ستون خانه رسيد. "
                           u"p1 همه\u200cي مهره\u200cها را به خانه رساند و فاتح شد."),
            QStringLiteral(u"نوبت آبي: p3."),
            QStringLiteral(u"p3 تاس انداخت: ۱. مهره\u200cهاي قابل حركت: ۱."),
            QStringLiteral(u"p3: مهره ۱ آبي به جاي ۱ ستون خانه رسيد. "
                           u"p3 همه\u200cي مهره\u200cها را به خانه رساند و برنده شد."),
        };
        QCOMPARE(heard, expected);
        QCOMPARE(line->waiting(), std::size_t(0));
    }

    // The queue of the status line: the first news goes out at once, each
    // next one only once the one before has had its reading time, none is
    // lost or said twice, and a flood is joined rather than dropped.
    void announcementQueue()
    {
        VirtualScheduler clock;
        AnnouncementLine line(clock);
        QStringList heard;
        QList<qint64> at;
        connect(&line, &AnnouncementLine::spoken, &line, [&](const QString &text) {
            heard << text;
            at << clock.now();
        });
        line.announce(QStringLiteral("one"));
        line.announce(QString());
        line.announce(QStringLiteral("two, a longer piece of news"));
        line.announce(QStringLiteral("three"));
        QCOMPARE(heard, QStringList{QStringLiteral("one")});
        QCOMPARE(line.text(), QStringLiteral("one"));
        clock.advance(AnnouncementLine::readingTimeMs(QStringLiteral("one")) - 1);
        QCOMPARE(heard.size(), 1);
        clock.advance(1);
        QCOMPARE(heard.size(), 2);
        clock.advance(60'000);
        QCOMPARE(heard, (QStringList{QStringLiteral("one"), QStringLiteral("two, a longer piece of news"),
                                     QStringLiteral("three")}));
        QCOMPARE(at[2] - at[1], AnnouncementLine::readingTimeMs(QStringLiteral("two, a longer piece of news")));
        QVERIFY(AnnouncementLine::readingTimeMs(heard[1]) > AnnouncementLine::readingTimeMs(heard[0]));
        // Idle again: the next news goes out at once.
        line.announce(QStringLiteral("four"));
        QCOMPARE(heard.last(), QStringLiteral("four"));

        // The same news twice is heard twice.
        clock.advance(60'000);
        heard.clear();
        line.announce(QStringLiteral("same"));
        line.announce(QStringLiteral("same"));
        clock.advance(60'000);
        QCOMPARE(heard, (QStringList{QStringLiteral("same"), QStringLiteral("same")}));

        // A flood: every word arrives, in order.
        heard.clear();
        QStringList words;
        for (int i = 0; i < int(AnnouncementLine::MaxWaiting) + 6; ++i)
            words << QStringLiteral("w%1").arg(i);
        for (const QString &word : words)
            line.announce(word);
        QVERIFY(line.waiting() <= AnnouncementLine::MaxWaiting);
        clock.advance(600'000);
        QCOMPARE(heard.join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
    }

    // The sounds the board asks for: a roll, a move, a capture, a finish
    // and the end of the game; none once the sound toggle is off, which is
    // remembered in the preferences.
    void soundsFollowThePlay()
    {
        RecordingSoundService sounds;
        setSoundService(&sounds);
        Preferences prefs;
        setPreferences(&prefs);
        {
            Table table(2);
            HotSeatBoard &w = *table.window;
            QVERIFY(w.soundToggle()->isChecked());
            table.place({{1, 1, 10}, {3, 1, 13}});
            table.roll(1, 3);
            table.move(1, 1); // 13: a capture
            table.roll(3, 6);
            table.move(3, 1); // out of the yard
            table.roll(3, 1);
            table.move(3, 1); // 26
            QCOMPARE(sounds.played, (std::vector<Sound>{Sound::Roll, Sound::Capture, Sound::Roll, Sound::Move,
                                                        Sound::Roll, Sound::Move}));
            sounds.played.clear();
            table.place({{1, 1, 50}, {1, 2, 51}, {1, 3, 52}, {1, 4, 48}, {3, 2, 50}, {3, 3, 51}, {3, 4, 52}});
            table.place({{3, 1, 23}});
            table.roll(1, 1);
            table.move(1, 4); // seat 1 finishes first
            QCOMPARE(sounds.played, (std::vector<Sound>{Sound::Roll, Sound::Finish}));
            sounds.played.clear();
            QTest::mouseClick(w.soundToggle(), Qt::LeftButton);
            QVERIFY(prefs.muted());
            QVERIFY(!w.soundToggle()->isChecked());
            table.roll(3, 1);
            table.move(3, 1); // 24, the last square
            QVERIFY(sounds.played.empty());
            QTest::mouseClick(w.soundToggle(), Qt::LeftButton);
            QVERIFY(!prefs.muted());
            table.roll(3, 1);
            table.move(3, 1); // home slot 1: the last seat finishes and the game ends
            QCOMPARE(sounds.played, (std::vector<Sound>{Sound::Roll, Sound::Finish, Sound::End}));
            QCOMPARE(table.services.messages.size(), size_t(1));
        }
        setPreferences(nullptr);
        setSoundService(nullptr);
    }

    // While the die shows, nothing of what lies under its area shows: on
    // seat 1's first roll the badge under it is covered whole.
    void dieCoversWhatLiesUnderIt()
    {
        Table table(4);
        HotSeatBoard &w = *table.window;
        const QRect area = board_layout::diceArea(1);
        QVERIFY(table.visible(w.badge(1)));
        // The badge's words do show in the area while the button stands over it.
        const QImage withBadge = w.grab(area).toImage();
        w.badge(1)->hide();
        QVERIFY(w.grab(area).toImage() != withBadge);
        w.badge(1)->show();

        table.board().roll(1, 5); // nothing can move: the die shows during the pause
        QVERIFY(table.visible(w.dieFace(1)) && table.visible(w.badge(1)));
        const QImage dieOverBadge = w.grab(area).toImage();
        w.badge(1)->hide();
        QCOMPARE(w.grab(area).toImage(), dieOverBadge);
    }

    // The white die stands out of the pale board: a dark edge all round its
    // white face, and the board's plain colour beside it.
    void dieEdgeStandsOut()
    {
        Table table(4);
        HotSeatBoard &w = *table.window;
        table.board().roll(1, 1);
        const QRect area = board_layout::diceArea(1);
        const QImage image = w.grab(area).toImage();
        const QImage board = boardPicture(BoardKind::HotSeat).toImage().copy(area);
        const int ground = board.pixelColor(40, 28).lightness();
        // The face is white: the middle of each side between the pips.
        QVERIFY(image.pixelColor(40, 10).lightness() >= 245);
        QVERIFY(image.pixelColor(22, 27).lightness() >= 245);
        // A band across each edge of the 49 x 49 face at (16, 3) holds a
        // dark line, and just beside the die the board shows as it is.
        const QRect edges[] = {{12, 20, 8, 8}, {61, 20, 8, 8}, {36, 0, 8, 7}, {36, 48, 8, 7}};
        for (const QRect &edge : edges) {
            const int dark = darkest(image, edge);
            QVERIFY2(ground - dark >= 150, qPrintable(QStringLiteral("edge at (%1, %2): %3 against the board's %4")
                                                          .arg(edge.x())
                                                          .arg(edge.y())
                                                          .arg(dark)
                                                          .arg(ground)));
        }
        for (const QPoint beside : {QPoint(6, 28), QPoint(75, 10), QPoint(4, 4), QPoint(76, 52)})
            QCOMPARE(image.pixelColor(beside), board.pixelColor(beside));
    }
};

QTEST_MAIN(TestBoardWindow)
#include "test_board_window.moc"
