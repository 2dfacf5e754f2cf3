// Our socket layer: a TCP socket with what the game relies on, state codes
// 0..9, listening and accepting by request id, connecting, sending and
// receiving bytes, and events as signals on the interface thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tavrin {

// Seconds a connection may stay silent before the system starts probing it,
// seconds between probes, and how many probes may go unanswered: a peer that
// vanished (a laptop closed, a cable pulled) is seen as gone within about
// KeepAliveIdle + KeepAliveInterval x KeepAliveProbes seconds even when
// neither side has anything to say.
constexpr int KeepAliveIdle = 10;
constexpr int KeepAliveInterval = 5;
constexpr int KeepAliveProbes = 3;

// One of the machine's addresses, with what tells how likely a guest on
// another machine can reach it.
struct AddressCandidate {
    QString address;        // as text: dotted decimal, or IPv6 without brackets
    QString interfaceName;  // "eth0", "wlan0", "docker0", ...
    bool up = false;        // the interface is up and running
    bool loopback = false;  // 127.0.0.0/8, ::1, or a loopback interface
    bool linkLocal = false; // 169.254.0.0/16 or fe80::/10
    bool physical = false;  // Ethernet or Wi-Fi hardware, not a bridge, tunnel or VPN
    bool ipv6 = false;
};

// Orders addresses by how likely guests can reach them: up before down,
// loopback after everything else, then routable addresses before link-local
// ones (which need the guest to name its own interface), then physical
// interfaces before bridges, tunnels and VPNs, and IPv4 before IPv6
// (shorter to type); otherwise the given order. Duplicates are removed.
QStringList rankAddresses(const QList<AddressCandidate> &candidates);

// What a seat's connection-state label is to show: a state code of a seat's
// socket, whether the seat is held by a player, and whether the host's
// computer plays it (which the label then says instead).
struct SeatLink {
    int code = 0;
    bool present = false;
    bool computer = false;
    bool operator==(const SeatLink &) const = default;
};

class SocketLink : public QObject {
    Q_OBJECT
public:
    enum State {
        StateClosed = 0,
        StateOpen = 1,
        StateListening = 2,
        StateConnectionPending = 3,
        StateResolvingHost = 4,
        StateHostResolved = 5,
        StateConnecting = 6,
        StateConnected = 7,
        StateClosing = 8,
        StateError = 9,
    };
    // Conventional socket error numbers used in the Error event.
    enum ErrorNumber {
        ErrAddressInUse = 10048,
        ErrConnectionAborted = 10053,
        ErrConnectionReset = 10054,
        ErrTimedOut = 10060,
        ErrConnectionRefused = 10061,
        ErrHostNotFound = 11001,
    };

    explicit SocketLink(QObject *parent = nullptr);
    ~SocketLink() override;

    // Closes the socket (listening or connected); harmless when closed.
    void close();
    // Starts listening on `port` on every IPv4 and IPv6 address of the
    // machine (0 lets the system choose); state() reads 2 on success. A
    // failure raises errorOccurred and leaves the state 9.
    void listen(int port);
    // Takes over the pending connection `requestId` of `listener`; state()
    // then reads 7. Called on a closed socket.
    void accept(SocketLink &listener, int requestId);
    // Takes over the open connection of `other`, which is left closed, with
    // everything it held; bytes that wait unread are reported again after
    // this call. Called on a closed socket.
    void takeOver(SocketLink &other);
    // Starts connecting to `host` (a name, an IPv4 address, or an IPv6
    // address with or without square brackets) and returns at once.
    void connectTo(const QString &host, int port);
    // The state code, 0..9.
    int state() const;
    // Queues the bytes in order; dropped when the socket is not connected.
    void send(const QByteArray &bytes);
    // Every byte that has arrived and not yet been taken.
    QByteArray takeData();
    // Bytes queued by send() and not yet written to the network.
    qint64 pendingSendBytes() const;
    // Hands what send() queued to the system now, as far as it takes it
    // without waiting.
    void flush();
    // Looks once, without waiting, for bytes the system holds for this
    // connection that have not been reported yet, and reports them
    // (dataArrived) before returning. A time-out that is about to give up
    // on a peer looks here first, so that bytes which came in time but were
    // not yet read count.
    void pollArrivals();
    // The system's socket of the connection, or -1.
    qintptr descriptor() const;

    // A test hook: the connection stays open but traffic is lost without
    // a trace, as on a link that silently died, in one direction or both:
    // what is sent goes nowhere, what arrives is thrown away unreported.
    // The connection's close still comes through.
    enum class Dropping { Nothing, Arrivals, Sends, Everything };
    void setDropping(Dropping dropping);
    // Test hooks: every send passes through `filter` first (what a copy
    // changed to cheat would send instead; an empty result sends nothing),
    // and is held `ms` milliseconds of real time before it is written (a
    // link with that one-way delay; 0: none).
    void setSendFilter(std::function<QByteArray(const QByteArray &)> filter);
    void setSendDelay(int ms);

    // The port listened on or connected from.
    int localPort() const { return localPort_; }
    // The peer's address and port: as given to connectTo, or of an accepted connection.
    QString remoteHost() const { return remoteHost_; }
    int remotePort() const { return remotePort_; }

    // The machine's addresses, most likely reachable first (rankAddresses);
    // 127.0.0.1 when there is none.
    static QStringList localAddresses();
    // The first of localAddresses().
    static QString localAddress();

signals:
    void connectionRequested(int requestId); // a peer connects to this listening socket
    void connected();                        // the connection is established
    void dataArrived(qint64 bytes);          // bytes are waiting
    void peerClosed();                       // the peer closed the connection
    void errorOccurred(int number, const QString &description);

private:
    void reportEarlyEvents();

    int localPort_ = 0;
    QString remoteHost_;
    int remotePort_ = 0;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tavrin
