// The socket layer over QTcpServer and QTcpSocket: state codes, request ids,
// conventional error numbers, events as signals on the interface thread.
//
// Events never fire inside a call on the control: what a call itself causes
// (a failed Listen, data that waited for Accept, a loopback connection that
// Qt completes inside connectToHost) is posted and delivered after the
// caller's handler has returned, like any socket event. Close() withdraws
// events that were posted and not yet delivered.
#include "socket_link.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <map>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <poll.h>
#endif
#if defined(Q_OS_LINUX)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace tavrin {

namespace {

// Numbers beyond the header's named ones, in the same convention.
constexpr int ErrAccessDenied = 10013;
constexpr int ErrInvalidArgument = 10022;
constexpr int ErrAddressNotAvailable = 10049;
constexpr int ErrNoBufferSpace = 10055;
constexpr int ErrHostUnreachable = 10065;
constexpr int ErrInvalidOperation = 40020; // the control is not closed

int errorNumber(QAbstractSocket::SocketError error, bool wasConnected)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return SocketLink::ErrConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
        return SocketLink::ErrHostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return SocketLink::ErrTimedOut;
    case QAbstractSocket::AddressInUseError:
        return SocketLink::ErrAddressInUse;
    case QAbstractSocket::SocketAccessError:
        return ErrAccessDenied;
    case QAbstractSocket::SocketResourceError:
        return ErrNoBufferSpace;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return ErrAddressNotAvailable;
    case QAbstractSocket::NetworkError:
        // Qt folds unreachable hosts, timeouts and broken links into one
        // code: an established link has been reset, one being made failed.
        return wasConnected ? SocketLink::ErrConnectionReset : ErrHostUnreachable;
    default:
        return SocketLink::ErrConnectionAborted;
    }
}

// Lets a socket that the control gives up send what is still queued, then
// deletes it; a peer that never reads cannot keep it for long.
// Bytes read from the network ahead of the program on one connection.
constexpr qint64 ReadBufferBytes = 64 * 1024;

// Settings of every connection. Qt stops taking bytes from the network while
// ReadBufferBytes wait unread, and the system's own receive buffer is kept as
// small, so a peer that sends faster than it is served is held back by TCP
// itself instead of filling our memory, one arrival never hands over more
// than that much work, and a roll sent behind a burst of hovers is not
// seconds late. Every message is a player's action that the others wait for,
// so small writes go out at once instead of being held back to gather more.
//
// Every connection also asks the system to probe it when it has been silent
// for a while, with short times where the system lets us choose them, so
// that a peer that vanished without a word is noticed.
void tune(QTcpSocket *s)
{
    s->setReadBufferSize(ReadBufferBytes);
    s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, int(ReadBufferBytes));
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#if defined(Q_OS_LINUX)
    const qintptr fd = s->socketDescriptor();
    if (fd >= 0) {
        const int idle = KeepAliveIdle, interval = KeepAliveInterval, probes = KeepAliveProbes;
        ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    }
#endif
}

// An IPv4 peer of the dual-stack listener shows as ::ffff:a.b.c.d; it is
// shown as the IPv4 address it is.
QString addressText(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : address.toString();
}

void retire(QTcpSocket *socket)
{
    if (!socket)
        return;
    socket->disconnect();
    // A socket still flushing outlives its control; the application owns it
    // meanwhile, so one left at the end of the program goes with it.
    socket->setParent(QCoreApplication::instance());
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(10000, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        socket->disconnectFromHost();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

} // namespace

struct SocketLink::Impl {
    explicit Impl(SocketLink *owner) : q(owner) {}

    SocketLink *q;
    QTcpServer *server = nullptr;                // while listening
    QTcpSocket *socket = nullptr;                // while connecting or connected
    std::map<int, QPointer<QTcpSocket>> pending; // connections not yet accepted
    int nextRequestId = 1;
    bool failed = false;                                      // an error was raised: State() reads 9 until Close
    bool peerClosed = false;                                  // the peer closed: State() reads 8 until Close
    bool connected = false;                                   // the current connection was established
    Dropping dropping = Dropping::Nothing;                    // the test hook
    std::function<QByteArray(const QByteArray &)> sendFilter; // test hook
    int sendDelayMs = 0;                                      // test hook
    bool polling = false;                                     // inside pollArrivals
    int inCall = 0;                                           // inside a public call: events are posted
    quint64 epoch = 0;                                        // raised by Close to withdraw posted events

    // Delivers `event` after the current handler, unless Close comes first.
    void post(std::function<void()> event)
    {
        QMetaObject::invokeMethod(
            q,
            [this, epoch = epoch, event = std::move(event)] {
                if (this->epoch == epoch)
                    event();
            },
            Qt::QueuedConnection);
    }

    // Delivers `event` now from a socket event, later from inside a call.
    void raise(std::function<void()> event)
    {
        if (inCall > 0)
            post(std::move(event));
        else
            event();
    }

    void fail(int number, const QString &description)
    {
        failed = true;
        raise([this, number, description] { emit q->errorOccurred(number, description); });
    }

    void refuseCall()
    {
        post([this] {
            emit q->errorOccurred(ErrInvalidOperation, SocketLink::tr("Invalid operation at current state"));
        });
    }

    void adopt(QTcpSocket *s)
    {
        socket = s;
        s->setParent(q);
        tune(s);
        QObject::connect(s, &QAbstractSocket::connected, q, [this] {
            tune(socket); // the system socket exists only now
            connected = true;
            q->localPort_ = socket->localPort();
            raise([this] { emit q->connected(); });
        });
        QObject::connect(s, &QIODevice::readyRead, q, [this] { reportArrival(); });
        QObject::connect(s, &QAbstractSocket::disconnected, q, [this] {
            if (failed || peerClosed)
                return;
            peerClosed = true;
            raise([this] { emit q->peerClosed(); });
        });
        QObject::connect(s, &QAbstractSocket::errorOccurred, q, [this](QAbstractSocket::SocketError error) {
            // The peer closing is the Close event, not an error; a look
            // that found nothing is no error either.
            if (error == QAbstractSocket::RemoteHostClosedError || failed || peerClosed
                || (polling && error == QAbstractSocket::SocketTimeoutError))
                return;
            fail(errorNumber(error, connected), socket->errorString());
        });
    }

    void reportArrival()
    {
        if (!socket || socket->bytesAvailable() <= 0)
            return;
        if (dropping == Dropping::Arrivals || dropping == Dropping::Everything) {
            socket->readAll();
            return;
        }
        emit q->dataArrived(socket->bytesAvailable());
    }

    void takeConnection()
    {
        while (server && server->hasPendingConnections()) {
            QTcpSocket *s = server->nextPendingConnection();
            tune(s);
            s->setParent(q);
            const int id = nextRequestId++;
            pending[id] = s;
            // A connection that ends before anyone accepted it is dropped.
            QObject::connect(s, &QAbstractSocket::disconnected, q, [this, id] {
                const auto it = pending.find(id);
                if (it == pending.end())
                    return;
                if (it->second)
                    it->second->deleteLater();
                pending.erase(it);
            });
            emit q->connectionRequested(id);
        }
    }
};

// Marks the span of a public call, during which events are posted.
class CallGuard {
public:
    explicit CallGuard(int &depth) : depth_(depth) { ++depth_; }
    ~CallGuard() { --depth_; }
    CallGuard(const CallGuard &) = delete;
    CallGuard &operator=(const CallGuard &) = delete;

private:
    int &depth_;
};

SocketLink::SocketLink(QObject *parent) : QObject(parent), d(std::make_unique<Impl>(this))
{
}

SocketLink::~SocketLink()
{
    close();
}

void SocketLink::close()
{
    CallGuard guard(d->inCall);
    ++d->epoch;
    d->failed = false;
    d->peerClosed = false;
    d->connected = false;
    if (d->server) {
        d->server->disconnect(this);
        d->server->close();
        d->server->deleteLater();
        d->server = nullptr;
    }
    // Connections nobody accepted end with their listener.
    for (auto &entry : d->pending)
        retire(entry.second.data());
    d->pending.clear();
    retire(d->socket);
    d->socket = nullptr;
}

void SocketLink::listen(int port)
{
    CallGuard guard(d->inCall);
    if (state() != StateClosed) {
        d->refuseCall();
        return;
    }
    auto *server = new QTcpServer(this);
    // Dual stack: IPv6 and, through mapped addresses, IPv4; a machine
    // without IPv6 gets IPv4 alone.
    if (!server->listen(QHostAddress::Any, quint16(port)) && !server->listen(QHostAddress::AnyIPv4, quint16(port))) {
        const int number = errorNumber(server->serverError(), false);
        const QString description = server->errorString();
        delete server;
        d->fail(number, description);
        return;
    }
    d->server = server;
    localPort_ = server->serverPort();
    connect(server, &QTcpServer::newConnection, this, [this] { d->takeConnection(); });
}

void SocketLink::accept(SocketLink &listener, int requestId)
{
    CallGuard guard(d->inCall);
    if (state() != StateClosed) {
        d->refuseCall();
        return;
    }
    const auto it = listener.d->pending.find(requestId);
    QTcpSocket *socket = nullptr;
    if (it != listener.d->pending.end()) {
        socket = it->second.data();
        listener.d->pending.erase(it);
    }
    if (!socket) {
        d->fail(ErrInvalidArgument, tr("No pending connection with request id %1").arg(requestId));
        return;
    }
    socket->disconnect(&listener);
    d->adopt(socket);
    d->connected = true;
    localPort_ = socket->localPort();
    remoteHost_ = addressText(socket->peerAddress());
    remotePort_ = socket->peerPort();
    reportEarlyEvents();
}

void SocketLink::reportEarlyEvents()
{
    // Bytes, or the peer's close, that came before this control held the
    // connection are reported now, after the call.
    if (d->socket->bytesAvailable() > 0)
        d->post([this] { d->reportArrival(); });
    if (d->socket->state() == QAbstractSocket::UnconnectedState && !d->peerClosed) {
        d->peerClosed = true;
        d->post([this] { emit peerClosed(); });
    }
}

void SocketLink::takeOver(SocketLink &other)
{
    CallGuard guard(d->inCall);
    if (state() != StateClosed || !other.d->socket || other.d->failed) {
        d->refuseCall();
        return;
    }
    QTcpSocket *socket = other.d->socket;
    other.d->socket = nullptr;
    ++other.d->epoch; // what it posted and did not deliver is withdrawn
    socket->disconnect(&other);
    d->adopt(socket);
    d->connected = other.d->connected;
    d->peerClosed = other.d->peerClosed;
    localPort_ = other.localPort_;
    remoteHost_ = other.remoteHost_;
    remotePort_ = other.remotePort_;
    other.d->connected = false;
    other.d->peerClosed = false;
    reportEarlyEvents();
}

void SocketLink::connectTo(const QString &host, int port)
{
    CallGuard guard(d->inCall);
    if (state() != StateClosed) {
        d->refuseCall();
        return;
    }
    remoteHost_ = host;
    remotePort_ = port;
    // An IPv6 address may be typed as in a URL, in square brackets.
    QString name = host;
    if (name.size() > 2 && name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    d->adopt(new QTcpSocket(this));
    d->socket->connectToHost(name, quint16(port));
}

int SocketLink::state() const
{
    if (d->failed)
        return StateError;
    if (d->server)
        return d->server->isListening() ? StateListening : StateClosed;
    if (!d->socket)
        return StateClosed;
    if (d->peerClosed)
        return StateClosing;
    switch (d->socket->state()) {
    case QAbstractSocket::HostLookupState:
        return StateResolvingHost;
    case QAbstractSocket::ConnectingState:
        return StateConnecting;
    case QAbstractSocket::ConnectedState:
        return StateConnected;
    case QAbstractSocket::BoundState:
        return StateOpen;
    case QAbstractSocket::ListeningState:
        return StateListening;
    case QAbstractSocket::ClosingState:
        return StateClosing;
    case QAbstractSocket::UnconnectedState:
        break;
    }
    return StateClosed;
}

void SocketLink::send(const QByteArray &bytes)
{
    // Sending on a connection that is not (or no longer) open has nobody to
    // reach: the bytes are dropped without an error, so that a message to a
    // seat whose link just broke cannot upset the sender.
    if (state() != StateConnected || bytes.isEmpty() || d->dropping == Dropping::Sends
        || d->dropping == Dropping::Everything)
        return;
    const QByteArray out = d->sendFilter ? d->sendFilter(bytes) : bytes;
    if (out.isEmpty())
        return;
    if (d->sendDelayMs > 0) {
        // Held for the delay, then written if the connection is the same.
        QTimer::singleShot(d->sendDelayMs, this, [this, out, epoch = d->epoch] {
            if (d->epoch != epoch || state() != StateConnected)
                return;
            CallGuard guard(d->inCall);
            d->socket->write(out);
            d->socket->flush();
        });
        return;
    }
    CallGuard guard(d->inCall);
    d->socket->write(out);
}

void SocketLink::setSendFilter(std::function<QByteArray(const QByteArray &)> filter)
{
    d->sendFilter = std::move(filter);
}

void SocketLink::setSendDelay(int ms)
{
    d->sendDelayMs = ms;
}

void SocketLink::flush()
{
    if (state() != StateConnected)
        return;
    CallGuard guard(d->inCall);
    d->socket->flush();
}

void SocketLink::pollArrivals()
{
    if (state() != StateConnected)
        return;
#if defined(Q_OS_UNIX)
    // Only when the system holds something: a look that finds nothing
    // would count as a timed-out wait inside Qt.
    pollfd fd{int(d->socket->socketDescriptor()), POLLIN, 0};
    if (fd.fd < 0 || ::poll(&fd, 1, 0) <= 0)
        return;
#endif
    // The socket reads what the system holds and announces it, which
    // reportArrival turns into dataArrived now.
    d->polling = true;
    d->socket->waitForReadyRead(0);
    if (d->socket) // a handler may have closed the control meanwhile
        d->polling = false;
}

qintptr SocketLink::descriptor() const
{
    return d->socket ? d->socket->socketDescriptor() : -1;
}

void SocketLink::setDropping(Dropping dropping)
{
    d->dropping = dropping;
}

QByteArray SocketLink::takeData()
{
    if (!d->socket)
        return {};
    return d->socket->readAll();
}

qint64 SocketLink::pendingSendBytes() const
{
    return d->socket ? d->socket->bytesToWrite() : 0;
}

QStringList rankAddresses(const QList<AddressCandidate> &candidates)
{
    // Lower is better; ties keep the given order.
    auto rank = [](const AddressCandidate &c) {
        int r = 0;
        r = r * 2 + (c.up ? 0 : 1);
        r = r * 2 + (c.loopback ? 1 : 0);
        r = r * 2 + (c.linkLocal ? 1 : 0);
        r = r * 2 + (c.physical ? 0 : 1);
        r = r * 2 + (c.ipv6 ? 1 : 0);
        return r;
    };
    QList<AddressCandidate> sorted = candidates;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const AddressCandidate &a, const AddressCandidate &b) { return rank(a) < rank(b); });
    QStringList out;
    for (const AddressCandidate &c : sorted)
        if (!out.contains(c.address))
            out << c.address;
    return out;
}

namespace {

// Interfaces that carry a machine's own traffic to the network, as far as
// the system tells: Ethernet or Wi-Fi hardware that is not one of the
// usual bridges, containers, virtual machines and tunnels (which Linux
// often reports as Ethernet too).
bool isPhysical(const QNetworkInterface &nic)
{
    const auto type = nic.type();
    if (type != QNetworkInterface::Ethernet && type != QNetworkInterface::Wifi)
        return false;
    static const char *const virtualPrefixes[] = {"docker", "br-", "virbr",   "veth", "vmnet",     "vboxnet",
                                                  "tun",    "tap", "wg",      "zt",   "tailscale", "lxc",
                                                  "lxd",    "cni", "flannel", "vnet", "utun",      "ppp"};
    const QString name = nic.name();
    for (const char *prefix : virtualPrefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return false;
    return true;
}

} // namespace

QStringList SocketLink::localAddresses()
{
    QList<AddressCandidate> candidates;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        const auto flags = nic.flags();
        const bool up = (flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsRunning);
        const bool loopbackNic = flags & QNetworkInterface::IsLoopBack;
        const bool physical = isPhysical(nic);
        const auto entries = nic.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol && ip.protocol() != QAbstractSocket::IPv6Protocol)
                continue;
            AddressCandidate c;
            QHostAddress plain = ip;
            plain.setScopeId(QString()); // the zone is the guest's, not ours
            c.address = plain.toString();
            c.interfaceName = nic.name();
            c.up = up;
            c.loopback = loopbackNic || ip.isLoopback();
            c.linkLocal = ip.isLinkLocal();
            c.physical = physical;
            c.ipv6 = ip.protocol() == QAbstractSocket::IPv6Protocol;
            candidates << c;
        }
    }
    QStringList ranked = rankAddresses(candidates);
    if (ranked.isEmpty())
        ranked << QStringLiteral("127.0.0.1");
    return ranked;
}

QString SocketLink::localAddress()
{
    return localAddresses().constFirst();
}

} // namespace tavrin
