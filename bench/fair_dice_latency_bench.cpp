// What fair dice add to a roll over the network: the time from a guest's
// click on its roll button until the host's board has taken the roll, with
// the dice of old and with fair dice, on loopback and on a link of 100 ms
// round trip (each side's sends held 50 ms by the socket layer's test hook).
// Fair dice are measured twice: a click as soon as the button shows (the
// seats' links of the roll still travelling: the worst case), and a click
// at human pace, once the links are in. The boards' pauses run on a virtual
// clock, so only the network and the work are timed. Every wait is bounded;
// only 127.0.0.1 is used.
#include "bench_loop.h"
#include "board.h"
#include "dice.h"
#include "game_setup.h"
#include "guest_session.h"
#include "host_session.h"
#include "records.h"
#include "scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace tavrin;

namespace {

enum class Mode { Base, FairFast, FairHuman };

// Clicks the guest's roll button the moment it shows (when `atOnce`), and
// times each of the guest's rolls from its click until the host's board has
// taken it.
struct Timing final : BoardObserver {
    GuestSession *guest = nullptr;
    const Board *hostBoard = nullptr;
    bool atOnce = false;
    QElapsedTimer clicked;
    bool pending = false;
    std::size_t seen = 0;
    std::vector<double> ms;

    void click()
    {
        clicked.start();
        pending = true;
        guest->rollClicked();
    }
    void rollButtonFocused(int seat) override
    {
        if (atOnce && seat == 3 && !pending)
            click();
    }
};

struct HostTaken final : BoardObserver {
    Timing *timing = nullptr;
    void picturesChanged() override
    {
        const std::vector<Action> &h = timing->hostBoard->history();
        if (h.size() == timing->seen)
            return;
        timing->seen = h.size();
        if (timing->pending && h.back().kind == Action::Roll && h.back().seat == 3) {
            timing->ms.push_back(double(timing->clicked.nsecsElapsed()) / 1e6);
            timing->pending = false;
        }
    }
};

struct Game {
    VirtualScheduler clock;
    Records hostRecords, guestRecords;
    RandomDice hostDice{11}, guestDice{12};
    Board hostBoard{hostRecords, clock, {BoardKind::Host, 1}};
    Board guestBoard{guestRecords, clock, {BoardKind::Guest, 0}};
    HostSession host{hostRecords, clock, hostDice, hostBoard};
    GuestSession guest{guestRecords, clock, guestDice, guestBoard};

    bool open(Mode mode, int delayMs)
    {
        const int port = freePort();
        setUpHostGame(hostRecords, 2, QStringLiteral("host"), port);
        guestRecords.join.address.store(QStringLiteral("127.0.0.1"));
        guestRecords.join.playerName.store(QStringLiteral("guest"));
        setUpGuestGame(guestRecords, port);
        QObject::connect(&guest, &GuestSession::startReceived, [this] {
            guestBoard.showSeats();
            guest.showSeats();
            guestBoard.startGame();
        });
        if (mode == Mode::Base) // a guest that sends no chain head: the dice of old
            guest.socket().setSendFilter(
                [](const QByteArray &b) { return b.startsWith(wire::keyword::Commit) ? QByteArray() : b; });
        bool listening = false;
        host.listen([&](bool ok) { listening = ok; });
        clock.advance(ListenPollMs);
        if (!listening)
            return false;
        hostBoard.showSeats();
        host.showSeats();
        guest.connectToHost([](bool) {});
        if (!runUntil([&] { return guest.ownSeat() == 3; }, 10000))
            return false;
        host.socket(3).setSendDelay(delayMs);
        guest.socket().setSendDelay(delayMs);
        if (mode == Mode::Base) {
            // The host waits a while for the chain head that never comes.
            if (!runUntil([&] { return hostRecords.game.activeCount == 2; }, 10000))
                return false;
            clock.advance(ChainHeadWaitMs);
        }
        if (!runUntil([&] { return guestRecords.game.linkPhase == LinkPhase::Started; }, 20000))
            return false;
        return host.fairDice().on() == (mode != Mode::Base);
    }

    // Lets both boards catch up with each other and end their pauses.
    bool settle()
    {
        return runUntil(
            [&] {
                if (!clock.idle())
                    clock.advance(clock.nextDue() - clock.now());
                return clock.idle() && hostBoard.history() == guestBoard.history() && hostBoard.acceptsInput()
                       && guestBoard.acceptsInput();
            },
            10000);
    }
};

// Click-to-host times of the guest's rolls, in milliseconds, over up to
// `rolls` rolls of one game.
std::vector<double> measure(Mode mode, int delayMs, int rolls)
{
    Game g;
    Timing timing;
    timing.guest = &g.guest;
    timing.hostBoard = &g.hostBoard;
    timing.atOnce = mode == Mode::FairFast;
    HostTaken taken;
    taken.timing = &timing;
    g.guestBoard.addListener(&timing);
    g.hostBoard.addListener(&taken);
    const std::vector<double> &ms = timing.ms;
    if (!g.open(mode, delayMs)) {
        std::fprintf(stderr, "the game did not start\n");
        std::exit(2);
    }
    while (int(ms.size()) < rolls && !g.hostBoard.over()) {
        if (!g.settle()) {
            std::fprintf(stderr, "the copies did not settle\n");
            std::exit(2);
        }
        const int seat = g.hostRecords.game.currentPlayer;
        const std::size_t before = g.hostBoard.history().size();
        if (g.hostRecords.game.waitingForRoll) {
            if (seat == 1) {
                g.host.rollClicked();
            } else if (mode == Mode::FairFast) {
                // Clicked when its button showed; a click the board did not
                // take then (its stream still busy) is made again.
                if (!timing.pending)
                    timing.click();
                else
                    g.guest.rollClicked();
            } else {
                if (mode == Mode::FairHuman
                    && !runUntil([&] { return g.guest.fairDice().value(g.guest.fairDice().nextRoll()) != 0; }, 10000))
                    std::exit(2);
                timing.click();
            }
        } else {
            for (int j = 1; j <= PieceCount; ++j)
                if (g.hostBoard.tables().movable[seat][j]) {
                    if (seat == 1)
                        g.host.pieceClicked(1, j);
                    else
                        g.guest.pieceClicked(3, j);
                    break;
                }
        }
        if (!runUntil([&] { return g.hostBoard.history().size() > before; }, 10000)) {
            std::fprintf(stderr, "an action did not reach the host (mode %d, seat %d, waiting %d, %zu measured)\n",
                         int(mode), seat, int(g.hostRecords.game.waitingForRoll), ms.size());
            std::exit(2);
        }
    }
    g.guestBoard.removeListener(&timing);
    g.hostBoard.removeListener(&taken);
    return ms;
}

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("  %-34s %4zu rolls  median %7.3f ms  p99 %7.3f ms\n", what, ms.size(), percentile(ms, 0.5),
                percentile(ms, 0.99));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rolls = argc > 1 ? std::atoi(argv[1]) : 200;
    const int slowRolls = argc > 2 ? std::atoi(argv[2]) : 30;
    for (const int delay : {0, 50}) {
        const int n = delay == 0 ? rolls : slowRolls;
        std::printf("A guest's roll, click to the host's board, round trip %s\n",
                    delay == 0 ? "of loopback" : "100 ms");
        const auto base = measure(Mode::Base, delay, n);
        const auto fast = measure(Mode::FairFast, delay, n);
        const auto human = measure(Mode::FairHuman, delay, n);
        report("dice of old", base);
        report("fair, clicked at once", fast);
        report("fair, clicked at human pace", human);
        std::printf("  added by fair dice at p99: %.3f ms at once, %.3f ms at human pace\n\n",
                    percentile(fast, 0.99) - percentile(base, 0.99), percentile(human, 0.99) - percentile(base, 0.99));
    }
    return 0;
}
