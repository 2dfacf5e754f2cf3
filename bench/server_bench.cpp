// Memory of the host without windows, measured from outside: starts
// tavrin-server for games of four, opens 400 idle connections while it
// waits for its guests, then seats three guests that play on while its
// resident memory is sampled, then has one guest flood it with "Move"
// messages as fast as its link allows. Reports the server's resident
// memory (VmRSS, and its peak VmHWM) at each stage. Only 127.0.0.1 is used,
// and every wait is bounded.
//
//   bench_server [PLAY_SECONDS] [FLOOD_SECONDS]     (defaults 20 and 5)
#include "bench_loop.h"
#include "board.h"
#include "dice.h"
#include "game_setup.h"
#include "protocol.h"
#include "records.h"
#include "scheduler.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tavrin;

namespace {

// Reads /proc/<pid>/status and returns the number after the line that begins with `field`, or -1
// if the file cannot be opened or no line matches. For example, "VmRSS:\t  12345 kB" is trimmed to
// "12345 kB", and the first space-separated token gives 12345.
long statusKb(qint64 pid, const char *field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A guest that speaks the base protocol and plays its seat on a board of
// its own: rolls when due, picks its lowest movable piece.
struct PlayingGuest {
    Records records;
    QtScheduler clock;
    // Constructed from records and clock, so those two members must stay declared above it.
    Board board{records, clock, BoardRole{BoardKind::Guest, 0}};
    RandomDice dice;
    QTcpSocket socket;
    // Cuts the incoming byte stream into whole messages, because a single read may hold part of a
    // message or several.
    wire::Framer framer;
    // Fires every 100 ms and calls act, so the guest plays at most one roll or pick per tick.
    QTimer actor;
    // Stays 0 until the host's SeatAssigned arrives, so act does nothing until then.
    int seat = 0;
    bool started = false;

    // The socket connects in the constructor; the Introduce is sent once the connection is made,
    // and each complete message from the framer goes to take.
    PlayingGuest(int port, std::uint64_t seed) : dice(seed)
    {
        QObject::connect(&socket, &QTcpSocket::connected,
                         [this] { send(wire::encode(wire::Introduce{QStringLiteral("guest")})); });
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray data = socket.readAll();
            framer.feed(QByteArrayView(data), [this](QByteArrayView m) { take(m); });
        });
        QObject::connect(&actor, &QTimer::timeout, [this] { act(); });
        actor.start(100);
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    void take(QByteArrayView bytes)
    {
        // Any message the protocol cannot read is dropped without a reply.
        const auto message = wire::readHostMessage(bytes);
        if (!message)
            return;
        if (const auto *m = std::get_if<wire::SeatAssigned>(&*message)) {
            seat = m->seat;
            records.game.playerCount = Byte(m->playerCount);
            board.setOwnSeat(seat);
        } else if (const auto *m = std::get_if<wire::SeatList>(&*message); m && !started) {
            for (int s = 1; s <= SeatCount; ++s)
                records.seats[s].inGame = m->seats[std::size_t(s - 1)].inGame;
        } else if (std::holds_alternative<wire::Activate>(*message)) {
            // Answers the host's Activate with an Activate of its own.
            send(wire::encode(wire::Activate{}));
        } else if (std::holds_alternative<wire::Start>(*message)) {
            resetToNetworkStart(records);
            board.showSeats();
            board.startGame();
            started = true;
        } else if (const auto *m = std::get_if<wire::Roll>(&*message)) {
            // Rolls and picks relayed by the host are queued on the board through post rather than
            // applied in the middle of this read.
            board.post([this, v = *m] { board.roll(v.seat, v.value); });
        } else if (const auto *m = std::get_if<wire::Pick>(&*message)) {
            board.post([this, v = *m] { board.movePiece(v.seat, v.piece); });
        }
    }
    void act()
    {
        if (!started || board.over() || records.game.currentPlayer != seat || !board.acceptsInput())
            return;
        // Draws its own roll, tells the host, and then applies it to its own board; without the
        // send, the host's game would fall out of step with this one.
        if (board.rollDue(seat)) {
            const int value = dice.draw();
            send(wire::encode(wire::Roll{seat, value}));
            board.roll(seat, value);
            return;
        }
        // Otherwise it picks the first movable piece from 1 to 4, acting for its own seat.
        if (!records.game.waitingForRoll)
            for (int j = 1; j <= 4; ++j)
                if (board.tables().movable[seat][j]) {
                    send(wire::encode(wire::Pick{seat, seat, j}));
                    board.movePiece(seat, j);
                    return;
                }
    }
};

// Holds the largest VmRSS seen so far; a failed read returns -1, which never raises it above 0.
struct Peak {
    long rss = 0;
    void sample(qint64 pid) { rss = std::max(rss, statusKb(pid, "VmRSS:")); }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int playSeconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int floodSeconds = argc > 2 ? std::atoi(argv[2]) : 5;
    const int port = freePort();

    QProcess server;
    // The server's stderr passes straight through to ours, while its stdout is kept for the log
    // checks.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(TAVRIN_SERVER_PROGRAM),
                 {QStringLiteral("--port"), QString::number(port), QStringLiteral("--players"), QStringLiteral("4")});
    QByteArray log;
    // Matches against the whole log gathered so far, so a marker split across two reads is still
    // found.
    const auto logged = [&](const char *what) {
        log += server.readAllStandardOutput();
        return log.contains(what);
    };
    if (!runUntil([&] { return logged("listening"); }, 10000)) {
        std::fprintf(stderr, "the server did not listen on %d\n", port);
        return 2;
    }
    const qint64 pid = server.processId();
    const long listeningRss = statusKb(pid, "VmRSS:");

    // --- Idle connections while the server waits for its guests ----------
    constexpr int IdleConnections = 400;
    Peak storm;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < IdleConnections; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, quint16(port));
        // Every 20 connections, the loop runs for 5 ms so the server can accept them, and a sample
        // is taken while the storm is still building.
        if (i % 20 == 0) {
            // A predicate that is never true makes runUntil simply run the event loop for the
            // given number of milliseconds.
            runUntil([] { return false; }, 5);
            storm.sample(pid);
        }
    }
    runUntil([] { return false; }, 1000);
    storm.sample(pid);
    const long afterStorm = statusKb(pid, "VmRSS:");
    // Destroying the sockets closes them; the 500 ms wait lets the server drop them before the
    // game begins.
    idle.clear();
    runUntil([] { return false; }, 500);

    // --- A game of four: the server's computer and three guests -----------
    std::vector<std::unique_ptr<PlayingGuest>> guests;
    // Three guests, with dice seeds 300 to 302, join the server's computer to make up the game of
    // four.
    for (int k = 0; k < 3; ++k)
        guests.push_back(std::make_unique<PlayingGuest>(port, 300 + k));
    if (!runUntil([&] { return logged("started game 1"); }, 20000)) {
        std::fprintf(stderr, "the game did not start\n%s", log.constData());
        return 2;
    }
    Peak play;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { play.sample(pid); });
    sampler.start(100);
    runUntil([] { return false; }, playSeconds * 1000);
    // The longest history among the guests' boards is taken as the game's action count.
    int actions = 0;
    for (const auto &g : guests)
        actions = std::max(actions, int(g->board.history().size()));

    // --- One guest floods the server with hovers during play --------------
    Peak flood;
    // Removes every timeout connection on the sampler; the timer keeps running, so from here on it
    // feeds the flood's peak instead.
    QObject::disconnect(&sampler, nullptr, nullptr, nullptr);
    QObject::connect(&sampler, &QTimer::timeout, [&] { flood.sample(pid); });
    PlayingGuest &flooder = *guests.front();
    QByteArray batch;
    for (int i = 0; i < 1000; ++i)
        batch += wire::encode(wire::Hover{flooder.seat, flooder.seat, 1 + i % 4});
    QElapsedTimer floodClock;
    floodClock.start();
    long long sent = 0;
    while (floodClock.elapsed() < floodSeconds * 1000) {
        // A new batch is written only while fewer than four batches' worth of bytes are still
        // waiting, so the flood runs at the link's pace instead of piling up in our own buffer.
        // `sent` counts the hovers queued, not the ones the server has read.
        if (flooder.socket.bytesToWrite() < 4 * batch.size()) {
            flooder.socket.write(batch);
            sent += 1000;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // Gives the server 500 ms to work through what is still in flight before the last sample.
    runUntil([] { return false; }, 500);
    flood.sample(pid);

    // The high-water mark is read while the process still exists, because its /proc entry is gone
    // once it has been reaped.
    const long peak = statusKb(pid, "VmHWM:");
    server.terminate();
    server.waitForFinished(5000);
    log += server.readAllStandardOutput();
    // A clean stop means a normal exit with code 0 after terminate.
    const bool stoppedCleanly = server.exitStatus() == QProcess::NormalExit && server.exitCode() == 0;

    std::printf("tavrin-server, games of four (KiB resident)\n");
    std::printf("  listening, nobody in               %ld\n", listeningRss);
    std::printf("  %d idle connections             peak %ld, after %ld\n", IdleConnections, storm.rss, afterStorm);
    std::printf("  game of four in play (%d s, %d actions) peak %ld\n", playSeconds, actions, play.rss);
    std::printf("  flood of %lld hovers in %d s        peak %ld\n", sent, floodSeconds, flood.rss);
    std::printf("  high-water mark of the whole run   %ld\n", peak);
    std::printf("  stopped by SIGTERM with code 0     %s\n", stoppedCleanly ? "yes" : "no");
    return stoppedCleanly ? 0 : 1;
}
