// How long a guest of ours takes to get its seat back in a game of about
// 500 actions over loopback: from the moment it starts connecting until its
// game stands rebuilt from the host's record (the session's rejoined
// signal), through the whole exchange (introduction, greetings, the seat's
// secret, the seat list, the record, and the replay without pauses). Also
// the replay alone. Every count and wait is bounded; only 127.0.0.1 is used.
#include "bench_loop.h"
#include "board.h"
#include "dice.h"
#include "game_setup.h"
#include "guest_session.h"
#include "host_session.h"
#include "records.h"
#include "rejoin_store.h"
#include "scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace tavrin;

namespace {

// A guest of ours on the host's clock, keeping its secret in `folder`.
struct Guest {
    Records records;
    ScriptedDice dice;
    Board board;
    RejoinStore store;
    GuestSession session;
    bool started = false, rejoined = false;

    Guest(VirtualScheduler &clock, int port, const QString &folder)
        : board(records, clock, {BoardKind::Guest, 0}), store(folder), session(records, clock, dice, board)
    {
        records.join.address.store(QStringLiteral("127.0.0.1"));
        records.join.playerName.store(QStringLiteral("guest"));
        setUpGuestGame(records, port);
        session.setRejoinStore(&store);
        QObject::connect(&session, &GuestSession::startReceived, [this] {
            board.showSeats();
            board.startGame();
            started = true;
        });
        QObject::connect(&session, &GuestSession::rejoined, [this] { rejoined = true; });
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 500;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 50;

    const int port = freePort();
    QTemporaryDir folder;
    VirtualScheduler clock;
    Records records;
    ScriptedDice hostDice;
    Board board(records, clock, {BoardKind::Host, 1});
    setUpHostGame(records, 4, QStringLiteral("host"), port);
    HostSession host(records, clock, hostDice, board);
    host.listen([](bool) {});

    // Three guests of ours take seats 2 to 4, each with its own data folder,
    // and the game starts; then they leave.
    QTemporaryDir others;
    {
        std::vector<std::unique_ptr<Guest>> first;
        for (int k = 2; k <= 4; ++k) {
            first.push_back(
                std::make_unique<Guest>(clock, port, k == 3 ? folder.path() : others.filePath(QString::number(k))));
            first.back()->session.connectToHost([](bool) {});
            if (!runUntil([&] { return first.back()->session.ownSeat() == k; }, 10000)) {
                std::fprintf(stderr, "a guest was not seated\n");
                return 2;
            }
        }
        if (!runUntil([&] { return records.game.linkPhase == LinkPhase::Started; }, 10000)) {
            std::fprintf(stderr, "the game did not start\n");
            return 2;
        }
    }
    if (!runUntil([&] { return host.away(2) && host.away(3) && host.away(4); }, 10000)) {
        std::fprintf(stderr, "the host did not see its guests leave\n");
        return 2;
    }

    // Every seat is played on the host's board until the record is long
    // enough: few sixes, so the pieces take their time.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> die(1, 12);
    while (int(board.history().size()) < wanted && !board.over()) {
        const int seat = records.game.currentPlayer;
        if (records.game.waitingForRoll) {
            const int d = die(random);
            board.roll(seat, d > 6 ? (d - 6) % 5 + 1 : d);
        } else {
            for (int j = 1; j <= PieceCount; ++j)
                if (board.tables().movable[seat][j]) {
                    board.movePiece(seat, j);
                    break;
                }
        }
        clock.runUntilIdle();
    }
    const std::size_t actions = board.history().size();
    if (board.over()) {
        std::fprintf(stderr, "the game ended after %zu actions\n", actions);
        return 2;
    }

    std::vector<double> rejoinMs;
    for (int round = 0; round < rounds; ++round) {
        auto guest = std::make_unique<Guest>(clock, port, folder.path());
        QElapsedTimer t;
        t.start();
        guest->session.connectToHost([](bool) {});
        if (!runUntil([&] { return guest->rejoined; }, 10000)) {
            std::fprintf(stderr, "round %d: the seat was not taken back\n", round);
            return 2;
        }
        rejoinMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (guest->board.tables() != board.tables() || guest->board.history() != board.history()) {
            std::fprintf(stderr, "round %d: the rebuilt game differs from the host's\n", round);
            return 2;
        }
        guest.reset();
        if (!runUntil([&] { return host.away(3); }, 10000)) {
            std::fprintf(stderr, "round %d: the host did not see its guest leave\n", round);
            return 2;
        }
    }

    // The replay alone, on a board of a guest's.
    std::vector<double> replayMs;
    Records start = records;
    resetToNetworkStart(start);
    for (int round = 0; round < rounds; ++round) {
        Records copy = start;
        VirtualScheduler replayClock;
        Board replica(copy, replayClock, {BoardKind::Guest, 3});
        QElapsedTimer t;
        t.start();
        replica.replayGame(start, board.history());
        replayMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (replica.tables() != board.tables()) {
            std::fprintf(stderr, "the replay differs from the host's game\n");
            return 2;
        }
    }

    std::printf("Rejoin of a game of %zu actions over loopback, %d rounds\n\n", actions, rounds);
    std::printf("  whole rejoin, connect to rebuilt game   median %.2f ms, p90 %.2f ms, max %.2f ms\n",
                percentile(rejoinMs, 0.5), percentile(rejoinMs, 0.9), percentile(rejoinMs, 1.0));
    std::printf("  replay of the record alone              median %.3f ms, max %.3f ms\n", percentile(replayMs, 0.5),
                percentile(replayMs, 1.0));
    return 0;
}
