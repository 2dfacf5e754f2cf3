// Load on a host over loopback: 400 idle connections opened while the host
// waits for its guests (and kept open, on their side, for the rest of the
// run), then a host and three guests in play while every guest sends "Move"
// messages as fast as its link allows, then under an ordinary load of 1,000
// hovers a second from each guest. Reports the
// messages the host handled per second, the longest stall of its event loop,
// the delay of rolls sent in the middle of the flood until the host has
// applied them and both other guests have them, and the host's memory. Every count and wait is
// bounded; only 127.0.0.1 is used.
//
// The guests are plain blocking sockets on threads of their own (one writer
// and one reader each), so that the host's event loop is the only one here.
#include "bench_loop.h"
#include "board.h"
#include "dice.h"
#include "game_setup.h"
#include "host_session.h"
#include "protocol.h"
#include "records.h"
#include "scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace tavrin;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0, Clock::time_point t1)
{
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The process's open files.
int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Whether the far end closed the connection of `fd`.
bool closedByPeer(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    char byte;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0 || (p.revents & (POLLHUP | POLLERR));
}

// The guests' threads yield the processor to the host's: on a small machine
// a busy guest thread would otherwise show up as a stall of the host.
void lowerThisThread()
{
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// One guest: connects, introduces itself, confirms, then sends what it is
// told while a reader thread takes in everything the host sends.
struct Guest {
    std::atomic<int> seat{0}; // given by the host's answer
    int fd = -1;
    std::thread reader;
    std::atomic<bool> active{false}, started{false}, stop{false};
    std::atomic<long long> bytesIn{0};
    std::mutex lock;
    std::mutex sending; // whole messages only: one writer at a time
    // A message for the writer thread to slip in between two batches (the
    // host's thread must never block on a guest's socket).
    std::mutex probeLock;
    std::string probe;
    std::atomic<bool> probeSent{false};
    Clock::time_point probeSentAt;

    bool send(const std::string &bytes)
    {
        std::lock_guard<std::mutex> guard(sending);
        return writeAll(fd, bytes.data(), bytes.size());
    }
    void sendProbeSoon(const std::string &bytes)
    {
        std::lock_guard<std::mutex> guard(probeLock);
        probe = bytes;
        probeSent = false;
    }
    // Called by the writer thread between batches.
    void flushProbe()
    {
        std::string bytes;
        {
            std::lock_guard<std::mutex> guard(probeLock);
            bytes.swap(probe);
        }
        if (bytes.empty())
            return;
        const auto at = Clock::now();
        send(bytes);
        {
            std::lock_guard<std::mutex> guard(probeLock);
            probeSentAt = at;
        }
        probeSent = true;
    }
    // Arrival times of the marked messages this guest looks for.
    std::vector<std::pair<std::string, Clock::time_point>> seen;
    std::vector<std::string> watch;

    void connectTo(int port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A guest's own hovers that wait in its send buffer come before its
        // roll on the wire; a real guest's link holds little, so keep it small.
        int sendBuffer = 32 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            std::perror("connect");
            std::exit(2);
        }
        const QByteArray hello = wire::encode(wire::Introduce{QStringLiteral("guest")});
        writeAll(fd, hello.constData(), std::size_t(hello.size()));
        reader = std::thread([this] { readLoop(); });
    }

    void readLoop()
    {
        lowerThisThread();
        std::string buffer;
        std::vector<char> chunk(1 << 16);
        while (!stop) {
            const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (n <= 0)
                break;
            const auto now = Clock::now();
            bytesIn += n;
            buffer.append(chunk.data(), std::size_t(n));
            // Keep only what may still hold the start of a marked message.
            std::size_t cut = 0;
            for (;;) {
                const std::size_t end = buffer.find("\\1", cut);
                if (end == std::string::npos)
                    break;
                const std::string message = buffer.substr(cut, end - cut);
                cut = end + 2;
                if (message.rfind("Connect\\0", 0) == 0) {
                    seat = message[9] - '0'; // the host's answer names our seat
                } else if (message == "Active") {
                    active = true;
                    writeAll(fd, "Active\\1", 8);
                } else if (message == "Start") {
                    started = true;
                } else {
                    std::lock_guard<std::mutex> guard(lock);
                    if (std::find(watch.begin(), watch.end(), message) != watch.end())
                        seen.emplace_back(message, now);
                }
            }
            buffer.erase(0, cut);
        }
    }

    void expect(const std::string &message)
    {
        std::lock_guard<std::mutex> guard(lock);
        watch.push_back(message);
    }
    // Whether `message` arrived at or after `since`; its time in *at.
    bool arrived(const std::string &message, Clock::time_point *at, Clock::time_point since)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const auto &[m, t] : seen)
            if (m == message && t >= since) {
                *at = t;
                return true;
            }
        return false;
    }

    void close()
    {
        stop = true;
        ::shutdown(fd, SHUT_RDWR);
        if (reader.joinable())
            reader.join();
        ::close(fd);
    }
};

std::string move(int sender, int seat, int piece)
{
    return "Move\\0" + std::to_string(sender) + "\\0" + std::to_string(seat) + "\\0" + std::to_string(piece) + "\\1";
}

// Watches the host's event loop: a 1 ms timer whose late ticks are stalls.
struct StallMeter {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    double worst = 0;
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last)
                worst = std::max(worst, double(now - last) / 1e6 - 1.0);
            last = now;
        });
    }
    void start()
    {
        worst = 0;
        last = 0;
        clock.start();
        timer.start();
    }
};

// Runs the host's event loop until `done` holds or `limitMs` passes.

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int floodPerGuest = argc > 1 ? std::atoi(argv[1]) : 10000000;

    const int port = freePort();

    Records records;
    QtScheduler scheduler;
    ScriptedDice hostDice({}, {}); // the host always rolls 1: nothing moves
    Board board(records, scheduler, {BoardKind::Host, 1});
    setUpHostGame(records, 4, QStringLiteral("host"), port);
    HostSession host(records, scheduler, hostDice, board);

    // The host's player rolls whenever its button comes up.
    struct AutoRoll : BoardObserver {
        HostSession *host = nullptr;
        Board *board = nullptr;
        std::vector<Clock::time_point> applied[5]; // per seat: when its roll showed
        int lastDie[5] = {};
        void picturesChanged() override
        {
            for (int s = 2; s <= 4; ++s) {
                const int die = board->pictures().seats[s].die;
                if (die && !lastDie[s])
                    applied[s].push_back(Clock::now());
                lastDie[s] = die;
            }
        }
        void rollButtonFocused(int seat) override
        {
            if (seat == 1)
                QTimer::singleShot(0, [this] { host->rollClicked(); });
        }
    } observer;
    observer.host = &host;
    observer.board = &board;
    board.setObserver(&observer);

    bool listening = false;
    host.listen([&](bool ok) { listening = ok; });
    runUntil([&] { return listening; }, 10000);
    if (!listening) {
        std::fprintf(stderr, "the host could not listen on %d\n", port);
        return 2;
    }

    // --- Idle connections while the host waits for its guests -------------
    // Opened from a thread of their own, as fast as the host takes them in;
    // none says a word. The host keeps a few waiting and closes the others.
    constexpr int IdleConnections = 400;
    const long idleRssBefore = statusKb("VmRSS:");
    const int idleFilesBefore = openFiles();
    std::vector<int> idle;
    std::atomic<bool> idleOpened{false};
    std::thread idler([&] {
        lowerThisThread();
        for (int i = 0; i < IdleConnections; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(quint16(port));
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
                idle.push_back(fd);
            else
                ::close(fd);
        }
        idleOpened = true;
    });
    int mostWaiting = 0;
    runUntil(
        [&] {
            mostWaiting = std::max(mostWaiting, host.waitingConnections());
            return idleOpened.load();
        },
        60000);
    idler.join();
    runUntil(
        [&] {
            mostWaiting = std::max(mostWaiting, host.waitingConnections());
            return false;
        },
        200);
    const int closedAtOnce = int(std::count_if(idle.begin(), idle.end(), closedByPeer));
    // The idle connections' own ends are the bench's, not the host's.
    const int hostFilesIdle = openFiles() - int(idle.size());
    const long idleRssAfter = statusKb("VmRSS:");

    Guest connections[3];
    for (Guest &g : connections)
        g.connectTo(port);
    if (!runUntil([&] { return connections[0].started && connections[1].started && connections[2].started; }, 20000)) {
        std::fprintf(stderr, "the game did not start\n");
        return 2;
    }
    // The guests by the seats the host gave them.
    Guest *bySeat[5] = {};
    for (Guest &g : connections)
        bySeat[g.seat] = &g;
    auto guest = [&](int seat) -> Guest & { return *bySeat[seat]; };

    const int closedByTheStart = int(std::count_if(idle.begin(), idle.end(), closedByPeer));
    std::printf("Load on a host with three guests over loopback (%d Move messages per guest)\n\n", floodPerGuest);
    std::printf("Idle connections while the host waits for its guests\n");
    std::printf("  opened                           %d of %d\n", int(idle.size()), IdleConnections);
    std::printf("  most kept waiting by the host    %d (the bound: free seats + %d)\n", mostWaiting, WaitingSlack);
    std::printf("  closed by the host at once       %d; all %d once the game started: %d closed\n", closedAtOnce,
                int(idle.size()), closedByTheStart);
    std::printf("  host's open files                %d before, %d with the idle connections waiting\n", idleFilesBefore,
                hostFilesIdle);
    std::printf("  resident memory                  %ld KiB before, %ld KiB after\n", idleRssBefore, idleRssAfter);
    std::printf("  the three guests seated and playing beside them\n\n");

    // --- Flood -------------------------------------------------------------
    StallMeter stalls;
    stalls.start();
    const long rssBefore = statusKb("VmRSS:");
    std::vector<long> rssSamples;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { rssSamples.push_back(statusKb("VmRSS:")); });
    sampler.start(250);

    std::vector<double> diceDelays;
    std::atomic<long long> sent{0};
    std::atomic<bool> floodOver{false};
    long long handled = 0; // bytes the host has taken from its guests
    for (int s = 2; s <= 4; ++s)
        QObject::connect(&host.socket(s), &SocketLink::dataArrived, [&handled](qint64 n) { handled += n; });
    const auto floodStart = Clock::now();
    std::vector<std::thread> writers;
    for (int s = 2; s <= 4; ++s) {
        writers.emplace_back([&, s] {
            lowerThisThread();
            const std::string plain = move(s, s, 1);
            std::string batch;
            for (int i = 0; i < 256; ++i)
                batch += plain;
            int left = floodPerGuest;
            while (left > 0 || !floodOver) {
                if (left == 0) { // flood sent: keep serving probes
                    guest(s).flushProbe();
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
                const int n = std::min(left, 256);
                if (!guest(s).send(batch.substr(0, plain.size() * std::size_t(n))))
                    break;
                guest(s).flushProbe();
                left -= n;
                sent += n;
            }
        });
    }

    // Rolls in the middle of the flood: each guest on turn rolls a 1 (which
    // moves nothing and passes the turn after the pause) once the board takes
    // input again; the delay runs from its send until the host has shown it
    // and both other guests have it.
    const long long floodBytes = 3LL * floodPerGuest * qsizetype(move(2, 2, 1).size());
    int rolls = 0;
    while (handled < floodBytes + rolls * 8LL) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int current = records.game.currentPlayer;
        if (current < 2 || !board.acceptsInput() || !records.game.waitingForRoll)
            continue;
        const std::string dice = "Dice\\0" + std::to_string(current) + "\\01";
        for (int s = 2; s <= 4; ++s)
            if (s != current)
                guest(s).expect(dice);
        const std::size_t before = observer.applied[current].size();
        guest(current).sendProbeSoon(dice + "\\1");
        if (!runUntil([&] { return guest(current).probeSent.load(); }, 10000))
            break;
        Clock::time_point sentAt;
        {
            std::lock_guard<std::mutex> guard(guest(current).probeLock);
            sentAt = guest(current).probeSentAt;
        }
        ++rolls;
        Clock::time_point last = sentAt;
        if (runUntil([&] { return observer.applied[current].size() > before; }, 10000))
            last = std::max(last, observer.applied[current].back());
        for (int s = 2; s <= 4; ++s) {
            Clock::time_point at;
            if (s != current && runUntil([&] { return guest(s).arrived(dice, &at, sentAt); }, 10000))
                last = std::max(last, at);
        }
        diceDelays.push_back(msSince(sentAt, last));
    }
    const double floodMs = msSince(floodStart, Clock::now());
    const double floodStall = stalls.worst;
    floodOver = true;
    for (auto &w : writers)
        w.join();

    sampler.stop();
    const long peakKb = statusKb("VmHWM:");
    const long rssAfter = statusKb("VmRSS:");
    long firstHalf = 0, secondHalf = 0;
    for (std::size_t i = 0; i < rssSamples.size(); ++i)
        (i < rssSamples.size() / 2 ? firstHalf : secondHalf) =
            std::max(i < rssSamples.size() / 2 ? firstHalf : secondHalf, rssSamples[i]);

    std::printf("Flood\n");
    std::printf("  messages sent by the guests      %lld in %.0f ms: %.0f messages/s handled\n", sent.load(), floodMs,
                double(sent.load()) / (floodMs / 1000.0));
    std::printf("  longest stall of the event loop  %.1f ms\n", floodStall);
    std::printf("  rolls in the flood               %d: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", rolls,
                percentile(diceDelays, 0.5), percentile(diceDelays, 0.99), percentile(diceDelays, 1.0));
    std::printf("  resident memory                  before %ld KiB, peak %ld KiB, after %ld KiB\n", rssBefore, peakKb,
                rssAfter);
    std::printf("  highest in first / second half   %ld KiB / %ld KiB\n", firstHalf, secondHalf);
    for (int s = 2; s <= 4; ++s)
        std::printf("  guest %d received                 %lld bytes\n", s, guest(s).bytesIn.load());

    // --- Ordinary load: 1,000 hovers a second from each guest, 5 s ---------
    stalls.start();
    std::atomic<bool> stopOrdinary{false};
    std::vector<std::thread> steady;
    for (int s = 2; s <= 4; ++s) {
        steady.emplace_back([&, s] {
            lowerThisThread();
            const std::string m = move(s, s, 1);
            auto next = Clock::now();
            for (int i = 0; i < 5000 && !stopOrdinary; ++i) {
                next += std::chrono::microseconds(1000);
                std::this_thread::sleep_until(next);
                guest(s).send(m);
            }
        });
    }
    runUntil([&] { return false; }, 5300);
    stopOrdinary = true;
    for (auto &t : steady)
        t.join();
    std::printf("\nOrdinary load (1,000 hovers a second from each guest for 5 s)\n");
    std::printf("  longest stall of the event loop  %.1f ms\n", stalls.worst);

    for (Guest &g : connections)
        g.close();
    for (const int fd : idle)
        ::close(fd);
    host.shutDown();
    return 0;
}
