// The host's side of a network game over real loopback connections: seating,
// the handshake, state labels and messages, forwarding, refused messages, the
// bounds under a flood, and a table of connection faults an unlucky or
// hostile peer runs into. Guests are plain sockets speaking the base
// protocol, or guest sessions of this program where that matters.
#include "board.h"
#include "dice.h"
#include "free_port.h"
#include "game_setup.h"
#include "guest_reports.h"
#include "guest_session.h"
#include "host_computers.h"
#include "host_resume.h"
#include "host_session.h"
#include "hosted_game.h"
#include "records.h"
#include "rejoin_store.h"
#include "scheduler.h"
#include "seat_list.h"

#include <QDir>
#include <QHostAddress>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace tavrin;

namespace {

const QString HostName = QStringLiteral("ميزبان");
const QString GuestName = QStringLiteral("ميهمان");

QByteArray bytes(const QString &text)
{
    return wire::encode(text);
}

// One guest: a plain socket that keeps every byte it receives until told
// to stop reading, after which the host's data piles up.
class TestGuest {
public:
    explicit TestGuest(int port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            if (reading_)
                received += socket.readAll();
        });
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    }

    void stopReading()
    {
        reading_ = false;
        socket.setReadBufferSize(1024);
    }

    void send(const QByteArray &data)
    {
        socket.write(data);
        socket.flush();
    }

    // The messages received since the last call, each with its terminator.
    QList<QByteArray> take()
    {
        QList<QByteArray> out;
        qsizetype at = 0;
        for (qsizetype end = received.indexOf("\\1", at); end >= 0; end = received.indexOf("\\1", at)) {
            out << received.mid(at, end + 2 - at);
            at = end + 2;
        }
        received.remove(0, at);
        return out;
    }

    bool endsWith(const QByteArray &tail) const { return received.endsWith(tail); }

    QTcpSocket socket;
    QByteArray received;

private:
    bool reading_ = true;
};

// A host with its own records, a virtual clock, scripted dice and up to three guests.
struct HostGame {
    explicit HostGame(int count)
    {
        // Port 0: the system picks a free one, which the listener then holds.
        setUpHostGame(records, count, HostName, 0);
    }

    int port() { return session.socket(1).localPort(); }

    // Starts the listening wait and lets its first look pass.
    bool listen()
    {
        auto result = std::make_shared<std::optional<bool>>();
        session.listen([result](bool ok) { *result = ok; });
        scheduler.advance(ListenPollMs);
        return result->value_or(false);
    }

    // Connects a guest meant for `seat` and waits until the host has taken
    // the connection in; it takes a seat when it introduces itself.
    TestGuest &connect(int seat)
    {
        const int before = session.waitingConnections();
        guests[seat] = std::make_unique<TestGuest>(port());
        if (!QTest::qWaitFor([&] { return session.waitingConnections() > before; }, 5000))
            qWarning("the connection for seat %d was not taken in", seat);
        return *guests[seat];
    }

    // Sends `bytes` on the connection of seat `seat` and waits until the
    // host has read and handled them all.
    bool sendHandled(int seat, const QByteArray &bytes)
    {
        qint64 arrived = 0;
        const auto c =
            QObject::connect(&session.socket(seat), &SocketLink::dataArrived, [&](qint64 n) { arrived += n; });
        guest(seat).send(bytes);
        const bool handled = QTest::qWaitFor([&] { return arrived >= bytes.size(); }, 5000);
        QObject::disconnect(c);
        return handled;
    }

    TestGuest &guest(int seat) { return *guests[seat]; }

    // The guest of `seat` introduces itself; waits for the host's answer.
    bool introduce(int seat, const QString &name = GuestName)
    {
        TestGuest &g = guest(seat);
        g.send(bytes(QStringLiteral("Connect\\0") + name + QStringLiteral("\\1")));
        const QByteArray answer =
            QStringLiteral("Connect\\0%1\\0%2\\1").arg(seat).arg(records.game.playerCount).toLatin1();
        return QTest::qWaitFor([&] { return g.received.contains(answer); }, 5000);
    }

    // Listens, seats and introduces every guest, confirms and starts.
    bool startAll()
    {
        if (!listen())
            return false;
        const int count = records.game.playerCount;
        for (int s = 2; s <= 4; ++s) {
            if (!seatInGame(count, s))
                continue;
            connect(s);
            if (!introduce(s))
                return false;
        }
        for (int s = 2; s <= 4; ++s) {
            if (!guests[s])
                continue;
            if (!QTest::qWaitFor([&] { return guest(s).received.contains("Active\\1"); }, 5000))
                return false;
            guest(s).send("Active\\1");
        }
        if (!QTest::qWaitFor([&] { return records.game.linkPhase == LinkPhase::Started; }, 5000))
            return false;
        drain(true); // the handshake's messages are read and set aside
        return true;
    }

    // Makes every earlier send of the host visible: each connected guest gets
    // a marker after what it was sent before, and what came before the
    // marker since the last look is returned per seat. The label refreshes'
    // "State" messages are left out unless asked for.
    std::array<QList<QByteArray>, 5> drain(bool withStates = false)
    {
        session.send(AllGuests, "Mark\\1");
        std::array<QList<QByteArray>, 5> out;
        for (int s = 2; s <= 4; ++s) {
            if (!guests[s] || session.socket(s).state() != SocketLink::StateConnected)
                continue;
            if (!QTest::qWaitFor([&] { return guest(s).endsWith("Mark\\1"); }, 5000))
                qWarning("seat %d got no marker", s);
            out[s] = guest(s).take();
            out[s].removeLast();
            if (!withStates)
                out[s].removeIf([](const QByteArray &m) { return m.startsWith("State\\0"); });
        }
        return out;
    }

    // The seat on turn rolls `value`: the host through its button, a guest
    // by its message; waits until the host board shows the die.
    bool roll(int seat, int value)
    {
        if (seat == 1) {
            dice.push(value);
            session.rollClicked();
        } else {
            guest(seat).send(QStringLiteral("Dice\\0%1\\0%2\\1").arg(seat).arg(value).toLatin1());
        }
        return QTest::qWaitFor([&] { return board.pictures().seats[seat].die == value; }, 5000);
    }

    // Passes the turn on from each seat until `seat` is on turn, every roll a 3
    // with all pieces in the yards.
    bool turnTo(int seat)
    {
        while (records.game.currentPlayer != seat) {
            if (!roll(records.game.currentPlayer, 3))
                return false;
            scheduler.advance(TurnPauseUnit);
        }
        drain();
        return true;
    }

    Records records;
    VirtualScheduler scheduler;
    ScriptedDice dice;
    Board board{records, scheduler, BoardRole{BoardKind::Host, 1}};
    HostSession session{records, scheduler, dice, board};
    std::array<std::unique_ptr<TestGuest>, 5> guests;
};

// A guest of this program on the host's clock, with its own records, board
// and session; it answers the activation and starts as the join panel does.
struct OurGuest {
    Records records;
    ScriptedDice dice;
    Board board;
    GuestSession session;
    GuestReports menu;

    OurGuest(VirtualScheduler &clock, const QString &address, int port)
        : board(records, clock, {BoardKind::Guest, 0}), session(records, clock, dice, board)
    {
        records.join.address.store(address);
        records.join.playerName.store(QStringLiteral("Dara"));
        setUpGuestGame(records, port);
        menu.watch(session);
        menu.onStart = [this] {
            board.showSeats();
            session.showSeats();
            board.startGame();
        };
    }
    void connect()
    {
        session.connectToHost([](bool) {});
    }
};

// The process's open files.
int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

class TestHostSession : public QObject {
    Q_OBJECT

    // The rows of connectionFaults, one per fault that was mended.
    void refusedWhenNoSeatIsLeft();
    void hostNamesOfEverySeparatorForm();
    void socketErrorBeforeTheStart();
    void floodOfIdleConnections();
    void silentConnectionClosedAfterTenSeconds();
    void picksFloodedDuringAPause();
    void secondIntroductionRefused();
    void guestJoinsOverIPv6();

private slots:
    void listenWaitsOneLookWhenThePortIsFree()
    {
        HostGame game(2);
        std::optional<bool> result;
        game.session.listen([&](bool ok) { result = ok; });
        game.scheduler.advance(ListenPollMs - 1);
        QVERIFY(!result);
        game.scheduler.advance(1);
        QCOMPARE(result, std::optional<bool>(true));
        QCOMPARE(game.session.socket(1).state(), int(SocketLink::StateListening));
    }

    void listenOnAPortInUseFailsAfterFourLooks()
    {
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::AnyIPv4, 0));
        HostGame game(2);
        game.records.host.port = squatter.serverPort();
        QSignalSpy errors(&game.session, &HostSession::socketError);
        std::optional<bool> result;
        game.session.listen([&](bool ok) { result = ok; });
        QCoreApplication::processEvents();
        game.scheduler.advance(ListenPollMs * (ListenPolls - 1));
        QVERIFY(!result);
        game.scheduler.advance(ListenPollMs);
        QCOMPARE(result, std::optional<bool>(false));
        QCOMPARE(errors.count(), 0); // errors during the wait are not reported
    }

    void seatsFollowThePlayerCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("seats");
        QTest::newRow("two") << 2 << QList<int>{3};
        QTest::newRow("three") << 3 << QList<int>{2, 3};
        QTest::newRow("four") << 4 << QList<int>{2, 3, 4};
    }
    void seatsFollowThePlayerCount()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, seats);
        HostGame game(count);
        QVERIFY(game.listen());
        for (int seat : seats)
            game.connect(seat);
        // Seats go in order to the guests as they introduce themselves.
        for (int seat : seats) {
            QVERIFY(game.introduce(seat));
            for (int s = 2; s <= 4; ++s)
                QCOMPARE(game.records.seats[s].present,
                         seats.indexOf(s) >= 0 && seats.indexOf(s) <= seats.indexOf(seat));
        }
        QCOMPARE(game.records.game.connectedCount, Byte(count));
        QCOMPARE(game.records.game.linkPhase, LinkPhase::Activating);
        QCOMPARE(game.session.socket(1).state(), int(SocketLink::StateClosed));
        // Nothing listens any more: a further guest is refused.
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, quint16(game.port()));
        QVERIFY(!late.waitForConnected(2000));
        QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);
    }

    void aGameOfTwoTakesOneGuestOnly()
    {
        HostGame game(2);
        QVERIFY(game.listen());
        game.connect(3);
        TestGuest second(game.port());
        QVERIFY(second.socket.waitForConnected(2000));
        QTRY_COMPARE(game.session.waitingConnections(), 2);
        // The first to introduce itself takes seat 3; the other finds no
        // seat left and is closed at once, never answered.
        QVERIFY(game.introduce(3));
        QTRY_COMPARE(second.socket.state(), QAbstractSocket::UnconnectedState);
        second.send(bytes(QStringLiteral("Connect\\0x\\1")));
        QTest::qWait(100);
        QVERIFY(second.received.isEmpty());
        QCOMPARE(game.records.seats[3].name.trimmed(), GuestName);
        QCOMPARE(game.records.game.connectedCount, Byte(2));
        QVERIFY(!game.records.seats[2].present && !game.records.seats[4].present);
    }

    void aLeavingGuestsSeatIsTakenAgain()
    {
        HostGame game(4);
        QVERIFY(game.listen());
        game.connect(2);
        game.connect(3);
        QVERIFY(game.introduce(2));
        QVERIFY(game.introduce(3));
        QCOMPARE(game.records.game.connectedCount, Byte(3));
        game.guest(3).take();
        game.guest(2).socket.disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return !game.records.seats[2].present; }, 5000));
        QCOMPARE(game.records.game.connectedCount, Byte(2));
        QCOMPARE(game.session.socket(2).state(), int(SocketLink::StateClosed));
        // The others learn that seat 2 is empty.
        const auto seen = game.drain();
        QCOMPARE(seen[3].size(), 1);
        QVERIFY(seen[3][0].startsWith("Property\\0True\\0True\\0"));
        QVERIFY(seen[3][0].contains(bytes(QStringLiteral("\\0False\\0True\\0") + GuestName)));
        // The next guest to introduce itself gets seat 2, below seat 3.
        game.connect(2);
        QVERIFY(game.introduce(2, QStringLiteral("Dara")));
        QCOMPARE(game.records.seats[2].name.trimmed(), QStringLiteral("Dara"));
    }

    void handshakeOfTwoByTheBytes()
    {
        HostGame game(2);
        QSignalSpy started(&game.session, &HostSession::gameStarted);
        QVERIFY(game.listen());
        TestGuest &guest = game.connect(3);
        guest.send(bytes(QStringLiteral("Connect\\0") + GuestName + QStringLiteral("\\1")));
        const QString nuls(10, QChar(u'\0'));
        const QByteArray expected =
            bytes(QStringLiteral("Connect\\03\\02\\1") + QStringLiteral("Property\\0True\\0True\\0") + HostName
                  + QStringLiteral("\\08\\02\\0False") + QStringLiteral("\\0False\\0False\\0") + nuls
                  + QStringLiteral("\\00\\00\\0False") + QStringLiteral("\\0True\\0True\\0") + GuestName
                  + QStringLiteral("\\07\\07\\0False") + QStringLiteral("\\0False\\0False\\0") + nuls
                  + QStringLiteral("\\00\\00\\0False\\1") + QStringLiteral("Active\\1"));
        QTRY_COMPARE(guest.received, expected);
        QCOMPARE(game.records.game.linkPhase, LinkPhase::Activating);
        QCOMPARE(game.session.shownName(3), GuestName);
        QVERIFY(started.isEmpty());
        QVERIFY(!game.board.pictures().seats[1].button);

        guest.received.clear();
        guest.send("Active\\1");
        QTRY_COMPARE(guest.received, QByteArray("Start\\1"));
        QCOMPARE(game.records.game.linkPhase, LinkPhase::Started);
        QCOMPARE(game.records.game.activeCount, Byte(2));
        QCOMPARE(started.size(), 1);
        QVERIFY(game.board.pictures().seats[1].button);
        QVERIFY(game.records.game.waitingForRoll);
    }

    void countsKeepToTheGuestsThatIntroducedThemselves()
    {
        HostGame game(3);
        QVERIFY(game.listen());
        // A guest that leaves before introducing itself is not counted down.
        game.connect(2).socket.disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return game.session.waitingConnections() == 0; }, 5000));
        QCOMPARE(game.records.game.connectedCount, Byte(1));
        // A guest introducing itself twice is answered once, counted once,
        // and keeps the name it gave first.
        game.connect(2);
        QVERIFY(game.introduce(2));
        game.guest(2).take();
        QVERIFY(game.sendHandled(2, bytes(QStringLiteral("Connect\\0Dara\\1"))));
        QCOMPARE(game.drain()[2], QList<QByteArray>{});
        QCOMPARE(game.records.seats[2].name.trimmed(), GuestName);
        QCOMPARE(game.session.shownName(2), GuestName);
        QCOMPARE(game.records.game.connectedCount, Byte(2));
        QCOMPARE(game.records.game.linkPhase, LinkPhase::Connecting);
        // An early or repeated "Active" does not count either.
        game.guest(2).send("Active\\1");
        game.connect(3);
        QVERIFY(game.introduce(3));
        QTRY_VERIFY(game.guest(2).received.contains("Active\\1"));
        game.guest(2).send("Active\\1Active\\1");
        QVERIFY(QTest::qWaitFor([&] { return game.records.game.activeCount == 2; }, 5000));
        QTest::qWait(50);
        QCOMPARE(game.records.game.activeCount, Byte(2));
        QCOMPARE(game.records.game.linkPhase, LinkPhase::Activating);
        game.guest(3).send("Active\\1");
        QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
        // A guest leaving after it was counted is counted down once, never below.
        game.guest(3).socket.disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return !game.records.seats[3].present; }, 5000));
        QCOMPARE(game.records.game.connectedCount, Byte(2));
        QVERIFY(game.records.seats[3].inGame);
    }

    void refreshSendsOneStatePerSeatInPlay_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QByteArray>>("states");
        QTest::newRow("three") << 3
                               << QList<QByteArray>{"State\\02\\00\\00\\00\\1", "State\\02\\07\\00\\00\\1",
                                                    "State\\02\\07\\00\\00\\1"};
        QTest::newRow("four") << 4
                              << QList<QByteArray>{"State\\02\\00\\00\\00\\1", "State\\02\\07\\00\\00\\1",
                                                   "State\\02\\07\\00\\00\\1", "State\\02\\07\\00\\00\\1"};
    }
    void refreshSendsOneStatePerSeatInPlay()
    {
        QFETCH(int, count);
        QFETCH(QList<QByteArray>, states);
        HostGame game(count);
        QVERIFY(game.listen());
        game.session.showSeats();
        game.scheduler.advance(StateRefreshMs);
        for (int s = 1; s <= 4; ++s)
            QCOMPARE(game.session.linkShown(s), seatInGame(count, s));
        QCOMPARE(game.session.seatLink(1), (SeatLink{SocketLink::StateListening, true}));
        QCOMPARE(game.session.seatLink(2), (SeatLink{SocketLink::StateClosed, false}));

        game.connect(2);
        QVERIFY(game.introduce(2));
        game.guest(2).take();
        // Several requests before the refresh runs make one refresh.
        game.session.requestRefresh();
        game.scheduler.advance(StateRefreshMs);
        QCOMPARE(game.drain(true)[2], states);
        QCOMPARE(game.session.seatLink(2), (SeatLink{SocketLink::StateConnected, true}));
        QCOMPARE(game.records.seats[2].socketState, Byte(7));
        QCOMPARE(game.session.shownName(2), GuestName);

        // A guest that leaves: its label goes idle and its name is cleared.
        game.guest(2).socket.disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return !game.records.seats[2].present; }, 5000));
        game.scheduler.advance(StateRefreshMs);
        QCOMPARE(game.session.seatLink(2), (SeatLink{SocketLink::StateClosed, false}));
        QCOMPARE(game.session.shownName(2), QString());
    }

    void socketErrorIsReportedAndChangesNothing_data()
    {
        QTest::addColumn<int>("socket");
        QTest::addColumn<int>("number");
        QTest::newRow("aborted on seat 2") << 2 << 10053;
        QTest::newRow("reset on seat 4") << 4 << 10054;
        QTest::newRow("negative") << 3 << -5;
    }
    void socketErrorIsReportedAndChangesNothing()
    {
        QFETCH(int, socket);
        QFETCH(int, number);
        HostGame game(4);
        const Records before = game.records;
        QSignalSpy errors(&game.session, &HostSession::socketError);
        emit game.session.socket(socket).errorOccurred(number, QStringLiteral("Connection lost"));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first(), (QVariantList{socket, number, QStringLiteral("Connection lost")}));
        QVERIFY(game.records == before);
    }

    // Who receives each kind of action, by the seat that acts.
    void forwardingMatrix_data()
    {
        QTest::addColumn<int>("sender");
        QTest::addColumn<QString>("kind");
        for (int sender = 1; sender <= 4; ++sender)
            for (const char *kind : {"Dice", "Click", "Move"})
                QTest::addRow("%s from seat %d", kind, sender) << sender << QString::fromLatin1(kind);
    }
    void forwardingMatrix()
    {
        QFETCH(int, sender);
        QFETCH(QString, kind);
        HostGame game(4);
        QVERIFY(game.startAll());
        QVERIFY(game.turnTo(sender));

        QByteArray expected = QStringLiteral("Dice\\0%1\\06\\1").arg(sender).toLatin1();
        QVERIFY(game.roll(sender, 6));
        if (kind != u"Dice") {
            game.drain();
            expected = QStringLiteral("%1\\0%2\\0%2\\01\\1").arg(kind).arg(sender).toLatin1();
            if (sender == 1) {
                kind == u"Click" ? game.session.pieceClicked(1, 1) : game.session.pieceHovered(1, 1);
            } else {
                game.guest(sender).send(expected);
            }
            // Applied on the host board once forwarded.
            const Place start{Place::Track, 0, startSquare(sender)};
            if (kind == u"Click") {
                QTRY_COMPARE(int(game.board.tables().position[sender][1]), startSquare(sender));
            } else {
                QTRY_VERIFY(game.board.pictures().marker);
                QCOMPARE(game.board.pictures().markerPlace, start);
            }
        } else {
            QVERIFY(!game.records.game.waitingForRoll);
        }
        const auto seen = game.drain();
        for (int s = 2; s <= 4; ++s)
            QCOMPARE(seen[s], s == sender ? QList<QByteArray>{} : QList<QByteArray>{expected});
    }

    // Messages the host drops without effect, sent on seat 2's connection
    // while seat 2 is on turn, before or after it rolled a 6.
    void refusedMessages_data()
    {
        QTest::addColumn<bool>("rolled");
        QTest::addColumn<int>("connection");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("pick naming another seat") << true << 2 << QByteArray("Click\\03\\02\\01\\1");
        QTest::newRow("hover naming another seat") << true << 2 << QByteArray("Move\\03\\02\\01\\1");
        QTest::newRow("roll naming another seat") << false << 2 << QByteArray("Dice\\03\\05\\1");
        QTest::newRow("roll off turn") << false << 3 << QByteArray("Dice\\03\\05\\1");
        QTest::newRow("pick off turn") << true << 3 << QByteArray("Click\\03\\02\\01\\1");
        QTest::newRow("hover off turn") << true << 4 << QByteArray("Move\\04\\04\\01\\1");
        QTest::newRow("second roll") << true << 2 << QByteArray("Dice\\02\\06\\1");
        QTest::newRow("pick of another seat's piece") << true << 2 << QByteArray("Click\\02\\03\\01\\1");
        QTest::newRow("pick before the roll") << false << 2 << QByteArray("Click\\02\\02\\01\\1");
        QTest::newRow("missing field") << true << 2 << QByteArray("Click\\02\\02\\1");
        QTest::newRow("no fields") << false << 2 << QByteArray("Dice\\1");
        QTest::newRow("piece out of range") << true << 2 << QByteArray("Click\\02\\02\\05\\1");
        QTest::newRow("piece zero") << true << 2 << QByteArray("Move\\02\\02\\00\\1");
        QTest::newRow("seat out of range") << true << 2 << QByteArray("Move\\02\\05\\01\\1");
        QTest::newRow("die out of range") << false << 2 << QByteArray("Dice\\02\\07\\1");
        QTest::newRow("die zero") << false << 2 << QByteArray("Dice\\02\\00\\1");
        QTest::newRow("negative die") << false << 2 << QByteArray("Dice\\02\\0-3\\1");
        QTest::newRow("not a number") << true << 2 << QByteArray("Click\\02\\02\\0x\\1");
        QTest::newRow("start from a guest") << false << 2 << QByteArray("Start\\1");
        QTest::newRow("state from a guest") << false << 2 << QByteArray("State\\00\\00\\00\\00\\1");
        QTest::newRow("unknown keyword") << false << 2 << QByteArray("dice\\02\\03\\1");
    }
    void refusedMessages()
    {
        QFETCH(bool, rolled);
        QFETCH(int, connection);
        QFETCH(QByteArray, message);
        HostGame game(4);
        QVERIFY(game.startAll());
        QVERIFY(game.turnTo(2));
        if (rolled) {
            QVERIFY(game.roll(2, 6));
            game.drain();
        }
        const Records before = game.records;
        const BoardTables tables = game.board.tables();
        const BoardPictures pictures = game.board.pictures();

        QVERIFY(game.sendHandled(connection, message));

        QVERIFY(game.records == before);
        QCOMPARE(game.board.tables().position, tables.position);
        QCOMPARE(game.board.tables().movable, tables.movable);
        QVERIFY(game.board.pictures() == pictures);
        QVERIFY(!game.board.busy());
        const auto seen = game.drain();
        for (int s = 2; s <= 4; ++s)
            QCOMPARE(seen[s], QList<QByteArray>{});
    }

    void actionsDuringAPauseWaitAndKeepTheirOrder()
    {
        HostGame game(4);
        QVERIFY(game.startAll());
        // The host's 3 moves nothing: the turn passes after a pause.
        QVERIFY(game.roll(1, 3));
        QVERIFY(game.board.busy());
        game.drain();
        // Seat 2, already past the pause on its own board, rolls and picks.
        QVERIFY(game.sendHandled(2, "Dice\\02\\06\\1Move\\02\\02\\01\\1Click\\02\\02\\01\\1"));
        auto seen = game.drain();
        QVERIFY(seen[3].isEmpty() && seen[4].isEmpty());
        QCOMPARE(int(game.board.tables().position[2][1]), 0);

        game.scheduler.advance(TurnPauseUnit);
        const QList<QByteArray> order{"Dice\\02\\06\\1", "Move\\02\\02\\01\\1", "Click\\02\\02\\01\\1"};
        seen = game.drain();
        QCOMPARE(seen[3], order);
        QCOMPARE(seen[4], order);
        QVERIFY(seen[2].isEmpty());
        QCOMPARE(int(game.board.tables().position[2][1]), startSquare(2));
    }

    void hostInputOnlyOnItsOwnTurn()
    {
        HostGame game(2);
        QVERIFY(game.startAll());
        // Before its roll the host's hovers go out but show no marker.
        game.session.pieceHovered(1, 2);
        QVERIFY(!game.board.pictures().marker);
        QCOMPARE(game.drain()[3], QList<QByteArray>{"Move\\01\\01\\02\\1"});
        // A roll of 3 with every piece in the yard passes the turn to seat 3,
        // whose corner shows no button on this board.
        QVERIFY(game.roll(1, 3));
        QCOMPARE(game.drain()[3], QList<QByteArray>{"Dice\\01\\03\\1"});
        game.scheduler.advance(TurnPauseUnit - 1);
        QCOMPARE(game.records.game.currentPlayer, Byte(1));
        game.scheduler.advance(1);
        QCOMPARE(game.records.game.currentPlayer, Byte(3));
        QVERIFY(!game.board.pictures().seats[3].button);
        QVERIFY(!game.board.pictures().seats[1].button);
        // During seat 3's turn the host's input does nothing and sends nothing.
        const BoardPictures pictures = game.board.pictures();
        game.session.rollClicked();
        game.session.pieceClicked(1, 1);
        game.session.pieceHovered(3, 1);
        QVERIFY(game.board.pictures() == pictures);
        QVERIFY(game.drain()[3].isEmpty());
        // Seat 3's roll in a game of two is forwarded to nobody.
        QVERIFY(game.roll(3, 6));
        QVERIFY(game.drain()[3].isEmpty());
        QCOMPARE(game.board.pictures().seats[3].die, 6);
    }

    void aSeatWhoseConnectionIsGoneIsSkipped()
    {
        HostGame game(4);
        QVERIFY(game.startAll());
        game.drain();
        game.session.socket(3).close(); // as after a socket error: still present
        QVERIFY(game.records.seats[3].present);
        QVERIFY(game.roll(1, 6));
        game.session.send(3, "State\\00\\00\\00\\00\\1");
        const auto seen = game.drain();
        QCOMPARE(seen[2], QList<QByteArray>{"Dice\\01\\06\\1"});
        QCOMPARE(seen[4], QList<QByteArray>{"Dice\\01\\06\\1"});
        QVERIFY(game.guest(3).take().isEmpty());
    }

    void anEndlessMessageDropsItsGuest()
    {
        HostGame game(3);
        QVERIFY(game.listen());
        game.connect(2);
        QVERIFY(game.introduce(2));
        QCOMPARE(game.records.game.connectedCount, Byte(2));
        game.guest(2).send(QByteArray(wire::MaxPendingBytes + 1, 'x'));
        QTRY_VERIFY(!game.records.seats[2].present);
        QTRY_COMPARE(game.guest(2).socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(game.records.game.connectedCount, Byte(1));
        // The seat is free again for the next guest.
        game.connect(2);
        QVERIFY(game.introduce(2));
    }

    void aFloodOfHoversStaysBounded()
    {
        HostGame game(4);
        QVERIFY(game.startAll());
        QVERIFY(game.turnTo(2));
        game.guest(4).stopReading();

        qint64 mostPending = 0;
        QObject::connect(&game.session.socket(2), &SocketLink::dataArrived, &game.session,
                         [&] { mostPending = std::max(mostPending, game.session.socket(4).pendingSendBytes()); });
        const QByteArray hover("Move\\02\\02\\01\\1");
        // Seat 2 hovers as fast as the link goes; seat 3 reads, seat 4 does not.
        auto flood = [&](int hovers) {
            constexpr int PerWrite = 4000;
            const qsizetype expected = game.guest(3).received.size() + qsizetype(hover.size()) * hovers;
            for (int sent = 0; sent < hovers; sent += PerWrite) {
                game.guest(2).socket.write(hover.repeated(std::min(PerWrite, hovers - sent)));
                while (game.guest(2).socket.bytesToWrite() > 256 * 1024)
                    QTest::qWait(1);
            }
            return QTest::qWaitFor([&] { return game.guest(3).received.size() >= expected; }, 60000);
        };
        constexpr int Hovers = 600000;
        QVERIFY(flood(Hovers));
        QCOMPARE(game.guest(3).received.size(), qsizetype(hover.size()) * Hovers);
        QCOMPARE(game.guest(3).received.count(hover), Hovers);
        QCOMPARE(game.session.droppedMoves(3), 0);
        QVERIFY(game.session.droppedMoves(4) > 0);
        QVERIFY(mostPending > MaxPendingSendBytes / 2);
        QVERIFY(mostPending <= MaxPendingSendBytesBurst + hover.size());
        // Further floods keep seat 4's queue within the bound.
        const qint64 dropped = game.session.droppedMoves(4);
        QVERIFY(flood(200000));
        QVERIFY(game.session.socket(4).pendingSendBytes() <= MaxPendingSendBytesBurst + hover.size());
        QVERIFY(game.session.droppedMoves(4) > dropped);
        QVERIFY(mostPending <= MaxPendingSendBytesBurst + hover.size());
        // Rolls and picks still reach the guest that does not read.
        const qint64 pending = game.session.socket(4).pendingSendBytes();
        QVERIFY(game.roll(2, 6));
        QTRY_VERIFY(game.guest(3).received.endsWith("Dice\\02\\06\\1"));
        QCOMPARE(game.session.socket(4).pendingSendBytes(), pending + 12);
    }

    void connectionFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("1 no seat left: closed at once") << 1;
        QTest::newRow("2 host names with every separator form") << 2;
        QTest::newRow("3 reset before the start, seat taken again, start") << 3;
        QTest::newRow("4 a flood of idle connections") << 4;
        QTest::newRow("5 a silent connection closed after 10 s") << 5;
        QTest::newRow("6 picks flooded during a pause") << 6;
        QTest::newRow("7 a second introduction refused") << 7;
        QTest::newRow("8 a guest joins over IPv6") << 8;
    }
    void connectionFaults()
    {
        QFETCH(int, fault);
        switch (fault) {
        case 1:
            return refusedWhenNoSeatIsLeft();
        case 2:
            return hostNamesOfEverySeparatorForm();
        case 3:
            return socketErrorBeforeTheStart();
        case 4:
            return floodOfIdleConnections();
        case 5:
            return silentConnectionClosedAfterTenSeconds();
        case 6:
            return picksFloodedDuringAPause();
        case 7:
            return secondIntroductionRefused();
        case 8:
            return guestJoinsOverIPv6();
        }
        QFAIL("no such row");
    }

    // A guest that speaks only the base protocol hears nothing beyond it in
    // a whole exchange, and its silence during play is left to the system's
    // keep-alive: no heartbeat, no time-out.
    void aGuestOfTheBaseProtocolHearsNoExtension()
    {
        HostGame game(3);
        QVERIFY(game.startAll());
        QVERIFY(game.roll(1, 6));
        game.session.pieceHovered(1, 1);
        game.session.pieceClicked(1, 1);
        game.scheduler.advance(TurnPauseUnit);
        QVERIFY(game.roll(1, 2));
        game.scheduler.advance(60 * 1000);
        QTest::qWait(20);
        const auto seen = game.drain(true);
        for (int s = 2; s <= 3; ++s) {
            QVERIFY(!seen[s].isEmpty());
            for (const QByteArray &m : seen[s])
                QVERIFY2(!m.startsWith("Tavrin"), m.constData());
            QVERIFY(game.records.seats[s].present);
            QVERIFY(!game.session.isOurs(s));
        }
        QCOMPARE(game.session.socket(1).state(), int(SocketLink::StateClosed));
    }

    // A guest of ours is greeted back, given its seat's secret and beaten to
    // when nothing else goes its way; the base guest beside it hears none of it.
    void ourGuestIsGreetedAndGivenItsSecret()
    {
        HostGame game(3);
        QVERIFY(game.listen());
        OurGuest ours(game.scheduler, QStringLiteral("127.0.0.1"), game.port());
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        ours.session.setRejoinStore(&store);
        ours.connect();
        QTRY_COMPARE(ours.session.ownSeat(), 2);
        QTRY_VERIFY(ours.session.hostIsOurs());
        QVERIFY(game.session.isOurs(2));
        QTRY_VERIFY(store.find(QStringLiteral("127.0.0.1"), game.port()));
        QCOMPARE(store.find(QStringLiteral("127.0.0.1"), game.port())->seat, 2);
        game.connect(3);
        QVERIFY(game.introduce(3));
        QTRY_VERIFY(game.guest(3).received.contains("Active\\1"));
        game.guest(3).send("Active\\1");
        QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
        QTRY_COMPARE(ours.records.game.linkPhase, LinkPhase::Started);
        QVERIFY(!game.session.isOurs(3));
        game.scheduler.runUntilIdle();
        game.drain(true);
        QTest::qWait(20);
        // Beats, not before two quiet seconds.
        QSignalSpy arrivals(&ours.session.socket(), &SocketLink::dataArrived);
        game.scheduler.advance(wire::HeartbeatMs - 1);
        QTest::qWait(20);
        QCOMPARE(arrivals.count(), 0);
        game.scheduler.advance(1);
        QVERIFY(arrivals.wait(2000));
        game.scheduler.advance(20 * 1000);
        QTest::qWait(20);
        QVERIFY(game.records.seats[2].present && !ours.menu.troubled());
        const auto seen = game.drain(true);
        for (const QByteArray &m : seen[3])
            QVERIFY2(!m.startsWith("Tavrin"), m.constData());
    }

    // The host gives seat 4 to the computer and, when the guest of ours at
    // seat 3 leaves during play, seat 3 too. A guest that speaks only the
    // base protocol sees an ordinary game: the computer seat in the seat
    // list as a present guest, its rolls, hovers and picks forwarded as a
    // guest's, and not one extension.
    void computerSeatsLookOrdinaryToABaseGuest()
    {
        HostGame game(4);
        HostComputers computers(game.session, game.board, game.scheduler, game.dice);
        computers.setSeed(12);
        QCOMPARE(computers.seatComputers(1), std::vector<int>{4});
        QVERIFY(game.session.computerPlays(4) && !game.session.computerPlays(3));
        QCOMPARE(game.session.shownName(4), QStringLiteral("رايانه 4"));
        QVERIFY(game.listen());
        game.connect(2);
        QVERIFY(game.introduce(2));
        OurGuest ours(game.scheduler, QStringLiteral("127.0.0.1"), game.port());
        ours.connect();
        QTRY_COMPARE(ours.session.ownSeat(), 3);
        QTRY_VERIFY(game.guest(2).received.contains("Active\\1"));
        const QByteArray seated =
            seatList({SeatEntry{true, true, HostName, 8, 2, false}, SeatEntry{true, true, GuestName, 7, 7, false},
                      SeatEntry{true, true, QStringLiteral("Dara"), 7, 7, false},
                      SeatEntry{true, true, QStringLiteral("رايانه 4"), 7, 0, false}});
        QVERIFY2(game.guest(2).received.contains(seated), game.guest(2).received.constData());
        // Our guest hears which seat the computer plays and labels it so.
        QTRY_VERIFY(ours.session.computerPlays(4));
        QVERIFY(ours.session.seatLink(4).computer && !ours.session.seatLink(2).computer);
        game.guest(2).send("Active\\1");
        QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
        QTRY_COMPARE(ours.records.game.linkPhase, LinkPhase::Started);
        QCOMPARE(game.records.game.activeCount, Byte(4));
        // What a game file is told of each seat.
        const auto playerOf = [&](int seat) {
            GameSeat described{seat, {}, SeatPlayer::Person, Strength::Easy, QByteArray("stale")};
            HostResume::describe(game.session, computers, described);
            return std::tuple(described.player, described.strength, described.rejoinHash.size());
        };
        using Told = std::tuple<SeatPlayer, Strength, qsizetype>;
        QCOMPARE(playerOf(1), Told(SeatPlayer::Person, Strength::Easy, 0));
        QCOMPARE(playerOf(2), Told(SeatPlayer::BaseGuest, Strength::Easy, 0));
        QCOMPARE(playerOf(3), Told(SeatPlayer::Guest, Strength::Easy, 32));
        QCOMPARE(playerOf(4), Told(SeatPlayer::Computer, computers.strength(), 0));

        // Seats 1 and 2 pass; our guest leaves on its turn.
        QVERIFY(game.roll(1, 3));
        game.scheduler.advance(TurnPauseUnit);
        QVERIFY(game.roll(2, 3));
        game.scheduler.advance(TurnPauseUnit);
        QCOMPARE(int(game.records.game.currentPlayer), 3);
        game.drain(true);
        ours.session.disconnect();
        QTRY_VERIFY(game.session.away(3));
        QVERIFY(game.session.computerPlays(3) && computers.player(3));
        QVERIFY(game.session.seatLink(3).computer);
        // Away, it is still a guest of ours that may come back.
        QCOMPARE(playerOf(3), Told(SeatPlayer::Guest, Strength::Easy, 32));

        // The computer thinks before it rolls from the host's dice, and then
        // picks what it pointed at.
        game.dice.push(6);
        game.scheduler.advance(ComputerPlayer::ThinkingMs - 1);
        QCOMPARE(game.board.pictures().seats[3].die, 0);
        game.scheduler.advance(1);
        QCOMPARE(game.board.pictures().seats[3].die, 6);
        game.scheduler.advance(ComputerPlayer::ThinkingMs);
        const auto &position = game.board.tables().position[3];
        QCOMPARE(position[1] + position[2] + position[3] + position[4], startSquare(3));
        const QList<QByteArray> seen = game.drain(true)[2];
        for (const QByteArray &m : seen)
            QVERIFY2(!m.startsWith("Tavrin"), m.constData());
        QVERIFY(seen.contains("Dice\\03\\06\\1"));
        const auto picks = std::count_if(seen.begin(), seen.end(),
                                         [](const QByteArray &m) { return m.startsWith("Click\\03\\03\\0"); });
        QCOMPARE(picks, 1);
        const auto pick = std::find_if(seen.begin(), seen.end(),
                                       [](const QByteArray &m) { return m.startsWith("Click\\03\\03\\0"); });
        QVERIFY(std::find(seen.begin(), pick, "Move" + pick->mid(5)) != pick); // pointed at first
        QVERIFY(seen.contains(
            seatList({SeatEntry{true, true, HostName, 8, 0, false}, SeatEntry{true, true, GuestName, 7, 7, false},
                      SeatEntry{false, true, QStringLiteral("Dara"), 7, 0, false},
                      SeatEntry{true, true, QStringLiteral("رايانه 4"), 7, 0, false}})));

        // Seat 3 rolls again after its six, then seat 4's computer rolls; the
        // base guest hears each as a guest's roll, and still no extension.
        game.dice.push(2);
        game.dice.push(5);
        for (int step = 0; step < 20 && game.records.game.currentPlayer != 1; ++step)
            game.scheduler.advance(ComputerPlayer::ThinkingMs);
        QCOMPARE(int(game.records.game.currentPlayer), 1);
        const QList<QByteArray> later = game.drain(true)[2];
        QVERIFY(later.contains("Dice\\03\\02\\1"));
        QVERIFY(later.contains("Dice\\04\\05\\1"));
        for (const QByteArray &m : later)
            QVERIFY2(!m.startsWith("Tavrin"), m.constData());
    }

    // A guest that leaves between the activation and the start, whether it
    // had confirmed or not, never holds the game up: its seat is away from
    // that moment, the game starts once the others have confirmed, and the
    // host's computer plays the seat. The guest that stays sees an ordinary
    // sequence: the seat list, the activation, the seat list without the
    // leaver, the start, and no extension.
    void aGuestLeavingBeforeTheStartHoldsNothingUp_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed, then left; the other confirms after") << true;
        QTest::newRow("left unconfirmed after the other confirmed") << false;
    }
    void aGuestLeavingBeforeTheStartHoldsNothingUp()
    {
        QFETCH(bool, confirmed);
        HostGame game(3);
        HostComputers computers(game.session, game.board, game.scheduler, game.dice);
        QVERIFY(game.listen());
        for (int s = 2; s <= 3; ++s) {
            game.connect(s);
            QVERIFY(game.introduce(s));
        }
        for (int s = 2; s <= 3; ++s)
            QTRY_VERIFY(game.guest(s).received.contains("Active\\1"));
        QCOMPARE(game.records.game.linkPhase, LinkPhase::Activating);
        if (confirmed)
            QVERIFY(game.sendHandled(2, "Active\\1"));
        else
            QVERIFY(game.sendHandled(3, "Active\\1"));
        game.guest(2).socket.close();
        QTRY_VERIFY(!game.records.seats[2].present);
        QVERIFY(game.session.away(2));
        if (confirmed)
            QVERIFY(game.sendHandled(3, "Active\\1"));
        QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
        QVERIFY(computers.player(2) && game.session.computerPlays(2));
        // Nobody can take a seat of a base guest back: nothing listens.
        QCOMPARE(game.session.socket(1).state(), int(SocketLink::StateClosed));

        QTRY_VERIFY(game.guest(3).received.contains("Start\\1"));
        QStringList keywords;
        for (const QByteArray &m : game.guest(3).take()) {
            QVERIFY2(!m.startsWith("Tavrin"), m.constData());
            if (!m.startsWith("State\\0"))
                keywords << QString::fromLatin1(m.left(m.indexOf('\\')));
        }
        QCOMPARE(keywords, (QStringList{"Connect", "Property", "Active", "Property", "Start"}));

        // Seat 1 passes; the computer rolls for seat 2, and seat 3 hears it.
        QVERIFY(game.roll(1, 3));
        game.scheduler.advance(TurnPauseUnit);
        QCOMPARE(int(game.records.game.currentPlayer), 2);
        game.dice.push(4);
        game.scheduler.advance(ComputerPlayer::ThinkingMs);
        game.scheduler.advance(TurnPauseUnit);
        QCOMPARE(int(game.records.game.currentPlayer), 3);
        QVERIFY(game.drain()[3].contains("Dice\\02\\04\\1"));
    }

    // A guest of ours that confirmed and left before the start may take
    // its seat back once the game runs: the host listens for it.
    void aGuestOfOursLeavingBeforeTheStartTakesItsSeatBack()
    {
        HostGame game(3);
        game.records.host.port = freePort(); // listened on again in play
        QVERIFY(game.listen());
        OurGuest ours(game.scheduler, QStringLiteral("127.0.0.1"), game.port());
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        ours.session.setRejoinStore(&store);
        ours.connect();
        QTRY_COMPARE(ours.session.ownSeat(), 2);
        QTRY_VERIFY(store.find(QStringLiteral("127.0.0.1"), game.port()));
        const int port = game.port();
        game.connect(3);
        QVERIFY(game.introduce(3));
        QTRY_VERIFY(game.session.introduced(2) && game.records.game.activeCount == 2); // ours confirmed
        ours.session.disconnect();
        QTRY_VERIFY(game.session.away(2));
        QCOMPARE(game.records.game.linkPhase, LinkPhase::Activating);
        QVERIFY(game.sendHandled(3, "Active\\1"));
        QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
        QTRY_COMPARE(game.session.socket(1).state(), int(SocketLink::StateListening));

        OurGuest back(game.scheduler, QStringLiteral("127.0.0.1"), port);
        back.session.setRejoinStore(&store);
        back.connect();
        QTRY_VERIFY(!game.session.away(2));
        QCOMPARE(back.session.ownSeat(), 2);
        QTRY_COMPARE(back.records.game.linkPhase, LinkPhase::Started);
        QVERIFY(game.records.seats[2].present);
    }

    // A guest of ours coming back may have its introduction, its greeting
    // and its secret cut into segments anywhere: each split is read as the
    // whole, and the seat is taken back.
    void rejoinAcceptsAnySegmentation_data()
    {
        QTest::addColumn<QList<int>>("cuts"); // where the introduction and greeting are cut
        const int intro = int(wire::encode(wire::Introduce{QStringLiteral("Dara")}).size());
        QTest::newRow("one segment") << QList<int>{};
        QTest::newRow("introduction, then greeting") << QList<int>{intro};
        QTest::newRow("inside the introduction") << QList<int>{5};
        QTest::newRow("inside the greeting") << QList<int>{intro + 3};
        QList<int> every;
        for (int at = 1; at < intro + int(wire::encode(wire::Greeting{}).size()); ++at)
            every << at;
        QTest::newRow("byte by byte") << every;
    }
    void rejoinAcceptsAnySegmentation()
    {
        QFETCH(QList<int>, cuts);
        HostGame game(2);
        QVERIFY(game.listen());
        OurGuest ours(game.scheduler, QStringLiteral("127.0.0.1"), game.port());
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        ours.session.setRejoinStore(&store);
        ours.connect();
        QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
        QTRY_VERIFY(store.find(QStringLiteral("127.0.0.1"), game.port()));
        const QByteArray token = store.find(QStringLiteral("127.0.0.1"), game.port())->token;
        ours.session.disconnect();
        QTRY_VERIFY(game.session.away(3));
        QTRY_COMPARE(game.session.socket(1).state(), int(SocketLink::StateListening));

        TestGuest &back = game.connect(3);
        const QByteArray hello = wire::encode(wire::Introduce{QStringLiteral("Dara")}) + wire::encode(wire::Greeting{});
        int from = 0;
        for (const int at : cuts) {
            back.send(hello.mid(from, at - from));
            QTest::qWait(5); // lets the segment arrive on its own
            from = at;
        }
        back.send(hello.mid(from));
        QTRY_VERIFY(back.received.contains(wire::encode(wire::Greeting{})));
        const QByteArray rejoin = wire::encode(wire::Rejoin{3, token});
        back.send(rejoin.left(7));
        QTest::qWait(5);
        back.send(rejoin.mid(7));
        QTRY_VERIFY(!game.session.away(3));
        QVERIFY(game.records.seats[3].present);
        QTRY_VERIFY(back.received.contains("Connect\\03\\02\\1"));
    }

    // The port is busy for a moment when a seat goes away during play: the
    // host tries again, less and less often but at least every
    // RelistenMaxMs, for as long as the seat is away, and its guest takes
    // the seat back once the port is free.
    void listeningAgainRetriesWhileTheSeatIsAway()
    {
        HostGame game(2);
        game.records.host.port = freePort();
        QVERIFY(game.listen());
        OurGuest ours(game.scheduler, QStringLiteral("127.0.0.1"), game.records.host.port);
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        ours.session.setRejoinStore(&store);
        ours.connect();
        QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
        QTRY_VERIFY(store.find(QStringLiteral("127.0.0.1"), game.records.host.port));
        QCOMPARE(game.session.socket(1).state(), int(SocketLink::StateClosed));

        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::AnyIPv4, quint16(game.records.host.port)));
        // The failure is logged at most once, however often the host
        // tries (whether the first try's error reaches the log before the
        // port frees depends on when the system reports it).
        static int relistenWarnings;
        relistenWarnings = 0;
        const QtMessageHandler passOn =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                if (text.contains(QStringLiteral("could not listen again")))
                    ++relistenWarnings;
            });
        const auto restore = qScopeGuard([passOn] { qInstallMessageHandler(passOn); });
        ours.session.disconnect();
        QTRY_VERIFY(game.session.away(3));
        const auto listening = [&] { return game.session.socket(1).state() == SocketLink::StateListening; };
        for (int t = 0; t < 60000; t += 500) {
            game.scheduler.advance(500);
            QCoreApplication::processEvents();
            QVERIFY(!listening());
        }
        QVERIFY(relistenWarnings <= 1);
        squatter.close();
        game.scheduler.advance(RelistenMaxMs);
        QCoreApplication::processEvents();
        QVERIFY(listening());

        OurGuest back(game.scheduler, QStringLiteral("127.0.0.1"), game.records.host.port);
        back.session.setRejoinStore(&store);
        back.connect();
        QTRY_VERIFY(!game.session.away(3));
        QCOMPARE(back.session.ownSeat(), 3);
        // Nothing is away any more: the host stops listening, and tries no more.
        QTRY_COMPARE(game.session.socket(1).state(), int(SocketLink::StateClosed));
        game.scheduler.advance(2 * RelistenMaxMs);
        QCOMPARE(game.session.socket(1).state(), int(SocketLink::StateClosed));
    }

    // A game as long as the longest record our guests take still sends its
    // digest; one action more, and the host sends neither digests nor a
    // record cut short, and gives no seat back.
    void aGamePastTheLongestRecordNeverSendsItCut()
    {
        HostGame game(2);
        QVERIFY(game.listen());
        TestGuest &ours = game.connect(3);
        ours.send(bytes(QStringLiteral("Connect\\0Dara\\1")) + wire::encode(wire::Greeting{}));
        QTRY_VERIFY(ours.received.contains("Active\\1"));
        QVERIFY(game.session.isOurs(3));
        const Records start = game.records; // as play begins
        QVERIFY(game.sendHandled(3, "Active\\1"));
        // It sends no head of a dice chain: the start waits for one a while,
        // then goes ahead with the dice of old.
        QCOMPARE(game.records.game.linkPhase, LinkPhase::Activating);
        game.scheduler.advance(ChainHeadWaitMs);
        QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
        QVERIFY(!game.session.fairDice().on());
        // Every seat rolls a three, again and again: nothing ever moves.
        std::vector<Action> history;
        for (int k = 0; k < wire::MaxReplayActions - 1; ++k)
            history.push_back(Action{Action::Roll, k % 2 == 0 ? 1 : 3, 0, 3});
        game.board.replayGame(start, history);
        QCOMPARE(int(game.records.game.currentPlayer), 1);
        game.drain();

        const auto extensions = [&] {
            QList<wire::HostMessage> out;
            const auto seen = game.drain();
            for (const QByteArray &m : seen[3]) {
                if (!m.startsWith("Tavrin") || m.startsWith("TavrinBeat"))
                    continue;
                const auto read = wire::readHostMessage(QByteArrayView(m).chopped(2));
                if (!read)
                    qWarning("unreadable: %s", m.left(40).constData());
                else
                    out << *read;
            }
            return out;
        };
        QVERIFY(game.roll(1, 3));
        game.scheduler.advance(TurnPauseUnit);
        QCOMPARE(int(game.board.history().size()), wire::MaxReplayActions);
        const QList<wire::HostMessage> atTheBound = extensions();
        QCOMPARE(atTheBound.size(), 1);
        QCOMPARE(std::get<wire::GameDigest>(atTheBound[0]).actions, wire::MaxReplayActions);

        QVERIFY(game.roll(3, 3));
        game.scheduler.advance(TurnPauseUnit);
        QVERIFY(game.sendHandled(3, wire::encode(wire::ResyncRequest{})));
        game.scheduler.runUntilIdle();
        QVERIFY(extensions().isEmpty());
        // Its guest leaves: the seat is away, and nothing listens for it.
        ours.socket.close();
        QTRY_VERIFY(game.session.away(3));
        QCOMPARE(game.session.socket(1).state(), int(SocketLink::StateClosed));
    }

    // A host without any window: its session layer over a bare board, the
    // computer at every guest seat, plays a whole game by itself.
    void aHostWithoutWindowsPlaysItsComputerSeats()
    {
        Records records;
        setUpHostGame(records, 4, HostName, 0);
        VirtualScheduler clock;
        RandomDice dice(77);
        Board board(records, clock, BoardRole{BoardKind::Host, 1});
        HostedGame game(records, clock, dice, board);
        game.computers().setSeed(3);
        QCOMPARE(game.computers().seatComputers(3), (std::vector<int>{2, 3, 4}));
        std::optional<bool> listening;
        game.session().listen([&](bool ok) { listening = ok; });
        clock.advance(ListenPollMs);
        QCOMPARE(listening, std::optional<bool>(true));
        board.showSeats();
        game.session().showSeats();
        QCOMPARE(records.game.linkPhase, LinkPhase::Started);
        // Seat 1 is the host player's: it rolls and picks its first movable piece.
        for (int step = 0; step < 100000 && !board.over(); ++step) {
            if (!clock.idle()) {
                clock.advance(clock.nextDue() - clock.now());
                continue;
            }
            if (records.game.currentPlayer != 1) {
                clock.advance(ComputerPlayer::ThinkingMs); // the computer thinks
                continue;
            }
            if (records.game.waitingForRoll) {
                game.session().rollClicked();
                continue;
            }
            for (int j = 1; j <= 4; ++j)
                if (board.tables().movable[1][j]) {
                    game.session().pieceClicked(1, j);
                    break;
                }
        }
        QVERIFY(board.over());
        QCOMPARE(int(records.game.finishedCount), 4);
    }

private:
};

void TestHostSession::refusedWhenNoSeatIsLeft()
{
    HostGame game(2);
    QVERIFY(game.listen());
    // A guest of ours whose introduction has not gone out yet waits unseated.
    OurGuest late(game.scheduler, QStringLiteral("127.0.0.1"), game.port());
    late.session.socket().setDropping(SocketLink::Dropping::Sends);
    late.connect();
    QTRY_COMPARE(game.session.waitingConnections(), 1);
    // Another takes the only seat: nothing is left for the first, which is
    // closed at once and shows the connection-lost text.
    game.connect(3);
    QVERIFY(game.introduce(3));
    QTRY_COMPARE(late.menu.calls, QStringList{"lost c"});
    QCOMPARE(game.session.waitingConnections(), 0);
    QCOMPARE(game.records.game.linkPhase, LinkPhase::Activating);
}

void TestHostSession::hostNamesOfEverySeparatorForm()
{
    const QStringList names{QStringLiteral("a\\0b"),      QStringLiteral("a\\1b"),      QStringLiteral("x\\\\01y"),
                            QStringLiteral(u"\\\u06F0z"), QStringLiteral(u"q\\\u0661"), QStringLiteral("Sa\nra\\"),
                            QStringLiteral("\\0\\1")};
    for (const QString &name : names) {
        HostGame game(2);
        setUpHostGame(game.records, 2, name, 0);
        QVERIFY(game.listen());
        game.connect(3);
        QVERIFY(game.introduce(3));
        TestGuest &guest = game.guest(3);
        QTRY_VERIFY(guest.received.contains("Active\\1"));
        const QList<QByteArray> messages = guest.take();
        const auto list = std::find_if(messages.begin(), messages.end(),
                                       [](const QByteArray &m) { return m.startsWith("Property"); });
        QVERIFY(list != messages.end());
        // Exactly 24 fields, the host's name cleaned, and the list reads.
        const QByteArray message = list->chopped(2); // the fields are views into it
        wire::Fields fields(message);
        int count = 0;
        for (QByteArrayView field; fields.next(field);)
            ++count;
        QCOMPARE(count, 24);
        const auto read = wire::readHostMessage(message);
        QVERIFY(read && std::holds_alternative<wire::SeatList>(*read));
        QCOMPARE(std::get<wire::SeatList>(*read).seats[0].name, wire::cleanName(name));
        QCOMPARE(game.records.seats[1].name.trimmed(), wire::cleanName(name));
        // And the game starts.
        guest.send("Active\\1");
        QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
    }
}

void TestHostSession::socketErrorBeforeTheStart()
{
    HostGame game(4);
    QSignalSpy errors(&game.session, &HostSession::socketError);
    QVERIFY(game.listen());
    game.connect(2);
    QVERIFY(game.introduce(2));
    game.connect(3);
    QVERIFY(game.introduce(3));
    QCOMPARE(game.records.game.connectedCount, Byte(3));
    // The link of seat 2 breaks: the box is shown, the seat is freed and
    // counted down, and its connection is closed.
    emit game.session.socket(2).errorOccurred(10054, QStringLiteral("Connection reset by peer"));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(game.records.game.connectedCount, Byte(2));
    QVERIFY(!game.records.seats[2].present);
    QTRY_COMPARE(game.guest(2).socket.state(), QAbstractSocket::UnconnectedState);
    // A new guest takes seat 2, the last one comes, and the game starts.
    game.connect(2);
    QVERIFY(game.introduce(2));
    game.connect(4);
    QVERIFY(game.introduce(4));
    QCOMPARE(game.records.game.connectedCount, Byte(4));
    for (int s = 2; s <= 4; ++s) {
        QTRY_VERIFY(game.guest(s).received.contains("Active\\1"));
        game.guest(s).send("Active\\1");
    }
    QTRY_COMPARE(game.records.game.linkPhase, LinkPhase::Started);
    QCOMPARE(game.records.game.activeCount, Byte(4));
}

void TestHostSession::floodOfIdleConnections()
{
    HostGame game(3);
    QVERIFY(game.listen());
    game.connect(2);
    QVERIFY(game.introduce(2));
    const int filesBefore = openFiles();
    const int bound = 1 + WaitingSlack; // one free seat
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    int mostWaiting = 0;
    for (int i = 0; i < 300; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, quint16(game.port()));
        if (i % 10 == 9)
            QTest::qWait(5);
        mostWaiting = std::max(mostWaiting, game.session.waitingConnections());
    }
    auto open = [&] {
        return std::count_if(idle.begin(), idle.end(),
                             [](const auto &s) { return s->state() != QAbstractSocket::UnconnectedState; });
    };
    // The host keeps a few of the newest waiting and closes the others.
    QVERIFY(QTest::qWaitFor(
        [&] {
            mostWaiting = std::max(mostWaiting, game.session.waitingConnections());
            return open() <= bound;
        },
        10000));
    QVERIFY2(mostWaiting <= bound, qPrintable(QString::number(mostWaiting)));
    // A real guest arriving in the middle of it all still gets its seat:
    // the silent ones cannot keep it out.
    game.guests[3] = std::make_unique<TestGuest>(game.port());
    QVERIFY(game.guest(3).socket.waitForConnected(2000));
    QVERIFY(game.introduce(3));
    QCOMPARE(game.records.game.linkPhase, LinkPhase::Activating);
    QVERIFY(game.records.seats[2].present && game.records.seats[3].present);
    QTRY_COMPARE(open(), 0);
    QCOMPARE(game.session.waitingConnections(), 0);
    idle.clear();
    QTest::qWait(20);
    // Both ends of the real guests' connections, nothing more.
    QVERIFY2(openFiles() <= filesBefore + 2, qPrintable(QStringLiteral("%1 -> %2").arg(filesBefore).arg(openFiles())));
}

void TestHostSession::silentConnectionClosedAfterTenSeconds()
{
    HostGame game(3);
    QVERIFY(game.listen());
    TestGuest silent(game.port());
    QTRY_COMPARE(game.session.waitingConnections(), 1);
    // It holds no seat: a real guest takes one meanwhile.
    game.connect(2);
    QVERIFY(game.introduce(2));
    game.scheduler.advance(IntroductionTimeoutMs - 1);
    QTest::qWait(20);
    QCOMPARE(silent.socket.state(), QAbstractSocket::ConnectedState);
    game.scheduler.advance(1);
    QTRY_COMPARE(silent.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(game.session.waitingConnections(), 0);
    game.connect(3);
    QVERIFY(game.introduce(3));
    QCOMPARE(game.records.game.linkPhase, LinkPhase::Activating);
}

void TestHostSession::picksFloodedDuringAPause()
{
    HostGame game(2);
    QVERIFY(game.startAll());
    QVERIFY(game.roll(1, 3)); // nothing moves: a pause before seat 3's turn
    QVERIFY(game.board.busy());
    // Seat 3, ahead on its own board, rolls a six, then picks and picks.
    const QByteArray picks = QByteArray("Click\\03\\03\\01\\1").repeated(100000);
    QVERIFY(game.sendHandled(3, "Dice\\03\\06\\1" + picks + "Dice\\03\\05\\1"));
    // What waits: one roll and a few picks.
    QVERIFY2(game.board.queuedSteps() <= std::size_t(1 + MaxQueuedPicks),
             qPrintable(QString::number(game.board.queuedSteps())));
    game.scheduler.advance(TurnPauseUnit);
    // The roll, then the one pick that could be made; the second roll had
    // no room to wait. After the six's pause, play goes on.
    QCOMPARE(int(game.board.tables().position[3][1]), startSquare(3));
    game.scheduler.runUntilIdle();
    QCOMPARE(game.board.queuedSteps(), std::size_t(0));
    QCOMPARE(int(game.records.game.diceValue), 6);
    QCOMPARE(int(game.records.game.currentPlayer), 3);
    QVERIFY(game.roll(3, 2));
}

void TestHostSession::secondIntroductionRefused()
{
    HostGame game(3);
    QVERIFY(game.listen());
    game.connect(2);
    QVERIFY(game.introduce(2));
    game.guest(2).take();
    QVERIFY(game.sendHandled(2, bytes(QStringLiteral("Connect\\0Dara\\1"))));
    QCOMPARE(game.drain()[2], QList<QByteArray>{});
    QCOMPARE(game.records.seats[2].name.trimmed(), GuestName);
    QCOMPARE(game.records.game.connectedCount, Byte(2));
    QCOMPARE(game.records.game.linkPhase, LinkPhase::Connecting);
}

void TestHostSession::guestJoinsOverIPv6()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHostIPv6))
        QSKIP("this machine has no IPv6 loopback");
    probe.close();
    HostGame game(2);
    QVERIFY(game.listen());
    OurGuest guest(game.scheduler, QStringLiteral("[::1]"), game.port());
    guest.connect();
    QTRY_COMPARE(guest.session.ownSeat(), 3);
    QCOMPARE(game.session.socket(3).remoteHost(), QStringLiteral("::1"));
    QTRY_COMPARE(guest.records.game.linkPhase, LinkPhase::Started);
}

QTEST_MAIN(TestHostSession)
#include "test_host_session.moc"
