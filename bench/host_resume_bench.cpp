// Resuming a hosted game from its file: a game of four of some 2,000
// actions, read from its bytes and put back into play on a fresh host (the
// records set up, the board replayed, the seats' secrets restored, the
// computer at the guests' seats, listening again on the game's port, on
// 127.0.0.1 only). Reports the time from the file's bytes to the host
// listening, over a number of runs.
#include "dice.h"
#include "free_port.h"
#include "game_file.h"
#include "host_resume.h"
#include "hosted_game.h"
#include "played_game.h"
#include "records.h"
#include "scheduler.h"
#include "socket_link.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrin;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int Runs = 60;
    GameFile game;
    game.kind = GameKind::Host;
    game.ownSeat = 1;
    game.port = freePort();
    game.started = QDateTime::currentDateTimeUtc();
    game.seats = {{1, QStringLiteral("p1"), SeatPlayer::Person, Strength::Normal, {}},
                  {2, QStringLiteral("p2"), SeatPlayer::Guest, Strength::Normal, QByteArray(32, 'a')},
                  {3, QStringLiteral("p3"), SeatPlayer::BaseGuest, Strength::Normal, {}},
                  {4, QStringLiteral("p4"), SeatPlayer::Computer, Strength::Normal, {}}};
    game.actions = playGame(4, 10, std::numeric_limits<std::size_t>::max(), PlayStyle::Dawdle);
    game.actions.pop_back(); // unfinished
    const QByteArray bytes = writeGameFile(game);

    std::vector<double> ms;
    for (int run = 0; run < Runs; ++run) {
        Records records;
        VirtualScheduler clock;
        RandomDice dice(run);
        Board board(records, clock, BoardRole{BoardKind::Host, 1});
        HostedGame hosted(records, clock, dice, board);
        QElapsedTimer timer;
        timer.start();
        const GameFileRead read = readGameFile(bytes);
        const auto *file = std::get_if<GameFile>(&read);
        const QString error = file ? HostResume::resume(hosted, *file) : QStringLiteral("unreadable");
        const double took = double(timer.nsecsElapsed()) / 1e6;
        if (!error.isEmpty() || hosted.session().socket(1).state() != SocketLink::StateListening) {
            std::fprintf(stderr, "the game did not resume: %s\n", qPrintable(error));
            return 1;
        }
        ms.push_back(took);
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    std::printf("hosted game of %zu actions resumed from its bytes to listening, %d runs:\n", game.actions.size(), Runs);
    std::printf("  median %.2f ms, p90 %.2f ms, max %.2f ms\n", at(0.5), at(0.9), ms.back());
    return 0;
}
