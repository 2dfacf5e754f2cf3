// tavrin-server as a program, and `tavrin --serve` handing over to it: the
// command line, the log on standard output, a clean stop on a signal, and
// no GUI library anywhere in what it loads.
#include "free_port.h"
#include "game_file.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Both paths are fixed at build time. The windowed program is run with --serve placed before the
// same arguments, to check that it hands over to the server.
const QString ServerProgram = QStringLiteral(TAVRIN_SERVER_PROGRAM);
const QString WindowedProgram = QStringLiteral(TAVRIN_PROGRAM);

// Starts `program` with `arguments` and no display at all.
void startWithoutDisplay(QProcess &process, const QString &program, const QStringList &arguments)
{
    // This starts from the test's own environment, so paths still resolve. It then removes only
    // the variables a Qt GUI uses to find a display, so a program that reached for a window could
    // not open one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
}

// Waits until the process's standard output holds a line matching `pattern`.
bool waitForLine(QProcess &process, QString *out, const QString &pattern, int ms = 20000)
{
    // MultilineOption lets ^ and $ match at every line break. A pattern anchored at both ends
    // therefore matches one whole log line, wherever that line sits in the output gathered so far.
    const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        *out += QString::fromUtf8(process.readAllStandardOutput());
        if (re.match(*out).hasMatch())
            return true;
        // This is checked after the match, so a line printed just before the process exits still
        // counts. Once the process has ended no more output can come, so waiting out the deadline
        // would gain nothing.
        if (process.state() == QProcess::NotRunning)
            return false;
        // This blocks for at most 100 ms for new output, so the deadline is checked about ten
        // times a second even while the process prints nothing.
        process.waitForReadyRead(100);
    }
    return false;
}

} // namespace

class TestServerProgram : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a bad argument list with a piece of the expected error text. The check is
    // "contains", so a row gives only the part that identifies the problem: "--port must be"
    // stands for 0, 65536 and x1 alike.
    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // The rows use both the --port=31999 form and the separate "--port" "0" form, so both ways
        // of giving a value are parsed.
        const QString port = QStringLiteral("--port=31999");
        QTest::newRow("nothing") << QStringList{} << "--port is required";
        QTest::newRow("no players") << QStringList{port} << "--players is required";
        QTest::newRow("port zero") << QStringList{"--port", "0", "--players", "2"} << "--port must be a number from 1";
        QTest::newRow("port too high") << QStringList{"--port", "65536", "--players", "2"} << "--port must be";
        QTest::newRow("port not a number") << QStringList{"--port", "x1", "--players", "2"} << "--port must be";
        // --port comes last here, so it has no value at all rather than taking the next argument
        // as its value.
        QTest::newRow("port missing its value") << QStringList{"--players", "2", "--port"} << "Missing value";
        QTest::newRow("one player") << QStringList{port, "--players", "1"} << "--players must be 2, 3 or 4";
        QTest::newRow("five players") << QStringList{port, "--players", "5"} << "--players must be 2, 3 or 4";
        // The upper bound follows --players: with 3 players the message gives 0 to 2, so 3
        // computers is one past it.
        QTest::newRow("every seat a computer and more")
            << QStringList{port, "--players", "3", "--computers", "3"} << "--computers must be a number from 0 to 2";
        QTest::newRow("negative computers")
            << QStringList{port, "--players", "3", "--computers", "-1"} << "--computers must be";
        QTest::newRow("unknown strength")
            << QStringList{port, "--players", "2", "--strength", "expert"} << "--strength must be easy, normal or hard";
        // A name made only of a space is refused in the same way as an empty one.
        QTest::newRow("empty name") << QStringList{port, "--players", "2", "--name", " "} << "--name must hold";
        // Eleven letters is one more than the limit of 10 that the message names.
        QTest::newRow("long name") << QStringList{port, "--players", "2", "--name", "abcdefghijk"}
                                   << "--name must hold 1 to 10";
        QTest::newRow("unknown option") << QStringList{port, "--players", "2", "--colour", "red"} << "Unknown option";
        QTest::newRow("stray argument") << QStringList{port, "--players", "2", "now"} << "unexpected argument: now";
        // Giving the same option twice is an error; the later value does not win.
        QTest::newRow("port twice") << QStringList{port, port, "--players", "2"} << "--port given more than once";
    }
    // A bad command line says what is wrong on standard error and ends with
    // code 2, through tavrin --serve as well.
    void badCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Each row runs twice, once directly and once through the windowed program with --serve in
        // front. Both runs must report in the same way, with the "tavrin-server: " prefix even
        // when the windowed program was started.
        for (const bool windowed : {false, true}) {
            QProcess process;
            startWithoutDisplay(process, windowed ? WindowedProgram : ServerProgram,
                                windowed ? QStringList{QStringLiteral("--serve")} + arguments : arguments);
            QVERIFY(process.waitForFinished(10000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 2);
            const QString err = QString::fromUtf8(process.readAllStandardError());
            QVERIFY2(err.startsWith(QStringLiteral("tavrin-server: ")) && err.contains(message), qPrintable(err));
            // Standard output carries the log, so a refused command line must leave it empty.
            QVERIFY(process.readAllStandardOutput().isEmpty());
        }
    }

    // --help names every option and leaves with code 0, before anything
    // listens; the windowed program's own --help opens no window.
    void helpNamesEveryOption()
    {
        QProcess process;
        startWithoutDisplay(process, ServerProgram, {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        // The list includes the strength levels and SIGTERM, so the help text must describe the
        // allowed levels and how to stop the server, not only name the options.
        for (const char *option : {"--port PORT", "--players N", "--computers K", "--strength LEVEL", "--name NAME",
                                   "--no-port-mapping", "--games DIR", "easy, normal or hard", "--help", "SIGTERM"})
            QVERIFY2(text.contains(QLatin1String(option)), option);

        // The windowed program's --help also runs with no display. Exiting with code 0 shows that
        // it finishes before it needs a window, and its text must mention --serve.
        QProcess windowed;
        startWithoutDisplay(windowed, WindowedProgram, {QStringLiteral("--help")});
        QVERIFY(windowed.waitForFinished(10000));
        QCOMPARE(windowed.exitCode(), 0);
        QVERIFY(QString::fromUtf8(windowed.readAllStandardOutput()).contains(QLatin1String("--serve")));
    }

    void stopsCleanlyOnASignal_data()
    {
        QTest::addColumn<bool>("windowed");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        // The name column is the word expected in the final log line. The server alone is tried
        // with both signals; the windowed program is tried with SIGTERM only.
        QTest::newRow("tavrin-server, SIGTERM") << false << int(SIGTERM) << "SIGTERM";
        QTest::newRow("tavrin-server, SIGINT") << false << int(SIGINT) << "SIGINT";
        QTest::newRow("tavrin --serve, SIGTERM") << true << int(SIGTERM) << "SIGTERM";
    }
    // Every seat played by the computer, so play begins at once; a signal
    // during play ends the program with code 0 and says so, and the game's
    // file holds what was played.
    void stopsCleanlyOnASignal()
    {
        QFETCH(bool, windowed);
        QFETCH(int, signal);
        QFETCH(QString, name);
        // The port comes from freePort, and the games go to a temporary directory that
        // QTemporaryDir removes when it goes out of scope.
        const QString port = QString::number(freePort());
        QTemporaryDir games;
        QVERIFY(games.isValid());
        // With 3 players and 2 computers the log reports 0 guest seats open, so play starts
        // without anyone joining. --no-port-mapping is passed as well.
        QStringList arguments{"--port",   port,         "--players", "3", "--computers", "2", "--strength", "easy",
                              "--games",  games.path(), "--no-port-mapping"};
        if (windowed)
            arguments.prepend(QStringLiteral("--serve"));
        QProcess process;
        startWithoutDisplay(process, windowed ? WindowedProgram : ServerProgram, arguments);
        QString out;
        // The anchored pattern needs the whole line. By the time it matches, out also holds every
        // earlier line, so the listening and seating lines are checked in it next.
        QVERIFY2(waitForLine(process, &out, QStringLiteral("^started game 1 with 3 players$")), qPrintable(out));
        QVERIFY(
            out.contains(QStringLiteral("listening on port %1 for game 1 of 3 players, 0 guest seats open").arg(port)));
        QVERIFY(out.contains(QStringLiteral("seated seat 3 (رايانه 3), played by the computer in game 1")));
        // The directory is listed again on each call, so the QTRY loop notices when the game's
        // file appears.
        const auto savedFiles = [&] { return QDir(games.path()).entryList(QDir::Files); };
        // The test waits up to 15 s for the game file to be written before signalling, so the file
        // read at the end holds played actions.
        QTRY_VERIFY_WITH_TIMEOUT(!savedFiles().isEmpty(), 15000);
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(10000));
        // Output that arrived after the start line is appended, so the last line can be checked.
        out += QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // NormalExit with code 0 means the program handled the signal and returned by itself; a
        // process ended by the signal would report CrashExit instead.
        QCOMPARE(process.exitCode(), 0);
        // endsWith requires the stop line to be the last thing logged.
        QVERIFY2(out.endsWith(QStringLiteral("stopped by %1 during game 1\n").arg(name)), qPrintable(out));
        QVERIFY(process.readAllStandardError().isEmpty());
        // There must be exactly one file: the stop writes into the same game's file and does not
        // create a second one.
        QCOMPARE(savedFiles().size(), 1);
        const tavrin::GameFileRead saved = tavrin::readGameFileAt(QDir(games.path()).filePath(savedFiles().first()));
        // The read gives either a game or an error; when it fails, the error's message becomes the
        // text of the failed check.
        const tavrin::GameFile *game = std::get_if<tavrin::GameFile>(&saved);
        const auto *error = std::get_if<tavrin::GameFileError>(&saved);
        QVERIFY2(game, error ? qPrintable(error->message) : "");
        QVERIFY(game->kind == tavrin::GameKind::Host);
        QVERIFY(!game->actions.empty());
    }

    // A port another program holds: the server says so and ends with code 1.
    void portTaken()
    {
        // This test process holds the port by listening on it; port 0 lets the system choose a
        // free one.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::Any, 0));
        QProcess process;
        startWithoutDisplay(process, ServerProgram, {"--port", QString::number(holder.serverPort()), "--players", "2", "--no-port-mapping"});
        QVERIFY(process.waitForFinished(15000));
        // A port that cannot be used ends with code 1, which keeps it apart from code 2 for a bad
        // command line. The message goes to standard output, the log.
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput())
                    .contains(QStringLiteral("cannot listen on port %1").arg(holder.serverPort())));
    }

    // Nothing the server loads, directly or through another library, draws.
    void loadsNoGuiLibrary()
    {
        QProcess ldd;
        // ldd lists every shared library the program would load, including those pulled in by
        // other libraries, so one check covers indirect dependencies.
        ldd.start(QStringLiteral("ldd"), {ServerProgram});
        QVERIFY(ldd.waitForFinished(10000));
        QCOMPARE(ldd.exitCode(), 0);
        const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
        // Core and Network must appear, which also shows that the ldd output was actually read.
        QVERIFY(libraries.contains(QLatin1String("libQt6Core")));
        QVERIFY(libraries.contains(QLatin1String("libQt6Network")));
        // These are substring checks, so "libxcb" catches every xcb library and "libGL" also
        // catches names that begin with it.
        for (const char *gui : {"libQt6Gui", "libQt6Widgets", "libQt6Svg", "libQt6Multimedia", "libX11", "libGL",
                                "libEGL", "libxcb", "libwayland"})
            QVERIFY2(!libraries.contains(QLatin1String(gui)), gui);
    }
};

// QTEST_GUILESS_MAIN runs the tests on a QCoreApplication, so the test itself needs no display
// either.
QTEST_GUILESS_MAIN(TestServerProgram)
#include "test_server_program.moc"
