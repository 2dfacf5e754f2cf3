// Tests of SocketLink on real loopback sockets.
#include "socket_link.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using tavrin::AddressCandidate;
using tavrin::SocketLink;

// Registers the candidate list with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry it as a column in addressesMostLikelyReachedFirst.
Q_DECLARE_METATYPE(QList<AddressCandidate>)

namespace {

// Used as the timeout for the spies' waits and the QTRY macros, and as the single deadline inside
// receive.
constexpr int Wait = 5000; // ms, an upper bound for loopback events

// A listener on a port of the system's choice, with a client connected to
// it and the connection accepted by a third control: the host's three roles.
struct Link {
    // Emits connectionRequested with a request id as its first argument; that id is what accept
    // takes.
    SocketLink listener;
    SocketLink client;
    // Starts closed and becomes a connection only through accept(listener, id).
    SocketLink server;
    // The spies are declared after the three controls, so the controls already exist when each spy
    // connects to them; keep this order.
    QSignalSpy requests{&listener, &SocketLink::connectionRequested};
    QSignalSpy connects{&client, &SocketLink::connected};
    // Each recorded dataArrived carries a number first, which connectAcceptAndExchange expects to
    // be positive.
    QSignalSpy clientData{&client, &SocketLink::dataArrived};
    QSignalSpy serverData{&server, &SocketLink::dataArrived};
    QSignalSpy clientCloses{&client, &SocketLink::peerClosed};
    QSignalSpy serverCloses{&server, &SocketLink::peerClosed};
    // An errorOccurred record holds an error code first and a message second.
    QSignalSpy clientErrors{&client, &SocketLink::errorOccurred};
    QSignalSpy serverErrors{&server, &SocketLink::errorOccurred};

    // Listens and connects; returns false (after failing the test) when a
    // step does not happen.
    bool open()
    {
        // Port 0 lets the system pick a free port; localPort then reports the one chosen.
        listener.listen(0);
        // Nothing fails here by itself; callers wrap open in QVERIFY, which turns false into a
        // failure.
        if (listener.state() != SocketLink::StateListening || listener.localPort() <= 0)
            return false;
        // connectTo returns at once; connected is reported later through the event loop, so open
        // does not wait for it.
        client.connectTo(QStringLiteral("127.0.0.1"), listener.localPort());
        return true;
    }
};

// Gathers bytes from a control until `size` have come or the wait ends.
QByteArray receive(SocketLink &control, QSignalSpy &arrivals, qsizetype size)
{
    // Takes what is already buffered first, so bytes that arrived before the call count too.
    QByteArray all = control.takeData();
    // One deadline bounds the whole gathering, not each single wait.
    QDeadlineTimer deadline(Wait);
    while (all.size() < size && !deadline.hasExpired()) {
        // Runs the event loop for up to 100 ms and returns early on a new arrival; a timeout is
        // harmless because the loop rechecks the size and the deadline.
        arrivals.wait(100);
        all += control.takeData();
    }
    // Can be shorter than size when the deadline ends it, so callers compare the whole result
    // rather than only the length.
    return all;
}

} // namespace

// QTest runs these slots in order; each slot ending in _data supplies rows to the slot of the same
// name without the suffix.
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
    void keepAliveOnEveryConnection();
    void takeOverMovesTheConnection();
    void listensOnIPv4AndIPv6();
    void droppingTrafficLosesItWithoutATrace_data();
    void droppingTrafficLosesItWithoutATrace();
    void pollArrivalsReportsWhatWaits();
    void addressesMostLikelyReachedFirst_data();
    void addressesMostLikelyReachedFirst();
};

namespace {

// Reads an integer option straight from the descriptor with getsockopt; the result is not checked,
// so a failed call leaves the starting -1.
int option(qintptr fd, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof value;
    ::getsockopt(int(fd), level, name, &value, &size);
    return value;
}

// Listens, connects, accepts: the listener's and the client's controls
// and the accepted connection.
bool connectAndAccept(Link &link)
{
    // requests.wait spins the event loop until the listener reports the incoming connection.
    if (!link.open() || !link.requests.wait(Wait))
        return false;
    // The id comes from the first argument of the first connectionRequested emission.
    link.server.accept(link.listener, link.requests.first().first().toInt());
    // connected may already have fired while the request was awaited, and a spy's wait only sees
    // new emissions, so the count is checked before waiting.
    return link.connects.count() > 0 || link.connects.wait(Wait);
}

} // namespace

void TestSocketLink::closedControl()
{
    SocketLink control;
    QSignalSpy errors(&control, &SocketLink::errorOccurred);
    // A fresh control starts closed, and close, send and takeData on it change nothing.
    QCOMPARE(control.state(), int(SocketLink::StateClosed));
    control.close();
    control.send("lost");
    QCOMPARE(control.takeData(), QByteArray());
    QCOMPARE(control.pendingSendBytes(), 0);
    QCOMPARE(control.state(), int(SocketLink::StateClosed));
    // Errors are raised through the event loop, not inside the call, so the loop runs briefly
    // before the count is checked.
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
    // A plain QTcpSocket checks the port independently of SocketLink.
    probe.connectToHost(QHostAddress::LocalHost, quint16(listener.localPort()));
    // QTRY keeps processing events and rechecking until the states match or the wait ends.
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(), QAbstractSocket::ConnectedState, Wait);

    listener.close();
    // Closing a listener returns it straight to StateClosed.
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

    // The connected signal arrives once, through the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);
    QCOMPARE(link.client.state(), int(SocketLink::StateConnected));
    // The listener reports the same connection as a request, independently of the client's
    // connected signal.
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    const int requestId = link.requests.first().first().toInt();

    link.server.accept(link.listener, requestId);
    QCOMPARE(link.server.state(), int(SocketLink::StateConnected));
    // The accepted connection shares the listener's local port, and its remote port is the
    // client's own local port: both ends of one TCP connection.
    QCOMPARE(link.server.localPort(), link.listener.localPort());
    QCOMPARE(link.server.remotePort(), link.client.localPort());
    // Accepting one request leaves the listener listening for more.
    QCOMPARE(link.listener.state(), int(SocketLink::StateListening));

    link.client.send("Connect\\0Sara\\1");
    QCOMPARE(receive(link.server, link.serverData, 14), QByteArray("Connect\\0Sara\\1"));
    QVERIFY(link.serverData.count() >= 1);
    // The first argument of dataArrived is positive.
    QVERIFY(link.serverData.first().first().toLongLong() > 0);

    link.server.send("Connect\\03\\02\\1");
    link.server.send("Active\\1");
    QCOMPARE(receive(link.client, link.clientData, 23), QByteArray("Connect\\03\\02\\1Active\\1"));
    // Once every queued byte has been written out, the send backlog drops to zero.
    QTRY_COMPARE_WITH_TIMEOUT(link.server.pendingSendBytes(), 0, Wait);
    // Neither end raised any error during the whole exchange.
    QCOMPARE(link.clientErrors.count() + link.serverErrors.count(), 0);
}

void TestSocketLink::dataSentBeforeAcceptArrivesAfterIt()
{
    Link link;
    QVERIFY(link.open());
    // The client is connected before it sends, while the listener may not yet have a request to
    // accept.
    QTRY_COMPARE_WITH_TIMEOUT(link.connects.count(), 1, Wait);
    link.client.send("Connect\\0early\\1");
    QTRY_COMPARE_WITH_TIMEOUT(link.requests.count(), 1, Wait);
    // The pause lets the client's bytes reach the connection before accept runs.
    QTest::qWait(50); // let the bytes reach the unaccepted connection

    link.server.accept(link.listener, link.requests.first().first().toInt());
    QCOMPARE(link.serverData.count(), 0); // reported after the call, not inside it
    // Bytes that waited before accept are announced by a dataArrived that comes later from the
    // event loop.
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
    // 20000 messages with a counter cycling 1 to 4 and a rising index, so any lost, doubled or
    // reordered byte changes the content.
    for (int i = 0; i < 20000; ++i)
        sent += "Move\\0" + QByteArray::number(i % 4 + 1) + "\\0" + QByteArray::number(i) + "\\1";
    // Sent in pieces, as messages are; the receiver sees one ordered stream.
    for (qsizetype at = 0; at < sent.size(); at += 1000)
        link.server.send(sent.mid(at, 1000));
    // Right after queuing, bytes are still waiting to go out, so send buffers the data rather than
    // writing everything inside the call.
    QVERIFY(link.server.pendingSendBytes() > 0);
    // The whole stream is awaited at once, so the received bytes must match the sent ones exactly
    // and in order.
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
    // Closing your own side takes effect at once.
    link.client.close();
    QCOMPARE(link.client.state(), int(SocketLink::StateClosed));
    QTRY_COMPARE_WITH_TIMEOUT(link.serverCloses.count(), 1, Wait);
    // A control whose peer closed moves to StateClosing and stays there until its own close, with
    // its received bytes still readable.
    QCOMPARE(link.server.state(), int(SocketLink::StateClosing));
    QCOMPARE(link.server.takeData(), QByteArray("Active\\1"));
    QCOMPARE(link.serverErrors.count(), 0);
    QCOMPARE(link.clientCloses.count(), 0); // closing yourself raises nothing

    // Sending on a closing control raises no error, as the checks below confirm.
    link.server.send("nobody listens");
    link.server.close();
    QCOMPARE(link.server.state(), int(SocketLink::StateClosed));
    // Lets pending events run, so a late peerClosed or error would show in the counts.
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
    // Closing the listener also ends the connection it never handed to accept, and the client sees
    // it as a peer close.
    link.listener.close();
    QTRY_COMPARE_WITH_TIMEOUT(link.clientCloses.count(), 1, Wait);
    QCOMPARE(link.client.state(), int(SocketLink::StateClosing));

    // The request died with the listener.
    QSignalSpy errors(&link.server, &SocketLink::errorOccurred);
    // The id was valid before the listener closed; accepting it now fails.
    link.server.accept(link.listener, link.requests.first().first().toInt());
    // The error is reported through the event loop, and the state reads StateError once it has
    // come.
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    QCOMPARE(link.server.state(), int(SocketLink::StateError));
}

void TestSocketLink::acceptUnknownRequestFails()
{
    SocketLink listener;
    listener.listen(0);
    SocketLink server;
    QSignalSpy errors(&server, &SocketLink::errorOccurred);
    // The listener never issued request 42.
    server.accept(listener, 42);
    // The state changes inside the call, while the signal is deferred.
    QCOMPARE(server.state(), int(SocketLink::StateError));
    QCOMPARE(errors.count(), 0); // raised after the call
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    // close takes a control out of StateError.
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
    // The same port is still held by first, so this listen fails.
    second.listen(port);
    QCOMPARE(second.state(), int(SocketLink::StateError));
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    // The code identifies the cause, and the message beside it is not empty.
    QCOMPARE(errors.first().at(0).toInt(), int(SocketLink::ErrAddressInUse));
    QVERIFY(!errors.first().at(1).toString().isEmpty());
    // The failed listen leaves the other listener untouched.
    QCOMPARE(first.state(), int(SocketLink::StateListening));

    // Once the port is free again, the same control can listen on it.
    first.close();
    // second must be closed out of StateError before it can listen again, and closing first frees
    // the port.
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
    // The port was just bound and released, so connecting to it now finds no listener.
    probe.close();

    SocketLink client;
    QSignalSpy errors(&client, &SocketLink::errorOccurred);
    QSignalSpy connects(&client, &SocketLink::connected);
    client.connectTo(QStringLiteral("127.0.0.1"), port);
    // A refused connection shows as errorOccurred, never as connected.
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Wait);
    QCOMPARE(errors.first().at(0).toInt(), int(SocketLink::ErrConnectionRefused));
    QCOMPARE(client.state(), int(SocketLink::StateError));
    QCOMPARE(connects.count(), 0);

    // A retry after Close works like a first attempt.
    client.close();
    QCOMPARE(client.state(), int(SocketLink::StateClosed));
    client.connectTo(QStringLiteral("127.0.0.1"), port);
    // The retry fails in the same way, so the total reaches two errors.
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, Wait);
}

void TestSocketLink::connectByNameResolvesFirst()
{
    SocketLink listener;
    listener.listen(0);
    SocketLink client;
    QSignalSpy connects(&client, &SocketLink::connected);
    client.connectTo(QStringLiteral("localhost"), listener.localPort());
    // A host name is resolved first, so right after the call the state is StateResolvingHost,
    // unlike the plain address in connectAcceptAndExchange.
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
    // Both calls on the listening control are refused, each with its own error.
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
    // other never listened, so this accept fails and its error is queued.
    control.accept(other, 7); // fails, the event waits for the event loop
    // Closing before the event loop runs withdraws the queued error, so errorOccurred never fires.
    control.close();
    QTest::qWait(50);
    QCOMPARE(errors.count(), 0);
}

void TestSocketLink::localIP()
{
    // A static call, needing no control; its result must be plain IPv4 text.
    const QString ip = SocketLink::localAddress();
    QHostAddress address;
    QVERIFY2(address.setAddress(ip), qPrintable(ip));
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    // Reformatting the parsed address yields the same text, so the string is in canonical
    // dotted-decimal form.
    QCOMPARE(address.toString(), ip); // plain dotted decimal
    // When only loopback is found, the answer must be exactly 127.0.0.1.
    if (address.isLoopback())
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
}

void TestSocketLink::keepAliveOnEveryConnection()
{
    Link link;
    QVERIFY(connectAndAccept(link));
    // Both kinds of connection are checked: the one made by connectTo and the one made by accept.
    for (SocketLink *end : {&link.client, &link.server}) {
        const qintptr fd = end->descriptor();
        QVERIFY(fd >= 0);
        QCOMPARE(option(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
        // These per-connection TCP options are read from the descriptor and compared with the
        // library's keep-alive constants.
        QCOMPARE(option(fd, IPPROTO_TCP, TCP_KEEPIDLE), tavrin::KeepAliveIdle);
        QCOMPARE(option(fd, IPPROTO_TCP, TCP_KEEPINTVL), tavrin::KeepAliveInterval);
        QCOMPARE(option(fd, IPPROTO_TCP, TCP_KEEPCNT), tavrin::KeepAliveProbes);
    }
}

void TestSocketLink::takeOverMovesTheConnection()
{
    Link link;
    QVERIFY(connectAndAccept(link));
    link.client.send("Connect\\0Sara\\1");
    QVERIFY(link.serverData.wait(Wait));
    QCOMPARE(link.server.takeData(), QByteArray("Connect\\0Sara\\1"));
    link.client.send("Active\\1");
    QTest::qWait(50); // waits unread in the connection

    SocketLink seat;
    QSignalSpy seatData(&seat, &SocketLink::dataArrived);
    QSignalSpy seatCloses(&seat, &SocketLink::peerClosed);
    // Remembers the count so the final check proves the old control got no further dataArrived
    // after the move.
    const qsizetype serverEvents = link.serverData.count();
    // Moves the open connection out of server into seat, leaving server closed.
    seat.takeOver(link.server);
    QCOMPARE(link.server.state(), int(SocketLink::StateClosed));
    QCOMPARE(seat.state(), int(SocketLink::StateConnected));
    QCOMPARE(seat.remotePort(), link.client.localPort());
    QCOMPARE(seatData.count(), 0); // reported after the call
    // Bytes that waited unread before the move are delivered to the new owner.
    QCOMPARE(receive(seat, seatData, 8), QByteArray("Active\\1"));
    seat.send("Start\\1");
    QCOMPARE(receive(link.client, link.clientData, 7), QByteArray("Start\\1"));
    // The keep-alive setting holds on the moved connection.
    QCOMPARE(option(seat.descriptor(), SOL_SOCKET, SO_KEEPALIVE), 1);
    // Closing the old control no longer touches the connection, and the
    // old control hears nothing more of it.
    link.server.close();
    link.client.close();
    QVERIFY(seatCloses.wait(Wait));
    QCOMPARE(seat.state(), int(SocketLink::StateClosing));
    QCOMPARE(link.serverData.count(), serverEvents);
    QCOMPARE(link.serverCloses.count() + link.serverErrors.count(), 0);
}

void TestSocketLink::listensOnIPv4AndIPv6()
{
    SocketLink listener;
    QSignalSpy requests(&listener, &SocketLink::connectionRequested);
    listener.listen(0);
    // IPv4 is always tried; ::1 and its bracketed form only when a QTcpServer can bind the IPv6
    // loopback.
    QStringList hosts{QStringLiteral("127.0.0.1")};
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHostIPv6))
        hosts << QStringLiteral("::1") << QStringLiteral("[::1]");
    else
        qInfo("this machine has no IPv6 loopback: IPv4 only");
    // Each client lives on the heap until the test ends, so its connection stays open while
    // requests are counted and the vector can grow without moving a control.
    std::vector<std::unique_ptr<SocketLink>> clients;
    for (const QString &host : hosts) {
        clients.push_back(std::make_unique<SocketLink>());
        SocketLink &client = *clients.back();
        QSignalSpy connects(&client, &SocketLink::connected);
        client.connectTo(host, listener.localPort());
        QVERIFY2(connects.wait(Wait), qPrintable(host));
        // remoteHost returns the host exactly as passed to connectTo, brackets included.
        QCOMPARE(client.remoteHost(), host);
    }
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), int(hosts.size()), Wait);
    // A peer's address shows as it is, IPv4 without the mapping.
    SocketLink server;
    server.accept(listener, requests.first().first().toInt());
    QCOMPARE(server.remoteHost(), QStringLiteral("127.0.0.1"));
}

void TestSocketLink::droppingTrafficLosesItWithoutATrace_data()
{
    // Columns: the dropping mode set on the server, whether the server reports arrivals, and
    // whether its sends reach the client.
    QTest::addColumn<int>("dropping");
    QTest::addColumn<bool>("arrives");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("nothing") << int(SocketLink::Dropping::Nothing) << true << true;
    QTest::newRow("arrivals") << int(SocketLink::Dropping::Arrivals) << false << true;
    QTest::newRow("sends") << int(SocketLink::Dropping::Sends) << true << false;
    QTest::newRow("everything") << int(SocketLink::Dropping::Everything) << false << false;
}

void TestSocketLink::droppingTrafficLosesItWithoutATrace()
{
    QFETCH(int, dropping);
    QFETCH(bool, arrives);
    QFETCH(bool, leaves);
    Link link;
    QVERIFY(connectAndAccept(link));
    // Only the server drops; the client sends and receives normally.
    link.server.setDropping(SocketLink::Dropping(dropping));
    link.client.send("Dice\\03\\05\\1");
    link.server.send("Dice\\01\\02\\1");
    // A fixed wait, since some rows check that an event never comes.
    QTest::qWait(100);
    QCOMPARE(link.serverData.count() > 0, arrives);
    QCOMPARE(link.clientData.count() > 0, leaves);
    // Dropping changes neither the state nor raises an error.
    QCOMPARE(link.server.state(), int(SocketLink::StateConnected));
    // The close still comes through.
    link.client.close();
    QVERIFY(link.serverCloses.wait(Wait));
}

void TestSocketLink::pollArrivalsReportsWhatWaits()
{
    Link link;
    QVERIFY(connectAndAccept(link));
    QSignalSpy errors(&link.server, &SocketLink::errorOccurred);
    // pollArrivals inspects the connection itself instead of waiting for the event loop; with
    // nothing pending it emits nothing.
    link.server.pollArrivals(); // nothing waits: nothing happens
    QCOMPARE(link.serverData.count(), 0);
    link.client.send("Move\\03\\03\\04\\1");
    // No event loop runs in the loop below, so flush pushes the client's bytes out now.
    link.client.flush();
    // Without the event loop: the look itself reports the bytes.
    for (int i = 0; i < 100 && link.serverData.isEmpty(); ++i) {
        link.server.pollArrivals();
        if (link.serverData.isEmpty())
            QThread::msleep(5);
    }
    // The whole message is reported by a single dataArrived.
    QCOMPARE(link.serverData.count(), 1);
    QCOMPARE(link.server.takeData(), QByteArray("Move\\03\\03\\04\\1"));
    // The event loop then runs briefly so a deferred error would be counted.
    QTest::qWait(20);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(link.server.state(), int(SocketLink::StateConnected));
}

void TestSocketLink::addressesMostLikelyReachedFirst_data()
{
    QTest::addColumn<QList<AddressCandidate>>("candidates");
    QTest::addColumn<QStringList>("expected");
    //                       address, interface, up, loopback, linkLocal, physical, ipv6
    const AddressCandidate loop{"127.0.0.1", "lo", true, true, false, false, false};
    const AddressCandidate loop6{"::1", "lo", true, true, false, false, true};
    const AddressCandidate lan{"192.168.1.20", "eth0", true, false, false, true, false};
    const AddressCandidate lan6{"2001:db8::20", "eth0", true, false, false, true, true};
    const AddressCandidate link6{"fe80::1", "eth0", true, false, true, true, true};
    const AddressCandidate auto4{"169.254.3.4", "eth0", true, false, true, true, false};
    const AddressCandidate wifi{"10.0.0.7", "wlan0", true, false, false, true, false};
    const AddressCandidate docker{"172.17.0.1", "docker0", true, false, false, false, false};
    const AddressCandidate vpn{"10.8.0.2", "tun0", true, false, false, false, false};
    const AddressCandidate down{"192.168.9.9", "eth1", false, false, false, true, false};
    // An up, physical, non-link-local address comes first, then link-local, and loopback comes
    // last.
    QTest::newRow("physical LAN before loopback and link-local")
        << QList<AddressCandidate>{loop, loop6, link6, lan}
        << QStringList{"192.168.1.20", "fe80::1", "127.0.0.1", "::1"};
    // Non-physical interfaces follow physical ones whatever the input order, and keep their own
    // order among themselves.
    QTest::newRow("a bridge and a VPN listed first stay behind the LAN")
        << QList<AddressCandidate>{docker, vpn, lan, lan6}
        << QStringList{"192.168.1.20", "2001:db8::20", "172.17.0.1", "10.8.0.2"};
    // A down interface comes last even when it is physical.
    QTest::newRow("Wi-Fi before a down interface")
        << QList<AddressCandidate>{down, wifi} << QStringList{"10.0.0.7", "192.168.9.9"};
    // Among link-local addresses IPv4 comes before IPv6, and loopback still comes last.
    QTest::newRow("only link-local: IPv4 first")
        << QList<AddressCandidate>{link6, auto4, loop} << QStringList{"169.254.3.4", "fe80::1", "127.0.0.1"};
    // A non-physical, non-link-local address ranks above a link-local one.
    QTest::newRow("a VPN before link-local")
        << QList<AddressCandidate>{auto4, vpn} << QStringList{"10.8.0.2", "169.254.3.4"};
    // A repeated address appears only once.
    QTest::newRow("the same address twice") << QList<AddressCandidate>{lan, lan} << QStringList{"192.168.1.20"};
    // An empty list ranks to an empty list.
    QTest::newRow("nothing") << QList<AddressCandidate>{} << QStringList{};
}

void TestSocketLink::addressesMostLikelyReachedFirst()
{
    QFETCH(QList<AddressCandidate>, candidates);
    QFETCH(QStringList, expected);
    // rankAddresses returns only the address strings, in rank order.
    QCOMPARE(tavrin::rankAddresses(candidates), expected);
}

// Runs the tests under a QCoreApplication, which gives the signals their event loop without a GUI.
QTEST_GUILESS_MAIN(TestSocketLink)
#include "test_socket_link.moc"
