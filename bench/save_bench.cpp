// What saving adds to a roll's delay: in a game of 2,000 actions, the time
// from the roll being drawn until the board may show it, that is until the
// writer thread has replaced the game's file on disk (QSaveFile: write,
// flush to disk, rename) and its acknowledgement has reached the window's
// thread. Without saving that delay is nil: the board shows the roll at
// once. The file goes to the per-user data folder's file system unless
// TAVRIN_BENCH_DIR names another folder.
#include "game_saver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace tavrin;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString base = qEnvironmentVariable("TAVRIN_BENCH_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(base);
    QTemporaryDir dir(QDir(base).filePath(QStringLiteral("tavrin-save-bench-XXXXXX")));
    if (!dir.isValid())
        return 1;

    // The saver does not judge the actions; a long list of rolls and picks
    // has the size of a long game's file.
    GameFile game;
    game.started = QDateTime::currentDateTimeUtc();
    game.seats = {{1, QStringLiteral("a"), SeatPlayer::Person, Strength::Normal, {}},
                  {2, QStringLiteral("b"), SeatPlayer::Person, Strength::Normal, {}},
                  {3, QStringLiteral("c"), SeatPlayer::Computer, Strength::Hard, {}},
                  {4, QStringLiteral("d"), SeatPlayer::Person, Strength::Normal, {}}};
    std::mt19937 random(1);
    constexpr int Actions = 2000, Rolls = 400;
    for (int i = 0; i < Actions - Rolls; ++i)
        game.actions.push_back(i % 2 ? Action{Action::Click, 1 + i % 4, 1 + int(random() % 4), 0}
                                     : Action{Action::Roll, 1 + i % 4, 0, 1 + int(random() % 6)});
    GameSaver saver(dir.filePath(QStringLiteral("game.tavrin")), game);
    saver.flush();

    std::vector<double> delays;
    for (int i = 0; i < Rolls; ++i) {
        QElapsedTimer timer;
        timer.start();
        bool shown = false;
        saver.append({Action::Roll, 1 + i % 4, 0, 1 + int(random() % 6)}, [&](bool) { shown = true; });
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        delays.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The encoding alone, as the writer thread does it: the whole game
    // once, then one more action each time.
    std::vector<double> encodings;
    GameFileEncoder encoder;
    GameFile growing = saver.game();
    encoder.encode(growing);
    for (int i = 0; i < 200; ++i) {
        growing.actions.push_back({Action::Roll, 1, 0, 1 + i % 6});
        QElapsedTimer timer;
        timer.start();
        const qsizetype size = encoder.encode(growing).size();
        encodings.push_back(timer.nsecsElapsed() / 1e6);
        if (size == 0)
            return 1;
    }
    std::sort(encodings.begin(), encodings.end());
    std::printf("encoding the file, one more action each time: median %.3f ms, p99 %.3f ms\n",
                encodings[encodings.size() / 2], encodings[encodings.size() * 99 / 100]);
    // The disk's own floor at the same time: one small append made durable
    // with fdatasync, as an append-only journal would do it.
    std::vector<double> syncs;
    {
        QFile journal(dir.filePath(QStringLiteral("journal")));
        if (!journal.open(QIODevice::WriteOnly | QIODevice::Append))
            return 1;
        for (int i = 0; i < Rolls; ++i) {
            QElapsedTimer timer;
            timer.start();
            journal.write("{\"kind\":\"roll\",\"seat\":2,\"value\":6}\n");
            journal.flush();
            ::fdatasync(journal.handle());
            syncs.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    std::sort(syncs.begin(), syncs.end());
    std::sort(delays.begin(), delays.end());
    const auto pick = [](const std::vector<double> &v, double q) {
        return v[std::min(v.size() - 1, std::size_t(q * v.size()))];
    };
    const auto at = [&](double q) { return pick(delays, q); };
    std::printf("roll saved before shown, %d rolls into a game of %d actions (%lld-byte file):\n", Rolls,
                int(saver.game().actions.size()), static_cast<long long>(QFileInfo(saver.path()).size()));
    std::printf("  median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n", at(0.5), at(0.9), at(0.99), delays.back());
    std::printf("the disk alone, 40-byte append + fdatasync: median %.2f ms, p99 %.2f ms\n", pick(syncs, 0.5),
                pick(syncs, 0.99));
    return saver.failing() ? 1 : 0;
}
