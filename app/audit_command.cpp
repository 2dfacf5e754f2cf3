// The audit of saved games' dice from the command line.
#include "audit_command.h"

#include "dice_audit.h"
#include "game_file.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <vector>

namespace tavrin {

int auditFromCommandLine(int argc, char **argv)
{
    // Only argv[1] is checked, so an --audit placed anywhere else returns -1 and the program goes
    // on to its normal start.
    if (argc < 2 || std::strcmp(argv[1], "--audit") != 0)
        return -1;
    if (argc < 3) {
        std::fputs("Usage: tavrin --audit FILE [FILE...]\n", stderr);
        return 2;
    }
    QStringList paths;
    for (int i = 2; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    // With one file its verdict line is printed bare; with several, each line is prefixed by its
    // path, as "a.game: ...".
    const bool several = paths.size() > 1;
    std::vector<GameFile> games;
    int code = 0;
    for (const QString &path : paths) {
        const GameFileRead read = readGameFileAt(path);
        // The first file that cannot be read ends the whole command with code 2, even after
        // earlier files' lines were printed.
        if (const auto *error = std::get_if<GameFileError>(&read)) {
            std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(error->message));
            return 2;
        }
        // Every game read is kept so that the comparisons below can run once all files are in.
        games.push_back(std::get<GameFile>(read));
        const DiceAudit audit = auditDice(games.back());
        const QString line = diceAuditLine(audit);
        std::printf("%s\n", qPrintable(several ? path + QStringLiteral(": ") + line : line));
        // A broken audit sets 1, but the comparison loop below may still set the code again.
        if (audit.verdict == DiceAudit::Broken)
            code = 1;
    }
    // Several copies' files of one game: each against the first.
    for (std::size_t i = 1; i < games.size(); ++i) {
        const DiceComparison comparison = compareDice(games.front(), games[i]);
        QString line = diceComparisonLine(comparison);
        // With two files the pair needs no names; with three, "a", "b" and "c", the lines read "a
        // and b: ..." and "a and c: ...".
        if (games.size() > 2)
            line = QStringLiteral("%1 and %2: %3").arg(paths.front(), paths[qsizetype(i)], line);
        std::printf("%s\n", qPrintable(line));
        // A comparison that agrees leaves the code as the audits and earlier comparisons left it.
        if (comparison.outcome == DiceComparison::Differ)
            code = 1;
        else if (comparison.outcome == DiceComparison::OtherGame)
            code = 2;
    }
    return code;
}

} // namespace tavrin
