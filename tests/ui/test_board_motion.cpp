// Moving pieces: what the board window reads out of each engine report (the
// roll, the move and its path, captures, a finish), and the glide that
// follows on the virtual clock. The glide is for the eye only: a whole game
// with it gives the same records at the same moments as without it, and
// every piece ends exactly on its spot.
#include "board_changes.h"
#include "board_layout.h"
#include "board_window.h"
#include "dice.h"
#include "hotseat_board.h"
#include "local_game.h"
#include "preferences.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;

namespace {

QPoint spotOf(const Place &place)
{
    return board_layout::spotRect(place).topLeft();
}

// A hot-seat board for `count` players, shown, with the glide on or off.
struct Table {
    Records records;
    VirtualScheduler clock;
    RandomDice dice{20240611};
    RecordingWindowServices services;
    Preferences prefs;
    std::unique_ptr<HotSeatBoard> window;

    Table(int count, bool animated)
    {
        setWindowServices(&services);
        setPreferences(&prefs);
        prefs.setAnimation(animated);
        fillLocalGame(records, count, QStringLiteral("p%1"));
        window = std::make_unique<HotSeatBoard>(records, clock, dice);
        window->showSeats();
        window->startGame();
        window->show();
    }
    ~Table()
    {
        window.reset();
        setPreferences(nullptr);
        setWindowServices(nullptr);
    }
    Board &board() { return window->board(); }
    QPoint spotOfPiece(int seat, int piece) const { return spotOf(window->board().tables().placeOfPiece(seat, piece)); }
    // The pieces whose widget is not on the spot of their place.
    QStringList offTheirSpots() const
    {
        QStringList off;
        for (int s = 1; s <= 4; ++s)
            for (int j = 1; j <= 4; ++j)
                if (window->piece(s, j)->pos() != spotOfPiece(s, j))
                    off << QStringLiteral("%1.%2").arg(s).arg(j);
        return off;
    }
};

// The state of a game at one moment: everything the engine holds.
struct Moment {
    std::int64_t time;
    Records records;
    BoardTables tables;
    BoardPictures pictures;
    bool operator==(const Moment &) const = default;
};

} // namespace

class TestBoardMotion : public QObject {
    Q_OBJECT
private slots:
    // The path of one move: every spot it passes, by the rules' steps.
    void pathOfMove_data()
    {
        QTest::addColumn<int>("seat");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("passes"); // position codes
        QTest::newRow("out of the yard") << 2 << 0 << 13 << QList<int>{13};
        QTest::newRow("along the track") << 1 << 10 << 14 << QList<int>{11, 12, 13, 14};
        QTest::newRow("round the corner of the numbers") << 3 << 46 << 2 << QList<int>{47, 48, 1, 2};
        QTest::newRow("into the home column") << 2 << 10 << 50 << QList<int>{11, 12, 49, 50};
        QTest::newRow("on in the home column") << 4 << 49 << 52 << QList<int>{50, 51, 52};
        QTest::newRow("six steps") << 1 << 20 << 26 << QList<int>{21, 22, 23, 24, 25, 26};
        QTest::newRow("seven steps: no move") << 1 << 20 << 27 << QList<int>{};
        QTest::newRow("backwards: no move") << 1 << 20 << 18 << QList<int>{};
        QTest::newRow("out of the yard elsewhere") << 1 << 0 << 5 << QList<int>{};
        QTest::newRow("past the home column") << 1 << 46 << 4 << QList<int>{};
    }
    void pathOfMove()
    {
        QFETCH(int, seat);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, passes);
        QList<int> got;
        for (const Place &p : tavrin::pathOfMove(seat, from, to))
            got << positionOf(p);
        QCOMPARE(got, passes);
    }

    // What the window reads out of two states of the board.
    void changesBetween()
    {
        BoardGlance before;
        before.position[1] = {0, 10, 0, 0, 0};
        before.position[2] = {0, 13, 0, 0, 0};
        BoardGlance after = before;
        after.die[1] = 3;
        BoardChanges c = tavrin::changesBetween(before, after);
        QCOMPARE(c.rollSeat, 1);
        QCOMPARE(c.rollValue, 3);
        QCOMPARE(c.move.seat, 0);

        before = after;
        after.position[1][1] = 13; // seat 1 lands on seat 2's piece, its die showing
        after.position[2][1] = 0;
        c = tavrin::changesBetween(before, after);
        QCOMPARE(c.rollSeat, 0);
        QCOMPARE(c.move.seat, 1);
        QCOMPARE(c.move.piece, 1);
        QCOMPARE(c.move.from, 10);
        QCOMPARE(c.move.to, 13);
        QCOMPARE(c.captured.size(), size_t(1));
        QCOMPARE(c.captured[0].seat, 2);
        QCOMPARE(c.captured[0].from, 13);
        QVERIFY(c.placed.empty());
        QCOMPARE(c.finishedSeat, 0);

        // A piece put elsewhere by hand is no move, even one step on while
        // its seat's die is not showing.
        before = after;
        after.position[3][2] = 40;
        after.position[2][2] = 13;
        c = tavrin::changesBetween(before, after);
        QCOMPARE(c.move.seat, 0);
        QCOMPARE(c.placed.size(), size_t(2));

        // The fourth piece home: the seat finishes, first unless another had.
        before.position[4] = {0, 49, 50, 51, 36};
        before.die[4] = 4;
        after = before;
        after.position[4][4] = 52;
        c = tavrin::changesBetween(before, after);
        QCOMPARE(c.finishedSeat, 4);
        QVERIFY(c.firstToFinish);
        before.position[2] = {0, 49, 50, 51, 52};
        after.position[2] = before.position[2];
        c = tavrin::changesBetween(before, after);
        QCOMPARE(c.finishedSeat, 4);
        QVERIFY(!c.firstToFinish);
    }

    // A move glides spot by spot at GlideStepMs a spot; what it captured
    // waits until the mover lands, then travels back to its yard; the
    // engine's state is final at once.
    void aMoveGlidesAndACaptureTravelsHome()
    {
        Table table(4, true);
        HotSeatBoard &w = *table.window;
        table.board().setPosition(1, 1, 10);
        table.board().setPosition(2, 1, 13);
        QCOMPARE(table.offTheirSpots(), QStringList{}); // placing by hand does not glide
        table.board().roll(1, 3);
        table.board().movePiece(1, 1);
        QCOMPARE(int(table.board().tables().position[1][1]), 13);
        QCOMPARE(int(table.board().tables().position[2][1]), 0);
        QVERIFY(w.gliding());
        const QPoint square10 = spotOf({Place::Track, 0, 10}), square13 = spotOf({Place::Track, 0, 13});
        const QPoint yard = spotOf({Place::Yard, 2, 1});
        QCOMPARE(w.piece(1, 1)->pos(), square10);
        table.clock.advance(100); // on its way: three spots take 3 x GlideStepMs
        QVERIFY(w.piece(1, 1)->pos() != square10 && w.piece(1, 1)->pos() != square13);
        QCOMPARE(w.piece(2, 1)->pos(), square13); // still where it is hit
        table.clock.advance(3 * BoardWindow::GlideStepMs + PieceMotion::FrameMs - 100);
        QCOMPARE(w.piece(1, 1)->pos(), square13);
        QVERIFY(w.piece(2, 1)->pos() != yard);
        table.clock.advance(BoardWindow::CaptureGlideMs / 2);
        QVERIFY(w.piece(2, 1)->pos() != square13 && w.piece(2, 1)->pos() != yard); // on its way home
        table.clock.advance(BoardWindow::CaptureGlideMs / 2 + PieceMotion::FrameMs);
        QCOMPARE(table.offTheirSpots(), QStringList{});
        QVERIFY(!w.gliding());
    }

    // No glide in a minimised window, and none once the player turns it
    // off: a glide under way ends on the spot at once.
    void noGlideMinimisedOrTurnedOff()
    {
        Table table(2, true);
        HotSeatBoard &w = *table.window;
        table.board().roll(1, 6);
        table.board().movePiece(1, 2);
        QVERIFY(w.gliding());
        QTest::mouseClick(w.motionToggle(), Qt::LeftButton);
        QVERIFY(!table.prefs.animation());
        QVERIFY(!w.gliding());
        QCOMPARE(table.offTheirSpots(), QStringList{});
        table.clock.runUntilIdle();

        QTest::mouseClick(w.motionToggle(), Qt::LeftButton);
        QVERIFY(table.prefs.animation());
        w.showMinimized();
        table.board().roll(1, 4);
        table.board().movePiece(1, 2);
        QVERIFY(!w.gliding());
        QCOMPARE(table.offTheirSpots(), QStringList{});
        table.clock.runUntilIdle();

        w.showNormal();
        table.board().roll(3, 6);
        table.board().movePiece(3, 1);
        QVERIFY(w.gliding());
        w.showMinimized(); // minimising ends the glide
        QVERIFY(!w.gliding());
        QCOMPARE(table.offTheirSpots(), QStringList{});
    }

    // A whole game of four with random dice, once still and once gliding:
    // after every roll and every pick, and at every moment the board takes
    // input again, both games hold the same records, tables and pictures at
    // the same time on the clock. The gliding game's pieces are seen on
    // their way and all end on their spots.
    void glidingChangesNothingOfThePlay()
    {
        std::vector<Moment> moments[2];
        int moves = 0, seenGliding = 0;
        for (int run = 0; run < 2; ++run) {
            const bool animated = run == 1;
            Table table(4, animated);
            HotSeatBoard &w = *table.window;
            Board &board = table.board();
            auto note = [&] {
                moments[run].push_back({table.clock.now(), table.records, board.tables(), board.pictures()});
            };
            // The clock runs on, one millisecond at a time, until the board
            // takes input again (a roll button shows) or the game is over.
            auto waitForTurn = [&] {
                while (!(board.acceptsInput()
                         && (board.over() || w.rollButton(table.records.game.currentPlayer)->isVisible()))) {
                    table.clock.advance(1);
                    if (table.clock.now() > 24LL * 3600 * 1000)
                        return false;
                }
                return true;
            };
            int rolls = 0;
            while (!board.over()) {
                QVERIFY(waitForTurn());
                if (board.over())
                    break;
                note();
                QVERIFY2(++rolls < 5000, "the game does not end");
                const int s = table.records.game.currentPlayer;
                QTest::mouseClick(w.rollButton(s), Qt::LeftButton);
                note();
                if (table.records.game.waitingForRoll)
                    continue; // nothing could move
                // The movable piece furthest on.
                int best = 0;
                for (int j = 1; j <= 4; ++j)
                    if (board.tables().movable[s][j]
                        && (best == 0 || board.tables().position[s][j] > board.tables().position[s][best]))
                        best = j;
                const QPoint from = w.piece(s, best)->pos();
                QTest::mouseClick(w.piece(s, best), Qt::LeftButton);
                note();
                if (animated) {
                    // Right after the pick the piece still stands where it was.
                    QCOMPARE(w.piece(s, best)->pos(), from);
                    ++moves;
                    seenGliding += w.gliding();
                } else {
                    QCOMPARE(table.offTheirSpots(), QStringList{});
                }
            }
            QVERIFY(table.clock.runUntilIdle());
            note();
            QCOMPARE(table.offTheirSpots(), QStringList{});
            QVERIFY(!w.gliding());
            QCOMPARE(int(table.records.game.finishedCount), 4);
            QCOMPARE(table.services.messages.size(), size_t(1));
        }
        QVERIFY(moves > 50);
        QCOMPARE(seenGliding, moves);
        QCOMPARE(moments[1].size(), moments[0].size());
        for (std::size_t i = 0; i < moments[0].size(); ++i)
            QVERIFY2(
                moments[0][i] == moments[1][i],
                qPrintable(
                    QStringLiteral("moment %1 of %2, at %3 ms").arg(i).arg(moments[0].size()).arg(moments[0][i].time)));
    }
};

QTEST_MAIN(TestBoardMotion)
#include "test_board_motion.moc"
