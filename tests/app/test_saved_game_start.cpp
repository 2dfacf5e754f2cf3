// Saved games at the program's start: the offer over the first menu and
// its three answers, `--resume`, and a game file on the command line (an
// unfinished hot-seat game, a finished one, a bad one).
#include "menu_fixture.h"

#include "application.h"
#include "free_port.h"
#include "game_library.h"
#include "host_board.h"
#include "hotseat_board.h"
#include "played_game.h"
#include "replay_viewer.h"
#include "saved_game_start.h"
#include "saved_games.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>

using namespace tavrin;
using namespace tavrin::testing;

namespace {

// Returns the first visible HotSeatBoard among the top-level windows, or null when none is shown.
// Hidden boards are skipped, so tests can use it both to find the game that opened and to check
// that none did.
HotSeatBoard *shownHotSeatBoard()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *board = qobject_cast<HotSeatBoard *>(w); board && board->isVisible())
            return board;
    return nullptr;
}

// A game of two, the second seat the computer's, stopped after `actions`
// actions of a seeded game.
GameFile twoSeatGame(std::size_t actions)
{
    GameFile game;
    // A fixed start time makes the file's content independent of when the test runs.
    game.started = QDateTime(QDate(2026, 3, 1), QTime(20, 15, 7), Qt::UTC);
    // The seats are numbered 1 and 3, so seats[1] below is seat 3, the computer's.
    game.seats = {{1, QStringLiteral("Shirin"), SeatPlayer::Person, Strength::Normal, {}},
                  {3, QStringLiteral("Dara"), SeatPlayer::Computer, Strength::Hard, {}}};
    game.actions = playGame(2, 17, actions);
    // Only a game the rules call over gets a finishing order; a stopped game keeps an empty
    // result, so the file's result always agrees with its actions.
    game.result = checkPlay(game).over ? checkPlay(game).finishingOrder : std::vector<int>{};
    return game;
}

// A hosted game of two stopped after `actions` actions: its guest at seat 3
// was one of ours, and the host listened on `port`.
GameFile hostedGame(int port, std::size_t actions)
{
    // Starts from the hot-seat game and turns the second entry (seat 3) into a guest with a
    // 32-byte rejoin hash, which checkHostResumed expects to find in the host session.
    GameFile game = twoSeatGame(actions);
    game.kind = GameKind::Host;
    game.port = port;
    game.ownSeat = 1;
    game.seats[1].player = SeatPlayer::Guest;
    game.seats[1].rejoinHash = QByteArray(32, 'h');
    return game;
}

// Same scan as shownHotSeatBoard, for the board of a hosted game.
HostBoard *shownHostBoard()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *board = qobject_cast<HostBoard *>(w); board && board->isVisible())
            return board;
    return nullptr;
}

// The host board plays the hosted `game` on, listening for its guest, the
// computer at the guest's seat meanwhile.
void checkHostResumed(HostBoard *board, const GameFile &game)
{
    QVERIFY(board);
    // The host board must hold exactly the file's actions before anything new is played.
    QCOMPARE(board->board().history(), game.actions);
    QCOMPARE(board->session().socket(1).state(), int(SocketLink::StateListening));
    // Seat 3 counts as away and a computer plays it until its guest comes back.
    QVERIFY(board->session().away(3) && board->computers().player(3));
    QCOMPARE(board->session().secretHash(3), game.seats[1].rejoinHash);
}

// The members are built in declaration order: the temporary folder before the library that lives
// in it, the scheduler and dice before the application, and the application before SavedGameStart.
// They are destroyed in reverse order.
struct StartFixture {
    QTemporaryDir dir;
    GameLibrary library{dir.filePath(QStringLiteral("games"))};
    VirtualScheduler scheduler;
    ScriptedDice dice;
    RecordingWindowServices services;
    Application app{scheduler, dice};
    SavedGameStart start{app, library};

    StartFixture()
    {
        setWindowServices(&services);
        setSavedGames(&library);
        // The offer is only looked for when the application opens its menu, so it appears over the
        // first menu and never without one.
        QObject::connect(&app, &Application::startedMenu, &start, &SavedGameStart::offerOver);
    }
    ~StartFixture()
    {
        // Windows already queued for deletion go first, so the scans below see only live ones.
        flushDeletes();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *board = qobject_cast<BoardWindow *>(w))
                board->setEndsProgramOnClose(false);
        // The offer is a window of its own that the menu owns: it may go
        // with the menu before its turn comes.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        // Deleting a null QPointer's data is a delete of nullptr, which does nothing, so a window
        // that went with its owner is skipped.
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        // Unregisters in the reverse order of the constructor, before the services object itself
        // is destroyed.
        setSavedGames(nullptr);
        setWindowServices(nullptr);
    }
    QString put(const GameFile &game, const QString &name)
    {
        // The library folder may not exist yet; it is created before the first write.
        library.makeFolder();
        const QString path = library.folder() + u'/' + name + GameLibrary::Suffix;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(writeGameFile(game));
        // The QFile is closed when it goes out of scope, so the bytes are on disk before the
        // caller uses the path.
        return path;
    }
    void throughSplash()
    {
        app.start();
        // At 6000 virtual milliseconds the splash gives way to the menu (as test_startup checks),
        // so the menu, and with it any offer, exists after this.
        scheduler.advance(6000);
        flushDeletes();
    }
};

// The board shows the game that the file holds, played on a fresh board.
void checkBoardHolds(const HotSeatBoard *board, const GameFile &game)
{
    // A separate Board with its own records and clock replays the file from scratch. The resumed
    // board must then equal it in history, game record, tables and pictures.
    Records records;
    VirtualScheduler clock;
    Board played(records, clock);
    played.showSeats();
    played.replayGame(startRecords(game), game.actions);
    QCOMPARE(board->board().history(), game.actions);
    QCOMPARE(board->board().records().game, records.game);
    QCOMPARE(board->board().tables(), played.tables());
    QCOMPARE(board->board().pictures(), played.pictures());
    for (const GameSeat &seat : game.seats)
        QCOMPARE(board->isComputer(seat.seat), seat.player == SeatPlayer::Computer);
}

} // namespace

class TestSavedGameStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }
    // Every fixture must leave no window behind; the destructor's cleanup is what keeps this true.
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }

    void offerContinuesTheNewestUnfinishedGame();
    void offerLeavesTheMenuAsItIs();
    void laterAndDiscard();
    void noOfferWithoutAnUnfinishedGame();
    void offerContinuesAHostedGame();
    void resumedGameEndsWithItsPictureAndResult();
    void aFailingDiskIsToldOnce();
    void commandLine_data();
    void commandLine();
};

void TestSavedGameStart::offerContinuesTheNewestUnfinishedGame()
{
    StartFixture f;
    const GameFile game = twoSeatGame(25); // after a roll, before its pick
    // The game stops on a roll, so the resumed board must show the rolled die with the pick still
    // due.
    QVERIFY(!game.actions.empty() && game.actions.back().kind == Action::Roll);
    const QString path = f.put(game, QStringLiteral("a"));
    f.throughSplash();
    ResumeOffer *offer = f.start.offer();
    QVERIFY(offer && offer->isVisible());
    // Continue is the default button, so Return presses it.
    QVERIFY(offer->continueButton()->isDefault());
    QTest::keyClick(offer, Qt::Key_Return);
    flushDeletes();

    HotSeatBoard *board = shownHotSeatBoard();
    QVERIFY(board);
    QVERIFY(!f.app.menu());
    checkBoardHolds(board, game);
    // The board keeps writing to the file it was resumed from rather than starting a new one.
    QCOMPARE(board->savedPath(), path);
    QCOMPARE(board->board().pictures().seats[game.actions.back().seat].die, game.actions.back().value);
}

void TestSavedGameStart::offerLeavesTheMenuAsItIs()
{
    // The menu with the offer beside it is the menu without it: same place,
    // same size, every control where it was and shown.
    QRect placeWithout;
    QList<QRect> controlsWithout;
    {
        StartFixture f;
        f.throughSplash();
        QVERIFY(f.app.menu() && !f.start.offer());
        placeWithout = f.app.menu()->frameGeometry();
        // A hidden control is recorded as an empty rectangle, so a change in visibility counts as
        // a difference too.
        for (QWidget *w : f.app.menu()->findChildren<QWidget *>())
            controlsWithout << (w->isVisible() ? w->geometry() : QRect());
    }
    StartFixture f;
    f.put(twoSeatGame(10), QStringLiteral("a"));
    f.throughSplash();
    QVERIFY(f.start.offer());
    MainMenu *menu = f.app.menu();
    QCOMPARE(menu->frameGeometry(), placeWithout);
    QList<QRect> controls;
    for (QWidget *w : menu->findChildren<QWidget *>())
        if (!f.start.offer()->isAncestorOf(w) && w != f.start.offer())
            controls << (w->isVisible() ? w->geometry() : QRect());
    QCOMPARE(controls, controlsWithout);
    // The offer stands beside the menu and never covers it.
    QVERIFY(!f.start.offer()->frameGeometry().intersects(menu->frameGeometry()));
}

void TestSavedGameStart::laterAndDiscard()
{
    {
        StartFixture f;
        const QString path = f.put(twoSeatGame(10), QStringLiteral("a"));
        f.throughSplash();
        QTest::keyClick(f.start.offer(), Qt::Key_Escape); // later
        flushDeletes();
        QVERIFY(!f.start.offer());
        QVERIFY(f.app.menu() && f.app.menu()->isVisible());
        QVERIFY(!shownHotSeatBoard());
        // Later leaves the file for the next start.
        QVERIFY(QFile::exists(path));
    }
    StartFixture f;
    const QString path = f.put(twoSeatGame(10), QStringLiteral("a"));
    f.throughSplash();
    f.start.offer()->discardButton()->click();
    flushDeletes();
    // Discard deletes the file, and the menu stays open.
    QVERIFY(!QFile::exists(path));
    QVERIFY(f.app.menu() && f.app.menu()->isVisible());
}

void TestSavedGameStart::noOfferWithoutAnUnfinishedGame()
{
    StartFixture f;
    // As resumedGameEndsWithItsPictureAndResult checks, 100000 actions give a finished game, so
    // this file is not one to continue.
    const QString finished = f.put(twoSeatGame(100000), QStringLiteral("finished"));
    // A guest's game is taken up again from the join panel, not from here.
    GameFile guest = twoSeatGame(10);
    guest.kind = GameKind::Guest;
    f.put(guest, QStringLiteral("guest"));
    f.library.makeFolder();
    // A truncated file in the library that cannot be read as a game.
    const QString bad = f.library.folder() + QStringLiteral("/bad") + GameLibrary::Suffix;
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"format\":\"tavrin-game\"");
    file.close();
    f.throughSplash();
    QVERIFY(f.app.menu());
    QVERIFY(!f.start.offer());
    // Looking for an offer deletes neither the bad file nor the finished one.
    QVERIFY(QFile::exists(bad) && QFile::exists(finished));
}

void TestSavedGameStart::offerContinuesAHostedGame()
{
    StartFixture f;
    QFile older(f.put(twoSeatGame(20), QStringLiteral("older")));
    QVERIFY(older.open(QIODevice::ReadWrite));
    // Dated a minute back, the older hot-seat game loses to the hosted file as the newest
    // unfinished game.
    QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    older.close();
    const GameFile game = hostedGame(freePort(), 25);
    f.put(game, QStringLiteral("hosted"));
    f.throughSplash();
    ResumeOffer *offer = f.start.offer();
    QVERIFY(offer);
    QVERIFY(offer->findChild<QLabel *>(QStringLiteral("resumeText"))->text().contains(u"شبکه"));
    QTest::keyClick(offer, Qt::Key_Return);
    flushDeletes();
    // A hosted game opens as a host board, not a hot-seat board.
    QVERIFY(!f.app.menu() && !shownHotSeatBoard());
    checkHostResumed(shownHostBoard(), game);
}

void TestSavedGameStart::resumedGameEndsWithItsPictureAndResult()
{
    // One pick before the end: resumed, the last pick is played (by the
    // person, or by the computer at its seat), the file gets its result
    // and the picture of the game opens.
    StartFixture f;
    GameFile whole = twoSeatGame(100000);
    QVERIFY(whole.finished());
    GameFile game = whole;
    // Dropping the last action and the result leaves a game one pick short of its end.
    game.actions.pop_back();
    game.result.clear();
    const Action last = whole.actions.back();
    QCOMPARE(last.kind, Action::Click);
    const QString path = f.put(game, QStringLiteral("a"));
    // Resumes directly, without the splash or an offer, and returns the window that opened.
    auto *board = qobject_cast<HotSeatBoard *>(f.start.resume({path, game}));
    QVERIFY(board);
    // A person's pick is clicked here; a computer's comes from the scheduler below.
    if (!board->isComputer(last.seat))
        emit board->pieceClicked(last.seat, last.piece);
    // 10000 virtual milliseconds leave room for the computer's move and the end of the game.
    f.scheduler.advance(10000);
    QVERIFY(board->board().over());
    QVERIFY(board->picture() && board->picture()->isVisible());
    QCOMPARE(board->picture()->stats().progress.back(), GameStats::of(whole).progress.back());
    // The computer may pick another piece than the file's last pick; the
    // result is the board's.
    board->setEndsProgramOnClose(false);
    delete board; // flushes the file
    // std::get throws if the read gave something other than a GameFile, which fails the test.
    const GameFile saved = std::get<GameFile>(readGameFileAt(path));
    QVERIFY(saved.finished());
    QCOMPARE(saved.result, checkPlay(saved).finishingOrder);
}

void TestSavedGameStart::aFailingDiskIsToldOnce()
{
    // The game's folder went away under it: the player is told, once, and
    // plays on.
    StartFixture f;
    const GameFile game = twoSeatGame(10);
    // The "gone" folder is never created, so every save of this game fails.
    auto *board = qobject_cast<HotSeatBoard *>(f.start.resume({f.dir.filePath(QStringLiteral("gone/a.tavrin")), game}));
    QVERIFY(board);
    // The message may come after resume returns, so the check waits for it.
    QTRY_COMPARE(f.services.messages.size(), std::size_t(1));
    QVERIFY(f.services.messages.front().text.contains(QStringLiteral(u"ذخیره نمی‌شود")));
    const std::size_t before = board->board().history().size();
    const int s = board->board().records().game.currentPlayer;
    // At most three tries: advance the clock for a computer on turn, press Roll for a person, and
    // let events run, until the history grows.
    for (int i = 0; i < 3 && board->board().history().size() == before; ++i) {
        if (board->isComputer(s))
            f.scheduler.advance(1000);
        else
            emit board->rollClicked(s);
        QTest::qWait(20);
    }
    QVERIFY(board->board().history().size() > before);
    // Further failed saves add no second message.
    QCOMPARE(f.services.messages.size(), std::size_t(1));
}

void TestSavedGameStart::commandLine_data()
{
    // commandLine replaces these placeholders with real paths; {guest}, {hosted} and {missing} are
    // placeholders too.
    QTest::addColumn<QString>("argument"); // {unfinished}, {finished}, {bad} stand for those files
    QTest::addColumn<bool>("opensBoard");
    QTest::addColumn<QString>("message");
    QTest::newRow("--resume") << "--resume" << true << "";
    QTest::newRow("an unfinished game's file") << "{unfinished}" << true << "";
    QTest::newRow("a finished game's file") << "{finished}" << true << "";
    QTest::newRow("a guest's game's file") << "{guest}" << true << "";
    QTest::newRow("an unfinished hosted game's file") << "{hosted}" << true << "";
    // {index} becomes the position of the broken action, computed in commandLine.
    QTest::newRow("a bad file") << "{bad}" << false << "action {index} cannot be played by the rules";
    QTest::newRow("a missing file") << "{missing}" << false << "cannot be read";
    // No argument opens nothing, and nothing is reported.
    QTest::newRow("nothing") << "" << false << "";
}

void TestSavedGameStart::commandLine()
{
    QFETCH(QString, argument);
    QFETCH(bool, opensBoard);
    QFETCH(QString, message);
    StartFixture f;
    const GameFile older = twoSeatGame(12);
    // Both --resume and {unfinished} must open this newer game, the one written second to the
    // library.
    const GameFile newer = twoSeatGame(30);
    f.put(older, QStringLiteral("older"));
    const QString unfinished = f.put(newer, QStringLiteral("newer"));
    GameFile broken = twoSeatGame(12);
    // A roll where a pick was due.
    const auto pick = std::find_if(broken.actions.begin(), broken.actions.end(),
                                   [](const Action &a) { return a.kind == Action::Click; });
    QVERIFY(pick != broken.actions.end());
    *pick = {Action::Roll, pick->seat, 0, 6};
    message.replace(QLatin1String("{index}"), QString::number(pick - broken.actions.begin()));
    QByteArray brokenBytes = writeGameFile(broken);
    // Written beside the library folder rather than in it, so it is only reached by naming it.
    const QString bad = f.dir.filePath(QStringLiteral("bad.tavrin"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(brokenBytes);
    file.close();
    const QString finished = f.put(twoSeatGame(100000), QStringLiteral("finished"));
    GameFile guestGame = twoSeatGame(12);
    guestGame.kind = GameKind::Guest;
    const QString guest = f.put(guestGame, QStringLiteral("guest"));
    const GameFile hostedFile = hostedGame(freePort(), 12);
    const QString hosted = f.dir.filePath(QStringLiteral("hosted.tavrin")); // not the newest in the folder
    QFile hostedOut(hosted);
    QVERIFY(hostedOut.open(QIODevice::WriteOnly));
    hostedOut.write(writeGameFile(hostedFile));
    hostedOut.close();
    // The file named opens in the viewer unless it is an unfinished
    // hot-seat or hosted game.
    const std::map<QString, QString> inViewer{{QStringLiteral("{finished}"), finished},
                                              {QStringLiteral("{guest}"), guest}};
    const auto viewed = inViewer.find(argument);
    // Decided before the placeholder becomes a path.
    const bool toHost = argument == u"{hosted}";
    argument.replace(QLatin1String("{finished}"), finished)
        .replace(QLatin1String("{guest}"), guest)
        .replace(QLatin1String("{hosted}"), hosted);
    argument.replace(QLatin1String("{unfinished}"), unfinished)
        .replace(QLatin1String("{bad}"), bad)
        .replace(QLatin1String("{missing}"), f.dir.filePath(QStringLiteral("none.tavrin")));
    // The list starts with the program's name, as argv does.
    QStringList arguments{QStringLiteral("tavrin")};
    if (!argument.isEmpty())
        arguments << argument;
    // The return value is true whenever a window opened, the viewer included.
    QCOMPARE(f.start.openFromArguments(arguments), opensBoard);
    HotSeatBoard *board = shownHotSeatBoard();
    ReplayViewer *viewer = nullptr;
    // The last visible viewer among the top-level windows is kept.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<ReplayViewer *>(w); v && v->isVisible())
            viewer = v;
    const bool toViewer = viewed != inViewer.end();
    // A hot-seat board opens only for --resume and {unfinished}.
    QCOMPARE(board != nullptr, opensBoard && !toViewer && !toHost);
    if (toHost)
        checkHostResumed(shownHostBoard(), hostedFile);
    else
        QVERIFY(!shownHostBoard());
    QCOMPARE(viewer != nullptr, toViewer);
    if (board)
        checkBoardHolds(board, newer);
    if (viewer) {
        const GameFile shown = std::get<GameFile>(readGameFileAt(viewed->second));
        QCOMPARE(viewer->cursor().game().actions, shown.actions);
        // The viewer starts at the beginning of the game.
        QCOMPARE(viewer->cursor().position(), 0);
        QVERIFY(QFile::exists(viewed->second)); // the viewer only reads
    }
    if (message.isEmpty()) {
        QVERIFY(f.services.messages.empty());
    } else {
        // The failure is reported in exactly one message.
        QCOMPARE(f.services.messages.size(), 1);
        QVERIFY2(f.services.messages.front().text.contains(message), qPrintable(f.services.messages.front().text));
    }
    // A bad file stays as it was.
    QFile again(bad);
    QVERIFY(again.open(QIODevice::ReadOnly));
    // In every row, opening or reading the bad file leaves its bytes as written.
    QCOMPARE(again.readAll(), brokenBytes);
}

QTEST_MAIN(TestSavedGameStart)
#include "test_saved_game_start.moc"
