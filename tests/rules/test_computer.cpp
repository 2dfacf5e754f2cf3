// Computer players: what each level picks in positions whose choices are
// known, and whole games played by computers on the virtual clock, where
// every roll and pick that reaches the board must be one a person at that
// seat could have made at that moment.
#include "action_referee.h"
#include "board.h"
#include "computer_player.h"
#include "dice.h"
#include "fast_game.h"
#include "learned_eval.h"
#include "local_game.h"
#include "move_ranking.h"
#include "sampled_play_outs.h"
#include "scheduler.h"
#include "strategy.h"
#include "td_training.h"

#include <QTest>

using namespace tavrin;

Q_DECLARE_METATYPE(tavrin::Policy)

namespace {

constexpr std::array AllPolicies{Policy::Random, Policy::Greedy,   Policy::Easy,  Policy::Normal,
                                 Policy::Hard,   Policy::NormalV1, Policy::HardV1};

// The game of `count` seats, seat 1 to move, with the pieces placed as
// given (triples: seat, piece, position), as a board sets it up.
FastGame gameOf(int count, const QList<int> &setup)
{
    Records records;
    VirtualScheduler clock;
    Board board(records, clock);
    fillLocalGame(records, count, QStringLiteral("p%1"));
    board.showSeats();
    board.startGame();
    for (qsizetype i = 0; i + 2 < setup.size(); i += 3)
        board.setPosition(setup[i], setup[i + 1], setup[i + 2]);
    return FastGame::fromBoard(records, board.tables());
}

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
        for (const Policy p : AllPolicies)
            QCOMPARE(policyNamed(policyName(p)), std::optional<Policy>(p));
        QCOMPARE(policyNamed("best"), std::optional<Policy>());
        QCOMPARE(policyName(Policy::NormalV1), "normal-v1");
        QCOMPARE(policyName(Policy::HardV1), "hard-v1");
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

        for (const Policy policy : AllPolicies) {
            for (std::uint64_t seed = 1; seed <= 3; ++seed) {
                const int piece = makeStrategy(policy, seed)->choose(game, roll);
                QVERIFY2(piece >= 1 && piece <= 4 && holds(movable, piece), policyName(policy).data());
                if (best != 0 && policy != Policy::Random && policy != Policy::Easy && policy != Policy::Greedy)
                    QVERIFY2(piece == best, policyName(policy).data());
            }
        }
        // The board agrees about what may move.
        board.roll(1, roll);
        for (int j = 1; j <= 4; ++j)
            QCOMPARE(board.tables().movable[1][j], holds(movable, j));
    }

    // The learned weights as shipped, at every number of seats: positions
    // with a plainly right move (seat 1 to move, seat 3 in play at every
    // count) that every level that weighs positions takes, while easy takes
    // some movable piece.
    void knownDecisions_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("setup");
        QTest::addColumn<int>("roll");
        QTest::addColumn<int>("best");
        struct Case {
            const char *name;
            QList<int> setup;
            int roll, best;
        };
        const Case cases[] = {
            {"capture seat 3's piece 38 steps along rather than run", {1, 1, 10, 1, 2, 30, 3, 1, 14}, 4, 1},
            {"capture the piece far along, not the one just out", {1, 1, 10, 1, 2, 30, 3, 1, 14, 3, 2, 34}, 4, 1},
            {"into the home column, out of reach of a piece two behind", {1, 1, 46, 1, 2, 3, 3, 1, 44}, 4, 1},
            {"a six: leave the yard onto seat 3's piece", {1, 1, 20, 3, 1, 1, 3, 2, 40}, 6, 2},
            {"move the piece that seat 3 can hit, not the safe one", {1, 1, 9, 1, 2, 30, 3, 1, 27}, 5, 2},
        };
        for (const int count : {2, 3, 4})
            for (const Case &c : cases)
                QTest::addRow("%d seats: %s", count, c.name) << count << c.setup << c.roll << c.best;
    }
    void knownDecisions()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, setup);
        QFETCH(int, roll);
        QFETCH(int, best);
        const FastGame game = gameOf(count, setup);
        QCOMPARE(game.playerCount(), count);
        QVERIFY(holds(game.movable(roll), best));
        for (const Strength level : {Strength::Normal, Strength::Hard})
            QCOMPARE(makeStrategy(policyOf(level), 1)->choose(game, roll), best);
        QCOMPARE(learnedPick(game, roll, learnedWeights(count)), best);
        for (std::uint64_t seed = 1; seed <= 8; ++seed)
            QVERIFY(holds(game.movable(roll), makeStrategy(policyOf(Strength::Easy), seed)->choose(game, roll)));
    }

    // The four-seat play-outs value the moves as chances, the same ones on
    // every call, and see the piece that seat 3 can hit three squares
    // behind it, whatever the other seats are taken to play and however far
    // the play-outs go.
    void playOutsOfFourSeats()
    {
        const FastGame game = gameOf(4, {1, 1, 9, 1, 2, 30, 3, 1, 27, 2, 1, 40});
        const unsigned moves = distinctMoves(game, 5);
        QCOMPARE(moves, 0b110u);
        for (const double greedyShare : {0.0, 0.5, 1.0})
            for (const int horizon : {1, 3}) {
                const PlayOutPlan plan{200, horizon, greedyShare};
                const auto values = playOutValues(game, 5, moves, plan);
                QCOMPARE(playOutValues(game, 5, moves, plan), values);
                QVERIFY(values[1] > 0 && values[1] < 1);
                QVERIFY(values[2] > values[1]);
                QCOMPARE(values[3] + values[4], 0.0);
                QCOMPARE(playOutPick(game, 5, moves, plan), 2);
            }
    }

    // Training from a seed gives the same weights on every run, different
    // ones from another seed, and moves them away from where it started.
    void trainingIsDeterministic()
    {
        for (const int players : {2, 4}) {
            TrainingOptions options;
            options.players = players;
            options.games = 40;
            options.seed = 5;
            const LearnedWeights first = trainByTemporalDifference(options);
            QCOMPARE(trainByTemporalDifference(options), first);
            QVERIFY(first != options.start);
            options.seed = 6;
            QVERIFY(trainByTemporalDifference(options) != first);
            // Sparring games and a warm start are reproducible too.
            options.sparringEvery = 2;
            options.start = weightsOfNormalV1(players, 3, -1);
            const LearnedWeights sparred = trainByTemporalDifference(options);
            QCOMPARE(trainByTemporalDifference(options), sparred);
            QVERIFY(sparred != options.start);
        }
        // So is the fit of the four-seat move ranking to play-out values.
        RankingOptions ranking;
        ranking.decisions = 40;
        ranking.plan = {30, 1, 0.5, true};
        ranking.seed = 5;
        const LearnedWeights ranked = fitMoveRanking(ranking);
        QCOMPARE(fitMoveRanking(ranking), ranked);
        QVERIFY(ranked != LearnedWeights{});
        ranking.seed = 6;
        QVERIFY(fitMoveRanking(ranking) != ranked);
    }

    // The features see what they claim to see, from either side.
    void learnedFeaturesOfAPosition()
    {
        // Seat 1: a piece at 20 with seat 3's piece 3 behind it (at 17) and
        // seat 3's piece 5 ahead (at 25, seat 3's start square, with seat 3's
        // other pieces in its yard); a piece in the home column.
        const FastGame game = gameOf(2, {1, 1, 20, 1, 2, 50, 3, 1, 17, 3, 2, 25});
        const LearnedFeatures ours = learnedFeatures(game, 1);
        QCOMPARE(ours[Bias], 1.0);
        QCOMPARE(ours[Out], 2.0);
        QCOMPARE(ours[Home], 1.0);
        QCOMPARE(ours[Exposed], 1.0);
        QCOMPARE(ours[ChasedNear], (20 + 8) / 48.0);
        QCOMPARE(ours[ChasedFar], 0.0);
        QCOMPARE(ours[ChasingNear], (1 + 8) / 48.0); // seat 3's piece on its start square: 1 step
        QCOMPARE(ours[OnTheirStart], 0.0);
        const double mine = (20 + 8) / 48.0 + (50 + 8) / 48.0;
        const double theirs = (41 + 8) / 48.0 + (1 + 8) / 48.0;
        QCOMPARE(ours[Leader], theirs);
        QCOMPARE(ours[RaceLead], mine - theirs);
        QCOMPARE(ours[RaceAhead], mine - theirs);
        const LearnedFeatures their = learnedFeatures(game, 3);
        QCOMPARE(their[RaceLead], theirs - mine);
        QCOMPARE(their[RaceAhead], 0.0);
        // Seat 1's piece at 20 is 5 behind the piece on the start square, and
        // ahead of the one at 17.
        QCOMPARE(their[ChasedNear], (1 + 8) / 48.0);
        QCOMPARE(their[ChasingNear], (20 + 8) / 48.0);
        // Seat 1's piece on seat 3's start square while seat 3 has yard pieces.
        const FastGame onStart = gameOf(2, {1, 1, 25});
        QCOMPARE(learnedFeatures(onStart, 1)[OnTheirStart], 1.0);
        QCOMPARE(learnedFeatures(onStart, 3)[TheirsOnOurs], 1.0);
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
        QTest::newRow("four, hard against three normal") << 4 << QList<int>{2, 1, 1, 1};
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
