// The self-pipe behind StopSignals.
#include "stop_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrin {

namespace {

// File-scope, because the handler can reach only globals: the handler writes to [0] and the
// notifier reads [1]; -1 while no watcher exists.
int pipeEnds[2] = {-1, -1};

extern "C" void onStopSignal(int signal)
{
    // write may change errno, and the interrupted code may be reading it, so it is put back.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Nothing more is allowed in a handler; a full pipe already holds a stop.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    // Non-blocking: the handler's write never waits, and readPipe's loop ends once the pipe is
    // empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        qFatal("cannot make the signal pipe");
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

StopSignals::~StopSignals()
{
    // Defaults come back before the pipe closes, so a late signal never writes to a closed end.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

QString StopSignals::nameOf(int signal)
{
    return signal == SIGTERM  ? QStringLiteral("SIGTERM")
           : signal == SIGINT ? QStringLiteral("SIGINT")
                              : QStringLiteral("signal %1").arg(signal);
}

void StopSignals::readPipe()
{
    unsigned char byte = 0;
    // Drains every byte, so two signals between events give two caught signals.
    while (::read(pipeEnds[1], &byte, 1) == 1)
        emit caught(byte);
}

} // namespace tavrin
