// Where the board window draws the spots of the board: every track square,
// home slot and yard spot on its own grid cell and pixel, in the order the
// pieces walk them.
#include "board_layout.h"

#include <QTest>

#include <set>

using namespace tavrin;
using namespace tavrin::board_layout;

class TestBoardLayout : public QObject {
    Q_OBJECT
private slots:
    void spots_data()
    {
        QTest::addColumn<int>("seat");
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("square 1") << 1 << 1 << 1 << 24 << 184;
        QTest::newRow("square 6") << 2 << 1 << 6 << 184 << 184;
        QTest::newRow("square 11") << 1 << 1 << 11 << 184 << 24;
        QTest::newRow("square 12") << 1 << 1 << 12 << 216 << 24;
        QTest::newRow("square 24") << 1 << 1 << 24 << 408 << 216;
        QTest::newRow("square 30") << 1 << 1 << 30 << 248 << 248;
        QTest::newRow("square 37") << 1 << 1 << 37 << 184 << 408;
        QTest::newRow("square 47") << 3 << 2 << 47 << 24 << 248;
        QTest::newRow("square 48") << 1 << 1 << 48 << 24 << 216;
        QTest::newRow("seat 1 home 1") << 1 << 3 << 49 << 56 << 216;
        QTest::newRow("seat 2 home 4") << 2 << 3 << 52 << 216 << 152;
        QTest::newRow("seat 3 home 1") << 3 << 1 << 49 << 376 << 216;
        QTest::newRow("seat 4 home 2") << 4 << 1 << 50 << 216 << 344;
        QTest::newRow("seat 1 yard 4") << 1 << 4 << 0 << 56 << 56;
        QTest::newRow("seat 2 yard 2") << 2 << 2 << 0 << 408 << 24;
        QTest::newRow("seat 2 yard 3") << 2 << 3 << 0 << 376 << 56;
        QTest::newRow("seat 3 yard 3") << 3 << 3 << 0 << 376 << 408;
        QTest::newRow("seat 4 yard 3") << 4 << 3 << 0 << 24 << 408;
    }
    void spots()
    {
        QFETCH(int, seat);
        QFETCH(int, piece);
        QFETCH(int, pos);
        QFETCH(int, left);
        QFETCH(int, top);
        QCOMPARE(spotRect(placeOf(seat, piece, pos)), QRect(left, top, 25, 25));
    }

    void everySpotIsItsOwn()
    {
        std::set<std::pair<int, int>> seen;
        int count = 0;
        auto see = [&](const Place &p) {
            const QRect r = spotRect(p);
            seen.insert({r.left(), r.top()});
            ++count;
        };
        for (int q = 1; q <= TrackLength; ++q)
            see({Place::Track, 0, q});
        for (int s = 1; s <= SeatCount; ++s)
            for (int k = 1; k <= 4; ++k) {
                see({Place::Home, s, k});
                see({Place::Yard, s, k});
            }
        see({Place::Home, 1, 5}); // a target past the last slot: the centre, never a spot
        QCOMPARE(int(seen.size()), count);
        QCOMPARE(centrePiece(), QRect(216, 216, 25, 25));
    }

    // A piece steps from each square to the next, 48 on to 1 included, and
    // each step goes to a neighbouring cell: a run of the circuit typed in
    // the wrong direction, or a square out of place, breaks the chain.
    void trackSquaresAreNeighbours()
    {
        for (int q = 1; q <= TrackLength; ++q) {
            const Cell a = grid().track[q];
            const Cell b = grid().track[q % TrackLength + 1];
            const int distance = std::abs(a.column - b.column) + std::abs(a.row - b.row);
            QVERIFY2(distance == 1, qPrintable(QStringLiteral("squares %1 and %2").arg(q).arg(q % TrackLength + 1)));
        }
    }

    // Each home column starts next to its seat's last square and runs
    // towards the centre.
    void homeColumnsRunFromTheLastSquareToTheCentre()
    {
        for (int s = 1; s <= SeatCount; ++s) {
            const Cell last = grid().track[lastSquare(s)];
            const Cell first = grid().home[s][1];
            QCOMPARE(std::abs(last.column - first.column) + std::abs(last.row - first.row), 1);
            for (int k = 1; k < 4; ++k) {
                const Cell a = grid().home[s][k];
                const Cell b = grid().home[s][k + 1];
                QCOMPARE(std::abs(a.column - b.column) + std::abs(a.row - b.row), 1);
            }
            const Cell end = grid().home[s][4];
            QCOMPARE(std::abs(end.column - 6) + std::abs(end.row - 6), 2);
        }
    }
};

QTEST_APPLESS_MAIN(TestBoardLayout)
#include "test_board_layout.moc"
