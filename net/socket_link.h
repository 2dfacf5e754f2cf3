// Our socket layer: a TCP socket with what the game relies on, state codes
// 0..9, listening and accepting by request id, connecting, sending and
// receiving bytes, and events as signals on the interface thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace tavrin {

// What a seat's connection-state label is to show: a state code of a seat's
// socket, and whether the seat is held by a player.
struct SeatLink {
    int code = 0;
    bool present = false;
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
    // Starts listening on `port` (all IPv4 addresses; 0 lets the system
    // choose); state() reads 2 on success. A failure raises errorOccurred
    // and leaves the state 9.
    void listen(int port);
    // Takes over the pending connection `requestId` of `listener`; state()
    // then reads 7. Called on a closed socket.
    void accept(SocketLink &listener, int requestId);
    // Starts connecting to `host` (a name or an address) and returns at once.
    void connectTo(const QString &host, int port);
    // The state code, 0..9.
    int state() const;
    // Queues the bytes in order; dropped when the socket is not connected.
    void send(const QByteArray &bytes);
    // Every byte that has arrived and not yet been taken.
    QByteArray takeData();
    // Bytes queued by send() and not yet written to the network.
    qint64 pendingSendBytes() const;

    // The port listened on or connected from.
    int localPort() const { return localPort_; }
    // The peer's address and port: as given to connectTo, or of an accepted connection.
    QString remoteHost() const { return remoteHost_; }
    int remotePort() const { return remotePort_; }

    // The machine's first non-loopback IPv4 address, else 127.0.0.1.
    static QString localAddress();

signals:
    void connectionRequested(int requestId); // a peer connects to this listening socket
    void connected();                        // the connection is established
    void dataArrived(qint64 bytes);          // bytes are waiting
    void peerClosed();                       // the peer closed the connection
    void errorOccurred(int number, const QString &description);

private:
    int localPort_ = 0;
    QString remoteHost_;
    int remotePort_ = 0;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tavrin
