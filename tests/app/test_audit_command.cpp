// `tavrin --audit FILE`, run as a user runs it, with no display at all:
// one line on standard output and the exit code for each kind of file, and
// a file that is not a game refused on standard error.
#include "fair_game.h"
#include "game_file.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tavrin;

using Change = std::function<void(GameFile &)>;

class TestAuditCommand : public QObject {
    Q_OBJECT

private slots:
    void audit_data();
    void audit();
    void notAGame_data();
    void notAGame();
    void twoCopiesFiles_data();
    void twoCopiesFiles();

private:
    // A code of -1 means the process did not exit normally, for example when it crashed or was
    // killed after the timeout.
    struct Run {
        int code = -1;
        QByteArray out, err;
    };
    Run run(const QStringList &arguments);
    QString save(const QByteArray &bytes);
    QTemporaryDir dir_;
};

TestAuditCommand::Run TestAuditCommand::run(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display of any kind: the audit opens no window.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The runtime folder points into the test's temporary folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TAVRIN_PROGRAM), arguments);
    // After 60 seconds the process is killed; that is not a normal exit, so run() returns a code
    // of -1.
    if (!process.waitForFinished(60000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

QString TestAuditCommand::save(const QByteArray &bytes)
{
    // The counter is shared across all rows, so each saved file gets a new name in the same
    // folder.
    static int count = 0;
    const QString path = dir_.filePath(QStringLiteral("game%1.tavrin").arg(++count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestAuditCommand::audit_data()
{
    QTest::addColumn<GameFile>("game");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("code");
    const GameFile honest = playFairGame(2, 7, 120);
    // The roll count of the honest game gives the expected number in the verdict.
    const int rolls = int(std::count_if(honest.actions.begin(), honest.actions.end(),
                                        [](const Action &a) { return a.kind == Action::Roll; }));
    QTest::newRow("fair") << honest << QByteArray("fair: ") + QByteArray::number(rolls) + " rolls checked\n" << 0;
    GameFile link = honest;
    // One bit of the second seat's twelfth link is flipped, so the verdict names roll 12.
    link.seats[1].links[11][0] = char(link.seats[1].links[11][0] ^ 1);
    QTest::newRow("a link changed")
        << link << QByteArray("roll 12 does not follow: seat 3 (its link does not lead back to its commitment)\n") << 1;
    // The game cut just after its last roll, whose value is then changed:
    // still a game the rules allow, and a roll its links do not give.
    GameFile roll = honest;
    // Trailing non-roll actions are dropped, so the changed roll is the last action and the moves
    // after it cannot break the rules.
    while (roll.actions.back().kind != Action::Roll)
        roll.actions.pop_back();
    Action &last = roll.actions.back();
    // The face moves to a different one: 6 becomes 1 and 3 becomes 4.
    last.value = last.value % 6 + 1;
    // Cutting keeps every roll, so the changed roll's number equals the honest game's roll count.
    QTest::newRow("a roll changed") << roll
                                    << QByteArray("roll ") + QByteArray::number(rolls) + " does not follow: seat "
                                           + QByteArray::number(last.seat)
                                           + " (it rolled a value the links do not give)\n"
                                    << 1;
    GameFile hotSeat = honest;
    hotSeat.kind = GameKind::HotSeat;
    // Without a commitment or links nothing can be checked. The audit still exits 0 and names why.
    hotSeat.fairDice = false;
    for (GameSeat &seat : hotSeat.seats) {
        seat.commitment.clear();
        seat.links.clear();
    }
    QTest::newRow("hot-seat") << hotSeat << QByteArray("dice not provable: a hot-seat game\n") << 0;
    GameFile ordinary = hotSeat;
    // The same unprovable dice, but the guest kind makes the verdict name ordinary dice instead of
    // hot-seat play.
    ordinary.kind = GameKind::Guest;
    QTest::newRow("ordinary dice") << ordinary << QByteArray("dice not provable: the game used ordinary dice\n") << 0;
}

void TestAuditCommand::audit()
{
    QFETCH(GameFile, game);
    const Run r = run({QStringLiteral("--audit"), save(writeGameFile(game))});
    QTEST(r.out, "line");
    QTEST(r.code, "code");
    // A good file yields its verdict on standard output only.
    QVERIFY2(r.err.isEmpty(), r.err.constData());
}

void TestAuditCommand::notAGame_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no such file") << QStringList{QStringLiteral("--audit"), dir_.filePath(QStringLiteral("none"))}
                                  << QByteArray("the file cannot be read");
    // The bytes open a game document and stop partway through.
    QTest::newRow("damaged") << QStringList{QStringLiteral("--audit"), save("{\"format\":\"tavrin-game\",")}
                             << QByteArray("the file is cut short");
    QTest::newRow("no file named") << QStringList{QStringLiteral("--audit")}
                                   << QByteArray("Usage: tavrin --audit FILE");
}

void TestAuditCommand::notAGame()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const Run r = run(arguments);
    // Each refusal exits with 2 and writes nothing on standard output.
    QCOMPARE(r.code, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), r.err.constData());
}

void TestAuditCommand::twoCopiesFiles_data()
{
    QTest::addColumn<GameFile>("second");
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<int>("code");
    QTest::newRow("the same game, saved later")
        << playFairGame(2, 9, 100)
        << QByteArray("the files agree: every seat's chain and every roll are the same in both\n") << 0;
    QTest::newRow("the host showed this copy another chain for seat 3")
        << playFairGame(2, 9, 80, {}, {{3, 10}})
        << QByteArray("the files differ at seat 3's commitment: the host showed the copies different dice\n") << 1;
    QTest::newRow("another game") << playFairGame(2, 11, 80) << QByteArray("the files are not of the same game\n") << 2;
}

// Two copies' files of one game: each file's verdict on a line of its
// own, then whether they agree.
void TestAuditCommand::twoCopiesFiles()
{
    QFETCH(GameFile, second);
    // The first file is always the same game; only the second file changes from row to row.
    const QString first = save(writeGameFile(playFairGame(2, 9, 80)));
    const QString other = save(writeGameFile(second));
    const Run r = run({QStringLiteral("--audit"), first, other});
    const QList<QByteArray> lines = r.out.split('\n');
    // Splitting on newlines leaves an empty last entry after the final newline.
    QCOMPARE(lines.size(), 4); // three lines and the end of the last
    QVERIFY2(lines[0].startsWith(first.toUtf8() + ": fair: "), lines[0].constData());
    QVERIFY2(lines[1].startsWith(other.toUtf8() + ": fair: "), lines[1].constData());
    // The newline is added back because splitting removed it, while the expected text keeps it.
    QTEST(lines[2] + '\n', "last");
    QTEST(r.code, "code");
}

QTEST_GUILESS_MAIN(TestAuditCommand)
#include "test_audit_command.moc"
