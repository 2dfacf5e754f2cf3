// The program's entry.
#include "application.h"
#include "audit_command.h"
#include "server_handover.h"

int main(int argc, char **argv)
{
    // Before any window or guard: --audit checks a saved game's dice and
    // --serve becomes the host without windows.
    if (const int code = tavrin::auditFromCommandLine(argc, argv); code >= 0)
        return code;
    if (const int code = tavrin::handleCommandLine(argc, argv); code >= 0)
        return code;
    return tavrin::runProgram(argc, argv);
}
