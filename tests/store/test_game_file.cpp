// The game file: what the writer writes reads back the same; every file in
// the fixture table (each older version, unknown fields) reads as the game
// it holds; every bad file is refused with the problem named.
#include "game_file.h"
#include "played_game.h"

#include <QFile>
#include <QTest>

using namespace tavrin;

namespace {

GameFile sampleGame(int count, std::uint64_t seed, std::size_t limit = std::numeric_limits<std::size_t>::max())
{
    GameFile game;
    game.program = QStringLiteral("1.2.43");
    game.started = QDateTime(QDate(2026, 3, 1), QTime(20, 15, 7), Qt::UTC);
    for (int k = 1; k <= count; ++k)
        game.seats.push_back(
            {seatOfPlayer(count, k), QStringLiteral("p%1").arg(k), SeatPlayer::Person, Strength::Normal, {}});
    game.actions = playGame(count, seed, limit);
    game.result = checkPlay(game).over ? checkPlay(game).finishingOrder : std::vector<int>{};
    return game;
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace

class TestGameFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void fixtures_data();
    void fixtures();
    void badFiles_data();
    void badFiles();
    void everyCutOfAGoodFileIsRefused();
};

void TestGameFile::roundTrip_data()
{
    QTest::addColumn<GameFile>("game");
    QTest::newRow("fresh game of two") << sampleGame(2, 1, 0);
    QTest::newRow("after a roll, before its pick") << sampleGame(3, 2, 41);
    GameFile finished = sampleGame(4, 3);
    QVERIFY(finished.finished());
    QTest::newRow("finished game of four") << finished;
    GameFile hosted = sampleGame(4, 4, 120);
    hosted.kind = GameKind::Host;
    hosted.port = 31863;
    hosted.ownSeat = 1;
    hosted.seats[1].player = SeatPlayer::Guest;
    hosted.seats[1].rejoinHash = QByteArray(32, '\x5a');
    hosted.seats[2].player = SeatPlayer::Computer;
    hosted.seats[2].strength = Strength::Hard;
    hosted.seats[3].player = SeatPlayer::BaseGuest;
    hosted.seats[3].name = QStringLiteral("نام مهمان");
    QTest::newRow("hosted game, every kind of seat") << hosted;
}

void TestGameFile::roundTrip()
{
    QFETCH(GameFile, game);
    const QByteArray bytes = writeGameFile(game);
    QVERIFY(bytes.contains("\"format\":\"tavrin-game\""));
    const GameFileRead read = readGameFile(bytes);
    const auto *error = std::get_if<GameFileError>(&read);
    QVERIFY2(!error, error ? qPrintable(error->message) : "");
    QCOMPARE(std::get<GameFile>(read), game);
}

void TestGameFile::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<int>("seats");
    QTest::addColumn<int>("actions");
    QTest::addColumn<std::vector<int>>("result");
    // One row per version of the format and per shape a reader must take.
    QTest::newRow("v1 hot-seat, unfinished")
        << "v1-hot-seat-unfinished.tavrin" << GameKind::HotSeat << 2 << 9 << std::vector<int>{};
    QTest::newRow("v1 hot-seat, finished")
        << "v1-hot-seat-finished.tavrin" << GameKind::HotSeat << 2 << 296 << std::vector<int>{3, 1};
    QTest::newRow("v1 host, computer and guests") << "v1-host.tavrin" << GameKind::Host << 4 << 6 << std::vector<int>{};
    QTest::newRow("v1 guest, fields of later versions")
        << "v1-guest-unknown-fields.tavrin" << GameKind::Guest << 3 << 4 << std::vector<int>{};
    QTest::newRow("v1 finished, result not yet written")
        << "v1-finished-no-result.tavrin" << GameKind::HotSeat << 2 << 296 << std::vector<int>{3, 1};
}

void TestGameFile::fixtures()
{
    QFETCH(QString, file);
    const GameFileRead read = readGameFile(fixture(file));
    const auto *error = std::get_if<GameFileError>(&read);
    QVERIFY2(!error, error ? qPrintable(error->message) : "");
    const GameFile &game = std::get<GameFile>(read);
    QTEST(game.kind, "kind");
    QTEST(int(game.seats.size()), "seats");
    QTEST(int(game.actions.size()), "actions");
    QTEST(game.result, "result");
    // Written again by this version, it reads as the same game.
    QCOMPARE(std::get<GameFile>(readGameFile(writeGameFile(game))), game);
}

void TestGameFile::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("action");
    const QByteArray good = fixture(QStringLiteral("v1-hot-seat-unfinished.tavrin"));
    QTest::newRow("empty") << QByteArray() << "the file is empty" << -1;
    QTest::newRow("cut short") << good.left(good.size() / 2) << "the file is cut short" << -1;
    QTest::newRow("corrupt") << QByteArray(good).replace("\"actions\":[", "\"actions\":[#") << "the file is damaged"
                             << -1;
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << "the file is damaged" << -1;
    QTest::newRow("foreign JSON") << QByteArray(R"({"format":"something-else","version":1})")
                                  << "not a Tavrin game file" << -1;
    QTest::newRow("JSON array") << QByteArray("[1,2]") << "not a Tavrin game file" << -1;
    QTest::newRow("future version") << QByteArray(good).replace("\"version\":1", "\"version\":7")
                                    << "version 7, made by a newer Tavrin" << -1;
    QTest::newRow("version not a number")
        << QByteArray(good).replace("\"version\":1", "\"version\":\"1\"") << "no valid \"version\"" << -1;
    QTest::newRow("unknown kind") << QByteArray(good).replace("hot-seat", "solo") << "\"kind\" is not" << -1;
    QTest::newRow("seats out of order") << QByteArray(good).replace("\"seat\":1,\"name\"", "\"seat\":2,\"name\"")
                                        << "played on seats 1 and 3" << -1;
    QTest::newRow("name too long") << QByteArray(good).replace("\"Shirin\"", "\"Shirin the Brave\"")
                                   << "longer than 10 characters" << -1;
    QTest::newRow("computer without strength")
        << QByteArray(good).replace("\"person\"", "\"computer\"") << "needs \"strength\"" << -1;
    QTest::newRow("hover kept") << QByteArray(good).replace("{\"kind\":\"pick\"", "{\"kind\":\"hover\"")
                                << "action 2: \"kind\" is neither roll nor pick" << 2;
    QTest::newRow("die face 7") << QByteArray(good).replace("\"value\":6", "\"value\":7")
                                << "action 1: a roll's \"value\" is not 1 to 6" << 1;
    // The fixture's actions: 0 seat 1 rolls 2; 1 seat 3 rolls 6, 2 brings
    // piece 1 out, 3 rolls 4, 4 moves it; 5 seat 1 rolls 5; 6 seat 3 rolls
    // 1, 7 moves piece 1; 8 seat 1 rolls 3. A roll out of turn or a pick
    // of a piece that may not move is named by its index.
    QTest::newRow("roll out of turn") << QByteArray(good).replace("{\"kind\":\"roll\",\"seat\":3,\"value\":6}",
                                                                  "{\"kind\":\"roll\",\"seat\":1,\"value\":6}")
                                      << "action 1 cannot be played by the rules" << 1;
    QTest::newRow("pick of a piece that may not move")
        << QByteArray(good).replace("{\"kind\":\"pick\",\"seat\":3,\"piece\":1},{\"kind\":\"roll\",\"seat\":1",
                                    "{\"kind\":\"pick\",\"seat\":3,\"piece\":2},{\"kind\":\"roll\",\"seat\":1")
        << "action 4 cannot be played by the rules" << 4;
    QTest::newRow("result of an unfinished game")
        << QByteArray(good).replace("\"actions\"", "\"result\":[1,3],\"actions\"") << "the result does not agree" << -1;
    QTest::newRow("finished game, wrong result")
        << fixture(QStringLiteral("v1-hot-seat-finished.tavrin")).replace("\"result\":[3,1]", "\"result\":[1,3]")
        << "the result does not agree" << -1;
    QTest::newRow("action after the end")
        << fixture(QStringLiteral("v1-hot-seat-finished.tavrin"))
               .replace("}],\"format\"", "},{\"kind\":\"roll\",\"seat\":1,\"value\":2}],\"format\"")
        << "action 296 cannot be played by the rules" << 296;
    QTest::newRow("too large") << QByteArray(GameFileMaxBytes + 1, ' ') << "larger than any game" << -1;
}

void TestGameFile::badFiles()
{
    QFETCH(QByteArray, bytes);
    const GameFileRead read = readGameFile(bytes);
    const auto *error = std::get_if<GameFileError>(&read);
    QVERIFY2(error, "a bad file was taken for a game");
    QFETCH(QString, message);
    QVERIFY2(error->message.contains(message), qPrintable(error->message));
    QTEST(error->action, "action");
}

void TestGameFile::everyCutOfAGoodFileIsRefused()
{
    // Whatever length a file was cut to, it is refused with words, never
    // taken for a shorter game and never a crash.
    const QByteArray good = fixture(QStringLiteral("v1-host.tavrin")).trimmed();
    for (qsizetype n = 0; n < good.size(); ++n) {
        const GameFileRead read = readGameFile(good.left(n));
        const auto *error = std::get_if<GameFileError>(&read);
        QVERIFY2(error, qPrintable(QStringLiteral("cut at %1 read as a game").arg(n)));
        QVERIFY(!error->message.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestGameFile)
#include "test_game_file.moc"
