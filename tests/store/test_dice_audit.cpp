// The audit of a game's dice: honest files are fair, with every roll
// counted; each way a file's rolls or links can be bent is caught at the
// first roll it touches and names the seat; games without chains are not
// provable.
#include "dice_audit.h"
#include "fair_dice.h"
#include "fair_game.h"

#include <QFile>
#include <QTest>

#include <functional>

using namespace tavrin;

namespace tavrin {
// The verdict in words, for a failing comparison.
char *toString(const DiceAudit &audit)
{
    // QCOMPARE finds these overloads in the type's namespace. When a comparison fails, it prints
    // each value as the same one-line text that diceAuditLine or diceComparisonLine gives.
    return QTest::toString(diceAuditLine(audit));
}
char *toString(const DiceComparison &comparison)
{
    return QTest::toString(diceComparisonLine(comparison));
}
} // namespace tavrin

namespace {

using Change = std::function<void(GameFile &)>;

int rollCount(const GameFile &game)
{
    // Only Roll actions are counted, and picks are skipped. This count is the number a fair
    // verdict must report.
    return int(std::count_if(game.actions.begin(), game.actions.end(),
                             [](const Action &a) { return a.kind == Action::Roll; }));
}

// The index in `actions` of roll `roll` (from 1).
Action &rollAction(GameFile &game, int roll)
{
    // k counts only the rolls seen, because the increment runs only for Roll actions. Roll 1 is
    // therefore the first Roll action, however many picks come before it.
    int k = 0;
    for (Action &a : game.actions)
        if (a.kind == Action::Roll && ++k == roll)
            return a;
    // Asking for a roll past the last one stops the whole run with a message, instead of
    // returning.
    qFatal("the game has no roll %d", roll);
}

GameSeat &seatOf(GameFile &game, int seat)
{
    // The seat is found by its seat number, not by its position in seats.
    return *std::find_if(game.seats.begin(), game.seats.end(), [seat](const GameSeat &s) { return s.seat == seat; });
}

// The first roll from `from` on whose value changes without `seat`'s link.
int rollThatNeeds(GameFile game, int seat, int from)
{
    // The loop has no upper bound. For each roll from `from` on, it rebuilds the list of links
    // with `seat` left empty and derives the value again. The first roll whose value changes is
    // one where that seat's link matters.
    for (int k = from;; ++k) {
        std::vector<QByteArray> links;
        for (const GameSeat &s : game.seats)
            links.push_back(s.seat == seat ? QByteArray() : s.links.at(k - 1));
        if (fairdice::deriveRoll(k, links) != rollAction(game, k).value)
            return k;
    }
}

DiceAudit fair(int rolls)
{
    // Only the verdict and rolls are set here. Every other field keeps its default, and QCOMPARE
    // checks those too.
    DiceAudit audit;
    audit.verdict = DiceAudit::Fair;
    audit.rolls = rolls;
    return audit;
}

DiceAudit broken(int roll, int seat, DiceAudit::Fault fault)
{
    // A broken verdict names the first roll affected, the seat blamed and the kind of problem;
    // rolls keeps its default.
    DiceAudit audit;
    audit.verdict = DiceAudit::Broken;
    audit.roll = roll;
    audit.seat = seat;
    audit.fault = fault;
    return audit;
}

} // namespace

class TestDiceAudit : public QObject {
    Q_OBJECT

private slots:
    void honestFiles_data();
    void honestFiles();
    void bentFiles_data();
    void bentFiles();
    void gamesWithoutChains();
    void lines_data();
    void lines();
    void twoCopiesFiles_data();
    void twoCopiesFiles();
};

void TestDiceAudit::honestFiles_data()
{
    QTest::addColumn<GameFile>("game");
    QTest::newRow("finished, four seats") << playFairGame(4, 1);
    QTest::newRow("finished, two seats") << playFairGame(2, 2);
    // Pairs are {seat, roll}: seat 2 is away for rolls 1, 2 and 40, and seat 3 for roll 9. Their
    // empty links must still give a fair verdict.
    QTest::newRow("seats away for some rolls") << playFairGame(3, 3, 400, {{2, 1}, {2, 2}, {3, 9}, {2, 40}});
    GameFile ahead = playFairGame(4, 4, 200);
    // The links of the next roll, revealed before it is made.
    for (GameSeat &seat : ahead.seats)
        seat.links.push_back(fairdice::HashChain(fairGameSeed(4, seat.seat)).link(int(seat.links.size()) + 1));
    QTest::newRow("links revealed for the next roll") << ahead;
    // Made by a separate program from the construction in docs/fair-dice.md.
    const GameFileRead fixture = readGameFileAt(QStringLiteral(FIXTURES "/v1-host-fair-dice.tavrin"));
    // A failed QVERIFY returns from the _data function, so the fixture row is never added.
    QVERIFY(std::holds_alternative<GameFile>(fixture));
    QTest::newRow("file made elsewhere, a seat away") << std::get<GameFile>(fixture);
}

void TestDiceAudit::honestFiles()
{
    QFETCH(GameFile, game);
    // A fair verdict must count every roll in the game, not just the rolls checked up to some
    // point.
    QCOMPARE(auditDice(game), fair(rollCount(game)));
}

void TestDiceAudit::bentFiles_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<DiceAudit>("audit");
    // This is the same game bentFiles builds, so the expected rolls and seats worked out here
    // match the game each change is applied to.
    const GameFile base = playFairGame(3, 5, 600);
    // rollAction needs a non-const game, so lookups go through a copy.
    GameFile copy = base;
    const int roller30 = rollAction(copy, 30).seat;
    // value % 6 + 1 moves each face to the next one, and 6 to 1. The value always changes and
    // stays a die face, and the seat that rolled is blamed.
    QTest::newRow("one roll's value changed")
        << Change([](GameFile &g) { rollAction(g, 30).value = rollAction(g, 30).value % 6 + 1; })
        << broken(30, roller30, DiceAudit::ValueDoesNotFollow);
    // One bit is flipped in byte 5 of seat 3's link for roll 30 (index 29), so that link no longer
    // leads back to the commitment.
    QTest::newRow("one link changed") << Change([](GameFile &g) { seatOf(g, 3).links[29][5] ^= 0x40; })
                                      << broken(30, 3, DiceAudit::LinkDoesNotLeadBack);
    // Seat 2's link for roll 30 is copied over its link for roll 31. Roll 30 still checks out, and
    // the problem is found at 31.
    QTest::newRow("a link reused for the next roll")
        << Change([](GameFile &g) { seatOf(g, 2).links[30] = seatOf(g, 2).links[29]; })
        << broken(31, 2, DiceAudit::LinkDoesNotLeadBack);
    // Erasing index 29 moves every later link up one place, so seat 1's links go wrong from roll
    // 30 on.
    QTest::newRow("a link missing, the later ones moved up")
        << Change([](GameFile &g) { seatOf(g, 1).links.erase(seatOf(g, 1).links.begin() + 29); })
        << broken(30, 1, DiceAudit::LinkDoesNotLeadBack);
    // Keeping only 40 links leaves roll 41 onward without seat 2's link at all. That is reported
    // as LinkMissing, not as a link that is present but wrong.
    QTest::newRow("the last links cut off")
        << Change([](GameFile &g) { seatOf(g, 2).links.resize(40); }) << broken(41, 2, DiceAudit::LinkMissing);
    // Clearing a link changes a value only at a roll that depends on seat 2. There the value no
    // longer follows, and the seat that rolled is blamed rather than seat 2.
    const int needed = rollThatNeeds(copy, 2, 10);
    QTest::newRow("a seat taken for away, its link left out")
        << Change([needed](GameFile &g) { seatOf(g, 2).links[needed - 1].clear(); })
        << broken(needed, rollAction(copy, needed).seat, DiceAudit::ValueDoesNotFollow);
    // With every seat's link for roll 10 cleared, there is nothing to derive the value from. This
    // is reported as NoLink against the seat that rolled.
    QTest::newRow("every seat taken for away") << Change([](GameFile &g) {
        for (GameSeat &s : g.seats)
            s.links[9].clear();
    }) << broken(10, rollAction(copy, 10).seat, DiceAudit::NoLink);
    QTest::newRow("another commitment") << Change([](GameFile &g) {
        // A commitment from another chain makes seat 3's links fail to lead back from roll 1.
        seatOf(g, 3).commitment = fairdice::HashChain(QByteArray(32, 'z')).commitment();
    }) << broken(1, 3, DiceAudit::LinkDoesNotLeadBack);
    // A link added past the last roll is checked too. It is not from seat 1's chain, so it fails
    // at the roll one past the roll count.
    QTest::newRow("a link of another chain for a roll not yet made")
        << Change([](GameFile &g) { seatOf(g, 1).links.push_back(fairdice::HashChain(QByteArray(32, 'z')).link(1)); })
        << broken(rollCount(base) + 1, 1, DiceAudit::LinkDoesNotLeadBack);
}

void TestDiceAudit::bentFiles()
{
    QFETCH(Change, change);
    // The game is built once for all rows; each row copies it before making its change.
    static const GameFile base = playFairGame(3, 5, 600);
    GameFile game = base;
    change(game);
    QTEST(auditDice(game), "audit");
}

void TestDiceAudit::gamesWithoutChains()
{
    // A hot-seat game and a game with ordinary dice both give NotProvable. The hotSeat flag tells
    // the two apart, and diceAuditLine picks its text from it.
    GameFile hotSeat = playFairGame(2, 6, 30);
    hotSeat.kind = GameKind::HotSeat;
    QCOMPARE(auditDice(hotSeat).verdict, DiceAudit::NotProvable);
    QVERIFY(auditDice(hotSeat).hotSeat);
    GameFile ordinary = playFairGame(2, 6, 30);
    ordinary.fairDice = false;
    QCOMPARE(auditDice(ordinary).verdict, DiceAudit::NotProvable);
    QVERIFY(!auditDice(ordinary).hotSeat);
}

void TestDiceAudit::lines_data()
{
    QTest::addColumn<DiceAudit>("audit");
    QTest::addColumn<QString>("line");
    // A default DiceAudit reads as not provable because the game used ordinary dice; setting
    // hotSeat alone switches it to the hot-seat line.
    DiceAudit hotSeat;
    hotSeat.hotSeat = true;
    QTest::newRow("hot-seat") << hotSeat << "dice not provable: a hot-seat game";
    QTest::newRow("ordinary dice") << DiceAudit{} << "dice not provable: the game used ordinary dice";
    QTest::newRow("fair") << fair(212) << "fair: 212 rolls checked";
    QTest::newRow("a link") << broken(17, 3, DiceAudit::LinkDoesNotLeadBack)
                            << "roll 17 does not follow: seat 3 (its link does not lead back to its commitment)";
    QTest::newRow("a value") << broken(4, 2, DiceAudit::ValueDoesNotFollow)
                             << "roll 4 does not follow: seat 2 (it rolled a value the links do not give)";
}

void TestDiceAudit::lines()
{
    QFETCH(DiceAudit, audit);
    QTEST(diceAuditLine(audit), "line");
}

void TestDiceAudit::twoCopiesFiles_data()
{
    QTest::addColumn<GameFile>("first");
    QTest::addColumn<GameFile>("second");
    QTest::addColumn<DiceComparison>("comparison");
    const GameFile game = playFairGame(3, 10, 300);
    // The fields are kind, seat and roll, in that order. A default DiceComparison is the verdict
    // for copies that agree.
    const auto differ = [](int seat, int roll) { return DiceComparison{DiceComparison::Differ, seat, roll}; };
    QTest::newRow("the same game") << game << game << DiceComparison{};
    GameFile later = playFairGame(3, 10, 360);
    // A copy saved later holds more of the same game; agreeing on the part both copies share is
    // enough.
    QTest::newRow("one copy saved later") << game << later << DiceComparison{};
    GameFile away = game;
    // Indices 20 to 29 are rolls 21 to 30. Clearing them only shows seat 2 as away, and the rolls
    // stay the same.
    for (int k = 20; k < 30; ++k)
        seatOf(away, 2).links[k].clear();
    QTest::newRow("one copy away for some rolls, the same rolls") << game << away << DiceComparison{};
    // Each file is sound on its own: the host showed one copy a chain of
    // its own making for seat 3.
    const GameFile shown = playFairGame(3, 10, 300, {}, {{3, 11}});
    // The copy with the other chain is fair on its own, so only comparing the two copies can find
    // the difference.
    QCOMPARE(auditDice(shown).verdict, DiceAudit::Fair);
    // The seat with another chain is reported with roll 0, not tied to any single roll.
    QTest::newRow("another chain for seat 3") << game << shown << differ(3, 0);
    GameFile link = game;
    // Index 40 is roll 41's link; it is replaced by roll 42's, so the copies part for seat 1 at
    // roll 41.
    seatOf(link, 1).links[40] = seatOf(link, 1).links[41];
    QTest::newRow("another link for seat 1") << game << link << differ(1, 41);
    // Seat 2 shown away for roll 50 to one copy: its roll was derived
    // without seat 2's link there.
    const int needed = rollThatNeeds(game, 2, 50);
    // The second copy is played with seat 2 away at the first roll from 50 on that needs its link.
    // The copies part there, and the seat that made that roll is the one named.
    const GameFile shownAway = playFairGame(3, 10, 300, {{2, needed}});
    GameFile scratch = game;
    QTest::newRow("a seat shown away to one copy only")
        << game << shownAway << differ(rollAction(scratch, needed).seat, needed);
    // A different seed makes a different game, which is reported as OtherGame rather than as seats
    // that differ.
    QTest::newRow("another game") << game << playFairGame(3, 12, 300)
                                  << DiceComparison{DiceComparison::OtherGame, 0, 0};
    GameFile ordinary = game;
    ordinary.fairDice = false;
    QTest::newRow("ordinary dice") << game << ordinary << DiceComparison{DiceComparison::NotComparable, 0, 0};
}

void TestDiceAudit::twoCopiesFiles()
{
    QFETCH(GameFile, first);
    QFETCH(GameFile, second);
    QTEST(compareDice(first, second), "comparison");
    // Both orders must give the same verdict, so every row checks that compareDice does not depend
    // on argument order.
    QTEST(compareDice(second, first), "comparison");
}

QTEST_GUILESS_MAIN(TestDiceAudit)
#include "test_dice_audit.moc"
