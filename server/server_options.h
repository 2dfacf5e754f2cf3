// The command line of the program that hosts games without a window.
#pragma once

#include "strategy.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

struct ServerOptions {
    int port = 0;
    int players = 0;   // 2..4, the host's seat included
    int computers = 0; // guest seats the computer plays besides the host's own
    Strength strength = Strength::Normal;
    QString name;      // the host's seat's name, empty for the default
    bool portMapping = true; // ask the router to forward the port
    QString gamesFolder;     // where each game's file goes, empty for the per-user data folder
    bool help = false; // print serverUsage() and leave
};

// Exit code of a command line that cannot be served, as usual for a usage error.
constexpr int UsageExitCode = 2;
// Longest host's name: what a seat's name holds on every copy.
constexpr int MaxServerNameLength = 10;

// Reads `arguments` (the program's name first). On a bad command line
// returns nothing and sets `error` to one line that says what is wrong.
std::optional<ServerOptions> parseServerOptions(const QStringList &arguments, QString *error);

// What --help prints: every option, its range and its default.
QString serverUsage(const QString &program);

} // namespace tavrin
