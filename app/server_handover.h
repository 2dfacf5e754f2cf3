// What the program does with its command line before any window, guard or
// application object exists: `--serve ...` hands the process over to the
// host without windows, and `--help` prints what the command line takes.
#pragma once

namespace tavrin {

// Returns -1 when the program goes on to open its windows; otherwise the
// exit code (for --help, or when the host without windows cannot be
// started). On success the process has become tavrin-server and this never
// returns.
int handleCommandLine(int argc, char **argv);

} // namespace tavrin
