// A TCP socket with the members and events the game relies on: state codes
// 0..9, listen and accept by request id, connect, send and receive bytes.
// Everything happens on the interface thread; events are Qt signals.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace tavrin {

class SocketControl : public QObject {
    Q_OBJECT
public:
    enum StateCode {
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

    explicit SocketControl(QObject *parent = nullptr);
    ~SocketControl() override;

    // Closes the socket (listening or connected); harmless when closed.
    void Close();
    int LocalPort = 0;
    // Starts listening on LocalPort (all IPv4 addresses); State() reads 2 on
    // success. A failure raises Error and leaves the state 9.
    void Listen();
    // Takes over the pending connection `requestId` of `listener`; State()
    // then reads 7. Called on a closed socket.
    void Accept(SocketControl &listener, int requestId);
    QString RemoteHost;
    int RemotePort = 0;
    // Starts connecting to RemoteHost:RemotePort and returns at once.
    void Connect();
    int State() const;
    // Queues the bytes in order.
    void SendData(const QByteArray &bytes);
    // Every byte that has arrived and not yet been taken.
    QByteArray GetData();
    // Bytes queued by SendData and not yet written to the network.
    qint64 PendingSendBytes() const;
    // The machine's first non-loopback IPv4 address, else 127.0.0.1.
    static QString LocalIP();

signals:
    void ConnectionRequest(int requestId);
    void ConnectEvent();      // the connection is established
    void DataArrival(qint64 bytes);
    void CloseEvent();        // the peer closed the connection
    void Error(int number, const QString &description);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tavrin
