// The server's command line: every option is checked here, so that the
// host never starts on a value it would have to correct.
#include "server_options.h"

#include <QCommandLineParser>

namespace tavrin {

namespace {

std::optional<int> number(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // The trimmed check turns away any text with blanks around it, whatever toInt makes of them,
    // so " 80" fails while "80" gives 80; values outside low..high also fail, so for the port "0"
    // and "65536" fail.
    if (!ok || value < low || value > high || text.trimmed() != text)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ServerOptions> parseServerOptions(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    // With this mode "-port 80" is read as "--port 80", and "-h" is matched as the one-letter long
    // name of help.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Descriptions stay empty: the text --help prints is serverUsage()'s, not the parser's.
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("PORT"));
    const QCommandLineOption players(QStringLiteral("players"), QString(), QStringLiteral("N"));
    const QCommandLineOption computers(QStringLiteral("computers"), QString(), QStringLiteral("K"));
    const QCommandLineOption strength(QStringLiteral("strength"), QString(), QStringLiteral("LEVEL"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption noMapping(QStringLiteral("no-port-mapping"));
    const QCommandLineOption games(QStringLiteral("games"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    parser.addOptions({port, players, computers, strength, name, noMapping, games, help});

    // Sets the one line of error and returns an empty result; `error` must not be null, as it is
    // written without a check.
    auto fail = [error](const QString &text) {
        *error = text;
        return std::nullopt;
    };
    // The parser fails here on an unknown option or on an option that needs a value but has none.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // The parser skips the program's name, so any word left over is an error; only the first such
    // word is named.
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));
    ServerOptions options;
    // Help is checked only after a parse error or a stray word would already have failed, but
    // before any required option, so "--help" alone succeeds without --port or --players.
    if (parser.isSet(help)) {
        options.help = true;
        return options;
    }
    // Every option that takes a value may appear once, so each value read below is the only one
    // given; --no-port-mapping and --help may repeat.
    for (const QCommandLineOption *o : {&port, &players, &computers, &strength, &name, &games})
        if (parser.values(*o).size() > 1)
            return fail(QStringLiteral("--%1 given more than once").arg(o->names().first()));
    // Required options are checked before any range, so with both missing the message names
    // --port.
    if (!parser.isSet(port))
        return fail(QStringLiteral("--port is required"));
    if (!parser.isSet(players))
        return fail(QStringLiteral("--players is required"));

    const auto p = number(parser.value(port), 1, 65535);
    if (!p)
        return fail(QStringLiteral("--port must be a number from 1 to 65535"));
    options.port = *p;
    const auto n = number(parser.value(players), 2, 4);
    if (!n)
        return fail(QStringLiteral("--players must be 2, 3 or 4"));
    options.players = *n;
    if (parser.isSet(computers)) {
        // The range depends on the player count, so this comes after --players: with 3 players
        // --computers 2 passes and 3 fails with "from 0 to 2 with 3 players". Without the option
        // the default of 0 stays.
        const auto k = number(parser.value(computers), 0, options.players - 1);
        if (!k)
            return fail(QStringLiteral("--computers must be a number from 0 to %1 with %2 players")
                            .arg(options.players - 1)
                            .arg(options.players));
        options.computers = *k;
    }
    if (parser.isSet(strength)) {
        const QString level = parser.value(strength);
        // The match is exact and case-sensitive: "Hard" fails. Without the option the default
        // Normal stays.
        if (level == QLatin1String("easy"))
            options.strength = Strength::Easy;
        else if (level == QLatin1String("normal"))
            options.strength = Strength::Normal;
        else if (level == QLatin1String("hard"))
            options.strength = Strength::Hard;
        else
            return fail(QStringLiteral("--strength must be easy, normal or hard"));
    }
    if (parser.isSet(name)) {
        options.name = parser.value(name);
        // An all-blank name fails, but a name with some text keeps its blanks as given. size()
        // counts UTF-16 units, so a character outside the basic plane counts as two toward
        // MaxServerNameLength.
        if (options.name.trimmed().isEmpty() || options.name.size() > MaxServerNameLength)
            return fail(QStringLiteral("--name must hold 1 to %1 characters").arg(MaxServerNameLength));
    }
    options.portMapping = !parser.isSet(noMapping);
    if (parser.isSet(games)) {
        options.gamesFolder = parser.value(games);
        // An empty value would read as the per-user default folder, so an explicit empty folder is
        // refused rather than taken as the default.
        if (options.gamesFolder.isEmpty())
            return fail(QStringLiteral("--games needs a folder"));
    }
    return options;
}

QString serverUsage(const QString &program)
{
    // The exit statuses listed match main: UsageExitCode for a bad command line, 1 after
    // listenFailed, 0 after a caught signal.
    return QStringLiteral("Usage: %1 --port PORT --players N [--computers K] [--strength LEVEL] [--name NAME]\n"
                          "          [--no-port-mapping] [--games DIR]\n"
                          "\n"
                          "Hosts network games of Tavrin without a window, one after another until stopped\n"
                          "(SIGTERM or SIGINT). Seat 1, the host's seat, is played by the computer, as are\n"
                          "the K highest guest seats; the other seats wait for guests. A guest that leaves\n"
                          "during play has its seat played by the computer until it comes back.\n"
                          "One line per event (listening, seated, started, finished, dropped) goes to\n"
                          "standard output.\n"
                          "\n"
                          "Options:\n"
                          "  --port PORT        TCP port to listen on, 1 to 65535 (required)\n"
                          "  --players N        players in each game, the host's seat included: 2, 3 or 4\n"
                          "                     (required)\n"
                          "  --computers K      guest seats the computer plays besides seat 1, 0 to N-1\n"
                          "                     (default 0)\n"
                          "  --strength LEVEL   how well the computer plays: easy, normal or hard\n"
                          "                     (default normal)\n"
                          "  --name NAME        the name of seat 1 as the guests see it, 1 to %2\n"
                          "                     characters (default the computer's name)\n"
                          "  --no-port-mapping  do not ask the router to forward the port (by default the\n"
                          "                     port is asked for by NAT-PMP, then UPnP, while serving)\n"
                          "  --games DIR        folder for the game files, one per game, saved after every\n"
                          "                     action (default: games/ in the user's data folder)\n"
                          "  --help             print this text and leave\n"
                          "\n"
                          "Exit status: 0 when stopped by a signal, 1 when the port cannot be opened,\n"
                          "2 on a bad command line.\n")
        .arg(program)
        .arg(MaxServerNameLength);
}

} // namespace tavrin
