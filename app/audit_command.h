// `tavrin --audit FILE`: checks a saved game's dice and prints the verdict
// in one line, before any window, guard or application object exists, so
// that it runs without a display.
#pragma once

namespace tavrin {

// Returns -1 when the command line holds no --audit; otherwise the exit
// code: 0 for fair dice or dice that were not provable, 1 for a roll that
// does not follow, 2 for a file that cannot be read as a game.
int auditFromCommandLine(int argc, char **argv);

} // namespace tavrin
