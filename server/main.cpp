// The program that hosts games without a window, for a machine without a
// display: the command line, the log on standard output, and a clean stop
// on SIGTERM or SIGINT.
#include "dice.h"
#include "game_library.h"
#include "headless_host.h"
#include "invite_code.h"
#include "port_mapping/port_mapper.h"
#include "scheduler.h"
#include "server_options.h"
#include "stop_signals.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QStandardPaths>

#include <memory>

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
    const GameLibrary games(options->gamesFolder.isEmpty() ? GameLibrary::defaultFolder() : options->gamesFolder);
    HeadlessHost host(*options, scheduler, dice, logLine);
    host.saveGamesTo(&games);
    int code = 0;
    // The router is asked once, when the first game listens; the mapping
    // keeps its lease over the games that follow and is removed before the
    // program ends.
    std::unique_ptr<PortMapper> mapper;
    QObject::connect(&host, &HeadlessHost::listening, &app, [&](int port) {
        if (!options->portMapping || mapper)
            return;
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QString leaseFile;
        if (!data.isEmpty() && QDir().mkpath(data))
            leaseFile = QDir(data).filePath(QStringLiteral("permanent-port-mapping"));
        mapper = std::make_unique<PortMapper>(PortMapper::Options{RouterAddress{}, leaseFile, 3600, nullptr});
        QObject::connect(mapper.get(), &PortMapper::mapped, &app,
                         [](const QString &address, quint16 external, const QString &method) {
                             logLine(QStringLiteral("port mapped by %1: %2 port %3, invite code %4")
                                         .arg(method, address)
                                         .arg(external)
                                         .arg(invite_code::encode(QHostAddress(address), external)));
                         });
        QObject::connect(mapper.get(), &PortMapper::unavailable, &app, [port](const QString &reason) {
            logLine(QStringLiteral("port not mapped (%1): forward TCP port %2 to this machine by hand if guests "
                                   "come from outside its network")
                        .arg(reason.left(120))
                        .arg(port));
        });
        mapper->start(quint16(port));
    });
    QObject::connect(&host, &HeadlessHost::listenFailed, &app, [&] {
        code = 1;
        app.exit(code);
    });
    QObject::connect(&stops, &StopSignals::caught, &app, [&](int signal) {
        // The running game's file is complete once the host stops; the
        // mapping is removed on the way out.
        host.stop(StopSignals::nameOf(signal));
        if (mapper)
            mapper->stop();
        app.exit(0);
    });
    host.start();
    const int result = app.exec();
    return code ? code : result;
}
