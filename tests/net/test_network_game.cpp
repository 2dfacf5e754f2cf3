// Whole network games in one process: a host and one to three guests over
// loopback, each copy with its own records, board and dice, all on one
// virtual clock. After every action every copy must hold the same game.
#include "board.h"
#include "dice.h"
#include "free_port.h"
#include "game_setup.h"
#include "guest_reports.h"
#include "guest_session.h"
#include "host_session.h"
#include "records.h"
#include "scheduler.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTest>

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
    HostSession session;
    HostCopy(VirtualScheduler &clock, std::vector<int> rolls)
        : Copy(clock, BoardRole{BoardKind::Host, 1}, std::move(rolls), 101), session(records, clock, dice, board)
    {
    }
    void roll() override { session.rollClicked(); }
    void hover(int seat, int piece) override { session.pieceHovered(seat, piece); }
    void click(int seat, int piece) override { session.pieceClicked(seat, piece); }
};

struct GuestCopy final : Copy {
    GuestSession session;
    GuestReports menu;
    GuestCopy(VirtualScheduler &clock, int port, const QString &name, std::vector<int> rolls, std::uint64_t seed)
        : Copy(clock, BoardRole{BoardKind::Guest, 0}, std::move(rolls), seed), session(records, clock, dice, board)
    {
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

    explicit Snapshot(const Copy &c)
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
        marker = c.board.pictures().marker;
        markerPlace = c.board.pictures().markerPlace;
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
    std::unique_ptr<HostCopy> host;
    std::vector<std::unique_ptr<GuestCopy>> guests;
    std::vector<Copy *> copies; // host first
    int actions = 0;

    explicit Table(int count)
    {
        host = std::make_unique<HostCopy>(clock, std::vector<int>{});
        setUpHostGame(host->records, count, QStringLiteral("ميزبان"), port);
        copies.push_back(host.get());
        for (int k = 2; k <= count; ++k) {
            guests.push_back(std::make_unique<GuestCopy>(clock, port, QStringLiteral("ميهمان%1").arg(k),
                                                         std::vector<int>{}, 200 + k));
            copies.push_back(guests.back().get());
        }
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
        const Snapshot a(*among.front());
        QStringList out;
        for (Copy *c : among) {
            const Snapshot b(*c);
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

    bool inStep(const std::vector<Copy *> &among) const
    {
        const Snapshot first(*among.front());
        for (Copy *c : among)
            if (!(Snapshot(*c) == first))
                return false;
        return true;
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

class TestNetworkGame : public QObject {
    Q_OBJECT

    // Plays until `stop` holds or nothing is left to do, checking after
    // every step that `among` agree.
    void play(Table &t, const std::vector<Copy *> &among, const std::function<bool()> &stop = {})
    {
        for (int guard = 0; guard < 20000; ++guard) {
            QVERIFY2(
                waitFor([&] { return t.inStep(among); }),
                qPrintable(
                    QStringLiteral("copies out of step after %1 actions: %2").arg(t.actions).arg(t.difference(among))));
            if (stop && stop())
                return;
            const int seat = t.host->records.game.currentPlayer;
            Copy *actor = t.copyOf(seat);
            if (!actor || std::find(among.begin(), among.end(), actor) == among.end()) {
                // Nobody plays this seat: only the clock can move.
                if (t.clock.idle())
                    return;
                t.clock.advance(t.clock.nextDue() - t.clock.now());
                continue;
            }
            if (!t.step(actor) && t.clock.idle())
                return;
        }
        QFAIL("the game did not end");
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
        // Chosen first rolls: every seat opens with a six and brings a piece out.
        t.host->dice.push(6);
        for (auto &g : t.guests)
            g->dice.push(6);
        QVERIFY(t.open());
        for (int k = 2; k <= count; ++k)
            QCOMPARE(t.guests[k - 2]->session.ownSeat(), seatOfPlayer(count, k));
        QVERIFY2(t.inStep(t.copies), qPrintable(t.difference(t.copies)));
        std::vector<ActionLog> logs(t.copies.size());
        for (std::size_t i = 0; i < t.copies.size(); ++i)
            logs[i].follow(*t.copies[i]);

        play(t, t.copies);
        if (QTest::currentTestFailed())
            return;
        // Every copy reached the end and shows the final message once.
        for (Copy *c : t.copies) {
            QVERIFY(c->board.over());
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
        // Every guest rolled with its own dice: its scripted six was used.
        for (auto &g : t.guests)
            QCOMPARE(g->dice.remaining(), std::size_t(0));
        QVERIFY(!t.troubled());
    }

    void guestLeavesDuringPlay()
    {
        Table t(3);
        QVERIFY(t.open());
        GuestCopy *leaver = t.guestAt(2);
        QVERIFY(leaver);
        // Play a while, then the guest at seat 2 goes away while seat 3 plays.
        play(t, t.copies, [&] { return t.actions >= 30 && t.host->records.game.currentPlayer == 3; });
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
