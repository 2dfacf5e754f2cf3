// The game file: what the writer writes reads back the same; every file in
// the fixture table (each older version, unknown fields) reads as the game
// it holds; every bad file is refused with the problem named.
#include "fair_game.h"
#include "game_file.h"
#include "played_game.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace tavrin;

namespace {

// This builds a game of `count` person seats named p1, p2 and so on, playing the actions playGame
// makes from `seed` and cutting them at `limit`. The default limit, the largest size_t, leaves
// play uncut.
GameFile sampleGame(int count, std::uint64_t seed, std::size_t limit = std::numeric_limits<std::size_t>::max())
{
    GameFile game;
    game.program = QStringLiteral("1.2.43");
    game.started = QDateTime(QDate(2026, 3, 1), QTime(20, 15, 7), Qt::UTC);
    for (int k = 1; k <= count; ++k)
        game.seats.push_back(
            {seatOfPlayer(count, k), QStringLiteral("p%1").arg(k), SeatPlayer::Person, Strength::Normal, {}});
    game.actions = playGame(count, seed, limit);
    // The result is set to checkPlay's finishing order only when play is over; otherwise it stays
    // empty, which the reader requires of an unfinished game.
    game.result = checkPlay(game).over ? checkPlay(game).finishingOrder : std::vector<int>{};
    return game;
}

QByteArray fixture(const QString &name)
{
    // FIXTURES is a directory given at build time.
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
    void diceSeedsLeaveWithTheEnd();
    void encodingAsTheGameGrows();
};

void TestGameFile::roundTrip_data()
{
    QTest::addColumn<GameFile>("game");
    // With a limit of 0, the game has no actions at all.
    QTest::newRow("fresh game of two") << sampleGame(2, 1, 0);
    // Stopping at 41 actions leaves a roll as the last action, with its pick still to come.
    QTest::newRow("after a roll, before its pick") << sampleGame(3, 2, 41);
    GameFile finished = sampleGame(4, 3);
    QVERIFY(finished.finished());
    QTest::newRow("finished game of four") << finished;
    GameFile hosted = sampleGame(4, 4, 120);
    // This row sets every host-only field and one seat of each player kind, with a 32-byte rejoin
    // hash and a name in non-Latin script. Each must read back as written.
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
    // Seats 3 and 4 are away for roll 5, and seat 4 for roll 6. The game is unfinished, so the
    // seed added for seat 3 is kept in the file.
    GameFile fair = playFairGame(4, 1, 150, {{3, 5}, {4, 5}, {4, 6}});
    QVERIFY(!fair.finished());
    fair.diceSeeds.emplace_back(3, QByteArray(32, '\x03'));
    QTest::newRow("hosted game, fair dice, seats away, seeds kept") << fair;
    GameFile fairFinished = playFairGame(2, 2);
    QVERIFY(fairFinished.finished());
    // A finished game is written without its seeds, so they are cleared here to make the game read
    // back equal to this one.
    fairFinished.diceSeeds.clear();
    QTest::newRow("finished game, fair dice") << fairFinished;
}

void TestGameFile::roundTrip()
{
    QFETCH(GameFile, game);
    const QByteArray bytes = writeGameFile(game);
    // The marker is searched without spaces, so the writer must put no space between key and
    // value.
    QVERIFY(bytes.contains("\"format\":\"tavrin-game\""));
    const GameFileRead read = readGameFile(bytes);
    const auto *error = std::get_if<GameFileError>(&read);
    QVERIFY2(!error, error ? qPrintable(error->message) : "");
    // Whole GameFile values are compared, so every field must read back exactly as written.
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
    QTest::newRow("v1 host, fair dice, a seat away for a roll")
        << "v1-host-fair-dice.tavrin" << GameKind::Host << 2 << 4 << std::vector<int>{};
    // The file has no result, yet it reads as 3, 1, so the reader works out the finishing order
    // from the finished play.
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
    // Most rows change this good file by replacing text, so each differs from a readable file in
    // one way. An action of -1 means the error names no action.
    const QByteArray good = fixture(QStringLiteral("v1-hot-seat-unfinished.tavrin"));
    QTest::newRow("empty") << QByteArray() << "the file is empty" << -1;
    // Half a file ends inside the JSON and is reported as cut short, not as damaged.
    QTest::newRow("cut short") << good.left(good.size() / 2) << "the file is cut short" << -1;
    // A # where a value should be is damage in otherwise complete JSON.
    QTest::newRow("corrupt") << QByteArray(good).replace("\"actions\":[", "\"actions\":[#") << "the file is damaged"
                             << -1;
    // Binary bytes at the start are damage too, not a file that was cut short.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << "the file is damaged" << -1;
    QTest::newRow("foreign JSON") << QByteArray(R"({"format":"something-else","version":1})")
                                  << "not a Tavrin game file" << -1;
    QTest::newRow("JSON array") << QByteArray("[1,2]") << "not a Tavrin game file" << -1;
    QTest::newRow("future version") << QByteArray(good).replace("\"version\":1", "\"version\":7")
                                    << "version 7, made by a newer Tavrin" << -1;
    QTest::newRow("version not a number")
        << QByteArray(good).replace("\"version\":1", "\"version\":\"1\"") << "no valid \"version\"" << -1;
    QTest::newRow("unknown kind") << QByteArray(good).replace("hot-seat", "solo") << "\"kind\" is not" << -1;
    // Moving the first seat from 1 to 2 leaves seats 2 and 3; the message names the seats a game
    // of two plays on, 1 and 3.
    QTest::newRow("seats out of order") << QByteArray(good).replace("\"seat\":1,\"name\"", "\"seat\":2,\"name\"")
                                        << "played on seats 1 and 3" << -1;
    QTest::newRow("name too long") << QByteArray(good).replace("\"Shirin\"", "\"Shirin the Brave\"")
                                   << "longer than 10 characters" << -1;
    QTest::newRow("computer without strength")
        << QByteArray(good).replace("\"person\"", "\"computer\"") << "needs \"strength\"" << -1;
    // Action indices start at 0, and the action column holds the index the error names; "hover" is
    // not a kind the file may hold.
    QTest::newRow("hover kept") << QByteArray(good).replace("{\"kind\":\"pick\"", "{\"kind\":\"hover\"")
                                << "action 2: \"kind\" is neither roll nor pick" << 2;
    // The first "value":6 in the fixture is action 1, seat 3's roll of 6.
    QTest::newRow("die face 7") << QByteArray(good).replace("\"value\":6", "\"value\":7")
                                << "action 1: a roll's \"value\" is not 1 to 6" << 1;
    // The fixture's actions: 0 seat 1 rolls 2; 1 seat 3 rolls 6, 2 brings
    // piece 1 out, 3 rolls 4, 4 moves it; 5 seat 1 rolls 5; 6 seat 3 rolls
    // 1, 7 moves piece 1; 8 seat 1 rolls 3. A roll out of turn or a pick
    // of a piece that may not move is named by its index.
    QTest::newRow("roll out of turn") << QByteArray(good).replace("{\"kind\":\"roll\",\"seat\":3,\"value\":6}",
                                                                  "{\"kind\":\"roll\",\"seat\":1,\"value\":6}")
                                      << "action 1 cannot be played by the rules" << 1;
    // Only the pick at action 4 changes, so everything before it still plays by the rules and the
    // error names index 4.
    QTest::newRow("pick of a piece that may not move")
        << QByteArray(good).replace("{\"kind\":\"pick\",\"seat\":3,\"piece\":1},{\"kind\":\"roll\",\"seat\":1",
                                    "{\"kind\":\"pick\",\"seat\":3,\"piece\":2},{\"kind\":\"roll\",\"seat\":1")
        << "action 4 cannot be played by the rules" << 4;
    // The unfinished fixture given a result is refused, because the result must agree with the
    // play, which has not ended.
    QTest::newRow("result of an unfinished game")
        << QByteArray(good).replace("\"actions\"", "\"result\":[1,3],\"actions\"") << "the result does not agree" << -1;
    QTest::newRow("finished game, wrong result")
        << fixture(QStringLiteral("v1-hot-seat-finished.tavrin")).replace("\"result\":[3,1]", "\"result\":[1,3]")
        << "the result does not agree" << -1;
    // A roll added after the finished fixture's 296 actions gets index 296, one past the last.
    QTest::newRow("action after the end")
        << fixture(QStringLiteral("v1-hot-seat-finished.tavrin"))
               .replace("}],\"format\"", "},{\"kind\":\"roll\",\"seat\":1,\"value\":2}],\"format\"")
        << "action 296 cannot be played by the rules" << 296;
    // One byte over GameFileMaxBytes is refused on size alone, even though the bytes are only
    // spaces.
    QTest::newRow("too large") << QByteArray(GameFileMaxBytes + 1, ' ') << "larger than any game" << -1;

    // Fair dice. The fixture's first seat's commitment begins e1a4e603, its
    // first link 66ddc0c5; the second seat was away for roll 3.
    const QByteArray fair = fixture(QStringLiteral("v1-host-fair-dice.tavrin"));
    // QByteArray::replace changes every occurrence in a fresh copy, so the fixture stays as it is
    // for the next row.
    const auto fairWith = [&fair](const char *from, const QByteArray &to) {
        return QByteArray(fair).replace(from, to);
    };
    // This works on the decoded text with a regular expression, for values whose full text the row
    // does not spell out.
    const auto fairMatching = [&fair](const char *pattern, const QByteArray &to) {
        return QString::fromUtf8(fair).replace(QRegularExpression(pattern), QString::fromUtf8(to)).toUtf8();
    };
    QTest::newRow("dice of an unknown kind")
        << fairWith("\"dice\": \"fair\"", "\"dice\": \"loaded\"") << "\"dice\" is neither fair nor ordinary" << -1;
    // A JSON true is refused in the same way as an unknown word: dice must be the text fair or
    // ordinary.
    QTest::newRow("dice as true") << fairWith("\"dice\": \"fair\"", "\"dice\": true")
                                  << "\"dice\" is neither fair nor ordinary" << -1;
    // The same digits in capitals are refused, so a commitment must be written in lowercase.
    QTest::newRow("commitment in capitals")
        << fairWith("\"e1a4e603", "\"E1A4E603") << "seat entry 0: \"commitment\" is not" << -1;
    QTest::newRow("commitment cut short")
        << fairWith("\"e1a4e603", "\"") << "seat entry 0: \"commitment\" is not 32 bytes in lowercase hexadecimal"
        << -1;
    QTest::newRow("commitment not text") << fairMatching("\"commitment\": \"e1a4[0-9a-f]*\"", "\"commitment\": 7")
                                         << "seat entry 0: \"commitment\" is not" << -1;
    QTest::newRow("link with a letter past f")
        << fairWith("\"66ddc0c5", "\"66ddc0cg") << "seat entry 0: link 0 is neither empty nor 32 bytes" << -1;
    // Two extra hex digits make 33 bytes; a link must be empty or exactly 32 bytes.
    QTest::newRow("link a byte too long") << fairWith("\"66ddc0c5", "\"66ddc0c566") << "link 0 is neither empty" << -1;
    // The first "", in the fixture is seat entry 1's empty link for roll 3 (index 2), where that
    // seat was away; null in its place is refused.
    QTest::newRow("link not text") << fairWith("\"\",", "null,") << "seat entry 1: link 2 is neither empty" << -1;
    QTest::newRow("links not a list") << fairMatching("\"links\": \\[[^\\]]*\\]", "\"links\": \"\"")
                                      << "seat entry 0: \"links\" is not a list" << -1;
    // The list holds GameFileMaxActions + 1 empty links, one more than the number of actions any
    // file may hold.
    QByteArray tooMany = "\"links\": [\"\"";
    for (int i = 0; i < GameFileMaxActions; ++i)
        tooMany += ",\"\"";
    tooMany += ']';
    QTest::newRow("more links than any game has rolls")
        << fairMatching("\"links\": \\[[^\\]]*\\]", tooMany)
        << "seat entry 0: \"links\" holds more links than any game has rolls" << -1;
    // Renaming the key means the reader finds no commitment in a game with fair dice.
    QTest::newRow("fair dice without a commitment")
        << fairWith("\"commitment\"", "\"commitments\"") << "seat entry 0: a game with fair dice needs" << -1;
    QTest::newRow("chains in a game of ordinary dice")
        << fairWith("\"dice\": \"fair\"", "\"dice\": \"ordinary\"") << "belong to games with fair dice" << -1;
    QTest::newRow("fair dice in a hot-seat game")
        << fairWith("\"kind\": \"host\"", "\"kind\": \"hot-seat\"") << "a hot-seat game has no fair dice" << -1;
    // The seed is moved to seat 2, a seat this two-player fixture does not play on.
    QTest::newRow("seed of a seat not in play")
        << fairWith("\"seat\": 1,\n   \"seed\"", "\"seat\": 2,\n   \"seed\"") << "\"diceSeeds\" holds an entry" << -1;
    QTest::newRow("seed cut short") << fairWith("\"seed\": \"01", "\"seed\": \"") << "\"diceSeeds\" holds an entry"
                                    << -1;
    QTest::newRow("seeds not a list") << fairMatching("\"diceSeeds\": \\[[^\\]]*\\]", "\"diceSeeds\": {}")
                                      << "\"diceSeeds\" is not a list" << -1;
}

void TestGameFile::badFiles()
{
    QFETCH(QByteArray, bytes);
    const GameFileRead read = readGameFile(bytes);
    const auto *error = std::get_if<GameFileError>(&read);
    QVERIFY2(error, "a bad file was taken for a game");
    QFETCH(QString, message);
    QVERIFY2(error->message.contains(message), qPrintable(error->message));
    // The action column must match too; -1 means the error names no action.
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

// A seed would let whoever reads the file forge the rest of its chain;
// once the game is over it is of no use, so it is not written.
void TestGameFile::diceSeedsLeaveWithTheEnd()
{
    // This game plays to its end, yet still holds seeds in memory before it is written.
    GameFile game = playFairGame(2, 3);
    QVERIFY(game.finished());
    QVERIFY(!game.diceSeeds.empty());
    const QByteArray bytes = writeGameFile(game);
    QVERIFY(!bytes.contains("diceSeeds"));
    // Not even the hex text of seat 1's seed may appear, under any key.
    QVERIFY(!bytes.contains(fairGameSeed(3, 1).toHex()));
    const GameFile read = std::get<GameFile>(readGameFile(bytes));
    QVERIFY(read.diceSeeds.empty());
    // With the seeds cleared, everything else must compare equal, so nothing but the seeds was
    // left out.
    game.diceSeeds.clear();
    QCOMPARE(read, game);
}

// The encoder keeps the bytes of each action and link it wrote; as the
// game grows, and when a kept part changes, it gives the bytes of a fresh
// encoding.
void TestGameFile::encodingAsTheGameGrows()
{
    // Seat 2 is away for roll 3, so one of the kept links is empty.
    const GameFile whole = playFairGame(3, 4, 80, {{2, 3}});
    // The same encoder is used for every step, so each encode may reuse bytes kept from the one
    // before; its output must still equal a fresh writeGameFile.
    GameFileEncoder encoder;
    GameFile game = whole;
    // The first encode sees 3 links per seat and 10 actions; the next sees the whole game, so the
    // kept parts have to grow.
    for (GameSeat &seat : game.seats)
        seat.links.resize(3);
    game.actions.resize(10);
    QCOMPARE(encoder.encode(game), writeGameFile(game));
    QCOMPARE(encoder.encode(whole), writeGameFile(whole));
    game = whole;
    // A link and an action are changed inside the part already kept, so their old bytes must not
    // be reused.
    game.seats[1].links[1] = QByteArray(32, '\x7f');
    game.actions[2] = Action{};
    QCOMPARE(encoder.encode(game), writeGameFile(game));
    // Seat 2's links drop below what was kept, and then the whole game follows, so both shrinking
    // and growing back are checked.
    game.seats[1].links.resize(1);
    QCOMPARE(encoder.encode(game), writeGameFile(game));
    QCOMPARE(encoder.encode(whole), writeGameFile(whole));
}

QTEST_GUILESS_MAIN(TestGameFile)
#include "test_game_file.moc"
