// Saving a game as it is played: a roll is on disk before the board shows
// it, the file is private, a failing disk is reported while play goes on,
// the folder keeps the newest finished games and never touches a bad file,
// and a game resumed from its file at any moment is the game that was being
// played.
#include "computer_player.h"
#include "fair_game.h"
#include "game_library.h"
#include "game_recorder.h"
#include "local_game.h"
#include "played_game.h"
#include "saved_seat_input.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tavrin;

namespace {

// The owner's and everybody else's permission bits (Qt also reports the
// present user's, which repeat the owner's here).
QFileDevice::Permissions modeOf(const QString &path)
{
    return QFileInfo(path).permissions() & ~QFileDevice::Permissions(0x0700);
}
constexpr QFileDevice::Permissions Private = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions PrivateFolder = Private | QFileDevice::ExeOwner;
const QDateTime Started(QDate(2026, 3, 1), QTime(20, 15, 7), Qt::UTC);

GameFile onDisk(const QString &path)
{
    GameFileRead read = readGameFileAt(path);
    if (auto *error = std::get_if<GameFileError>(&read))
        qFatal("%s: %s", qPrintable(path), qPrintable(error->message));
    return std::get<GameFile>(read);
}

// A hot-seat game of `count` saved as it is played, as the hot-seat board
// plays it: seeded dice, the lowest movable piece picked.
struct SavedGame {
    Records records;
    VirtualScheduler clock;
    Board board{records, clock};
    RandomDice dice;
    std::unique_ptr<GameSaver> saver;
    std::unique_ptr<SavedHotSeatInput> input;

    SavedGame(const QString &path, int count, std::uint64_t seed) : dice(seed)
    {
        fillLocalGame(records, count, QStringLiteral("p%1"));
        saver = std::make_unique<GameSaver>(path, newGameFile(GameKind::HotSeat, records, Started));
        input = std::make_unique<SavedHotSeatInput>(board, dice, *saver);
        board.showSeats();
        board.startGame();
    }
    ~SavedGame()
    {
        input.reset();
        saver.reset();
    }

    // Lets a roll on its way to the disk arrive.
    void settle()
    {
        while (input->rollInFlight())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // One person's action: the due roll, or the lowest movable piece. No
    // pause is let run.
    void act()
    {
        const int s = records.game.currentPlayer;
        if (records.game.waitingForRoll) {
            input->roll(s);
            settle();
            return;
        }
        for (int j = 1; j <= PieceCount; ++j)
            if (board.tables().movable[s][j]) {
                input->pick(s, j);
                return;
            }
    }
    // Plays until `stop` holds, letting every pause run except the one
    // pending when it does.
    void playUntil(const std::function<bool()> &stop)
    {
        while (!stop() && !board.over()) {
            clock.runUntilIdle();
            if (!stop())
                act();
        }
    }
};

// What a board shows and holds of its game, for comparing two boards.
void compareBoards(const Board &a, const Board &b)
{
    QCOMPARE(a.records().game, b.records().game);
    for (int s = 1; s <= SeatCount; ++s)
        QCOMPARE(a.records().seats[s], b.records().seats[s]);
    QCOMPARE(a.tables(), b.tables());
    QCOMPARE(a.pictures(), b.pictures());
    QCOMPARE(a.history(), b.history());
    QCOMPARE(a.over(), b.over());
}

} // namespace

class TestGameSaving : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aRollIsOnDiskBeforeTheBoardTakesIt();
    void aWholeGameIsSavedWithItsResult();
    void resumedGameEqualsTheGamePlayed_data();
    void resumedGameEqualsTheGamePlayed();
    void computerSeatPlaysOnAfterAResume();
    void filesArePrivate();
    void aFailingDiskIsReportedAndPlayGoesOn();
    void libraryKeepsTheNewestFinishedAndNeverTouchesABadFile();
    void networkCopiesSaveTheGameTheyPlay_data();
    void networkCopiesSaveTheGameTheyPlay();
    void fairDiceKeepTheirProofsAndDropTheSeedAtTheEnd();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString &name) const { return dir_->filePath(name); }
};

void TestGameSaving::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestGameSaving::aRollIsOnDiskBeforeTheBoardTakesIt()
{
    SavedGame game(path(QStringLiteral("g.tavrin")), 2, 7);
    // Every time the board takes a roll, the file already holds it.
    struct Watcher : BoardObserver {
        const Board *board = nullptr;
        QString path;
        std::size_t rollsSeen = 0, checked = 0;
        void picturesChanged() override
        {
            const auto &h = board->history();
            if (h.size() > rollsSeen && h.back().kind == Action::Roll) {
                rollsSeen = h.size();
                const GameFile file = onDisk(path);
                QVERIFY(file.actions.size() >= h.size());
                QCOMPARE(file.actions[h.size() - 1], h.back());
                ++checked;
            }
        }
    } watcher;
    watcher.board = &game.board;
    watcher.path = game.saver->path();
    game.board.addListener(&watcher);
    game.playUntil([&] { return game.board.history().size() >= 60; });
    game.board.removeListener(&watcher);
    QVERIFY(watcher.checked >= 20);
    // While a roll is on its way, nobody can roll or pick.
    game.playUntil([&] { return game.records.game.waitingForRoll && !game.board.busy(); });
    const int s = game.records.game.currentPlayer;
    QVERIFY(game.input->rollDue(s));
    game.input->roll(s);
    QVERIFY(game.input->rollInFlight());
    QVERIFY(!game.input->rollDue(s));
    const std::size_t before = game.board.history().size();
    game.input->roll(s);
    QCOMPARE(game.board.history().size(), before);
    game.settle();
    QCOMPARE(game.board.history().size(), before + 1);
}

void TestGameSaving::aWholeGameIsSavedWithItsResult()
{
    const QString file = path(QStringLiteral("g.tavrin"));
    std::vector<Action> played;
    {
        SavedGame game(file, 4, 11);
        game.playUntil([] { return false; });
        QVERIFY(game.board.over());
        played = game.board.history();
    }
    const GameFile saved = onDisk(file);
    QCOMPARE(saved.actions, played);
    QVERIFY(saved.finished());
    QCOMPARE(int(saved.result.size()), 4);
    QCOMPARE(saved.result, checkPlay(saved).finishingOrder);
    QCOMPARE(saved.seats.size(), std::size_t(4));
    QCOMPARE(saved.seats[2].name, QStringLiteral("p3"));
}

void TestGameSaving::resumedGameEqualsTheGamePlayed_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<std::function<bool(const Board &)>>("stop");
    using Stop = std::function<bool(const Board &)>;
    QTest::newRow("in a pause, the turn being handed on")
        << 3 << Stop([](const Board &b) { return b.history().size() > 30 && b.busy(); });
    QTest::newRow("after a roll, before its pick") << 4 << Stop([](const Board &b) {
        return b.history().size() > 40 && !b.records().game.waitingForRoll && !b.busy();
    });
    QTest::newRow("after a six that brought a piece out") << 2 << Stop([](const Board &b) {
        const auto &h = b.history();
        return h.size() > 2 && h.back().kind == Action::Click && h[h.size() - 2].value == 6;
    });
    QTest::newRow("after the last action") << 2 << Stop([](const Board &b) { return b.over(); });
}

void TestGameSaving::resumedGameEqualsTheGamePlayed()
{
    QFETCH(int, count);
    QFETCH(std::function<bool(const Board &)>, stop);
    const QString file = path(QStringLiteral("g.tavrin"));
    SavedGame game(file, count, 23);
    game.playUntil([&] { return stop(game.board); });
    game.saver->flush();

    // A new start: the file read back and played on a fresh board.
    const GameFile saved = onDisk(file);
    Records records;
    VirtualScheduler clock;
    Board resumed(records, clock);
    resumed.showSeats();
    resumed.replayGame(startRecords(saved), saved.actions);

    // The game played on, its pause let end, is the game resumed.
    game.clock.runUntilIdle();
    clock.runUntilIdle();
    compareBoards(resumed, game.board);
    QCOMPARE(saved.finished(), game.board.over());
}

void TestGameSaving::computerSeatPlaysOnAfterAResume()
{
    // Seat 3's turn, its roll due: the file ends there. On a resumed board
    // the computer takes the seat and plays on, and what it plays is saved
    // after what was there.
    const QString file = path(QStringLiteral("g.tavrin"));
    {
        SavedGame game(file, 2, 5);
        game.playUntil([&] {
            return game.board.history().size() > 10 && game.records.game.currentPlayer == 3
                   && game.records.game.waitingForRoll && !game.board.busy();
        });
    }
    const GameFile saved = onDisk(file);
    Records records;
    VirtualScheduler clock;
    Board board(records, clock);
    board.showSeats();
    board.replayGame(startRecords(saved), saved.actions);
    QCOMPARE(int(records.game.currentPlayer), 3);
    RandomDice dice(99);
    GameSaver saver(file, saved);
    SavedHotSeatInput input(board, dice, saver);
    ComputerPlayer computer(input, clock, 3, Strength::Normal, 1);
    // The computer waits its pause, rolls, and its roll is on disk.
    const std::size_t before = board.history().size();
    for (int i = 0; i < 100 && !input.rollInFlight(); ++i)
        clock.advance(100);
    QVERIFY(input.rollInFlight());
    QCOMPARE(board.history().size(), before); // not shown before it is written
    while (input.rollInFlight())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCOMPARE(board.history().size(), before + 1);
    QCOMPARE(board.history().back().seat, 3);
    saver.flush();
    const GameFile after = onDisk(file);
    QCOMPARE(after.actions, board.history());
}

void TestGameSaving::filesArePrivate()
{
    GameLibrary library(path(QStringLiteral("data/games")));
    GameFile game;
    game.started = Started;
    const QString file = library.newPath(game);
    QVERIFY(!file.isEmpty());
    QCOMPARE(modeOf(library.folder()), PrivateFolder);
    SavedGame played(file, 2, 3);
    played.playUntil([&] { return played.board.history().size() > 5; });
    played.saver->flush();
    QCOMPARE(modeOf(file), Private);
    // A second game started in the same millisecond gets a file of its own.
    QVERIFY(library.newPath(game) != file);
}

void TestGameSaving::aFailingDiskIsReportedAndPlayGoesOn()
{
    // The folder is gone: every write fails, the roll is still played.
    SavedGame game(path(QStringLiteral("missing/g.tavrin")), 2, 3);
    QSignalSpy failed(game.saver.get(), &GameSaver::writeFailed);
    game.playUntil([&] { return game.board.history().size() >= 3; });
    QCOMPARE(game.board.history().size(), std::size_t(3));
    QVERIFY(game.saver->failing());
    QCOMPARE(failed.size(), 1); // told once, not at every action
}

void TestGameSaving::libraryKeepsTheNewestFinishedAndNeverTouchesABadFile()
{
    GameLibrary library(path(QStringLiteral("games")));
    GameFile finished;
    finished.started = Started;
    finished.seats = {{1, QStringLiteral("a"), SeatPlayer::Person, Strength::Normal, {}},
                      {3, QStringLiteral("b"), SeatPlayer::Person, Strength::Normal, {}}};
    finished.actions = playGame(2, 4);
    finished.result = checkPlay(finished).finishingOrder;
    GameFile unfinished = finished;
    unfinished.actions.resize(20);
    unfinished.result.clear();

    const auto put = [&](const GameFile &game, int secondsAgo) -> QString {
        GameFile g = game;
        g.started = Started.addSecs(-secondsAgo);
        const QString file = library.newPath(g);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(writeGameFile(g)) < 0)
            qFatal("cannot write %s", qPrintable(file));
        out.close();
        // The folder orders its games by the time each was last written.
        if (!out.open(QIODevice::ReadWrite)
            || !out.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo),
                                QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(file));
        return file;
    };
    QStringList finishedFiles;
    for (int i = 0; i < GameLibrary::KeptFinished + 3; ++i)
        finishedFiles << put(finished, 1000 + i); // [0] newest
    const QString older = put(unfinished, 5000);
    const QString newer = put(unfinished, 10);
    const QString bad = library.folder() + QStringLiteral("/bad") + GameLibrary::Suffix;
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    badFile.write("{\"format\":\"tavrin-game\",\"version\":1,\"actions\":[");
    badFile.close();

    const auto offered = library.newestUnfinished(GameKind::HotSeat);
    QVERIFY(offered);
    QCOMPARE(offered->path, newer);
    QVERIFY(!library.newestUnfinished(GameKind::Host));

    library.pruneFinished();
    for (int i = 0; i < finishedFiles.size(); ++i)
        QCOMPARE(QFile::exists(finishedFiles[i]), i < GameLibrary::KeptFinished);
    QVERIFY(QFile::exists(older) && QFile::exists(newer) && QFile::exists(bad));

    QVERIFY(!library.discard(bad));
    QVERIFY(!library.discard(finishedFiles[0]));
    QVERIFY(QFile::exists(bad) && QFile::exists(finishedFiles[0]));
    QVERIFY(library.discard(newer));
    QCOMPARE(library.newestUnfinished(GameKind::HotSeat)->path, older);
}

void TestGameSaving::networkCopiesSaveTheGameTheyPlay_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<int>("ownSeat");
    QTest::newRow("host") << GameKind::Host << 1;
    QTest::newRow("guest") << GameKind::Guest << 3;
}

void TestGameSaving::networkCopiesSaveTheGameTheyPlay()
{
    // A copy of a network game follows the actions as they reach its
    // board; its file is made at the first action and ends with the result.
    QFETCH(GameKind, kind);
    QFETCH(int, ownSeat);
    const std::vector<Action> game = playGame(3, 12);
    GameLibrary library(path(QStringLiteral("games")));
    Records records;
    VirtualScheduler clock;
    Board board(records, clock, BoardRole{kind == GameKind::Host ? BoardKind::Host : BoardKind::Guest, ownSeat});
    fillLocalGame(records, 3, QStringLiteral("p%1"));
    records.host.port = 31863;
    records.join.port = 31863;
    auto recorder = std::make_unique<GameRecorder>(board, library, kind);
    board.showSeats();
    board.startGame();
    QVERIFY(!recorder->saver()); // nothing played yet, no file
    for (std::size_t i = 0; i < game.size(); ++i) {
        board.apply(game[i]);
        clock.runUntilIdle();
        if (i == game.size() / 2) {
            // Killed here, the copy leaves the game so far.
            recorder->saver()->flush();
            QCOMPARE(onDisk(recorder->saver()->path()).actions, board.history());
        }
    }
    QVERIFY(board.over());
    const QString file = recorder->saver()->path();
    recorder.reset();
    const GameFile saved = onDisk(file);
    QCOMPARE(saved.kind, kind);
    QCOMPARE(saved.ownSeat, ownSeat);
    QCOMPARE(saved.port, 31863);
    QCOMPARE(saved.actions, game);
    QCOMPARE(saved.result, checkPlay(saved).finishingOrder);
    QCOMPARE(saved.result.size(), std::size_t(3));
    for (const GameSeat &seat : saved.seats)
        QCOMPARE(seat.player, seat.seat == ownSeat ? SeatPlayer::Person : SeatPlayer::Guest);
    QCOMPARE(modeOf(file), Private);
}

void TestGameSaving::fairDiceKeepTheirProofsAndDropTheSeedAtTheEnd()
{
    // The host's recorder learns the commitments and its seed before the
    // first action (before the file exists), and each roll's links just
    // before the roll; the file holds them all, and the seed only while
    // the game goes on.
    const GameFile played = playFairGame(3, 5, std::numeric_limits<std::size_t>::max(), {{2, 4}, {2, 5}});
    GameLibrary library(path(QStringLiteral("games")));
    Records records;
    VirtualScheduler clock;
    Board board(records, clock, BoardRole{BoardKind::Host, 1});
    fillLocalGame(records, 3, QStringLiteral("p%1"));
    records.host.port = 31863;
    auto recorder = std::make_unique<GameRecorder>(board, library, GameKind::Host);
    board.showSeats();
    board.startGame();
    for (const GameSeat &seat : played.seats)
        recorder->setFairDice(seat.seat, seat.commitment);
    recorder->setDiceSeed(1, fairGameSeed(5, 1));
    std::size_t rolls = 0;
    for (std::size_t i = 0; i < played.actions.size(); ++i) {
        if (played.actions[i].kind == Action::Roll) {
            for (const GameSeat &seat : played.seats)
                recorder->addDiceLink(seat.seat, seat.links.at(rolls));
            ++rolls;
        }
        board.apply(played.actions[i]);
        clock.runUntilIdle();
        if (i == played.actions.size() / 2) {
            recorder->saver()->flush();
            const GameFile now = onDisk(recorder->saver()->path());
            QVERIFY(now.fairDice);
            QCOMPARE(now.diceSeeds, (std::vector<std::pair<int, QByteArray>>{{1, fairGameSeed(5, 1)}}));
            for (std::size_t s = 0; s < now.seats.size(); ++s) {
                QCOMPARE(now.seats[s].commitment, played.seats[s].commitment);
                const auto &links = played.seats[s].links;
                QCOMPARE(now.seats[s].links, std::vector<QByteArray>(links.begin(), links.begin() + rolls));
            }
        }
    }
    QVERIFY(board.over());
    const QString file = recorder->saver()->path();
    recorder.reset();
    GameFile saved = onDisk(file);
    QVERIFY(saved.diceSeeds.empty());
    QFile bytes(file);
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    QVERIFY(!bytes.readAll().contains(fairGameSeed(5, 1).toHex()));
    GameFile expected = played;
    expected.diceSeeds.clear();
    saved.program = expected.program;
    saved.started = expected.started;
    for (GameSeat &seat : saved.seats)
        seat.player = expected.seat(seat.seat)->player;
    QCOMPARE(saved, expected);
}

QTEST_GUILESS_MAIN(TestGameSaving)
#include "test_game_saving.moc"
