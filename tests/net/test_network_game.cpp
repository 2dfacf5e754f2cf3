// Whole network games in one process: a host and one to three guests over
// loopback, each copy with its own records, board and dice, all on one
// virtual clock. After every action every copy must hold the same game:
// through ordinary play, a guest that drops and takes its seat back, links
// that go silent, a guest whose game was spoiled on purpose, seats that
// the host's computer plays, and copies that cheat with the fair dice.
#include "board.h"
#include "dice.h"
#include "dice_audit.h"
#include "fair_dice.h"
#include "fair_dice_recording.h"
#include "free_port.h"
#include "game_digest.h"
#include "game_library.h"
#include "game_recorder.h"
#include "game_setup.h"
#include "guest_reports.h"
#include "guest_session.h"
#include "host_computers.h"
#include "host_resume.h"
#include "host_session.h"
#include "hosted_game.h"
#include "records.h"
#include "rejoin_store.h"
#include "scheduler.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace tavrin;

namespace {

// Runs the event loop until `done` holds or `ms` pass.
template <class F>
bool waitFor(F done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

struct GameOverCounter final : BoardObserver {
    int count = 0;
    void gameOver() override { ++count; }
};

// Seeds of dice chains drawn from `seed`, so that a test plays the same game
// at every run.
std::function<QByteArray()> seedsFrom(std::uint64_t seed)
{
    return [engine = std::make_shared<std::mt19937_64>(seed)] {
        QByteArray bytes(32, Qt::Uninitialized);
        for (char &b : bytes)
            b = char((*engine)() & 0xff);
        return bytes;
    };
}

// What a copy changed to cheat sends instead of `bytes`: each whole message
// through `change` (given the message without its terminator; an empty
// result drops it).
QByteArray eachMessage(const QByteArray &bytes, const std::function<QByteArray(const QByteArray &)> &change)
{
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype end; (end = bytes.indexOf("\\1", from)) >= 0; from = end + 2)
        out += change(bytes.mid(from, end - from));
    return out + bytes.mid(from);
}

// The ways to cheat with the dice: a guest's copy (changing what it sends
// to the host) or the host's (changing what it sends to one guest or all).
enum class Cheat { WrongLink, ReusedLink, WrongValue, WithheldLink, HostValue, HostRelaysWrongLink, HostLeavesOut };

// One copy of the program: its records, dice and board, whatever its role.
struct Copy {
    Records records;
    ScriptedDice dice;
    Board board;
    GameOverCounter over;

    Copy(VirtualScheduler &clock, BoardRole role, std::vector<int> rolls, std::uint64_t seed)
        : dice(std::move(rolls), std::make_unique<RandomDice>(seed)), board(records, clock, role)
    {
        board.setObserver(&over);
    }
    virtual ~Copy() = default;
    virtual void roll() = 0;
    virtual void hover(int seat, int piece) = 0;
    virtual void click(int seat, int piece) = 0;
};

struct HostCopy final : Copy {
    // A bare session, or a whole hosted game with its computers (as a host
    // resumed from its file runs).
    std::unique_ptr<HostSession> bare;
    std::unique_ptr<HostedGame> hosted;
    HostSession &session;
    HostCopy(VirtualScheduler &clock, std::vector<int> rolls, bool whole = false)
        : Copy(clock, BoardRole{BoardKind::Host, 1}, std::move(rolls), 101),
          bare(whole ? nullptr : std::make_unique<HostSession>(records, clock, dice, board)),
          hosted(whole ? std::make_unique<HostedGame>(records, clock, dice, board) : nullptr),
          session(bare ? *bare : hosted->session())
    {
        session.fairDice().setSeedSource(seedsFrom(101));
    }
    void roll() override { session.rollClicked(); }
    void hover(int seat, int piece) override { session.pieceHovered(seat, piece); }
    void click(int seat, int piece) override { session.pieceClicked(seat, piece); }
};

struct GuestCopy final : Copy {
    RejoinStore store; // this copy's own per-user data folder
    GuestSession session;
    GuestReports menu;
    GuestCopy(VirtualScheduler &clock, int port, const QString &name, std::vector<int> rolls, std::uint64_t seed,
              const QString &folder)
        : Copy(clock, BoardRole{BoardKind::Guest, 0}, std::move(rolls), seed), store(folder),
          session(records, clock, dice, board)
    {
        session.setRejoinStore(&store);
        session.fairDice().setSeedSource(seedsFrom(seed));
        // What the join panel writes before it connects.
        records.join.address.store(QStringLiteral("127.0.0.1"));
        records.join.playerName.store(name);
        records.join.port = port;
        records.game.currentPlayer = 1;
        records.game.linkPhase = LinkPhase::Connecting;
        records.game.connectedCount = 1;
        records.game.activeCount = 1;
        menu.watch(session);
        // At the start, as the join panel and the guest board do.
        menu.onStart = [this] {
            board.showSeats();
            session.showSeats();
            board.startGame();
        };
        menu.onRejoined = [this] {
            board.showSeats();
            session.showSeats();
        };
    }
    void roll() override { session.rollClicked(); }
    void hover(int seat, int piece) override { session.pieceHovered(seat, piece); }
    void click(int seat, int piece) override { session.pieceClicked(seat, piece); }
};

// The part of a copy that every copy must agree on.
struct Snapshot {
    Byte playerCount, diceValue, winner, currentPlayer, finishedCount;
    bool waitingForRoll;
    std::array<std::tuple<bool, QString, Byte, bool>, 5> players;
    decltype(BoardTables::position) position;
    decltype(BoardTables::squareTaken) squareTaken;
    decltype(BoardTables::homeTaken) homeTaken;
    decltype(BoardTables::movable) movable;
    std::array<int, 5> dieFaces{};
    bool marker;
    Place markerPlace;
    bool busy, over;
    bool operator==(const Snapshot &) const = default;

    // `withMarker` false leaves the target marker out: a copy that rebuilt
    // its game has not seen the hovers that placed it on the others.
    explicit Snapshot(const Copy &c, bool withMarker = true)
    {
        const GameRecord &g = c.records.game;
        playerCount = g.playerCount;
        diceValue = g.diceValue;
        winner = g.winner;
        currentPlayer = g.currentPlayer;
        finishedCount = g.finishedCount;
        waitingForRoll = g.waitingForRoll;
        for (int s = 1; s <= 4; ++s) {
            const SeatRecord &p = c.records.seats[s];
            players[s] = {p.inGame, p.name.value(), p.badge, p.finished};
        }
        const BoardTables &t = c.board.tables();
        position = t.position;
        squareTaken = t.squareTaken;
        homeTaken = t.homeTaken;
        movable = t.movable;
        for (int s = 1; s <= 4; ++s)
            dieFaces[s] = c.board.pictures().seats[s].die;
        marker = withMarker && c.board.pictures().marker;
        markerPlace = withMarker ? c.board.pictures().markerPlace : Place{};
        busy = c.board.busy();
        over = c.board.over();
    }
};

// What a replay must reproduce: the game fields of the records and the
// board's tables (the network fields and the pictures are left out).
struct GameView {
    std::array<int, 6> game;
    std::array<std::tuple<bool, QString, Byte, bool>, 5> players;
    BoardTables tables;
    bool operator==(const GameView &) const = default;

    GameView(const Records &r, const Board &b) : tables(b.tables())
    {
        const GameRecord &g = r.game;
        game = {g.playerCount, g.diceValue, g.winner, g.waitingForRoll, g.currentPlayer, g.finishedCount};
        for (int s = 1; s <= 4; ++s) {
            const SeatRecord &p = r.seats[s];
            players[s] = {p.inGame, p.name.value(), p.badge, p.finished};
        }
    }
};

// Every action that entered one copy's board, with the game as it stood
// just before, from the records at the start of play.
struct ActionLog {
    Records start;
    std::vector<std::pair<Action, GameView>> steps;

    void follow(Copy &c)
    {
        start = c.records;
        c.board.setActionLog([this, &c](const Action &a) { steps.emplace_back(a, GameView(c.records, c.board)); });
    }
};

// A host and its guests on one clock.
struct Table {
    VirtualScheduler clock;
    int port = freePort();
    QTemporaryDir machines; // each guest's per-user data folder
    std::unique_ptr<HostCopy> host;
    std::unique_ptr<HostComputers> computers; // the host's, when it has any
    std::vector<std::unique_ptr<GuestCopy>> guests;
    std::vector<Copy *> copies; // host first
    int actions = 0;
    bool compareMarkers = true;

    // A game of `count` whose highest `computerSeats` seats the host's
    // computer plays; a guest for every other seat.
    // With `standBy`, the host's computer stands by to play a seat its
    // guest leaves.
    explicit Table(int count, int computerSeats = 0, const QString &hostName = QStringLiteral("ميزبان"),
                   bool standBy = false)
    {
        host = std::make_unique<HostCopy>(clock, std::vector<int>{});
        setUpHostGame(host->records, count, hostName, port);
        copies.push_back(host.get());
        if (computerSeats > 0 || standBy) {
            computers = std::make_unique<HostComputers>(host->session, host->board, clock, host->dice);
            computers->setSeed(5);
            computers->seatComputers(computerSeats);
        }
        for (int k = 2; k <= count - computerSeats; ++k)
            addGuest(k);
    }

    // The data folder of the k-th guest's machine.
    QString folderOf(int k) const { return machines.filePath(QStringLiteral("guest%1").arg(k)); }

    GuestCopy *addGuest(int k)
    {
        guests.push_back(std::make_unique<GuestCopy>(clock, port, QStringLiteral("ميهمان%1").arg(k), std::vector<int>{},
                                                     200 + k, folderOf(k)));
        copies.push_back(guests.back().get());
        return guests.back().get();
    }

    // The copy goes away as a program that ends: its connection closes.
    void remove(GuestCopy *g)
    {
        copies.erase(std::remove(copies.begin(), copies.end(), g), copies.end());
        guests.erase(std::find_if(guests.begin(), guests.end(), [g](const auto &p) { return p.get() == g; }));
    }

    // Joins again from the k-th guest's machine, as the player does from
    // the join panel after a drop or a restart; true once the seat is back.
    GuestCopy *rejoin(int k)
    {
        GuestCopy *g = addGuest(k);
        g->session.connectToHost([](bool) {});
        if (!waitFor([&] { return g->menu.calls.contains(u"rejoined") || g->menu.troubled(); }))
            return nullptr;
        return g->menu.calls.contains(u"rejoined") ? g : nullptr;
    }
    // Whether any guest was told of a lost connection or a socket error.
    bool troubled() const
    {
        for (const auto &g : guests)
            if (g->menu.troubled())
                return true;
        return false;
    }

    // Listening, every guest seated in turn, the handshake, the start.
    bool open()
    {
        std::optional<bool> listening;
        host->session.listen([&](bool ok) { listening = ok; });
        clock.advance(ListenPollMs);
        if (listening != true)
            return false;
        host->board.showSeats();
        host->session.showSeats();
        for (auto &g : guests) {
            std::optional<bool> connected;
            g->session.connectToHost([&](bool ok) { connected = ok; });
            if (!waitFor([&] { return g->session.ownSeat() != 0; }))
                return false;
            clock.advance(ConnectPollMs);
            if (connected != true)
                return false;
        }
        return waitFor([&] {
            for (Copy *c : copies)
                if (c->records.game.linkPhase != LinkPhase::Started)
                    return false;
            return true;
        });
    }

    GuestCopy *guestAt(int seat) const
    {
        for (const auto &g : guests)
            if (g->session.ownSeat() == seat)
                return g.get();
        return nullptr;
    }
    Copy *copyOf(int seat) const { return seat == 1 ? static_cast<Copy *>(host.get()) : guestAt(seat); }

    // What differs between the first copy of `among` and the others.
    QString difference(const std::vector<Copy *> &among) const
    {
        const Snapshot a(*among.front(), compareMarkers);
        QStringList out;
        for (Copy *c : among) {
            const Snapshot b(*c, compareMarkers);
            if (a == b)
                continue;
            QString d;
            d += QStringLiteral("game %1/%2 dice %3/%4 waiting %5/%6 ")
                     .arg(a.currentPlayer)
                     .arg(b.currentPlayer)
                     .arg(a.diceValue)
                     .arg(b.diceValue)
                     .arg(a.waitingForRoll)
                     .arg(b.waitingForRoll);
            d += QStringLiteral("players %1 tables %2 movable %3 dice faces %4 marker %5 busy %6/%7 over %8")
                     .arg(a.players == b.players)
                     .arg(a.position == b.position && a.squareTaken == b.squareTaken && a.homeTaken == b.homeTaken)
                     .arg(a.movable == b.movable)
                     .arg(a.dieFaces == b.dieFaces)
                     .arg(a.marker == b.marker && a.markerPlace == b.markerPlace)
                     .arg(a.busy)
                     .arg(b.busy)
                     .arg(a.over == b.over);
            for (int s = 1; s <= 4; ++s)
                if (a.players[s] != b.players[s])
                    d += QStringLiteral(" seat %1: %2/%3 %4/%5 %6/%7")
                             .arg(s)
                             .arg(std::get<0>(a.players[s]))
                             .arg(std::get<0>(b.players[s]))
                             .arg(std::get<1>(a.players[s]).toHtmlEscaped())
                             .arg(std::get<1>(b.players[s]))
                             .arg(std::get<2>(a.players[s]))
                             .arg(std::get<2>(b.players[s]));
            out << d;
        }
        return out.join(QStringLiteral("; "));
    }

    // Waits for `done`, letting the clock run on to the end of the boards'
    // pauses, behind which messages wait.
    template <class F>
    bool settle(F done)
    {
        return waitFor([&] {
            if (done())
                return true;
            if (!clock.idle())
                clock.advance(clock.nextDue() - clock.now());
            return false;
        });
    }

    // Whether the host waits for links of the next roll, which travel on
    // the sockets (and, when one is held back, in time).
    bool diceAwaited() const
    {
        HostFairDice &fair = host->session.fairDice();
        return fair.on() && !host->board.over() && host->records.game.waitingForRoll
               && fair.value(fair.nextRoll()) == 0;
    }

    bool inStep(const std::vector<Copy *> &among) const
    {
        const Snapshot first(*among.front(), compareMarkers);
        for (Copy *c : among)
            if (!(Snapshot(*c, compareMarkers) == first))
                return false;
        return true;
    }

    // Moves the clock on by `ms` in small steps, letting the sockets
    // deliver in between, as time passes for programs on a network.
    void pass(int ms)
    {
        for (int t = 0; t < ms; t += 250) {
            clock.advance(250);
            QCoreApplication::processEvents();
            QTest::qWait(2);
        }
    }

    // One step of play: the copy whose seat is on turn rolls, or hovers over
    // and picks its lowest movable piece; while a pause runs, the clock moves
    // to its end. Returns false when nothing is left to do.
    bool step(Copy *actor)
    {
        const Board &b = actor->board;
        const int seat = actor->records.game.currentPlayer;
        if (b.busy() || !clock.idle()) {
            clock.advance(clock.nextDue() - clock.now());
            return true;
        }
        if (b.over())
            return false;
        ++actions;
        if (b.pictures().seats[seat].button) {
            actor->roll();
            // With fair dice the roll is taken once the seats' links for it
            // have travelled; a link held back keeps it waiting while time
            // passes.
            if (!waitFor([&] { return !b.pictures().seats[seat].button; }, 200))
                pass(1000);
            return true;
        }
        for (int j = 1; j <= 4; ++j) {
            if (b.tables().movable[seat][j] && !actor->records.game.waitingForRoll) {
                actor->hover(seat, j);
                actor->click(seat, j);
                return true;
            }
        }
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Cheat)

class TestNetworkGame : public QObject {
    Q_OBJECT

    // Plays until `stop` holds or nothing is left to do, checking after
    // every step that `among` agree.
    // `actors` (by default `among`) play their seats; only `among` must agree.
    void play(Table &t, const std::vector<Copy *> &among, const std::function<bool()> &stop = {},
              std::vector<Copy *> actors = {})
    {
        if (actors.empty())
            actors = among;
        for (int guard = 0; guard < 20000; ++guard) {
            QVERIFY2(
                waitFor([&] { return t.inStep(among); }),
                qPrintable(
                    QStringLiteral("copies out of step after %1 actions: %2").arg(t.actions).arg(t.difference(among))));
            if (stop && stop())
                return;
            const int seat = t.host->records.game.currentPlayer;
            Copy *actor = t.copyOf(seat);
            if (!actor || std::find(actors.begin(), actors.end(), actor) == actors.end()) {
                // Nobody plays this seat: only the clock can move, and the
                // dice's links travel.
                if (t.clock.idle() && t.diceAwaited()) {
                    if (!waitFor([&] { return !t.diceAwaited(); }, 200))
                        t.pass(1000);
                    continue;
                }
                if (t.clock.idle())
                    return;
                t.clock.advance(t.clock.nextDue() - t.clock.now());
                continue;
            }
            // An actor whose game need not agree (a cheat about to be
            // caught) acts once it has caught up, as far as it does.
            if (std::find(among.begin(), among.end(), actor) == among.end())
                waitFor([&] { return t.inStep({among.front(), actor}); }, 200);
            if (!t.step(actor) && t.clock.idle())
                return;
        }
        QFAIL("the game did not end");
    }

    // Plays on among every copy until the game is over, and checks that
    // each copy got there.
    void playToTheEnd(Table &t)
    {
        play(t, t.copies);
        if (QTest::currentTestFailed())
            return;
        for (Copy *c : t.copies) {
            QVERIFY(c->board.over());
            QCOMPARE(c->records.game.finishedCount, c->records.game.playerCount);
        }
    }

private slots:
    void completeGames_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
        QTest::newRow("four") << 4;
    }
    void completeGames()
    {
        QFETCH(int, count);
        Table t(count);
        // Every seat is a copy of ours: the dice are fair, and no copy's own
        // die is ever asked (a six is waiting in each).
        t.host->dice.push(6);
        for (auto &g : t.guests)
            g->dice.push(6);
        std::map<int, int> drawn; // roll -> the value its links give, as the host drew it
        QObject::connect(&t.host->session.fairDice(), &HostFairDice::drawn,
                         [&](int roll, const std::array<QByteArray, 5> &links) {
                             std::vector<QByteArray> inOrder;
                             for (const QByteArray &l : links)
                                 if (!l.isEmpty())
                                     inOrder.push_back(l);
                             drawn[roll] = fairdice::deriveRoll(roll, inOrder);
                         });
        QVERIFY(t.open());
        QVERIFY(t.host->session.fairDice().on());
        for (int k = 2; k <= count; ++k)
            QCOMPARE(t.guests[k - 2]->session.ownSeat(), seatOfPlayer(count, k));
        QVERIFY2(t.inStep(t.copies), qPrintable(t.difference(t.copies)));
        std::vector<ActionLog> logs(t.copies.size());
        for (std::size_t i = 0; i < t.copies.size(); ++i)
            logs[i].follow(*t.copies[i]);

        playToTheEnd(t);
        if (QTest::currentTestFailed())
            return;
        // Every copy reached the end and shows the final message once.
        for (Copy *c : t.copies) {
            QCOMPARE(int(c->records.game.finishedCount), count);
            QCOMPARE(c->over.count, 1);
        }
        QVERIFY(t.actions > 50 * count);
        // Each copy's action log, replayed into a fresh board, gives the same
        // game before every action and at the end.
        for (std::size_t i = 0; i < t.copies.size(); ++i) {
            const ActionLog &log = logs[i];
            Copy &c = *t.copies[i];
            QVERIFY(log.steps.size() > std::size_t(t.actions / 2));
            Records records = log.start;
            VirtualScheduler clock;
            Board fresh(records, clock, c.board.role());
            for (std::size_t k = 0; k < log.steps.size(); ++k) {
                QVERIFY2(GameView(records, fresh) == log.steps[k].second,
                         qPrintable(QStringLiteral("copy %1 differs before action %2").arg(i).arg(k)));
                fresh.apply(log.steps[k].first);
                clock.runUntilIdle();
            }
            QVERIFY(GameView(records, fresh) == GameView(c.records, c.board));
            QVERIFY(fresh.over());
        }
        // Every roll of the game is the one its links give, on every copy,
        // and no copy drew from its own die.
        for (Copy *c : t.copies) {
            QCOMPARE(c->dice.remaining(), std::size_t(1));
            int roll = 0;
            for (const Action &a : c->board.history())
                if (a.kind == Action::Roll)
                    QCOMPARE(a.value, drawn[++roll]);
            QVERIFY(roll > 10 * count);
        }
        QVERIFY(!t.troubled());
    }

    void guestLeavesDuringPlay()
    {
        Table t(3);
        QVERIFY(t.open());
        GuestCopy *leaver = t.guestAt(2);
        QVERIFY(leaver);
        // Play a while, then the guest at seat 2 goes away while seat 3 plays.
        // Stopped between the board's pauses, so that the news of the drop
        // is not held up behind one.
        play(t, t.copies, [&] { return t.actions >= 30 && t.host->records.game.currentPlayer == 3 && t.clock.idle(); });
        if (QTest::currentTestFailed())
            return;
        leaver->session.disconnect();
        std::vector<Copy *> staying{t.host.get(), t.guestAt(3)};
        QVERIFY(waitFor([&] {
            for (Copy *c : staying)
                if (c->records.seats[2].present)
                    return false;
            return true;
        }));
        // The game goes on until seat 2 is on turn, and waits there.
        play(t, staying, [&] { return t.host->records.game.currentPlayer == 2 && t.clock.idle(); });
        if (QTest::currentTestFailed())
            return;
        const Snapshot before(*t.host);
        t.clock.advance(60 * 1000);
        QTest::qWait(50);
        QVERIFY(t.inStep(staying));
        QVERIFY(Snapshot(*t.host) == before);
        for (Copy *c : staying) {
            QCOMPARE(int(c->records.game.currentPlayer), 2);
            QVERIFY(!c->board.pictures().seats[2].button);
        }
        QVERIFY(!t.troubled());
    }

    // A guest of ours drops at some moment of the game and its player joins
    // the same host and port again: the seat is back, the game is rebuilt
    // exactly, and the game is played to its end with every copy equal
    // after every action.
    void rejoinAfterADrop_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("drop");
        QTest::newRow("before its turn") << 4 << "before"
                                         << "closed";
        QTest::newRow("during its turn") << 3 << "own"
                                         << "closed";
        QTest::newRow("during a pause") << 3 << "pause"
                                        << "closed";
        QTest::newRow("during another seat's turn, the link gone silent") << 4 << "other"
                                                                          << "silent";
        QTest::newRow("killed and restarted") << 2 << "other"
                                              << "killed";
    }
    void rejoinAfterADrop()
    {
        QFETCH(int, count);
        QFETCH(QString, moment);
        QFETCH(QString, drop);
        Table t(count);
        // Each roll as the host drew it, with the seats whose links gave it.
        std::map<int, std::pair<int, std::array<bool, 5>>> drawn;
        int drawnAgain = 0;
        QObject::connect(&t.host->session.fairDice(), &HostFairDice::drawn,
                         [&](int roll, const std::array<QByteArray, 5> &links) {
                             std::vector<QByteArray> inOrder;
                             std::array<bool, 5> from{};
                             for (int s = 1; s <= 4; ++s)
                                 if (!links[std::size_t(s)].isEmpty()) {
                                     inOrder.push_back(links[std::size_t(s)]);
                                     from[std::size_t(s)] = true;
                                 }
                             drawnAgain += drawn.count(roll) ? 1 : 0;
                             drawn[roll] = {fairdice::deriveRoll(roll, inOrder), from};
                         });
        bool caught = false;
        QObject::connect(&t.host->session, &HostSession::seatCheated, [&] { caught = true; });
        QVERIFY(t.open());
        const int seat = seatOfPlayer(count, 2); // the second player's, on machine 2
        GuestCopy *leaver = t.guestAt(seat);
        QVERIFY(leaver && leaver->session.hostIsOurs() && t.host->session.isOurs(seat));
        const GameRecord &g = t.host->records.game;
        const Board &hostBoard = t.host->board;
        const int other = count == 2 ? 1 : 3;
        play(t, t.copies, [&] {
            if (t.actions < 20)
                return false;
            if (moment == u"before")
                return g.currentPlayer == seat - 1 && g.waitingForRoll && !hostBoard.busy();
            if (moment == u"own")
                return g.currentPlayer == seat && !g.waitingForRoll;
            if (moment == u"pause")
                return hostBoard.busy();
            return g.currentPlayer == other && g.waitingForRoll && !hostBoard.busy();
        });
        if (QTest::currentTestFailed())
            return;
        // While the game runs, the seat's secret and the seed of its dice
        // chain are kept for its player alone.
        QCOMPARE(RejoinStore(t.folderOf(2)).find(QStringLiteral("127.0.0.1"), t.port)->diceSeed,
                 leaver->session.fairDice().seed());
        const QString ticket = QDir(t.folderOf(2)).filePath(QStringLiteral("rejoin.json"));
        QVERIFY(QFileInfo::exists(ticket));
        QCOMPARE(QFileInfo(ticket).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        std::vector<Copy *> staying = t.copies;
        staying.erase(std::find(staying.begin(), staying.end(), leaver));
        if (drop == u"silent") {
            // Traffic is lost both ways without a word: the silence tells.
            const std::int64_t since = t.clock.now();
            leaver->session.socket().setDropping(SocketLink::Dropping::Everything);
            t.copies = staying;
            while (!t.host->session.away(seat) || !leaver->menu.calls.contains(u"lost s")) {
                QVERIFY2(t.clock.now() - since <= 12000, "a silent link was not noticed within 12 s");
                t.pass(250);
            }
            t.remove(leaver);
        } else {
            if (drop == u"closed")
                leaver->session.socket().close();
            t.remove(leaver); // a program that ends closes its connection
            QVERIFY(waitFor([&] { return t.host->session.away(seat); }));
        }
        // The host listens for its guest, and the game goes on until that
        // seat is to play; by then the seat shows absent everywhere.
        QVERIFY(!t.host->records.seats[seat].present);
        QCOMPARE(t.host->session.socket(1).state(), int(SocketLink::StateListening));
        play(t, t.copies);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(int(g.currentPlayer), seat);
        QVERIFY(waitFor([&] {
            for (Copy *c : t.copies)
                if (c->records.seats[seat].present)
                    return false;
            return true;
        }));

        GuestCopy *back = t.rejoin(2);
        QVERIFY(back);
        QCOMPARE(back->session.ownSeat(), seat);
        QCOMPARE(back->records.game.linkPhase, LinkPhase::Started);
        QVERIFY(!t.host->session.away(seat) && t.host->records.seats[seat].present);
        QCOMPARE(t.host->session.shownName(seat), QStringLiteral("ميهمان2"));
        t.compareMarkers = false;
        QVERIFY2(waitFor([&] { return t.inStep(t.copies); }), qPrintable(t.difference(t.copies)));
        QVERIFY(waitFor([&] { return t.host->session.socket(1).state() == SocketLink::StateClosed; }));
        playToTheEnd(t);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(back->over.count, 1);
        // The game has ended: nothing is left to come back to.
        QVERIFY(!QFileInfo::exists(ticket));
        // The copy back (started afresh from its kept seed, when it was
        // killed) went on with its own chain: nobody was caught, its seat
        // gave links again after its return, no roll was drawn twice, and
        // every copy rolled exactly what the links gave.
        QVERIFY(!caught);
        QCOMPARE(drawnAgain, 0);
        const int rolls = int(drawn.size());
        QVERIFY(drawn.rbegin()->second.second[std::size_t(seat)]);
        for (Copy *c : t.copies) {
            int k = 0;
            for (const Action &a : c->board.history())
                if (a.kind == Action::Roll)
                    QCOMPARE(a.value, drawn[++k].first);
            QCOMPARE(k, rolls);
        }
    }

    void wrongOrOldSecretIsRefused_data()
    {
        QTest::addColumn<bool>("old");
        QTest::newRow("wrong secret") << false;
        QTest::newRow("secret spent by an earlier rejoin") << true;
    }
    void wrongOrOldSecretIsRefused()
    {
        QFETCH(bool, old);
        Table t(2);
        QVERIFY(t.open());
        play(t, t.copies, [&] { return t.actions >= 10 && t.clock.idle(); });
        if (QTest::currentTestFailed())
            return;
        GuestCopy *guest = t.guestAt(3);
        const std::optional<RejoinTicket> first = guest->store.find(QStringLiteral("127.0.0.1"), t.port);
        QVERIFY(first && first->seat == 3);
        auto leave = [&](GuestCopy *g) {
            t.remove(g);
            return waitFor([&] { return t.host->session.away(3); });
        };
        QVERIFY(leave(guest));
        RejoinTicket used = *first;
        if (old) {
            GuestCopy *back = t.rejoin(2);
            QVERIFY(back);
            const std::optional<RejoinTicket> second = back->store.find(QStringLiteral("127.0.0.1"), t.port);
            QVERIFY(second && second->token != first->token);
            QVERIFY(leave(back));
        } else {
            used.token = wire::newToken();
        }
        QVERIFY(RejoinStore(t.folderOf(2)).keep(used));
        const Records before = t.host->records;

        GuestCopy *refused = t.addGuest(2);
        refused->session.connectToHost([](bool) {});
        QVERIFY(waitFor([&] { return refused->menu.troubled(); }));
        QCOMPARE(refused->menu.calls, QStringList{"lost c"});
        QCOMPARE(refused->session.ownSeat(), 0);
        // The useless secret is forgotten; the seat still waits for its player.
        QVERIFY(!refused->store.find(QStringLiteral("127.0.0.1"), t.port));
        QVERIFY(t.host->session.away(3));
        QCOMPARE(t.host->session.socket(1).state(), int(SocketLink::StateListening));
        QCOMPARE(t.host->session.socket(3).state(), int(SocketLink::StateClosed));
        QVERIFY(t.host->records == before);
    }

    // A copy that hears nothing from the other end any more notices within
    // 12 s, whichever end it is; the other end then sees the connection
    // close, and the rest of the game is not troubled.
    void silentLinksAreNoticedWithinTwelveSeconds_data()
    {
        QTest::addColumn<bool>("guestSide");
        QTest::addColumn<QString>("log");
        QTest::newRow("the guest hears nothing") << true << "the host has not been heard from";
        QTest::newRow("the host hears nothing") << false << "the guest of seat 2 has not been heard from";
    }
    void silentLinksAreNoticedWithinTwelveSeconds()
    {
        QFETCH(bool, guestSide);
        QFETCH(QString, log);
        Table t(3);
        QVERIFY(t.open());
        play(t, t.copies, [&] { return t.actions >= 10 && t.host->records.game.currentPlayer == 1; });
        if (QTest::currentTestFailed())
            return;
        GuestCopy *silent = t.guestAt(2);
        GuestCopy *staying = t.guestAt(3);
        SocketLink &link = guestSide ? silent->session.socket() : t.host->session.socket(2);
        // Nothing was lost while the links were quiet but alive.
        t.pass(30000);
        QVERIFY(!t.troubled() && t.host->records.seats[2].present);

        const std::int64_t since = t.clock.now();
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(log));
        link.setDropping(SocketLink::Dropping::Arrivals);
        // A beat may have gone just before, so the last word can be up to
        // two seconds old: nobody gives up before eight.
        t.pass(7750);
        QVERIFY(t.host->records.seats[2].present);
        QVERIFY(!silent->menu.troubled());
        while (!t.host->session.away(2) || !silent->menu.troubled()) {
            QVERIFY2(t.clock.now() - since <= 12000, "a silent link was not noticed within 12 s");
            t.pass(250);
        }
        QCOMPARE(silent->menu.calls.last(), QStringLiteral("lost s"));
        QVERIFY(!staying->menu.troubled());
        QVERIFY(waitFor([&] { return !staying->records.seats[2].present; }));
    }

    // A guest whose game was spoiled finds out from the host's digest at
    // the end of the next turn, says so, and rebuilds the host's game.
    void aSpoiledGuestIsHealedWithinOneTurn()
    {
        Table t(3);
        QVERIFY(t.open());
        const GameRecord &g = t.host->records.game;
        play(t, t.copies,
             [&] { return t.actions >= 30 && g.currentPlayer == 1 && g.waitingForRoll && !t.host->board.busy(); });
        if (QTest::currentTestFailed())
            return;
        GuestCopy *spoiled = t.guestAt(3);
        // A piece of seat 2 that is not where every other copy has it.
        const BoardTables &tables = spoiled->board.tables();
        int square = 1;
        while (tables.squareTaken[square])
            ++square;
        spoiled->board.setPosition(2, 4, square);
        QVERIFY(!t.inStep(t.copies));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("differs from the host's")));
        std::vector<Copy *> sound{t.host.get(), t.guestAt(2)};
        play(t, sound, [&] { return g.currentPlayer != 1 && !t.host->board.busy(); });
        if (QTest::currentTestFailed())
            return;
        // The turn has passed: the digest of its end has done its work.
        t.compareMarkers = false;
        QVERIFY2(waitFor([&] { return t.inStep(t.copies) && !spoiled->session.resynchronising(); }),
                 qPrintable(t.difference(t.copies)));
        // With fair dice the difference is told, not only healed.
        QVERIFY(spoiled->menu.calls.contains(u"differs"));
        playToTheEnd(t);
        QVERIFY(!t.troubled());
    }

    // The host's computer plays seat 4 from the start, and seat 2 once its
    // guest has left, until that guest joins again: every copy is equal
    // after every action, our guests label the seats the computer plays,
    // and the game ends everywhere with the final message once.
    void computerSeatsAndADepartedGuestsSeat()
    {
        Table t(4, 1);
        QVERIFY(t.open());
        QCOMPARE(t.guests.size(), std::size_t(2));
        QVERIFY(t.guestAt(2) && t.guestAt(3) && t.computers->player(4));
        QCOMPARE(t.host->records.seats[4].name.trimmed(), QStringLiteral("رايانه 4"));
        for (auto &g : t.guests)
            QVERIFY(waitFor([&] { return g->session.seatLink(4).computer && !g->session.seatLink(2).computer; }));
        const GameRecord &g = t.host->records.game;
        play(t, t.copies, [&] { return t.actions >= 20 && g.currentPlayer == 3 && g.waitingForRoll; });
        if (QTest::currentTestFailed())
            return;

        GuestCopy *staying = t.guestAt(3);
        t.remove(t.guestAt(2));
        QVERIFY(waitFor([&] { return t.host->session.away(2); }));
        QVERIFY(t.computers->player(2) && t.host->session.seatLink(2).computer);
        QVERIFY(waitFor([&] { return staying->session.seatLink(2).computer; }));
        // The computer plays seat 2 for a few turns of its own.
        const auto rollsOfSeat2 = [&] {
            const std::vector<Action> &h = t.host->board.history();
            return std::count_if(h.begin(), h.end(),
                                 [](const Action &a) { return a.kind == Action::Roll && a.seat == 2; });
        };
        const auto before = rollsOfSeat2();
        play(t, t.copies, [&] { return rollsOfSeat2() >= before + 3; });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!t.host->board.over());

        // Its guest is back: from now on the seat is its own again.
        GuestCopy *back = t.rejoin(2);
        QVERIFY(back);
        QVERIFY(!t.computers->player(2) && !t.host->session.computerPlays(2));
        QVERIFY(waitFor([&] { return !staying->session.seatLink(2).computer; }));
        QVERIFY(waitFor([&] { return back->session.seatLink(4).computer && !back->session.seatLink(2).computer; }));
        t.compareMarkers = false;
        playToTheEnd(t);
        if (QTest::currentTestFailed())
            return;
        for (Copy *c : t.copies)
            QCOMPARE(c->over.count, 1);
        QVERIFY(t.computers->player(4));
        QVERIFY(!t.troubled());
    }

    // A host whose name holds letters the wire's code page lacks (the
    // Persian yeh) keeps it as its guests read it: every copy holds the
    // same names and the same digest at the end of every turn, and no
    // guest ever asks for the record again.
    void aPersianHostNameNeedsNoResync()
    {
        Table t(3, 0, QStringLiteral(u"\u0645\u0647\u062F\u06CC"));
        QVERIFY(t.open());
        for (Copy *c : t.copies)
            QCOMPARE(c->records.seats[1].name.trimmed(), QStringLiteral(u"\u0645\u0647\u062F\u064A"));
        int resyncs = 0;
        int differences = 0;
        int turnEnds = 0;
        const GameRecord &g = t.host->records.game;
        play(t, t.copies, [&] {
            for (auto &guest : t.guests)
                resyncs += guest->session.resynchronising() ? 1 : 0;
            // Between turns every copy's digest is the host's.
            if (g.waitingForRoll && !t.host->board.busy()) {
                ++turnEnds;
                const std::uint64_t hostDigest = gameDigest(t.host->records, t.host->board.tables());
                for (auto &guest : t.guests)
                    if (gameDigest(guest->records, guest->board.tables()) != hostDigest)
                        ++differences;
            }
            return false;
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(t.host->board.over());
        QVERIFY(turnEnds > 50);
        QCOMPARE(resyncs, 0);
        QCOMPARE(differences, 0);
        QVERIFY(!t.troubled());
    }

    // The host's program dies in the middle of a game of four (seat 4 the
    // computer's) and is started again from its file: it listens on the same
    // port, its board is the one it had, and its computer plays the guests'
    // seats until they are back. Machine 2 takes its seat back with the
    // secret it kept through the loss; a wrong secret for seat 3 is refused
    // and the computer keeps that seat. In the end every copy holds the game
    // that an uninterrupted replay of the same actions gives.
    void aHostedGameResumesAfterItsProgramIsKilled()
    {
        QTemporaryDir data;
        GameLibrary library(data.filePath(QStringLiteral("games")));
        const auto hashOf = [](const QByteArray &token) {
            return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
        };
        const auto ticketOf = [&](const Table &t, int k) {
            return RejoinStore(t.folderOf(k)).find(QStringLiteral("127.0.0.1"), t.port);
        };
        std::unique_ptr<GameRecorder> recorder;
        // What the host's board window does: the session tells who plays
        // each seat, and each fresh secret reaches the file.
        const auto record = [&](HostCopy &host, HostComputers &computers) {
            recorder = std::make_unique<GameRecorder>(host.board, library, GameKind::Host, [&](GameSeat &seat) {
                HostResume::describe(host.session, computers, seat);
            });
            QObject::connect(&host.session, &HostSession::secretIssued,
                             [&](int seat) { recorder->setRejoinHash(seat, host.session.secretHash(seat)); });
        };
        // And the proofs of its dice, from the first roll or the resume on.
        const auto recordDice = [&](HostCopy &host) {
            recordFairDice(
                host.session.fairDice(), &host.session, [&] { return recorder.get(); },
                [&host] { return host.session.fairDice().seeds(); });
        };
        const auto savedGame = [&] {
            recorder->saver()->flush();
            return std::get<GameFile>(readGameFileAt(recorder->saver()->path()));
        };

        Table t(4, 1);
        // The recorder follows a board of the table: it goes first.
        const auto dropRecorder = qScopeGuard([&] { recorder.reset(); });
        record(*t.host, *t.computers);
        recordDice(*t.host);
        QVERIFY(t.open());
        const GameRecord *g = &t.host->records.game;
        play(t, t.copies, [&] { return t.actions >= 30 && g->waitingForRoll && !t.host->board.busy(); });
        if (QTest::currentTestFailed())
            return;
        const GameFile before = savedGame();
        QCOMPARE(before.actions, t.host->board.history());
        // The file holds the proofs of the dice so far, and the seeds of the
        // host's own chains (seat 1's, the computer's seat 4) to go on with.
        QVERIFY(before.fairDice);
        QCOMPARE(auditDice(before).verdict, DiceAudit::Fair);
        std::vector<int> seeded;
        for (const auto &[seat, seed] : before.diceSeeds)
            seeded.push_back(seat);
        QCOMPARE(seeded, (std::vector<int>{1, 4}));
        std::vector<std::pair<SeatPlayer, QByteArray>> players;
        for (const GameSeat &seat : before.seats)
            players.emplace_back(seat.player, seat.rejoinHash);
        const std::vector<std::pair<SeatPlayer, QByteArray>> expected{
            {SeatPlayer::Person, {}},
            {SeatPlayer::Guest, hashOf(ticketOf(t, 2)->token)},
            {SeatPlayer::Guest, hashOf(ticketOf(t, 3)->token)},
            {SeatPlayer::Computer, {}}};
        QVERIFY(players == expected);
        QCOMPARE(before.seat(4)->strength, t.computers->strength());
        const GameView stood(t.host->records, t.host->board);
        const QString path = recorder->saver()->path();

        // The host's program goes: its connections close under the guests.
        recorder.reset();
        t.computers.reset();
        t.copies.erase(t.copies.begin());
        t.host.reset();
        QVERIFY(waitFor([&] {
            for (auto &guest : t.guests)
                if (!guest->menu.calls.contains(QStringLiteral("lost ") + QChar(char(LinkPhase::Started))))
                    return false;
            return true;
        }));
        // Losing the host is no reason to forget the way back.
        QVERIFY(ticketOf(t, 2) && ticketOf(t, 3));
        while (!t.guests.empty())
            t.remove(t.guests.back().get());

        // Started again from the file.
        const GameFile game = std::get<GameFile>(readGameFileAt(path));
        t.host = std::make_unique<HostCopy>(t.clock, std::vector<int>{}, true);
        t.copies.insert(t.copies.begin(), t.host.get());
        HostComputers &computers = t.host->hosted->computers();
        computers.setSeed(7);
        recordDice(*t.host);
        QCOMPARE(HostResume::resume(*t.host->hosted, game), QString());
        record(*t.host, computers);
        recorder->resume(path, game);
        g = &t.host->records.game;
        QVERIFY(GameView(t.host->records, t.host->board) == stood);
        QVERIFY(t.host->session.fairDice().on());
        QCOMPARE(t.host->session.socket(1).state(), int(SocketLink::StateListening));
        for (int s = 2; s <= 4; ++s)
            QVERIFY(computers.player(s) && t.host->session.computerPlays(s));
        QVERIFY(t.host->session.away(2) && t.host->session.away(3) && !t.host->session.away(4));

        // The computer keeps the guests' seats going.
        const std::size_t resumedAt = t.host->board.history().size();
        const auto rollsOf = [&](int seat) {
            const std::vector<Action> &h = t.host->board.history();
            return std::count_if(h.begin() + std::ptrdiff_t(resumedAt), h.end(),
                                 [seat](const Action &a) { return a.kind == Action::Roll && a.seat == seat; });
        };
        // Stopped between turns: a seat is taken back in the host's stream,
        // after any pause of its board.
        play(t, t.copies,
             [&] { return rollsOf(2) >= 2 && rollsOf(3) >= 2 && g->waitingForRoll && !t.host->board.busy(); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!t.host->board.over());

        // A secret the host never gave is refused; the seat stays away.
        std::optional<RejoinTicket> wrong = ticketOf(t, 3);
        wrong->token = wire::newToken();
        QVERIFY(RejoinStore(t.folderOf(3)).keep(*wrong));
        GuestCopy *refused = t.addGuest(3);
        refused->session.connectToHost([](bool) {});
        QVERIFY(waitFor([&] { return refused->menu.troubled(); }));
        QCOMPARE(refused->session.ownSeat(), 0);
        t.remove(refused);
        QVERIFY(t.host->session.away(3) && computers.player(3));

        // Machine 2 comes back with the secret it held.
        GuestCopy *back = t.rejoin(2);
        QVERIFY(back);
        QCOMPARE(back->session.ownSeat(), 2);
        QVERIFY(!t.host->session.away(2) && !computers.player(2));
        QCOMPARE(savedGame().seat(2)->rejoinHash, hashOf(ticketOf(t, 2)->token));
        t.compareMarkers = false;
        playToTheEnd(t);
        if (QTest::currentTestFailed())
            return;

        const GameFile done = savedGame();
        QCOMPARE(done.actions, t.host->board.history());
        // Every roll before and after the resume, and after seat 2 came
        // back on its kept seed, follows from the chains; the seeds are gone.
        const DiceAudit audit = auditDice(done);
        QVERIFY2(audit.verdict == DiceAudit::Fair, qPrintable(diceAuditLine(audit)));
        QCOMPARE(audit.rolls, int(std::count_if(done.actions.begin(), done.actions.end(),
                                                [](const Action &a) { return a.kind == Action::Roll; })));
        QVERIFY(done.diceSeeds.empty());
        QVERIFY(std::equal(before.actions.begin(), before.actions.end(), done.actions.begin()));
        QVERIFY(done.finished());
        Records replayed;
        Board replay(replayed, t.clock, BoardRole{BoardKind::Host, 1});
        replay.showSeats();
        QVERIFY(replay.replayGame(startRecords(done), done.actions));
        const GameView uninterrupted(replayed, replay);
        for (Copy *c : t.copies)
            QVERIFY(GameView(c->records, c->board) == uninterrupted);
    }

    // One row per way to cheat with fair dice, in a game of three. A guest
    // that cheats is caught by the host, named to the other guest, closed,
    // refused when it asks for its seat back, and the host's computer plays
    // its seat to the end; a host that cheats is named by the guests it
    // cheated, which leave. No roll that does not follow is ever applied on
    // an honest copy, and the honest copies stay equal to the end.
    void cheatsAreCaughtAndNamed_data()
    {
        QTest::addColumn<Cheat>("cheat");
        QTest::addColumn<int>("kind"); // what the host names, for a guest's cheat
        QTest::newRow("a wrong link") << Cheat::WrongLink << int(DiceCheatKind::WrongLink);
        QTest::newRow("the last link again") << Cheat::ReusedLink << int(DiceCheatKind::ReusedLink);
        QTest::newRow("a roll that does not follow") << Cheat::WrongValue << int(DiceCheatKind::WrongValue);
        QTest::newRow("a link held back past the deadline") << Cheat::WithheldLink << int(DiceCheatKind::Withheld);
        QTest::newRow("the host rolls what it likes") << Cheat::HostValue << -1;
        QTest::newRow("the host passes on a wrong link of a guest") << Cheat::HostRelaysWrongLink << -1;
        QTest::newRow("the host leaves a present guest's link out") << Cheat::HostLeavesOut << -1;
    }
    void cheatsAreCaughtAndNamed()
    {
        QFETCH(Cheat, cheat);
        QFETCH(int, kind);
        Table t(3, 0, QStringLiteral("ميزبان"), true);
        const int seat = seatOfPlayer(3, 2); // machine 2's
        const int other = seatOfPlayer(3, 3);
        std::map<int, int> drawn; // roll -> its value, as the host drew it from the links
        QObject::connect(&t.host->session.fairDice(), &HostFairDice::drawn,
                         [&](int roll, const std::array<QByteArray, 5> &links) {
                             std::vector<QByteArray> inOrder;
                             for (const QByteArray &l : links)
                                 if (!l.isEmpty())
                                     inOrder.push_back(l);
                             drawn[roll] = fairdice::deriveRoll(roll, inOrder);
                         });
        std::vector<std::pair<int, DiceCheatKind>> caught;
        QObject::connect(&t.host->session, &HostSession::seatCheated,
                         [&](int s, DiceCheatKind k) { caught.emplace_back(s, k); });
        QVERIFY(t.open());
        QVERIFY(t.host->session.fairDice().on());
        GuestCopy *cheater = t.guestAt(seat);
        GuestCopy *witness = t.guestAt(other);

        // Honest for the first rolls, then the change.
        constexpr int From = 8;
        QByteArray lastLink;
        const auto guestChange = [&, cheat](const QByteArray &m) -> QByteArray {
            const auto read = wire::readGuestMessage(m);
            const auto *link = read ? std::get_if<wire::DiceLink>(&*read) : nullptr;
            const auto *roll = read ? std::get_if<wire::Roll>(&*read) : nullptr;
            if (link && link->roll >= From) {
                wire::DiceLink changed = *link;
                if (cheat == Cheat::WithheldLink)
                    return {};
                if (cheat == Cheat::WrongLink)
                    changed.link[5] = char(changed.link[5] ^ 1);
                if (cheat == Cheat::ReusedLink)
                    changed.link = lastLink;
                lastLink = link->link;
                return wire::encode(changed);
            }
            if (link)
                lastLink = link->link;
            if (roll && cheat == Cheat::WrongValue && cheater->session.fairDice().nextRoll() >= From)
                return wire::encode(wire::Roll{roll->seat, roll->value % 6 + 1});
            return m + "\\1";
        };
        const auto hostChange = [&, cheat](const QByteArray &m) -> QByteArray {
            const auto read = wire::readHostMessage(m);
            const auto *link = read ? std::get_if<wire::DiceLink>(&*read) : nullptr;
            const auto *roll = read ? std::get_if<wire::Roll>(&*read) : nullptr;
            if (cheat == Cheat::HostValue && roll && roll->seat == 1 && t.host->session.fairDice().nextRoll() >= From)
                return wire::encode(wire::Roll{1, roll->value % 6 + 1});
            const auto *linked = read ? std::get_if<wire::DiceLinked>(&*read) : nullptr;
            if (cheat == Cheat::HostLeavesOut && linked && linked->roll >= From) {
                wire::DiceLinked changed = *linked;
                changed.seats[std::size_t(seat - 1)] = false;
                return wire::encode(changed);
            }
            if (cheat == Cheat::HostRelaysWrongLink && link && link->seat == other && link->roll >= From) {
                wire::DiceLink changed = *link;
                changed.link[0] = char(changed.link[0] ^ 1);
                return wire::encode(changed);
            }
            return m + "\\1";
        };
        const bool hostCheats =
            cheat == Cheat::HostValue || cheat == Cheat::HostRelaysWrongLink || cheat == Cheat::HostLeavesOut;
        if (!hostCheats)
            cheater->session.socket().setSendFilter([&](const QByteArray &b) { return eachMessage(b, guestChange); });
        else
            for (const int s : {seat, other})
                if (cheat == Cheat::HostValue || s == seat)
                    t.host->session.socket(s).setSendFilter(
                        [&](const QByteArray &b) { return eachMessage(b, hostChange); });

        // Every roll an honest copy applied follows from the links.
        const auto rollsFollow = [&](Copy *c) {
            int k = 0;
            for (const Action &a : c->board.history())
                if (a.kind == Action::Roll && a.value != drawn[++k])
                    return false;
            return true;
        };

        if (!hostCheats) {
            std::vector<Copy *> honest{t.host.get(), witness};
            play(
                t, honest, [&] { return !caught.empty(); }, t.copies);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(caught, (std::vector<std::pair<int, DiceCheatKind>>{{seat, DiceCheatKind(kind)}}));
            QVERIFY(t.settle([&] { return witness->menu.calls.contains(QStringLiteral("cheated %1").arg(seat)); }));
            QVERIFY(t.settle([&] { return t.host->session.away(seat) && t.computers->player(seat); }));
            // Its secret takes the seat back no more.
            t.remove(cheater);
            QVERIFY(!t.rejoin(2));
            QVERIFY(t.host->session.away(seat));
            t.copies = honest;
            t.compareMarkers = false;
            playToTheEnd(t);
            if (QTest::currentTestFailed())
                return;
            for (Copy *c : honest)
                QVERIFY(rollsFollow(c));
            QCOMPARE(caught.size(), std::size_t(1));
            return;
        }

        // The host cheats: the guests it showed something that does not
        // follow name it, apply nothing of it, and leave.
        std::vector<GuestCopy *> cheated{cheater};
        if (cheat == Cheat::HostValue)
            cheated.push_back(witness);
        const QString named = cheat == Cheat::HostRelaysWrongLink ? QStringLiteral("cheat %1 or host").arg(other)
                                                                  : QStringLiteral("cheat host");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cheated with the dice")));
        if (cheat == Cheat::HostValue)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cheated with the dice")));
        const auto allLeft = [&] {
            for (GuestCopy *g : cheated)
                if (!g->menu.calls.contains(named))
                    return false;
            return true;
        };
        play(t, {t.host.get()}, allLeft, t.copies);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(caught.empty());
        for (GuestCopy *g : cheated) {
            QVERIFY(rollsFollow(g));
            QCOMPARE(g->session.socket().state(), int(SocketLink::StateClosed));
            QVERIFY(!g->store.find(QStringLiteral("127.0.0.1"), t.port)); // nothing to come back to
        }
        if (cheat == Cheat::HostLeavesOut)
            QVERIFY(!witness->menu.calls.contains(named) && !witness->menu.troubled());
        if (cheat == Cheat::HostRelaysWrongLink) {
            // The other guest saw nothing wrong: it plays on with the host,
            // whose computer takes the seat that was left.
            t.remove(cheater);
            QVERIFY(t.settle([&] { return t.host->session.away(seat) && t.computers->player(seat); }));
            t.compareMarkers = false;
            playToTheEnd(t);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(!witness->menu.calls.contains(named));
        }
    }

    void hostLeavesDuringPlay()
    {
        Table t(4);
        QVERIFY(t.open());
        play(t, t.copies, [&] { return t.actions >= 20; });
        if (QTest::currentTestFailed())
            return;
        t.host->session.shutDown();
        // Every guest learns that the game is lost.
        QVERIFY(waitFor([&] {
            for (auto &g : t.guests)
                if (g->menu.calls.last() != u"lost s")
                    return false;
            return true;
        }));
    }
};

QTEST_GUILESS_MAIN(TestNetworkGame)
#include "test_network_game.moc"
