// The program that hosts games without a window, for a machine without a
// display: the command line, the log on standard output, and a clean stop
// on SIGTERM or SIGINT.
#include "dice.h"
#include "headless_host.h"
#include "scheduler.h"
#include "server_options.h"
#include "stop_signals.h"

#include <QCoreApplication>

#include <cstdio>

using namespace tavrin;

namespace {

void logLine(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    const auto options = parseServerOptions(app.arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "tavrin-server: %s\nTry 'tavrin-server --help'.\n", error.toUtf8().constData());
        return UsageExitCode;
    }
    if (options->help) {
        std::fputs(serverUsage(QStringLiteral("tavrin-server")).toUtf8().constData(), stdout);
        return 0;
    }

    QtScheduler scheduler;
    RandomDice dice;
    StopSignals stops;
    HeadlessHost host(*options, scheduler, dice, logLine);
    int code = 0;
    // A port mapper is started here on `listening` (it keeps its lease over
    // the games that follow) and removed below, before the program ends.
    QObject::connect(&host, &HeadlessHost::listenFailed, &app, [&] {
        code = 1;
        app.exit(code);
    });
    QObject::connect(&stops, &StopSignals::caught, &app, [&](int signal) {
        // Where the port mapping is removed, and where the running game is
        // written to its game file once the program keeps such files.
        host.stop(StopSignals::nameOf(signal));
        app.exit(0);
    });
    host.start();
    const int result = app.exec();
    return code ? code : result;
}
