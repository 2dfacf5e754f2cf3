// The audit of a saved game's dice from the command line.
#include "audit_command.h"

#include "dice_audit.h"
#include "game_file.h"

#include <QString>

#include <cstdio>
#include <cstring>

namespace tavrin {

int auditFromCommandLine(int argc, char **argv)
{
    int at = 0;
    for (int i = 1; i < argc && at == 0; ++i)
        if (std::strcmp(argv[i], "--audit") == 0)
            at = i;
    if (at == 0)
        return -1;
    if (at + 1 >= argc || argc != 3) {
        std::fputs("Usage: tavrin --audit FILE\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[at + 1]);
    const GameFileRead read = readGameFileAt(path);
    if (const auto *error = std::get_if<GameFileError>(&read)) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(error->message));
        return 2;
    }
    const DiceAudit audit = auditDice(std::get<GameFile>(read));
    std::printf("%s\n", qPrintable(diceAuditLine(audit)));
    return audit.verdict == DiceAudit::Broken ? 1 : 0;
}

} // namespace tavrin
