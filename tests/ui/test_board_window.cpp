// The board window: what it shows for each seat, where it draws the pieces,
// the roll buttons and their focus, the target marker, badges, the end
// message, and what closing it does.
#include "board_window.h"
#include "dice.h"
#include "frm_kolvash.h"
#include "geometry.h"
#include "local_game.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QApplication>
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
    const BoardLayout &l = boardLayout();
    const Cell c = pos == 0 ? l.yard[seat][piece] : pos <= 48 ? l.track[pos] : l.home[seat][pos - 48];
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
    std::unique_ptr<frmKolvash> window;

    explicit Table(int count, bool start = true)
    {
        setWindowServices(&services);
        records.AppTitle = QStringLiteral("Tavrin test");
        fillLocalGame(records, count, QStringLiteral("  p%1 "));
        window = std::make_unique<frmKolvash>(records, clock, dice);
        window->SetPlayer();
        if (start)
            window->StartGame();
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
        board().Roll(seat, value);
        clock.runUntilIdle();
    }
    void move(int seat, int piece)
    {
        board().MovePiece(seat, piece);
        clock.runUntilIdle();
    }
    bool visible(const QWidget *w) const { return w->isVisibleTo(window.get()); }
    // The seats whose roll button is on show.
    QList<int> buttonsShown() const
    {
        QList<int> seats;
        for (int s = 1; s <= 4; ++s)
            if (visible(window->cmdDice(s)))
                seats << s;
        return seats;
    }
    // Every piece widget stands where its position code puts it.
    QString misplacedPiece() const
    {
        const BoardTables &t = window->board().tables();
        for (int s = 1; s <= 4; ++s)
            for (int j = 1; j <= 4; ++j) {
                const QRect g = window->imgP(s, j)->geometry();
                const QPoint want = expectedSpot(s, j, t.PiecePos[j][s]);
                if (g != QRect(want, QSize(25, 25)))
                    return QStringLiteral("piece %1 of seat %2 at (%3, %4), expected (%5, %6)")
                        .arg(j).arg(s).arg(g.x()).arg(g.y()).arg(want.x()).arg(want.y());
            }
        return {};
    }
};

} // namespace

class TestBoardWindow : public QObject {
    Q_OBJECT
private slots:
    void windowProperties()
    {
        Table table(4);
        frmKolvash &w = *table.window;
        QCOMPARE(w.size(), QSize(617, 457));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tavrin test"));
        QVERIFY(w.isWindow());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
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
        QTest::newRow("seat 1") << 1 << QPoint(88, 24) << QPoint(24, 88) << QPoint(40, 96) << QPoint(104, 40) << false << QStringLiteral("محمد");
        QTest::newRow("seat 2") << 2 << QPoint(288, 24) << QPoint(288, 88) << QPoint(296, 96) << QPoint(304, 40) << true << QStringLiteral("علي");
        QTest::newRow("seat 3") << 3 << QPoint(288, 376) << QPoint(288, 336) << QPoint(296, 344) << QPoint(304, 392) << true << QStringLiteral("حسن");
        QTest::newRow("seat 4") << 4 << QPoint(88, 376) << QPoint(24, 336) << QPoint(40, 344) << QPoint(104, 392) << false << QStringLiteral("حسين");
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
        BoardWindow w(records, clock, BoardRole{}, BoardPictureKind::Local);
        QCOMPARE(w.diceFrame(seat)->geometry(), QRect(diceArea, QSize(81, 57)));
        QCOMPARE(w.imgDice(seat)->geometry(), QRect(diceArea, QSize(81, 57)));
        QCOMPARE(w.imgSerat(seat)->geometry(), QRect(diceArea, QSize(81, 57)));
        QCOMPARE(w.nameFrame(seat)->geometry(), QRect(nameFrame, QSize(145, 33)));
        QCOMPARE(w.lblPlayer(seat)->geometry(), QRect(nameLabel, QSize(121, 17)));
        QCOMPARE(w.cmdDice(seat)->geometry(), QRect(button, QSize(49, 25)));
        QCOMPARE(w.cmdDice(seat)->text(), QStringLiteral("تاس"));
        QVERIFY(w.cmdDice(seat)->font().bold());
        QVERIFY(w.lblPlayer(seat)->font().bold());
        QCOMPARE(bool(w.lblPlayer(seat)->alignment() & Qt::AlignRight), alignedRight);
        QVERIFY(w.lblPlayer(seat)->alignment() & Qt::AlignAbsolute);
        QCOMPARE(w.lblPlayer(seat)->text(), placeholder);
        for (int j = 1; j <= 4; ++j)
            QCOMPARE(w.imgP(seat, j)->geometry(), QRect(expectedSpot(seat, j, 0), QSize(25, 25)));
        // The badge starts with picture 4; the centre and the side panel
        // with their neutral pictures.
        QCOMPARE(w.imgSerat(seat)->picture(), QStringLiteral(":/badges/badge4.svg"));
        QCOMPARE(w.fateh()->geometry(), QRect(216, 216, 25, 25));
        QCOMPARE(w.fateh()->picture(), QStringLiteral(":/pieces/piece0.svg"));
        QCOMPARE(w.bazikon()->geometry(), QRect(464, 152, 137, 137));
        QCOMPARE(w.bazikon()->picture(), QStringLiteral(":/emblems/emblem0.svg"));

        // Before SetPlayer only seat 1's corner shows, and no button or badge.
        w.show();
        const bool first = seat == 1;
        QCOMPARE(w.diceFrame(seat)->isVisible(), first);
        QCOMPARE(w.nameFrame(seat)->isVisible(), first);
        QCOMPARE(w.lblPlayer(seat)->isVisible(), first);
        for (int j = 1; j <= 4; ++j)
            QCOMPARE(w.imgP(seat, j)->isVisible(), first);
        QVERIFY(!w.cmdDice(seat)->isVisible());
        QVERIFY(!w.imgSerat(seat)->isVisible());
        QVERIFY(!w.imgDice(seat)->isVisible());
        QVERIFY(!w.shpPlace0()->isVisible());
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
        frmKolvash &w = *table.window;
        for (int s = 1; s <= 4; ++s) {
            const bool in = seats.contains(s);
            QCOMPARE(table.visible(w.diceFrame(s)), in);
            QCOMPARE(table.visible(w.nameFrame(s)), in);
            QCOMPARE(table.visible(w.lblPlayer(s)), in);
            QCOMPARE(table.visible(w.imgSerat(s)), in);
            for (int j = 1; j <= 4; ++j)
                QCOMPARE(table.visible(w.imgP(s, j)), in);
            if (in)
                QCOMPARE(w.lblPlayer(s)->text(), QStringLiteral("p%1").arg(s)); // trimmed
        }
        // Seat 1 opens: its button over its badge, the only one, focused.
        QCOMPARE(table.buttonsShown(), QList<int>{1});
        QCOMPARE(w.focusWidget(), w.cmdDice(1));
        const QPoint inButton = w.cmdDice(1)->geometry().center();
        QCOMPARE(w.childAt(inButton), w.cmdDice(1));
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
        QCOMPARE(table.window->imgP(1, 1)->pos(), QPoint(24, 184));
        table.roll(1, 6);
        table.move(1, 1); // square 7
        table.roll(1, 1);
        table.move(1, 1); // square 8
        table.roll(2, 6);
        table.move(2, 1); // seat 2 enters on 13
        table.roll(2, 1);
        table.move(2, 1); // 14
        QCOMPARE(table.window->imgP(2, 1)->pos(), QPoint(248, 56));
        table.roll(3, 1); // nothing can move
        table.roll(4, 1);
        QCOMPARE(int(table.records.GameState.CurrentPlayer), 1);
        table.roll(1, 6);
        table.move(1, 1); // 8 + 6 = 14: seat 2's piece goes home
        QCOMPARE(table.misplacedPiece(), QString());
        QCOMPARE(table.window->imgP(1, 1)->pos(), QPoint(248, 56));
        QCOMPARE(table.window->imgP(2, 1)->pos(), QPoint(376, 24));

        const QImage image = table.window->grab().toImage();
        QVERIFY(pieceColourShare(image, QPoint(248, 56), 1) > 0.25);  // red on square 14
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
        QCOMPARE(table.window->imgP(1, 2)->pos(), QPoint(88, 216));
        table.roll(3, 6);
        table.move(3, 4); // seat 3 from 20: slot 2 of its column
        QCOMPARE(table.window->imgP(3, 4)->pos(), QPoint(344, 216));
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
        frmKolvash &w = *table.window;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSignalSpy rolls(&w, &BoardWindow::rollClicked);
        const int order[] = {1, 2, 3, 1, 2};
        for (int i = 0; i < 5; ++i) {
            const int s = order[i];
            QCOMPARE(table.buttonsShown(), QList<int>{s});
            QCOMPARE(QApplication::focusWidget(), w.cmdDice(s));
            table.dice.push(2); // nothing can leave the yard
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Space);
            QCOMPARE(rolls.count(), i + 1);
            QCOMPARE(rolls.last().at(0).toInt(), s);
            // The die face shows at once and the button is gone.
            QCOMPARE(table.buttonsShown(), QList<int>{});
            QVERIFY(table.visible(w.imgDice(s)));
            QCOMPARE(w.imgDice(s)->picture(), QStringLiteral(":/dice/die2.svg"));
            table.clock.advance(312);
            QCOMPARE(table.buttonsShown(), QList<int>{});
            table.clock.advance(1);
            QVERIFY(!table.visible(w.imgDice(s)));
            QVERIFY(table.visible(w.imgSerat(s)));
        }
    }

    // The badge lies under the die face, the die face under the button;
    // the marker lies above every piece.
    void stacking()
    {
        Table table(4);
        frmKolvash &w = *table.window;
        const QPoint besideButton = w.diceFrame(1)->geometry().topLeft() + QPoint(4, 4);
        QCOMPARE(w.childAt(besideButton), w.imgSerat(1)); // seat 1's first turn
        table.board().Roll(1, 5); // nothing can move: the die shows during the pause
        QCOMPARE(w.childAt(besideButton), w.imgDice(1));
        const QObjectList order = w.children();
        for (int s = 1; s <= 4; ++s) {
            QVERIFY(order.indexOf(w.imgSerat(s)) < order.indexOf(w.imgDice(s)));
            QVERIFY(order.indexOf(w.imgDice(s)) < order.indexOf(w.cmdDice(s)));
            for (int j = 1; j <= 4; ++j)
                QVERIFY(order.indexOf(w.imgP(s, j)) < order.indexOf(w.shpPlace0()));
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
        QTest::newRow("yard piece after a six: start square") << QList<int>{} << 1 << 6 << 1 << 3 << true << QPoint(24, 184);
        QTest::newRow("track move") << QList<int>{1, 1, 10} << 1 << 5 << 1 << 1 << true << QPoint(248, 88);
        QTest::newRow("into the home column") << QList<int>{1, 2, 46} << 1 << 4 << 1 << 2 << true << QPoint(88, 216);
        QTest::newRow("seat 3 after wrapping") << QList<int>{3, 1, 20} << 3 << 6 << 3 << 1 << true << QPoint(344, 216);
        QTest::newRow("before the roll") << QList<int>{1, 1, 10} << 1 << 0 << 1 << 1 << false << QPoint();
        QTest::newRow("yard piece without a six") << QList<int>{1, 1, 10} << 1 << 3 << 1 << 2 << false << QPoint();
        QTest::newRow("seat not on turn") << QList<int>{1, 1, 10, 2, 1, 20} << 1 << 3 << 2 << 1 << false << QPoint();
        QTest::newRow("blocked by an own piece") << QList<int>{1, 1, 10, 1, 2, 13} << 1 << 3 << 1 << 1 << false << QPoint();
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
        table.records.GameState.CurrentPlayer = Byte(current);
        if (roll)
            table.board().Roll(current, roll);
        frmKolvash &w = *table.window;
        PieceWidget *hovered = w.imgP(seat, piece);
        QTest::mouseMove(&w, hovered->geometry().center());
        QCOMPARE(table.visible(w.shpPlace0()), shown);
        if (!shown)
            return;
        QCOMPARE(w.shpPlace0()->geometry(), QRect(target, QSize(25, 25)));
        // The marker stays while the pointer moves on over the piece, and
        // goes once the pointer is over the bare board.
        QTest::mouseMove(&w, hovered->geometry().center() + QPoint(1, 1));
        QVERIFY(table.visible(w.shpPlace0()));
        QTest::mouseMove(&w, QPoint(520, 420));
        QVERIFY(!table.visible(w.shpPlace0()));
    }

    // After a click the marker frames the piece on its new spot and stays
    // there while the pointer rests on the piece.
    void markerStaysOnTheMovedPiece()
    {
        Table table(4);
        frmKolvash &w = *table.window;
        table.board().setPosition(1, 1, 10);
        table.board().Roll(1, 4);
        const QPoint from = w.imgP(1, 1)->geometry().center();
        QTest::mouseMove(&w, from);
        QCOMPARE(w.shpPlace0()->pos(), QPoint(248, 56)); // square 14
        clickAt(&w, from);
        QCOMPARE(int(table.board().tables().PiecePos[1][1]), 14);
        QCOMPARE(w.imgP(1, 1)->pos(), w.shpPlace0()->pos());
        // The piece under the marker still takes the pointer.
        QSignalSpy hovers(&w, &BoardWindow::pieceHovered);
        QTest::mouseMove(&w, w.imgP(1, 1)->geometry().center());
        QVERIFY(table.visible(w.shpPlace0()));
        QCOMPARE(hovers.count(), 1);
        QCOMPARE(hovers.at(0), (QList<QVariant>{1, 1}));
    }

    // A badge picture follows the seat's number of pieces outside its home
    // column; moves that keep the number keep the picture.
    void badgesFollowTheirNumber()
    {
        Table table(2);
        frmKolvash &w = *table.window;
        table.place({{1, 1, 45}, {3, 1, 25}});
        table.roll(1, 2);
        table.move(1, 1); // 47: still four outside
        QCOMPARE(w.imgSerat(1)->picture(), QStringLiteral(":/badges/badge4.svg"));
        QVERIFY(table.visible(w.imgSerat(1)));
        // Seat 3 is on turn: its badge is hidden, seat 1's shows.
        QVERIFY(!table.visible(w.imgSerat(3)));
        QVERIFY(table.visible(w.imgSerat(1)));
        table.roll(3, 3);
        table.move(3, 1); // 28
        table.roll(1, 5);
        table.move(1, 1); // 47 + 5: home slot 4
        QCOMPARE(int(table.records.Players[1].Badge), 3);
        QCOMPARE(w.imgSerat(1)->picture(), QStringLiteral(":/badges/badge3.svg"));
        QCOMPARE(w.imgSerat(3)->picture(), QStringLiteral(":/badges/badge4.svg"));
        // A capture changes no badge.
        table.place({{3, 2, 36}, {1, 2, 40}});
        table.roll(3, 4);
        table.move(3, 2); // 40: seat 1's second piece goes back
        QCOMPARE(int(table.board().tables().PiecePos[2][1]), 0);
        QCOMPARE(w.imgSerat(1)->picture(), QStringLiteral(":/badges/badge3.svg"));
        QCOMPARE(w.imgSerat(3)->picture(), QStringLiteral(":/badges/badge4.svg"));
    }

    // The first finisher's piece and emblem, the finishing badges, and the
    // end message once, after the last seat has finished.
    void finishingAndTheEndMessage()
    {
        Table table(2);
        frmKolvash &w = *table.window;
        table.place({{1, 1, 50}, {1, 2, 51}, {1, 3, 52}, {1, 4, 48},
                     {3, 1, 50}, {3, 2, 51}, {3, 3, 52}, {3, 4, 23}});
        table.board().Roll(1, 1);
        table.board().MovePiece(1, 4);
        QCOMPARE(w.fateh()->picture(), QStringLiteral(":/pieces/piece1.svg"));
        QCOMPARE(w.bazikon()->picture(), QStringLiteral(":/emblems/emblem1.svg"));
        QCOMPARE(w.imgSerat(1)->picture(), QStringLiteral(":/badges/badge6.svg"));
        QVERIFY(table.visible(w.imgSerat(1)));
        QVERIFY(!table.visible(w.imgDice(1)));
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
        table.board().Roll(3, 1);
        table.board().MovePiece(3, 4); // home slot 1: the last seat finishes
        QCOMPARE(w.imgSerat(3)->picture(), QStringLiteral(":/badges/badge5.svg"));
        QCOMPARE(w.fateh()->picture(), QStringLiteral(":/pieces/piece1.svg"));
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

    // Closing: with EndOnUnload the program ends; without it the game
    // records are reset and the board's own clean-up runs.
    void closing_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("after StartGame") << true;
        QTest::newRow("abandoned before StartGame") << false;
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
        records.GameState.PlayerCount = 2;
        records.GameState.CurrentPlayer = 1;
        records.Players[1].InGame = records.Players[3].InGame = true;
        records.Players[1].Name.store(QStringLiteral("a"));
        records.Players[1].Badge = records.Players[3].Badge = 4;
        records.AppTitle = QStringLiteral("kept");
        const Records before = records;
        VirtualScheduler clock;
        RecordingWindowServices services;
        setWindowServices(&services);
        {
            CountingBoard board(records, clock, BoardRole{}, BoardPictureKind::Local);
            board.SetPlayer();
            board.EndOnUnload = started;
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
            reset.AppTitle = QStringLiteral("kept");
            QCOMPARE(records.GameState, reset.GameState);
            QCOMPARE(records.Players, reset.Players);
            QCOMPARE(records.AppTitle, QStringLiteral("kept"));
        }
    }

    // The window reports the player's input and leaves the decision to its
    // owner: a click on a movable piece moves nothing by itself.
    void inputLeavesAsSignals()
    {
        Records records;
        records.GameState.PlayerCount = 4;
        for (int s = 1; s <= 4; ++s) {
            records.Players[s].InGame = true;
            records.Players[s].Badge = 4;
        }
        VirtualScheduler clock;
        BoardWindow w(records, clock, BoardRole{}, BoardPictureKind::Local);
        w.SetPlayer();
        w.board().StartGame();
        w.show();
        resetPointer(&w);
        QSignalSpy rolls(&w, &BoardWindow::rollClicked);
        QSignalSpy clicks(&w, &BoardWindow::pieceClicked);
        QSignalSpy hovers(&w, &BoardWindow::pieceHovered);
        QTest::mouseClick(w.cmdDice(1), Qt::LeftButton);
        QCOMPARE(rolls.count(), 1);
        QCOMPARE(rolls.at(0).at(0).toInt(), 1);
        QVERIFY(w.cmdDice(1)->isVisible()); // no roll happened

        w.board().Roll(1, 6);
        const QPoint at = w.imgP(3, 2)->geometry().center();
        QTest::mouseMove(&w, at);
        clickAt(&w, at);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0), (QList<QVariant>{3, 2}));
        QVERIFY(hovers.count() >= 1);
        QCOMPARE(hovers.last(), (QList<QVariant>{3, 2}));
        clickAt(&w, w.imgP(1, 4)->geometry().center());
        QCOMPARE(clicks.last(), (QList<QVariant>{1, 4}));
        QCOMPARE(int(w.board().tables().PiecePos[4][1]), 0);
        QVERIFY(!w.shpPlace0()->isVisible());
        // A press on one piece released over the bare board is no click.
        PieceWidget *third = w.imgP(1, 3);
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
        BoardWindow w(records, clock, BoardRole{BoardKind::Guest, 3}, BoardPictureKind::Guest);
        w.setBaseEmblem(3);
        QCOMPARE(w.bazikon()->picture(), QStringLiteral(":/emblems/emblem3.svg"));
        QLabel *state = w.addStateLabel(4);
        QVERIFY(state);
        QCOMPARE(w.addStateLabel(4), state);
        QCOMPARE(w.lblState(4), state);
        QVERIFY(!w.lblState(2));
        QCOMPARE(state->geometry(), QRect(24, 296, 141, 14));
        QCOMPARE(state->text(), QStringLiteral("غيرفعال"));
        QCOMPARE(state->palette().color(QPalette::WindowText), QColor(64, 64, 64));
        QVERIFY(state->isHidden());
        const QObjectList order = w.children();
        QVERIFY(order.indexOf(state) < order.indexOf(w.imgP(4, 1)));
    }
};

QTEST_MAIN(TestBoardWindow)
#include "test_board_window.moc"
