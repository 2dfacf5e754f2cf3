// Tests of SocketLink on real loopback sockets.
#include "socket_link.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using tavrin::SocketLink;

namespace {

constexpr int Wait = 5000; // ms, an upper bound for loopback events

// A listener on a port of the system's choice, with a client connected to
// it and the connection accepted by a third control: the host's three roles.
struct Link {
    SocketLink listener;
    SocketLink client;
    SocketLink server;
    QSignalSpy requests{&listener, &SocketLink::connectionRequested};
    QSignalSpy connects{&client, &SocketLink::connected};
    QSignalSpy clientData{&client, &SocketLink::dataArrived};
    QSignalSpy serverData{&server, &SocketLink::dataArrived};
    QSignalSpy clientCloses{&client, &SocketLink::peerClosed};
    QSignalSpy serverCloses{&server, &SocketLink::peerClosed};
    QSignalSpy clientErrors{&client, &SocketLink::errorOccurred};
    QSignalSpy serverErrors{&server, &SocketLink::errorOccurred};

    // Listens and connects; returns false (after failing the test) when a
    // step does not happen.
    bool open()
    {
        listener.listen(0);
        if (listener.state() != SocketLink::StateListening || listener.localPort() <= 0)
            return false;
        client.connectTo(QStringLiteral("127.0.0.1"), listener.localPort());
        return true;
    }
};

// Gathers bytes from a control until `size` have come or the wait ends.
QByteArray receive(SocketLink &control, QSignalSpy &arrivals, qsizetype size)
{
    QByteArray all = control.takeData();
    QDeadlineTimer deadline(Wait);
    while (all.size() < size && !deadline.hasExpired()) {
        arrivals.wait(100);
        all += control.takeData();
    }
    return all;
}

} // namespace

class TestSocketLink : public QObject {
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

void TestSocketLink::closedControl()
{
    SocketLink control;
    QSignalSpy errors(&control, &SocketLink::errorOccurred);
    QCOMPARE(control.state(), int(SocketLink::StateClosed));
    control.close();
    control.send("lost");
    QCOMPARE(control.takeData(), QByteArray());
    QCOMPARE(control.pendingSendBytes(), 0);
    QCOMPARE(control.state(), int(SocketLink::StateClosed));
    QTest::qWait(20);
    QCOMPARE(errors.count(), 0);
}

void TestSocketLink::listenOnChosenPort()
{
    SocketLink listener;
    listener.listen(0);
    QCOMPARE(listener.state(), int(SocketLink::StateListening));
    QVERIFY(listener.localPort() > 0);

    // The port really listens.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(listener.localPort()));
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(), QAbstractSocket::ConnectedState, Wait);

    listener.close();
    QCOMPARE(listener.state(), int(SocketLink::StateClosed));
    listener.close(); // harmless twice
    QCOMPARE(listener.state(), int(SocketLink::StateClosed));
}

void TestSocketLink::connectAcceptAndExchange()
{
    Link link;
    QVERIFY(link.open());
    // An address needs no lookup: the control is connecting (or, on a fast
    // loopback, already connected).
    const int early = link.client.state();
    QVERIFY2(early == SocketLink::StateConnecting || early == SocketLink::StateConnected,
             qPrintable(QString::number(early)));
    QCOMPARE(link.connects.count(), 0); // never inside the call

    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);
    QCOMPARE(link.client.state(), int(SocketLink::StateConnected));
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    const int requestId = link.requests.first().first().toInt();

    link.server.accept(link.listener, requestId);
    QCOMPARE(link.server.state(), int(SocketLink::StateConnected));
    QCOMPARE(link.server.localPort(), link.listener.localPort());
    QCOMPARE(link.server.remotePort(), link.client.localPort());
    QCOMPARE(link.listener.state(), int(SocketLink::StateListening));

    link.client.send("Connect\\0Sara\\1");
    QCOMPARE(receive(link.server, link.serverData, 14), QByteArray("Connect\\0Sara\\1"));
    QVERIFY(link.serverData.count() >= 1);
    QVERIFY(link.serverData.first().first().toLongLong() > 0);

    link.server.send("Connect\\03\\02\\1");
    link.server.send("Active\\1");
    QCOMPARE(receive(link.client, link.clientData, 23), QByteArray("Connect\\03\\02\\1Active\\1"));
    QTRY_COMPARE_WITH_TIMEOUT(link.server.pendingSendBytes(), 0, Wait);
    QCOMPARE(link.clientErrors.count() + link.serverErrors.count(), 0);
}

void TestSocketLink::dataSentBeforeAcceptArrivesAfterIt()
{
    Link link;
    QVERIFY(link.open());
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);
    link.client.send("Connect\\0early\\1");
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    QTest::qWait(50); // let the bytes reach the unaccepted connection

    link.server.accept(link.listener, link.requests.first().first().toInt());
    QCOMPARE(link.serverData.count(), 0); // reported after the call, not inside it
    QTRY_VERIFY_WITH_TIMEOUT(link.serverData.count() >= 1, Wait);
    QCOMPARE(receive(link.server, link.serverData, 15), QByteArray("Connect\\0early\\1"));
}

void TestSocketLink::largeTransferArrivesWholeInOrder()
{
    Link link;
    QVERIFY(link.open());
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    link.server.accept(link.listener, link.requests.first().first().toInt());
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);

    QByteArray sent;
    for (int i = 0; i < 20000; ++i)
        sent += "Move\\0" + QByteArray::number(i % 4 + 1) + "\\0" + QByteArray::number(i) + "\\1";
    // Sent in pieces, as messages are; the receiver sees one ordered stream.
    for (qsizetype at = 0; at < sent.size(); at += 1000)
        link.server.send(sent.mid(at, 1000));
    QVERIFY(link.server.pendingSendBytes() > 0);
    QCOMPARE(receive(link.client, link.clientData, sent.size()), sent);
    QTRY_COMPARE_WITH_TIMEOUT(link.server.pendingSendBytes(), 0, Wait);
}

void TestSocketLink::peerCloseRaisesCloseEvent()
{
    Link link;
    QVERIFY(link.open());
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    link.server.accept(link.listener, link.requests.first().first().toInt());
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);

    // The last bytes before the close are still delivered.
    link.client.send("Active\\1");
    link.client.close();
    QCOMPARE(link.client.state(), int(SocketLink::StateClosed));
    QTRY_COMPARE_WITH_TIMEOUT(link.serverCloses.count(), 1, Wait);
    QCOMPARE(link.server.state(), int(SocketLink::StateClosing));
    QCOMPARE(link.server.takeData(), QByteArray("Active\\1"));
    QCOMPARE(link.serverErrors.count(), 0);
    QCOMPARE(link.clientCloses.count(), 0); // closing yourself raises nothing

    link.server.send("nobody listens");
    link.server.close();
    QCOMPARE(link.server.state(), int(SocketLink::StateClosed));
    QTest::qWait(20);
    QCOMPARE(link.serverCloses.count(), 1);
    QCOMPARE(link.serverErrors.count(), 0);
}

void TestSocketLink::listenerCloseEndsUnacceptedConnections()
{
    Link link;
    QVERIFY(link.open());
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);
    link.listener.close();
    QTRY_COMPARE_WITH_TIMEOUT(link.clientCloses.count(), 1, Wait);
    QCOMPARE(link.client.state(), int(SocketLink::StateClosing));

    // The request died with the listener.
    QSignalSpy errors(&link.server, &SocketLink::errorOccurred);
    link.server.accept(link.listener, link.requests.first().first().toInt());
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    QCOMPARE(link.server.state(), int(SocketLink::StateError));
}

void TestSocketLink::acceptUnknownRequestFails()
{
    SocketLink listener;
    listener.listen(0);
    SocketLink server;
    QSignalSpy errors(&server, &SocketLink::errorOccurred);
    server.accept(listener, 42);
    QCOMPARE(server.state(), int(SocketLink::StateError));
    QCOMPARE(errors.count(), 0); // raised after the call
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    server.close();
    QCOMPARE(server.state(), int(SocketLink::StateClosed));
}

void TestSocketLink::listenOnPortInUseFails()
{
    SocketLink first;
    first.listen(0);
    QCOMPARE(first.state(), int(SocketLink::StateListening));

    SocketLink second;
    QSignalSpy errors(&second, &SocketLink::errorOccurred);
    const int port = first.localPort();
    second.listen(port);
    QCOMPARE(second.state(), int(SocketLink::StateError));
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    QCOMPARE(errors.first().at(0).toInt(), int(SocketLink::ErrAddressInUse));
    QVERIFY(!errors.first().at(1).toString().isEmpty());
    QCOMPARE(first.state(), int(SocketLink::StateListening));

    // Once the port is free again, the same control can listen on it.
    first.close();
    second.close();
    second.listen(port);
    QCOMPARE(second.state(), int(SocketLink::StateListening));
}

void TestSocketLink::connectToClosedPortIsRefused()
{
    // A port that was just free and is closed again.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();

    SocketLink client;
    QSignalSpy errors(&client, &SocketLink::errorOccurred);
    QSignalSpy connects(&client, &SocketLink::connected);
    client.connectTo(QStringLiteral("127.0.0.1"), port);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    QCOMPARE(errors.first().at(0).toInt(), int(SocketLink::ErrConnectionRefused));
    QCOMPARE(client.state(), int(SocketLink::StateError));
    QCOMPARE(connects.count(), 0);

    // A retry after Close works like a first attempt.
    client.close();
    QCOMPARE(client.state(), int(SocketLink::StateClosed));
    client.connectTo(QStringLiteral("127.0.0.1"), port);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, Wait);
}

void TestSocketLink::connectByNameResolvesFirst()
{
    SocketLink listener;
    listener.listen(0);
    SocketLink client;
    QSignalSpy connects(&client, &SocketLink::connected);
    client.connectTo(QStringLiteral("localhost"), listener.localPort());
    QCOMPARE(client.state(), int(SocketLink::StateResolvingHost));
    QTRY_COMPARE_WITH_TIMEOUT(connects.count(), 1, Wait);
    QCOMPARE(client.state(), int(SocketLink::StateConnected));
}

void TestSocketLink::callsOnBusyControlAreRefused()
{
    SocketLink listener;
    listener.listen(0);
    const int port = listener.localPort();
    QSignalSpy errors(&listener, &SocketLink::errorOccurred);
    listener.connectTo(QStringLiteral("127.0.0.1"), port);
    listener.listen(port);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, Wait);
    // The control keeps doing what it did.
    QCOMPARE(listener.state(), int(SocketLink::StateListening));
    QCOMPARE(listener.localPort(), port);
}

void TestSocketLink::closeWithdrawsPendingEvents()
{
    SocketLink control;
    QSignalSpy errors(&control, &SocketLink::errorOccurred);
    SocketLink other;
    control.accept(other, 7); // fails, the event waits for the event loop
    control.close();
    QTest::qWait(50);
    QCOMPARE(errors.count(), 0);
}

void TestSocketLink::localIP()
{
    const QString ip = SocketLink::localAddress();
    QHostAddress address;
    QVERIFY2(address.setAddress(ip), qPrintable(ip));
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    QCOMPARE(address.toString(), ip); // plain dotted decimal
    if (address.isLoopback())
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
}

QTEST_GUILESS_MAIN(TestSocketLink)
#include "test_socket_link.moc"
