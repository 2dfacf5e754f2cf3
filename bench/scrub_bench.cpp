// Jumping about in the replay viewer: a game of over 2,000 actions, the
// viewer sent to 400 places drawn at random; each jump is timed from the
// request until the engine holds the position and the window has drawn it
// (a full paint of the viewer into a picture). Runs offscreen.
#include "pictures.h"
#include "played_game.h"
#include "replay_viewer.h"
#include "window_services.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace tavrin;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerBundledFonts();
    RecordingWindowServices services;
    setWindowServices(&services);

    GameFile game;
    game.started = QDateTime::currentDateTimeUtc();
    for (int k = 1; k <= 4; ++k)
        game.seats.push_back({k, QStringLiteral("p%1").arg(k), SeatPlayer::Person, Strength::Normal, {}});
    game.actions = playGame(4, 10, std::numeric_limits<std::size_t>::max(), PlayStyle::Dawdle);
    if (game.actions.size() < 2000)
        return 1;

    VirtualScheduler clock;
    ReplayViewer viewer(game, clock);
    viewer.show();
    std::mt19937 random(7);
    std::vector<double> engine, drawn;
    for (int i = 0; i < 400; ++i) {
        const int to = int(random() % (game.actions.size() + 1));
        QElapsedTimer timer;
        timer.start();
        viewer.showPosition(to);
        engine.push_back(timer.nsecsElapsed() / 1e6);
        const QPixmap frame = viewer.grab();
        drawn.push_back(timer.nsecsElapsed() / 1e6);
        if (frame.isNull() || viewer.cursor().position() != to)
            return 1;
    }
    const auto report = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%s: median %.2f ms, p99 %.2f ms, max %.2f ms\n", what, v[v.size() / 2], v[v.size() * 99 / 100],
                    v.back());
    };
    std::printf("jumps to random places in a game of %zu actions:\n", game.actions.size());
    report("  the position set up (engine and window state)", engine);
    report("  ... and the viewer painted", drawn);
    setWindowServices(nullptr);
    return 0;
}
