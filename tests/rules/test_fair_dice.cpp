// Fair dice: hash chains and their links, the checks a copy makes of a
// revealed link, the mapping of bytes to a face and the derivation of a
// roll, against values worked out independently of this code, and the
// spread of many derived rolls.
#include "fair_dice.h"

#include <QCryptographicHash>
#include <QTest>

#include <array>

using namespace tavrin::fairdice;

namespace {

QByteArray countingSeed()
{
    QByteArray seed;
    for (int i = 0; i < 32; ++i)
        seed += char(i);
    return seed;
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray flipped(QByteArray link)
{
    link[7] = char(link[7] ^ 0x01);
    return link;
}

} // namespace

class TestFairDice : public QObject {
    Q_OBJECT

private slots:
    void chainFromAKnownSeed();
    void linksAcrossBlocksInAnyOrder();
    void linkChecks_data();
    void linkChecks();
    void freshSeeds();
    void edgeBytes_data();
    void edgeBytes();
    void derivedRolls_data();
    void derivedRolls();
    void derivationRefusesWhatCannotBeARoll();
    void derivedRollsAreEvenlySpread();
};

// The chain's head and first link for the seed 00 01 .. 1f, as a separate
// program computes them from the construction in docs/fair-dice.md; this
// pins the construction, so copies of different versions agree.
void TestFairDice::chainFromAKnownSeed()
{
    const HashChain chain(countingSeed());
    QCOMPARE(chain.seed(), countingSeed());
    QCOMPARE(chain.commitment().toHex(),
             QByteArray("e36c053d9a60a2152984dcd06d54bbca70c0785ef6303ab6196640f47df99863"));
    QCOMPARE(chain.link(1).toHex(), QByteArray("eff94684784c9d1a0e841f25653dcc6b9579b0036bd1e06499f4d2adce0a2262"));
    QCOMPARE(chain.link(ChainLength), sha256("tavrin fair dice seed v1" + countingSeed()));
    QVERIFY(chain.link(0).isEmpty());
    QVERIFY(chain.link(ChainLength + 1).isEmpty());
}

// The chain keeps only some links; whatever order the links are asked in,
// each is the one the definition gives: it hashes once to the link before.
void TestFairDice::linksAcrossBlocksInAnyOrder()
{
    const HashChain chain(QByteArray(32, '\xa5'));
    const std::array<int, 12> order{ChainLength, 1, 256, 255, 257, 511, 512, 2, 65280, 65279, 1000, 254};
    for (const int k : order) {
        const QByteArray link = chain.link(k);
        QCOMPARE(link.size(), LinkBytes);
        const QByteArray previous = k == 1 ? chain.commitment() : chain.link(k - 1);
        QVERIFY2(sha256(link) == previous, qPrintable(QString::number(k)));
        // From one revealed link to another, as an audit walks a chain.
        QVERIFY(reaches(link, k - 1, chain.link(1)));
        QVERIFY(k == 1 || !reaches(link, k - 2, chain.link(1)));
    }
}

void TestFairDice::linkChecks_data()
{
    QTest::addColumn<int>("roll");
    QTest::addColumn<int>("claimedRoll");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("matches");
    QTest::newRow("first roll") << 1 << 1 << false << true;
    QTest::newRow("a later roll") << 300 << 300 << false << true;
    QTest::newRow("the last link of the chain") << ChainLength << ChainLength << false << true;
    QTest::newRow("a link reused for the next roll") << 40 << 41 << false << false;
    QTest::newRow("a link from a later roll") << 41 << 40 << false << false;
    QTest::newRow("one bit changed") << 40 << 40 << true << false;
    QTest::newRow("roll 0 is the commitment, not a roll") << 1 << 0 << false << false;
}

// A copy checks each revealed link against the one before (follows), an
// audit against the commitment (linkMatches); both refuse a reused, a
// shifted or a damaged link.
void TestFairDice::linkChecks()
{
    QFETCH(int, roll);
    QFETCH(int, claimedRoll);
    QFETCH(bool, damaged);
    QFETCH(bool, matches);
    static const HashChain chain(countingSeed());
    const QByteArray link = damaged ? flipped(chain.link(roll)) : chain.link(roll);
    QCOMPARE(linkMatches(chain.commitment(), claimedRoll, link), matches);
    if (claimedRoll >= 1) {
        const QByteArray previous = claimedRoll == 1 ? chain.commitment() : chain.link(claimedRoll - 1);
        QCOMPARE(follows(previous, link), matches);
    }
    // Anything that is not a whole link never matches.
    QVERIFY(!follows(chain.commitment(), link.left(LinkBytes - 1)));
    QVERIFY(!linkMatches(chain.commitment().left(LinkBytes - 1), roll, link));
}

void TestFairDice::freshSeeds()
{
    const QByteArray a = HashChain::freshSeed();
    const QByteArray b = HashChain::freshSeed();
    QCOMPARE(a.size(), LinkBytes);
    QVERIFY(a != b);
    QVERIFY(HashChain(a).commitment() != HashChain(b).commitment());
}

void TestFairDice::edgeBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("face");
    QTest::newRow("0") << QByteArray::fromHex("00") << 1;
    QTest::newRow("5") << QByteArray::fromHex("05") << 6;
    QTest::newRow("6 starts the faces again") << QByteArray::fromHex("06") << 1;
    QTest::newRow("250") << QByteArray::fromHex("fa") << 5;
    QTest::newRow("251, the last byte taken") << QByteArray::fromHex("fb") << 6;
    QTest::newRow("252 passed over") << QByteArray::fromHex("fc03") << 4;
    QTest::newRow("255 passed over") << QByteArray::fromHex("ff00") << 1;
    QTest::newRow("252..255 all passed over") << QByteArray::fromHex("fcfdfeff08") << 3;
    QTest::newRow("only the first taken byte counts") << QByteArray::fromHex("0205") << 3;
    QTest::newRow("nothing taken") << QByteArray::fromHex("fcfdfeff") << 0;
    QTest::newRow("no bytes") << QByteArray() << 0;
}

// Rejection sampling: 252 byte values, 42 for each face, and the four
// above passed over, so no face is likelier than another.
void TestFairDice::edgeBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, face);
    QCOMPARE(faceFromBytes(bytes), face);
}

void TestFairDice::derivedRolls_data()
{
    QTest::addColumn<int>("roll");
    QTest::addColumn<int>("aThenB");
    QTest::addColumn<int>("bThenA");
    QTest::addColumn<int>("aAlone");
    // As a separate program derives them from the construction in
    // docs/fair-dice.md, for the chains of the seeds 00 01 .. 1f (A) and
    // 32 bytes a5 (B).
    QTest::newRow("1") << 1 << 1 << 6 << 3;
    QTest::newRow("2") << 2 << 3 << 2 << 1;
    QTest::newRow("4") << 4 << 5 << 3 << 6;
    QTest::newRow("5") << 5 << 3 << 1 << 6;
    QTest::newRow("8") << 8 << 4 << 5 << 6;
    QTest::newRow("1000") << 1000 << 3 << 6 << 4;
    QTest::newRow("last") << ChainLength << 3 << 2 << 2;
}

// The roll depends on the roll's index, on every link and on the seat
// order; an absent seat's empty link is left out.
void TestFairDice::derivedRolls()
{
    QFETCH(int, roll);
    QFETCH(int, aThenB);
    QFETCH(int, bThenA);
    QFETCH(int, aAlone);
    static const HashChain a(countingSeed());
    static const HashChain b(QByteArray(32, '\xa5'));
    QCOMPARE(deriveRoll(roll, {a.link(roll), b.link(roll)}), aThenB);
    QCOMPARE(deriveRoll(roll, {b.link(roll), a.link(roll)}), bThenA);
    QCOMPARE(deriveRoll(roll, {a.link(roll)}), aAlone);
    QCOMPARE(deriveRoll(roll, {QByteArray(), a.link(roll), QByteArray(), b.link(roll)}), aThenB);
}

void TestFairDice::derivationRefusesWhatCannotBeARoll()
{
    const QByteArray link(LinkBytes, 'x');
    QCOMPARE(deriveRoll(1, {}), 0);
    QCOMPARE(deriveRoll(1, {QByteArray(), QByteArray()}), 0);
    QCOMPARE(deriveRoll(0, {link}), 0);
    QCOMPARE(deriveRoll(1, {link, link.left(LinkBytes - 1)}), 0);
    QCOMPARE(deriveRoll(1, {link, link + 'y'}), 0);
}

// 100,000 rolls of two games from fixed seeds (two seats and three seats),
// so the check is the same on every run. Faces: chi-square with 5 degrees
// of freedom under 20.52 (1 in 1,000 for a fair die); pairs of
// consecutive rolls: 35 degrees of freedom under 66.62, which a die with
// a memory of its last face would fail.
void TestFairDice::derivedRollsAreEvenlySpread()
{
    const std::vector<std::vector<HashChain>> games = [] {
        std::vector<std::vector<HashChain>> g(2);
        g[0].emplace_back(QByteArray(32, '\x11'));
        g[0].emplace_back(QByteArray(32, '\x22'));
        g[1].emplace_back(QByteArray(32, '\x33'));
        g[1].emplace_back(QByteArray(32, '\x44'));
        g[1].emplace_back(QByteArray(32, '\x55'));
        return g;
    }();
    constexpr int RollsPerGame = 50000;
    std::array<double, 6> faces{};
    std::array<double, 36> pairs{};
    double pairCount = 0;
    for (const auto &game : games) {
        int last = 0;
        for (int k = 1; k <= RollsPerGame; ++k) {
            std::vector<QByteArray> links;
            for (const HashChain &chain : game)
                links.push_back(chain.link(k));
            const int face = deriveRoll(k, links);
            QVERIFY(face >= 1 && face <= 6);
            faces[face - 1] += 1;
            if (last) {
                pairs[(last - 1) * 6 + face - 1] += 1;
                pairCount += 1;
            }
            last = face;
        }
    }
    const auto chiSquare = [](const auto &counts, double total) {
        const double expected = total / double(counts.size());
        double sum = 0;
        for (const double c : counts)
            sum += (c - expected) * (c - expected) / expected;
        return sum;
    };
    const double facesChi = chiSquare(faces, 2.0 * RollsPerGame);
    const double pairsChi = chiSquare(pairs, pairCount);
    QVERIFY2(facesChi < 20.52, qPrintable(QStringLiteral("faces: %1").arg(facesChi)));
    QVERIFY2(pairsChi < 66.62, qPrintable(QStringLiteral("pairs: %1").arg(pairsChi)));
}

QTEST_APPLESS_MAIN(TestFairDice)
#include "test_fair_dice.moc"
