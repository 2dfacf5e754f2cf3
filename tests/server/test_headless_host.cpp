// The host without a window, in one process on a virtual clock: whole games
// against a guest that speaks only the base protocol and guests of ours,
// every seat of every party played by a computer; a guest of ours that
// drops and takes its seat back; a second game after the first; and the
// log's line for each event.
#include "board.h"
#include "computer_player.h"
#include "dice.h"
#include "free_port.h"
#include "game_setup.h"
#include "guest_reports.h"
#include "guest_session.h"
#include "headless_host.h"
#include "host_admission.h"
#include "records.h"
#include "rejoin_store.h"
#include "scheduler.h"
#include "server_options.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrin;

namespace {

// Our guest's seat as a seat input, the way its board window's button and
// mouse reach the session.
class GuestInput final : public SeatInput {
public:
    GuestInput(GuestSession &session, const Board &board) : session_(session), board_(board) {}
    const Board &board() const override { return board_; }
    bool rollDue(int seat) const override
    {
        return seat == session_.ownSeat() && session_.linkPhase() == LinkPhase::Started && board_.acceptsInput()
               && board_.rollDue(seat) && board_.pictures().seats[seat].button;
    }
    void roll(int seat) override
    {
        if (rollDue(seat))
            session_.rollClicked();
    }
    void point(int seat, int piece) override { session_.pieceHovered(seat, piece); }
    void pick(int seat, int piece) override { session_.pieceClicked(seat, piece); }

private:
    GuestSession &session_;
    const Board &board_;
};

// A guest of ours, its seat played by the computer once it has one.
struct OurGuest {
    Records records;
    RandomDice dice;
    Board board;
    RejoinStore store;
    GuestSession session;
    GuestReports reports;
    GuestInput input;
    std::unique_ptr<ComputerPlayer> player;

    OurGuest(Scheduler &clock, int port, const QString &name, const QString &folder, std::uint64_t seed)
        : dice(seed), board(records, clock, BoardRole{BoardKind::Guest, 0}), store(folder),
          session(records, clock, dice, board), input(session, board)
    {
        session.setRejoinStore(&store);
        records.join.address.store(QStringLiteral("127.0.0.1"));
        records.join.playerName.store(name);
        records.join.port = port;
        records.game.currentPlayer = 1;
        records.game.linkPhase = LinkPhase::Connecting;
        records.game.connectedCount = 1;
        records.game.activeCount = 1;
        reports.watch(session);
        reports.onStart = [this, &clock, seed] {
            board.showSeats();
            session.showSeats();
            board.startGame();
            player = std::make_unique<ComputerPlayer>(input, clock, session.ownSeat(), Strength::Normal, seed);
        };
        reports.onRejoined = [this, &clock, seed] {
            board.showSeats();
            session.showSeats();
            player = std::make_unique<ComputerPlayer>(input, clock, session.ownSeat(), Strength::Normal, seed);
        };
        session.connectToHost([](bool) {});
    }
};

// A guest that knows only the base protocol: it introduces itself, confirms
// the activation, follows the game on a board of its own from the rolls and
// picks it receives, and on its turn rolls and picks its lowest movable
// piece, after a moment of thought as a person takes. Whatever it receives
// that its board refuses is counted.
struct BaseGuest {
    Records records;
    Board board;
    RandomDice dice;
    QTcpSocket socket;
    wire::Framer framer;
    int seat = 0;
    bool started = false;
    int refused = 0;
    bool greeted = false; // an extension reached it

    Scheduler &clock;
    std::int64_t dueSince = -1;

    BaseGuest(Scheduler &clock, int port, const QString &name, std::uint64_t seed)
        : board(records, clock, BoardRole{BoardKind::Guest, 0}), dice(seed), clock(clock)
    {
        QObject::connect(&socket, &QTcpSocket::connected, [this, name] { send(wire::encode(wire::Introduce{name})); });
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray data = socket.readAll();
            framer.feed(QByteArrayView(data), [this](QByteArrayView m) { take(m); });
        });
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    void take(QByteArrayView bytes)
    {
        const auto message = wire::readHostMessage(bytes);
        if (!message) {
            greeted = greeted || bytes.startsWith("Tavrin");
            return;
        }
        std::visit(
            [this](const auto &m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, wire::SeatAssigned>) {
                    seat = m.seat;
                    records.game.playerCount = Byte(m.playerCount);
                    board.setOwnSeat(seat);
                } else if constexpr (std::is_same_v<M, wire::SeatList>) {
                    if (started)
                        return;
                    for (int s = 1; s <= SeatCount; ++s) {
                        records.seats[s].inGame = m.seats[s - 1].inGame;
                        records.seats[s].name.store(m.seats[s - 1].name);
                    }
                } else if constexpr (std::is_same_v<M, wire::Activate>) {
                    send(wire::encode(wire::Activate{}));
                } else if constexpr (std::is_same_v<M, wire::Start>) {
                    resetToNetworkStart(records);
                    board.showSeats();
                    board.startGame();
                    started = true;
                } else if constexpr (std::is_same_v<M, wire::Roll>) {
                    board.post([this, m] { refused += !board.roll(m.seat, m.value); });
                } else if constexpr (std::is_same_v<M, wire::Pick>) {
                    board.post([this, m] { refused += !board.movePiece(m.seat, m.piece); });
                } else if constexpr (std::is_same_v<M, wire::Greeting>) {
                    greeted = true;
                }
            },
            *message);
    }
    // Plays its turn, if it is due.
    void act()
    {
        if (!started || board.over() || records.game.currentPlayer != seat || !board.acceptsInput()) {
            dueSince = -1;
            return;
        }
        if (dueSince < 0)
            dueSince = clock.now();
        if (clock.now() - dueSince < ComputerPlayer::ThinkingMs)
            return;
        dueSince = -1;
        if (board.rollDue(seat)) {
            const int value = dice.draw();
            send(wire::encode(wire::Roll{seat, value}));
            board.roll(seat, value);
        } else if (!records.game.waitingForRoll) {
            for (int j = 1; j <= 4; ++j)
                if (board.tables().movable[seat][j]) {
                    send(wire::encode(wire::Pick{seat, seat, j}));
                    board.movePiece(seat, j);
                    break;
                }
        }
    }
};

// The headless host on a virtual clock, with its log kept.
struct Server {
    VirtualScheduler clock;
    RandomDice dice{77};
    QStringList log;
    ServerOptions options;
    std::unique_ptr<HeadlessHost> host;
    QTemporaryDir machines;

    Server(int players, int computers)
    {
        options.port = freePort();
        options.players = players;
        options.computers = computers;
        options.name = QStringLiteral("ميزبان");
        host = std::make_unique<HeadlessHost>(options, clock, dice, [this](const QString &line) { log << line; });
    }
    // Starts hosting and lets the listening wait find its socket.
    bool open()
    {
        host->start();
        clock.advance(ListenPollMs);
        return !log.filter(QStringLiteral("listening")).isEmpty();
    }
    // Lets `ms` of the clock pass in small steps with the sockets
    // delivering in between; `each` runs after every step.
    void pass(int ms, const std::function<void()> &each = {})
    {
        for (int t = 0; t < ms; t += 50) {
            clock.advance(50);
            QTest::qWait(1); // the sockets deliver, as they would in those 50 ms
            if (each)
                each();
        }
    }
    // Runs until `done` holds, for at most `ms` of the clock.
    bool until(const std::function<bool()> &done, int ms, const std::function<void()> &each = {})
    {
        for (int t = 0; t < ms; t += 50) {
            if (done())
                return true;
            pass(50, each);
        }
        return done();
    }
    int count(const QString &pattern) const { return log.filter(QRegularExpression(pattern)).size(); }
    QString folder(const QString &name) const { return machines.filePath(name); }
};

const int GameMs = 20 * 60 * 1000; // far more than any game takes

} // namespace

class TestHeadlessHost : public QObject {
    Q_OBJECT

private slots:
    // Seat 1 and a base-protocol guest and a guest of ours at a game of
    // three, then a second game for two guests of ours after the first.
    void gamesOneAfterAnother()
    {
        Server server(3, 0);
        QVERIFY(server.open());
        BaseGuest base(server.clock, server.options.port, QStringLiteral("پايه"), 11);
        QVERIFY(server.until([&] { return base.seat != 0; }, 5000));
        OurGuest ours(server.clock, server.options.port, QStringLiteral("ما"), server.folder(QStringLiteral("a")), 12);
        const auto act = [&] { base.act(); };
        QVERIFY(server.until([&] { return server.count(QStringLiteral("^started game 1")) == 1; }, 20000, act));
        QCOMPARE(base.seat, 2);
        QCOMPARE(ours.session.ownSeat(), 3);
        QCOMPARE(server.count(QStringLiteral("^seated seat 2 \\(پايه\\) in game 1")), 1);
        QCOMPARE(server.count(QStringLiteral("^seated seat 3 \\(ما\\) in game 1")), 1);

        const Board *hostBoard = server.host->board();
        // The end's message comes after the board's last pauses.
        QVERIFY(server.until(
            [&] { return server.count(QStringLiteral("^finished game 1")) && base.board.over() && ours.board.over(); },
            GameMs, act));
        // Every party played the same game to its end: the guests' boards
        // took every roll and pick the host sent, none out of turn.
        QCOMPARE(base.refused, 0);
        QVERIFY(!base.greeted);
        QVERIFY(base.board.history() == hostBoard->history());
        QVERIFY(ours.board.history() == hostBoard->history());
        QVERIFY(!ours.reports.troubled());
        for (int s = 1; s <= 3; ++s) {
            bool played = false;
            for (const Action &a : hostBoard->history())
                played = played || a.seat == s;
            QVERIFY2(played, qPrintable(QStringLiteral("seat %1 never played").arg(s)));
        }
        QCOMPARE(
            server.count(QStringLiteral("^finished game 1, seat %1 ").arg(int(server.host->records().game.winner))), 1);

        // After a pause the host listens again, for a fresh game.
        server.pass(HeadlessHost::NextGameDelayMs + ListenPollMs + 100);
        QCOMPARE(server.host->gameNumber(), 2);
        QCOMPARE(server.count(QStringLiteral("^listening on port %1 for game 2 of 3 players, 2 guest seats open")
                                  .arg(server.options.port)),
                 1);
        QVERIFY(server.until([&] { return base.socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
        OurGuest second(server.clock, server.options.port, QStringLiteral("دوم"), server.folder(QStringLiteral("b")),
                        21);
        OurGuest third(server.clock, server.options.port, QStringLiteral("سوم"), server.folder(QStringLiteral("c")),
                       22);
        QVERIFY(server.until([&] { return server.count(QStringLiteral("^started game 2")) == 1; }, 20000));
        hostBoard = server.host->board();
        QVERIFY(hostBoard->history().empty() || hostBoard->history().size() < 10);
        QVERIFY(server.until(
            [&] {
                return server.count(QStringLiteral("^finished game 2")) && second.board.over() && third.board.over();
            },
            GameMs));
        QVERIFY(second.board.history() == hostBoard->history());
        QVERIFY(third.board.history() == hostBoard->history());
        QCOMPARE(server.count(QStringLiteral("^finished game 2")), 1);
        // Nothing but the events: no secret reaches the log.
        for (const QString &line : server.log)
            QVERIFY2(!line.contains(QRegularExpression(QStringLiteral("[0-9a-f]{32}"))), qPrintable(line));
    }

    // A guest of ours drops during play: the computer plays its seat until
    // it takes the seat back, and the game ends the same on both sides.
    void departedGuestComesBack()
    {
        Server server(3, 1);
        QVERIFY(server.open());
        QCOMPARE(server.count(QStringLiteral("^seated seat 3 \\(رايانه 3\\), played by the computer in game 1")), 1);
        const QString folder = server.folder(QStringLiteral("guest"));
        auto guest = std::make_unique<OurGuest>(server.clock, server.options.port, QStringLiteral("رونده"), folder, 5);
        QVERIFY(server.until([&] { return server.count(QStringLiteral("^started game 1")) == 1; }, 20000));
        QCOMPARE(guest->session.ownSeat(), 2);
        const Board *hostBoard = server.host->board();
        QVERIFY(server.until([&] { return hostBoard->history().size() >= 20; }, GameMs));

        guest.reset(); // the program ends: its connection closes
        QVERIFY(server.until([&] { return server.count(QStringLiteral("^dropped seat 2 \\(رونده\\) during game 1")); },
                             5000));
        // Seat 2 keeps playing meanwhile, played by the host's computer.
        const auto seat2Actions = [&] {
            return std::count_if(hostBoard->history().begin(), hostBoard->history().end(),
                                 [](const Action &a) { return a.seat == 2; });
        };
        const auto before = seat2Actions();
        QVERIFY(server.until([&] { return seat2Actions() > before || hostBoard->over(); }, GameMs));
        QVERIFY(!hostBoard->over());

        guest = std::make_unique<OurGuest>(server.clock, server.options.port, QStringLiteral("رونده"), folder, 6);
        QVERIFY(server.until([&] { return guest->reports.calls.contains(u"rejoined"); }, 20000));
        QCOMPARE(server.count(QStringLiteral("^seated seat 2 \\(رونده\\) again in game 1")), 1);
        QVERIFY(server.until([&] { return server.count(QStringLiteral("^finished game 1")) && guest->board.over(); },
                             GameMs));
        QVERIFY(guest->board.history() == hostBoard->history());
        QVERIFY(!guest->reports.troubled());
        QCOMPARE(server.count(QStringLiteral("^finished game 1")), 1);
    }

    // Stopping says so once, during play or not, and closes the guests'
    // connections.
    void stopDuringPlay()
    {
        Server server(2, 0);
        QVERIFY(server.open());
        BaseGuest base(server.clock, server.options.port, QStringLiteral("پايه"), 3);
        QVERIFY(server.until([&] { return server.count(QStringLiteral("^started game 1")) == 1; }, 20000,
                             [&] { base.act(); }));
        server.host->stop(QStringLiteral("SIGTERM"));
        server.host->stop(QStringLiteral("SIGINT"));
        QCOMPARE(server.log.last(), QStringLiteral("stopped by SIGTERM during game 1"));
        QCOMPARE(server.count(QStringLiteral("^stopped")), 1);
        QVERIFY(server.host->board() == nullptr);
        QVERIFY(server.until([&] { return base.socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
        // Nothing goes on after the stop: no further game is set up.
        server.pass(HeadlessHost::NextGameDelayMs * 2);
        QCOMPARE(server.host->gameNumber(), 1);
    }

    void logLinesHoldNoControlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("ميهمان") << QStringLiteral("ميهمان");
        QTest::newRow("newline") << QStringLiteral("a\nstarted") << QStringLiteral("a started");
        QTest::newRow("escape") << QStringLiteral("a\x1b[2Jb") << QStringLiteral("a [2Jb");
        QTest::newRow("bidi override") << QStringLiteral("a\u202eb") << QStringLiteral("a b");
        QTest::newRow("cut") << QStringLiteral("0123456789abc") << QStringLiteral("0123456789");
    }
    void logLinesHoldNoControlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(logSafe(text, MaxServerNameLength), expected);
    }
};

QTEST_GUILESS_MAIN(TestHeadlessHost)
#include "test_headless_host.moc"
