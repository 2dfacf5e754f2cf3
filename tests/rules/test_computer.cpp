// Computer players: what each level picks in positions whose choices are
// known, and whole games played by computers on the virtual clock, where
// every roll and pick that reaches the board must be one a person at that
// seat could have made at that moment.
#include "action_referee.h"
#include "board.h"
#include "computer_player.h"
#include "dice.h"
#include "fast_game.h"
#include "local_game.h"
#include "scheduler.h"
#include "strategy.h"

#include <QTest>

using namespace tavrin;

Q_DECLARE_METATYPE(tavrin::Policy)

namespace {

// Counts the end messages.
struct Ends : BoardObserver {
    int gameOvers = 0;
    void gameOver() override { ++gameOvers; }
};

} // namespace

class TestComputer : public QObject {
    Q_OBJECT
private slots:
    void policyNames()
    {
        for (const Policy p : {Policy::Random, Policy::Greedy, Policy::Easy, Policy::Normal, Policy::Hard})
            QCOMPARE(policyNamed(policyName(p)), std::optional<Policy>(p));
        QCOMPARE(policyNamed("best"), std::optional<Policy>());
    }

    // Seat 1 of a game of four is to move with `roll`, the pieces placed as
    // given (triples: seat, piece, position). Every policy picks a movable
    // piece; where one move is plainly the best, normal and hard take it.
    void picks_data()
    {
        QTest::addColumn<QList<int>>("setup");
        QTest::addColumn<int>("roll");
        QTest::addColumn<int>("best"); // 0: no move stands out

        QTest::newRow("a capture to take: seat 3's piece 38 steps along")
            << QList<int>{1, 1, 10, 1, 2, 30, 3, 1, 14} << 4 << 1;
        QTest::newRow("the one piece that may move") << QList<int>{1, 1, 20, 1, 2, 22} << 2 << 2;
        QTest::newRow("a six with every piece in the yard") << QList<int>{} << 6 << 0;
        QTest::newRow("home by exact count, out of reach of a piece two behind")
            << QList<int>{1, 1, 46, 1, 2, 3, 4, 1, 44} << 4 << 1;
        QTest::newRow("a six: capture on the start square rather than run")
            << QList<int>{1, 1, 20, 2, 1, 1, 2, 2, 40} << 6 << 2;
    }
    void picks()
    {
        QFETCH(QList<int>, setup);
        QFETCH(int, roll);
        QFETCH(int, best);
        Records records;
        VirtualScheduler clock;
        Board board(records, clock);
        fillLocalGame(records, 4, QStringLiteral("p%1"));
        board.showSeats();
        board.startGame();
        for (qsizetype i = 0; i + 2 < setup.size(); i += 3)
            board.setPosition(setup[i], setup[i + 1], setup[i + 2]);
        const FastGame game = FastGame::fromBoard(records, board.tables());
        const unsigned movable = game.movable(roll);
        QVERIFY(movable != 0);

        for (const Policy policy : {Policy::Random, Policy::Greedy, Policy::Easy, Policy::Normal, Policy::Hard}) {
            for (std::uint64_t seed = 1; seed <= 3; ++seed) {
                const int piece = makeStrategy(policy, seed)->choose(game, roll);
                QVERIFY2(piece >= 1 && piece <= 4 && holds(movable, piece), policyName(policy).data());
                if (best != 0 && (policy == Policy::Normal || policy == Policy::Hard))
                    QVERIFY2(piece == best, policyName(policy).data());
            }
        }
        // The board agrees about what may move.
        board.roll(1, roll);
        for (int j = 1; j <= 4; ++j)
            QCOMPARE(board.tables().movable[1][j], holds(movable, j));
    }

    // Computers at every seat play whole games on a board. Every action
    // that reaches the board is checked as it arrives: the board takes
    // input, the seat is on turn and does what it has to do (a roll only
    // when its button shows, a pick only of a movable piece after the roll),
    // and the computer waited its moment since its previous action.
    void wholeGamesOfComputers_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("levels"); // Strength per seat in play
        QTest::newRow("four, easy and normal") << 4 << QList<int>{0, 1, 0, 1};
        QTest::newRow("two, hard against normal") << 2 << QList<int>{2, 1};
        QTest::newRow("three, all easy") << 3 << QList<int>{0, 0, 0};
    }
    void wholeGamesOfComputers()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, levels);
        Records records;
        VirtualScheduler clock;
        Board board(records, clock);
        Ends ends;
        board.setObserver(&ends);
        RandomDice dice(std::uint64_t(count) * 7);
        HotSeatInput input(board, dice);
        fillLocalGame(records, count, QStringLiteral("c%1"));

        std::set<int> seats;
        for (int k = 1; k <= count; ++k)
            seats.insert(seatOfPlayer(count, k));
        ActionReferee referee(board, clock, seats);

        std::vector<std::unique_ptr<ComputerPlayer>> computers;
        for (int k = 1; k <= count; ++k)
            computers.push_back(std::make_unique<ComputerPlayer>(input, clock, seatOfPlayer(count, k),
                                                                 Strength(levels[k - 1]), std::uint64_t(k)));
        board.showSeats();
        board.startGame();
        QVERIFY(clock.runUntilIdle());

        QVERIFY(board.over());
        QCOMPARE(ends.gameOvers, 1);
        QCOMPARE(int(records.game.finishedCount), count);
        QVERIFY(referee.actions > 100);
        QCOMPARE(referee.faults.mid(0, 3), QStringList());
        // Nothing happens once the game is over.
        QVERIFY(clock.idle());
    }

    // A computer whose seat is not on turn does nothing, whatever the board
    // reports; and one that leaves its seat mid-wait does not act.
    void waitsForItsTurnAndLeavesCleanly()
    {
        Records records;
        VirtualScheduler clock;
        Board board(records, clock);
        ScriptedDice dice({3, 6});
        HotSeatInput input(board, dice);
        fillLocalGame(records, 2, QStringLiteral("c%1"));
        board.showSeats();
        board.startGame();
        auto computer = std::make_unique<ComputerPlayer>(input, clock, 3, Strength::Normal, 1);

        // Seat 1 (a person) is to roll: the computer at seat 3 waits.
        clock.advance(10 * ComputerPlayer::ThinkingMs);
        QCOMPARE(dice.remaining(), std::size_t(2));
        QCOMPARE(computer->due(), ComputerPlayer::Due::Nothing);
        input.roll(1); // a 3, nothing out: the turn passes after a pause
        QCOMPARE(computer->due(), ComputerPlayer::Due::Nothing);
        clock.advance(TurnPauseUnit);
        QCOMPARE(computer->due(), ComputerPlayer::Due::Roll);
        clock.advance(ComputerPlayer::ThinkingMs - 1);
        QCOMPARE(dice.remaining(), std::size_t(1));
        clock.advance(1);
        QCOMPARE(dice.remaining(), std::size_t(0)); // it rolled its six
        QCOMPARE(board.pictures().seats[3].die, 6);
        QCOMPARE(computer->due(), ComputerPlayer::Due::Pick);

        // Gone before its pick: nothing more happens.
        computer.reset();
        QVERIFY(clock.runUntilIdle());
        QCOMPARE(board.tables().position[3][1], 0);
        QVERIFY(!records.game.waitingForRoll);
    }
};

QTEST_MAIN(TestComputer)
#include "test_computer.moc"
