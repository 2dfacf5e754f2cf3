// The fast copy of the rules against the Board engine: the same landing
// places for every position and roll, and the same games, step by step,
// over many seeded games of two, three and four seats.
#include "board.h"
#include "fast_game.h"
#include "local_game.h"
#include "scheduler.h"

#include <QTest>

#include <bit>

using namespace tavrin;

namespace {

// What the two must agree on after every step.
QString difference(const FastGame &fast, const Records &records, const Board &board)
{
    const GameRecord &g = records.game;
    for (int s = 1; s <= SeatCount; ++s) {
        for (int j = 1; j <= PieceCount; ++j)
            if (fast.position(s, j) != board.tables().position[s][j])
                return QStringLiteral("piece %1 of seat %2: %3 against %4")
                    .arg(j)
                    .arg(s)
                    .arg(fast.position(s, j))
                    .arg(board.tables().position[s][j]);
        if (fast.finished(s) != records.seats[s].finished || fast.inGame(s) != records.seats[s].inGame)
            return QStringLiteral("seat %1 in play or finished differs").arg(s);
    }
    if (fast.winner() != g.winner || fast.finishedCount() != g.finishedCount)
        return QStringLiteral("winner or finished count differs");
    if (fast.over() != board.over())
        return QStringLiteral("over differs");
    if (!board.over() && fast.toMove() != g.currentPlayer)
        return QStringLiteral("seat to move: %1 against %2").arg(fast.toMove()).arg(g.currentPlayer);
    if (!(FastGame::fromBoard(records, board.tables()) == fast))
        return QStringLiteral("the copy read from the board differs");
    return {};
}

} // namespace

class TestFastGame : public QObject {
    Q_OBJECT
private slots:
    // The table behind reach() against the geometry for every seat,
    // position and roll.
    void landingPlaces()
    {
        for (int s = 1; s <= SeatCount; ++s)
            for (int p = 0; p <= TrackLength + HomeSlots; ++p)
                for (int d = 1; d <= 6; ++d) {
                    const Place t = targetOf(s, p, d);
                    const bool none = (p == 0 && d < 6) || (t.kind == Place::Home && t.number > HomeSlots);
                    QCOMPARE(FastGame::reach(s, p, d), none ? 0 : positionOf(t));
                }
        QCOMPARE(FastGame::steps(3, 25), 1);
        QCOMPARE(FastGame::steps(3, 24), 48);
        QCOMPARE(FastGame::steps(2, 1), 37);
        QCOMPARE(FastGame::steps(4, 51), 51);
    }

    // Whole games played on both with the same dice and the same picks
    // (chosen at random among the movable pieces, which must agree too).
    void sameGamesAsTheBoard_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("games");
        QTest::newRow("two seats") << 2 << 1000;
        QTest::newRow("three seats") << 3 << 1000;
        QTest::newRow("four seats") << 4 << 1000;
    }
    void sameGamesAsTheBoard()
    {
        QFETCH(int, count);
        QFETCH(int, games);
        long steps = 0, captures = 0;
        for (int game = 0; game < games; ++game) {
            Records records;
            VirtualScheduler clock;
            Board board(records, clock);
            fillLocalGame(records, count, QStringLiteral("p%1"));
            board.showSeats();
            board.startGame();
            FastGame fast = FastGame::newGame(count);
            QCOMPARE(difference(fast, records, board), QString());
            FastDice dice(std::uint64_t(count) * 100000 + std::uint64_t(game));

            while (!board.over()) {
                const int seat = records.game.currentPlayer;
                QVERIFY(records.game.waitingForRoll);
                const int d = dice.draw();
                const unsigned mask = fast.movable(d);
                board.roll(seat, d);
                for (int j = 1; j <= PieceCount; ++j)
                    QCOMPARE(board.tables().movable[seat][j], holds(mask, j));
                int piece = 0;
                if (mask != 0) {
                    int n = dice.below(std::popcount(mask));
                    for (int j = 1; j <= PieceCount && piece == 0; ++j)
                        if (holds(mask, j) && n-- == 0)
                            piece = j;
                    const int to = fast.target(piece, d);
                    captures += to <= TrackLength && fast.occupant(to) != 0;
                    board.movePiece(seat, piece);
                }
                fast.play(d, piece);
                QVERIFY(clock.runUntilIdle());
                ++steps;
                const QString fault = difference(fast, records, board);
                if (!fault.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("game %1, step %2: %3").arg(game).arg(steps).arg(fault)));
            }
            QVERIFY(fast.over());
        }
        QVERIFY(captures > games); // the games did meet each other
    }
};

QTEST_MAIN(TestFastGame)
#include "test_fast_game.moc"
