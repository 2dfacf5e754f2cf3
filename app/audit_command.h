// `tavrin --audit FILE [FILE...]`: checks a saved game's dice and prints the
// verdict in one line, before any window, guard or application object
// exists, so that it runs without a display. Given several copies' files of
// one game, it also compares each with the first: a host that showed its
// guests different chains shows there.
#pragma once

namespace tavrin {

// Returns -1 when the command line does not begin with --audit; otherwise
// the exit code: 0 for fair dice or dice that were not provable (and files
// that agree), 1 for a roll that does not follow (or files that differ), 2
// for a file that cannot be read as a game (or files of different games).
int auditFromCommandLine(int argc, char **argv);

} // namespace tavrin
