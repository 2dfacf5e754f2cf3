// Handing the process over to tavrin-server by exec: the same process, the
// same standard streams and the same signals, so that a service manager or
// a terminal sees the server as it would had it started it directly.
#include "server_handover.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace tavrin {

namespace {

constexpr const char *ServerName = "tavrin-server";

// tavrin-server beside the running program (a build tree or an install),
// else where the install puts it.
std::string serverPath()
{
    std::vector<char> self(4096);
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length > 0) {
        std::string path(self.data(), std::size_t(length));
        const auto slash = path.rfind('/');
        if (slash != std::string::npos) {
            std::string beside = path.substr(0, slash + 1) + ServerName;
            if (::access(beside.c_str(), X_OK) == 0)
                return beside;
        }
    }
    return std::string(TAVRIN_SERVER_INSTALL_DIR) + "/" + ServerName;
}

} // namespace

int handleCommandLine(int argc, char **argv)
{
    int serve = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--serve") == 0 && serve == 0)
            serve = i;
    }
    if (serve == 0) {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
                std::fputs("Usage: tavrin\n"
                           "       tavrin FILE\n"
                           "       tavrin --audit FILE [FILE...]\n"
                           "       tavrin --serve --port PORT --players N [--computers K]\n"
                           "                      [--strength easy|normal|hard] [--name NAME]\n"
                           "\n"
                           "Without options, opens the game's window; with a saved game, continues\n"
                           "it or shows it in the replay viewer.\n"
                           "With --audit, checks that every roll of a saved game follows from the\n"
                           "seats' fair dice and prints the verdict in one line (exit 0: fair or\n"
                           "not provable; 1: a roll that does not follow; 2: not a game file);\n"
                           "given several copies' files of one game, also whether they agree.\n"
                           "With --serve, hosts network games without a window, as tavrin-server\n"
                           "does with the same options; `tavrin --serve --help` describes them.\n",
                           stdout);
                return 0;
            }
        return -1;
    }
    const std::string path = serverPath();
    std::vector<char *> args;
    args.push_back(const_cast<char *>(ServerName));
    for (int i = 1; i < argc; ++i)
        if (i != serve)
            args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv(path.c_str(), args.data());
    std::fprintf(stderr, "tavrin: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

} // namespace tavrin
