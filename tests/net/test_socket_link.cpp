// Tests of SocketControl on real loopback sockets.
#include "socket_control.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using tavrin::SocketControl;

namespace {

constexpr int Wait = 5000; // ms, an upper bound for loopback events

// A listener on a port of the system's choice, with a client connected to
// it and the connection accepted by a third control: the host's three roles.
struct Link {
    SocketControl listener;
    SocketControl client;
    SocketControl server;
    QSignalSpy requests{&listener, &SocketControl::ConnectionRequest};
    QSignalSpy connects{&client, &SocketControl::ConnectEvent};
    QSignalSpy clientData{&client, &SocketControl::DataArrival};
    QSignalSpy serverData{&server, &SocketControl::DataArrival};
    QSignalSpy clientCloses{&client, &SocketControl::CloseEvent};
    QSignalSpy serverCloses{&server, &SocketControl::CloseEvent};
    QSignalSpy clientErrors{&client, &SocketControl::Error};
    QSignalSpy serverErrors{&server, &SocketControl::Error};

    // Listens and connects; returns false (after failing the test) when a
    // step does not happen.
    bool open()
    {
        listener.LocalPort = 0;
        listener.Listen();
        if (listener.State() != SocketControl::StateListening || listener.LocalPort <= 0)
            return false;
        client.RemoteHost = QStringLiteral("127.0.0.1");
        client.RemotePort = listener.LocalPort;
        client.Connect();
        return true;
    }
};

// Gathers bytes from a control until `size` have come or the wait ends.
QByteArray receive(SocketControl &control, QSignalSpy &arrivals, qsizetype size)
{
    QByteArray all = control.GetData();
    QDeadlineTimer deadline(Wait);
    while (all.size() < size && !deadline.hasExpired()) {
        arrivals.wait(100);
        all += control.GetData();
    }
    return all;
}

} // namespace

class TestSocketControl : public QObject {
    Q_OBJECT
private slots:
    void closedControl();
    void listenOnChosenPort();
    void connectAcceptAndExchange();
    void dataSentBeforeAcceptArrivesAfterIt();
    void largeTransferArrivesWholeInOrder();
    void peerCloseRaisesCloseEvent();
    void listenerCloseEndsUnacceptedConnections();
    void acceptUnknownRequestFails();
    void listenOnPortInUseFails();
    void connectToClosedPortIsRefused();
    void connectByNameResolvesFirst();
    void callsOnBusyControlAreRefused();
    void closeWithdrawsPendingEvents();
    void localIP();
};

void TestSocketControl::closedControl()
{
    SocketControl control;
    QSignalSpy errors(&control, &SocketControl::Error);
    QCOMPARE(control.State(), int(SocketControl::StateClosed));
    control.Close();
    control.SendData("lost");
    QCOMPARE(control.GetData(), QByteArray());
    QCOMPARE(control.PendingSendBytes(), 0);
    QCOMPARE(control.State(), int(SocketControl::StateClosed));
    QTest::qWait(20);
    QCOMPARE(errors.count(), 0);
}

void TestSocketControl::listenOnChosenPort()
{
    SocketControl listener;
    listener.LocalPort = 0;
    listener.Listen();
    QCOMPARE(listener.State(), int(SocketControl::StateListening));
    QVERIFY(listener.LocalPort > 0);

    // The port really listens.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(listener.LocalPort));
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(), QAbstractSocket::ConnectedState, Wait);

    listener.Close();
    QCOMPARE(listener.State(), int(SocketControl::StateClosed));
    listener.Close(); // harmless twice
    QCOMPARE(listener.State(), int(SocketControl::StateClosed));
}

void TestSocketControl::connectAcceptAndExchange()
{
    Link link;
    QVERIFY(link.open());
    // An address needs no lookup: the control is connecting (or, on a fast
    // loopback, already connected).
    const int early = link.client.State();
    QVERIFY2(early == SocketControl::StateConnecting || early == SocketControl::StateConnected,
             qPrintable(QString::number(early)));
    QCOMPARE(link.connects.count(), 0); // never inside the call

    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);
    QCOMPARE(link.client.State(), int(SocketControl::StateConnected));
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    const int requestId = link.requests.first().first().toInt();

    link.server.LocalPort = 0;
    link.server.Accept(link.listener, requestId);
    QCOMPARE(link.server.State(), int(SocketControl::StateConnected));
    QCOMPARE(link.server.LocalPort, link.listener.LocalPort);
    QCOMPARE(link.server.RemotePort, link.client.LocalPort);
    QCOMPARE(link.listener.State(), int(SocketControl::StateListening));

    link.client.SendData("Connect\\0Sara\\1");
    QCOMPARE(receive(link.server, link.serverData, 14), QByteArray("Connect\\0Sara\\1"));
    QVERIFY(link.serverData.count() >= 1);
    QVERIFY(link.serverData.first().first().toLongLong() > 0);

    link.server.SendData("Connect\\03\\02\\1");
    link.server.SendData("Active\\1");
    QCOMPARE(receive(link.client, link.clientData, 23), QByteArray("Connect\\03\\02\\1Active\\1"));
    QTRY_COMPARE_WITH_TIMEOUT(link.server.PendingSendBytes(), 0, Wait);
    QCOMPARE(link.clientErrors.count() + link.serverErrors.count(), 0);
}

void TestSocketControl::dataSentBeforeAcceptArrivesAfterIt()
{
    Link link;
    QVERIFY(link.open());
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);
    link.client.SendData("Connect\\0early\\1");
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    QTest::qWait(50); // let the bytes reach the unaccepted connection

    link.server.Accept(link.listener, link.requests.first().first().toInt());
    QCOMPARE(link.serverData.count(), 0); // reported after the call, not inside it
    QTRY_VERIFY_WITH_TIMEOUT(link.serverData.count() >= 1, Wait);
    QCOMPARE(receive(link.server, link.serverData, 15), QByteArray("Connect\\0early\\1"));
}

void TestSocketControl::largeTransferArrivesWholeInOrder()
{
    Link link;
    QVERIFY(link.open());
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    link.server.Accept(link.listener, link.requests.first().first().toInt());
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);

    QByteArray sent;
    for (int i = 0; i < 20000; ++i)
        sent += "Move\\0" + QByteArray::number(i % 4 + 1) + "\\0" + QByteArray::number(i) + "\\1";
    // Sent in pieces, as messages are; the receiver sees one ordered stream.
    for (qsizetype at = 0; at < sent.size(); at += 1000)
        link.server.SendData(sent.mid(at, 1000));
    QVERIFY(link.server.PendingSendBytes() > 0);
    QCOMPARE(receive(link.client, link.clientData, sent.size()), sent);
    QTRY_COMPARE_WITH_TIMEOUT(link.server.PendingSendBytes(), 0, Wait);
}

void TestSocketControl::peerCloseRaisesCloseEvent()
{
    Link link;
    QVERIFY(link.open());
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    link.server.Accept(link.listener, link.requests.first().first().toInt());
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);

    // The last bytes before the close are still delivered.
    link.client.SendData("Active\\1");
    link.client.Close();
    QCOMPARE(link.client.State(), int(SocketControl::StateClosed));
    QTRY_COMPARE_WITH_TIMEOUT(link.serverCloses.count(), 1, Wait);
    QCOMPARE(link.server.State(), int(SocketControl::StateClosing));
    QCOMPARE(link.server.GetData(), QByteArray("Active\\1"));
    QCOMPARE(link.serverErrors.count(), 0);
    QCOMPARE(link.clientCloses.count(), 0); // closing yourself raises nothing

    link.server.SendData("nobody listens");
    link.server.Close();
    QCOMPARE(link.server.State(), int(SocketControl::StateClosed));
    QTest::qWait(20);
    QCOMPARE(link.serverCloses.count(), 1);
    QCOMPARE(link.serverErrors.count(), 0);
}

void TestSocketControl::listenerCloseEndsUnacceptedConnections()
{
    Link link;
    QVERIFY(link.open());
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);
    link.listener.Close();
    QTRY_COMPARE_WITH_TIMEOUT(link.clientCloses.count(), 1, Wait);
    QCOMPARE(link.client.State(), int(SocketControl::StateClosing));

    // The request died with the listener.
    QSignalSpy errors(&link.server, &SocketControl::Error);
    link.server.Accept(link.listener, link.requests.first().first().toInt());
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    QCOMPARE(link.server.State(), int(SocketControl::StateError));
}

void TestSocketControl::acceptUnknownRequestFails()
{
    SocketControl listener;
    listener.Listen();
    SocketControl server;
    QSignalSpy errors(&server, &SocketControl::Error);
    server.Accept(listener, 42);
    QCOMPARE(server.State(), int(SocketControl::StateError));
    QCOMPARE(errors.count(), 0); // raised after the call
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    server.Close();
    QCOMPARE(server.State(), int(SocketControl::StateClosed));
}

void TestSocketControl::listenOnPortInUseFails()
{
    SocketControl first;
    first.Listen();
    QCOMPARE(first.State(), int(SocketControl::StateListening));

    SocketControl second;
    QSignalSpy errors(&second, &SocketControl::Error);
    second.LocalPort = first.LocalPort;
    second.Listen();
    QCOMPARE(second.State(), int(SocketControl::StateError));
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    QCOMPARE(errors.first().at(0).toInt(), int(SocketControl::ErrAddressInUse));
    QVERIFY(!errors.first().at(1).toString().isEmpty());
    QCOMPARE(first.State(), int(SocketControl::StateListening));

    // Once the port is free again, the same control can listen on it.
    first.Close();
    second.Close();
    second.Listen();
    QCOMPARE(second.State(), int(SocketControl::StateListening));
}

void TestSocketControl::connectToClosedPortIsRefused()
{
    // A port that was just free and is closed again.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();

    SocketControl client;
    QSignalSpy errors(&client, &SocketControl::Error);
    QSignalSpy connects(&client, &SocketControl::ConnectEvent);
    client.RemoteHost = QStringLiteral("127.0.0.1");
    client.RemotePort = port;
    client.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    QCOMPARE(errors.first().at(0).toInt(), int(SocketControl::ErrConnectionRefused));
    QCOMPARE(client.State(), int(SocketControl::StateError));
    QCOMPARE(connects.count(), 0);

    // A retry after Close works like a first attempt.
    client.Close();
    QCOMPARE(client.State(), int(SocketControl::StateClosed));
    client.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, Wait);
}

void TestSocketControl::connectByNameResolvesFirst()
{
    SocketControl listener;
    listener.Listen();
    SocketControl client;
    QSignalSpy connects(&client, &SocketControl::ConnectEvent);
    client.RemoteHost = QStringLiteral("localhost");
    client.RemotePort = listener.LocalPort;
    client.Connect();
    QCOMPARE(client.State(), int(SocketControl::StateResolvingHost));
    QTRY_COMPARE_WITH_TIMEOUT(connects.count(), 1, Wait);
    QCOMPARE(client.State(), int(SocketControl::StateConnected));
}

void TestSocketControl::callsOnBusyControlAreRefused()
{
    SocketControl listener;
    listener.Listen();
    const int port = listener.LocalPort;
    QSignalSpy errors(&listener, &SocketControl::Error);
    listener.Connect();
    listener.Listen();
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, Wait);
    // The control keeps doing what it did.
    QCOMPARE(listener.State(), int(SocketControl::StateListening));
    QCOMPARE(listener.LocalPort, port);
}

void TestSocketControl::closeWithdrawsPendingEvents()
{
    SocketControl control;
    QSignalSpy errors(&control, &SocketControl::Error);
    SocketControl other;
    control.Accept(other, 7); // fails, the event waits for the event loop
    control.Close();
    QTest::qWait(50);
    QCOMPARE(errors.count(), 0);
}

void TestSocketControl::localIP()
{
    const QString ip = SocketControl::LocalIP();
    QHostAddress address;
    QVERIFY2(address.setAddress(ip), qPrintable(ip));
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    QCOMPARE(address.toString(), ip); // plain dotted decimal
    if (address.isLoopback())
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
}

QTEST_GUILESS_MAIN(TestSocketControl)
#include "test_socket_control.moc"
