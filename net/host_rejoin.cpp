// Seats' secrets and listening again for a seat to be taken back.
#include "host_rejoin.h"

#include "protocol.h"
#include "socket_link.h"

#include <QCryptographicHash>

#include <algorithm>

namespace tavrin {

QByteArray HostRejoin::hashOf(QByteArrayView token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

QByteArray HostRejoin::issue(int seat)
{
    QByteArray token = wire::newToken();
    hashes_.at(seat) = hashOf(token);
    return token;
}

void HostRejoin::restore(int seat, const QByteArray &hash)
{
    hashes_.at(seat) = hash.size() == 32 ? hash : QByteArray();
}

bool HostRejoin::proves(int seat, QByteArrayView token) const
{
    // Both sides are hashes of the same length: the comparison takes the
    // same time wherever they differ.
    return holds(seat) && wire::sameToken(hashOf(token), hashes_[seat]);
}

bool HostRejoin::finishReturn(int seat)
{
    if (!returning_.at(seat))
        return false;
    returning_[seat] = false;
    return true;
}

void HostRejoin::listenAgain(SocketLink &listener, int port, std::function<void()> retry)
{
    if (listener.state() == SocketLink::StateListening)
        return;
    listener.close();
    listener.listen(port);
    if (listener.state() == SocketLink::StateListening) {
        delay_ = 0;
        return;
    }
    // The port may be busy for a moment.
    if (retryTask_ != 0)
        return;
    delay_ = delay_ == 0 ? RelistenFirstMs : std::min(2 * delay_, RelistenMaxMs);
    retryTask_ = scheduler_.background(delay_, [this, retry = std::move(retry)] {
        retryTask_ = 0;
        retry();
    });
}

void HostRejoin::stopRetrying()
{
    scheduler_.cancel(retryTask_);
    retryTask_ = 0;
    delay_ = 0;
}

} // namespace tavrin
