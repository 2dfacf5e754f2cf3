// The numbers of a game's picture: squares travelled from each position,
// and progress, captures and dice tallies that agree with the game.
#include "game_stats.h"
#include "played_game.h"

#include <QTest>

using namespace tavrin;

namespace {

GameFile gameOf(int count, std::uint64_t seed, PlayStyle style)
{
    GameFile game;
    for (int k = 1; k <= count; ++k)
        game.seats.push_back(
            {seatOfPlayer(count, k), QStringLiteral("p%1").arg(k), SeatPlayer::Person, Strength::Normal, {}});
    game.actions = playGame(count, seed, std::numeric_limits<std::size_t>::max(), style);
    return game;
}

} // namespace

class TestGameStats : public QObject {
    Q_OBJECT
private slots:
    void squaresTravelledFromEachPlace_data();
    void squaresTravelledFromEachPlace();
    void progressCapturesAndTallies_data();
    void progressCapturesAndTallies();
};

void TestGameStats::squaresTravelledFromEachPlace_data()
{
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("squares");
    QTest::newRow("yard") << 2 << 0 << 0;
    QTest::newRow("seat 1 start") << 1 << 1 << 1;
    QTest::newRow("seat 1 last square") << 1 << 48 << 48;
    QTest::newRow("seat 2 start") << 2 << 13 << 1;
    QTest::newRow("seat 2 past square 48") << 2 << 1 << 37;
    QTest::newRow("seat 2 last square") << 2 << 12 << 48;
    QTest::newRow("seat 3 start") << 3 << 25 << 1;
    QTest::newRow("seat 4 last square") << 4 << 36 << 48;
    QTest::newRow("first home slot") << 3 << 49 << 49;
    QTest::newRow("last home slot") << 4 << 52 << 52;
}

void TestGameStats::squaresTravelledFromEachPlace()
{
    QFETCH(int, seat);
    QFETCH(int, position);
    QTEST(squaresTravelled(seat, position), "squares");
}

void TestGameStats::progressCapturesAndTallies_data()
{
    QTest::addColumn<GameFile>("game");
    QTest::newRow("two, lowest piece first") << gameOf(2, 8, PlayStyle::Lowest);
    QTest::newRow("four, dawdling (many captures)") << gameOf(4, 10, PlayStyle::Dawdle);
}

void TestGameStats::progressCapturesAndTallies()
{
    QFETCH(GameFile, game);
    const GameStats stats = GameStats::of(game);
    QVERIFY(checkPlay(game).over);
    // Everyone finished: all four pieces home, each on its own slot.
    for (int s : stats.seats)
        QCOMPARE(stats.progress.back()[s], 4 * 48 + 1 + 2 + 3 + 4);
    // A seat's progress drops between two turns exactly when one of its
    // pieces was captured in the later turn.
    int drops = 0;
    for (int t = 1; t < int(stats.progress.size()); ++t)
        for (int s : stats.seats) {
            const bool dropped = stats.progress[t][s] < stats.progress[t - 1][s];
            const bool captured = std::any_of(stats.captures.begin(), stats.captures.end(),
                                              [&](const auto &c) { return c.turn == t && c.victim == s; });
            QVERIFY2(dropped == captured, qPrintable(QStringLiteral("turn %1 seat %2").arg(t).arg(s)));
            drops += dropped ? 1 : 0;
        }
    for (const auto &c : stats.captures)
        QVERIFY(c.seat != c.victim);
    // The tallies add up to the rolls in the file, seat by seat.
    std::array<int, 5> rolls{};
    for (const Action &a : game.actions)
        rolls[a.seat] += a.kind == Action::Roll ? 1 : 0;
    for (int s : stats.seats) {
        QCOMPARE(stats.rolls[s], rolls[s]);
        int sum = 0;
        for (int f = 1; f <= 6; ++f)
            sum += stats.faces[s][f];
        QCOMPARE(sum, rolls[s]);
    }
    if (game.seats.size() == 4)
        QVERIFY(drops > 10);
    // Part of a game: a prefix of the same turns.
    const GameStats half = GameStats::of(game, int(game.actions.size()) / 2);
    QVERIFY(half.progress.size() < stats.progress.size());
    for (std::size_t t = 0; t + 1 < half.progress.size(); ++t)
        QCOMPARE(half.progress[t], stats.progress[t]);
}

QTEST_GUILESS_MAIN(TestGameStats)
#include "test_game_stats.moc"
