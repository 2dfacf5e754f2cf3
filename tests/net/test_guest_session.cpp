// The guest's connection and message handling against a scripted host on a
// loopback socket: what the guest sends, how it takes every kind of message,
// what it refuses, and how it reacts when the host goes away.
#include "board.h"
#include "dice.h"
#include "game_digest.h"
#include "guest_reports.h"
#include "guest_session.h"
#include "protocol.h"
#include "records.h"
#include "rejoin_store.h"
#include "scheduler.h"
#include "seat_list.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace tavrin;

namespace {

QByteArray bytes(const QString &text)
{
    return wire::encode(text);
}

const QString Nul10(10, QChar(0));
const QByteArray OldSecret("0123456789abcdef0123456789abcdef");
const QByteArray FreshSecret("fedcba9876543210fedcba9876543210");

// A game of two in play: seat 1 rolled a six, brought piece 1 out, rolled
// a two and moved it on; seat 3 is to roll.
const QByteArray RecordOfFour("TavrinReplay\\04\\00\\0a6e1a2e1\\1");
QByteArray seatListInPlay()
{
    return seatList({SeatEntry{true, true, QStringLiteral("ميزبان"), 4, 0, false}, emptySeat(),
                     SeatEntry{true, true, QStringLiteral("ميهمان"), 7, 7, false}, emptySeat()});
}

// Every line the program logs while watched, passed on to the test's own
// handler.
QStringList logged;
QtMessageHandler passOn = nullptr;
void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    logged << text;
    passOn(type, context, text);
}

// One guest copy (records, clock, board, session) and the scripted host.
struct Fixture {
    Records records;
    VirtualScheduler clock;
    ScriptedDice dice;
    Board board{records, clock, BoardRole{BoardKind::Guest, 0}};
    GuestSession session{records, clock, dice, board};
    GuestReports menu;
    QTcpServer server;
    QTcpSocket *host = nullptr;
    QByteArray received; // everything the host has read so far
    std::optional<bool> connectResult;

    Fixture()
    {
        menu.watch(session);
        server.listen(QHostAddress::LocalHost);
        records.join.address.store(QStringLiteral("  127.0.0.1 "));
        records.join.playerName.store(QStringLiteral(" ميهمان"));
        records.join.port = server.serverPort();
        // The join panel's start values.
        records.game.currentPlayer = 1;
        records.game.linkPhase = LinkPhase::Connecting;
        records.game.connectedCount = 1;
        records.game.activeCount = 1;
        // Start as the menu and the guest board do: set up the board, then
        // the labels, then open play.
        menu.onStart = [this] {
            board.showSeats();
            session.showSeats();
            board.startGame();
        };
    }

    void startConnecting()
    {
        session.connectToHost([this](bool ok) { connectResult = ok; });
    }
    // Bytes that have reached the host, all of them since the start.
    QByteArray hostRead()
    {
        if (host)
            received += host->readAll();
        return received;
    }
    // Forgets what the host has read so far.
    void clearReceived()
    {
        hostRead();
        received.clear();
    }
    void send(const QByteArray &data)
    {
        host->write(data);
        host->flush();
    }
    QString link() const { return QString(QChar(char(records.game.linkPhase))); }
};

} // namespace

class TestGuestSession : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    // Connects, accepts on the host's side and lets the first look succeed.
    bool connectGuest()
    {
        f->startConnecting();
        if (!QTest::qWaitFor([&] { return f->server.hasPendingConnections(); }))
            return false;
        f->host = f->server.nextPendingConnection();
        if (!QTest::qWaitFor([&] { return f->session.socket().state() == SocketLink::StateConnected; }))
            return false;
        f->clock.advance(ConnectPollMs);
        // The introduction has reached the host.
        return f->connectResult == true && QTest::qWaitFor([&] { return f->hostRead().endsWith("\\1"); });
    }
    // Connects and takes the host's answer "seat 3 of a game of two".
    bool seatGuest()
    {
        if (!connectGuest())
            return false;
        f->send("Connect\\03\\02\\1");
        return QTest::qWaitFor([&] { return f->session.ownSeat() == 3; });
    }
    // Seats the guest, then the host's list, activation and start.
    bool startGame()
    {
        if (!seatGuest())
            return false;
        f->send(propertyOfTwo() + "Active\\1Start\\1");
        return QTest::qWaitFor([&] { return f->link() == "s" && f->hostRead().endsWith("Active\\1"); });
    }
    // Sends `data`, then as a marker a "State" with the codes s1..s3 for
    // seats 1 to 3 and a fresh code for seat 4, and waits until the marker
    // has been taken: everything before it was taken too. Only for data that
    // leaves the board without a pause (a pause holds the marker back).
    bool settle(const QByteArray &data, int s1 = 0, int s2 = 0, int s3 = 0)
    {
        const int code = ++markerCode;
        f->send(data + QStringLiteral("State\\0%1\\0%2\\0%3\\0%4\\1").arg(s1).arg(s2).arg(s3).arg(code).toLatin1());
        return QTest::qWaitFor([&] { return f->records.seats[4].socketState == code; });
    }
    int markerCode = 20;

    // Takes the guest's next connection as a host of ours in play does;
    // true once the guest asked for seat 3 with the old secret on it.
    bool acceptRejoinAttempt()
    {
        if (!QTest::qWaitFor([&] { return f->server.hasPendingConnections(); }))
            return false;
        f->host = f->server.nextPendingConnection();
        f->received.clear();
        f->send("Tavrin\\01\\1");
        return QTest::qWaitFor([&] { return f->hostRead().endsWith("TavrinRejoin\\03\\0" + OldSecret + "\\1"); });
    }

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void introducesThePlayerTrimmed()
    {
        QVERIFY(connectGuest());
        // The introduction, then the greeting of a copy of this program: the
        // one message beyond the base protocol that a host which does not
        // know it receives, and ignores.
        QTRY_COMPARE(f->hostRead(), bytes(QStringLiteral("Connect\\0ميهمان\\1")) + "Tavrin\\01\\1");
        QCOMPARE(f->host->peerAddress(), QHostAddress(QHostAddress::LocalHost));
    }

    void connectGameGivesUpAfterFourLooks()
    {
        // Nothing listens on the port any more: the attempt is refused.
        const quint16 port = f->server.serverPort();
        f->server.close();
        f->records.join.port = port;
        f->startConnecting();
        // The refusal is reported as a socket error while the looks go on.
        QSignalSpy errors(&f->session, &GuestSession::socketError);
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).toInt(), 10061);
        f->clock.advance(3 * ConnectPollMs);
        QVERIFY(!f->connectResult.has_value());
        f->clock.advance(ConnectPollMs - 1);
        QVERIFY(!f->connectResult.has_value());
        f->clock.advance(1);
        QCOMPARE(f->connectResult, std::optional<bool>(false));
    }

    void lateConnectionStillIntroducesAndReports()
    {
        f->startConnecting();
        // All four looks pass before the connection completes.
        f->clock.advance(ConnectPolls * ConnectPollMs);
        QCOMPARE(f->connectResult, std::optional<bool>(false));
        QTRY_VERIFY(f->server.hasPendingConnections());
        f->host = f->server.nextPendingConnection();
        QTRY_COMPARE(f->hostRead(), bytes(QStringLiteral("Connect\\0ميهمان\\1")) + "Tavrin\\01\\1");
        f->send("Connect\\03\\02\\1");
        QTRY_COMPARE(f->menu.calls, QStringList{"seated"});
    }

    void takesTheHostsAnswer()
    {
        QSignalSpy seats(&f->session, &GuestSession::seatAssigned);
        QVERIFY(seatGuest());
        QCOMPARE(f->records.game.playerCount, Byte(2));
        QCOMPARE(f->board.role().ownSeat, 3);
        QCOMPARE(seats.size(), 1);
        QCOMPARE(seats.at(0).at(0).toInt(), 3);
        QCOMPARE(f->menu.calls, QStringList{"seated"});
    }

    void refusesMalformedAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no fields") << QByteArray("Connect\\1");
        QTest::newRow("no count") << QByteArray("Connect\\03\\1");
        QTest::newRow("seat not a number") << QByteArray("Connect\\0x\\02\\1");
        QTest::newRow("signed seat") << QByteArray("Connect\\0+3\\02\\1");
        QTest::newRow("seat 1 is the host's") << QByteArray("Connect\\01\\02\\1");
        QTest::newRow("seat 5") << QByteArray("Connect\\05\\04\\1");
        QTest::newRow("seat 2 not in a game of two") << QByteArray("Connect\\02\\02\\1");
        QTest::newRow("count 9") << QByteArray("Connect\\03\\09\\1");
        QTest::newRow("count 1") << QByteArray("Connect\\03\\01\\1");
    }
    void refusesMalformedAnswers()
    {
        QFETCH(QByteArray, answer);
        QVERIFY(connectGuest());
        QVERIFY(settle(answer));
        QCOMPARE(f->session.ownSeat(), 0);
        QCOMPARE(f->records.game.playerCount, Byte(0));
        QVERIFY(f->menu.calls.isEmpty());
    }

    void takesTheSeatList()
    {
        QVERIFY(seatGuest());
        QVERIFY(settle(propertyOfTwo(), 2, 0, 7)); // the marker keeps the list's codes
        const auto &p = f->records.seats;
        QVERIFY(p[1].present && p[1].inGame && !p[1].finished);
        QCOMPARE(p[1].name.value(), QStringLiteral("ميزبان    "));
        QCOMPARE(p[1].badge, Byte(8));
        QCOMPARE(p[1].socketState, Byte(2));
        QVERIFY(p[3].present && p[3].inGame);
        QCOMPARE(p[3].name.trimmed(), QStringLiteral("ميهمان"));
        QCOMPARE(p[3].badge, Byte(7));
        QCOMPARE(p[3].socketState, Byte(7));
        for (int s : {2, 4}) {
            QVERIFY(!p[s].present && !p[s].inGame && !p[s].finished);
            QCOMPARE(p[s].name.value(), Nul10);
            QCOMPARE(p[s].badge, Byte(0));
        }
        // The labels of the seats in play follow the list.
        QCOMPARE(f->session.seatLink(1), (SeatLink{SocketLink::StateListening, true}));
        QCOMPARE(f->session.seatLink(3), (SeatLink{SocketLink::StateConnected, true}));
    }

    void refusesMalformedSeatLists_data()
    {
        QTest::addColumn<int>("field"); // the field (1..24) replaced, 0 for none
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("cut"); // fields taken off the end
        QTest::newRow("Present not a Boolean") << 1 << "true" << 0;
        QTest::newRow("inGame not a Boolean") << 8 << "1" << 0;
        QTest::newRow("Badge not a number") << 4 << "x" << 0;
        QTest::newRow("Badge beyond the pictures") << 10 << "9" << 0;
        QTest::newRow("socketState beyond a byte") << 17 << "256" << 0;
        QTest::newRow("Finished empty") << 24 << "" << 0;
        QTest::newRow("Finished of seat 4 missing") << 0 << "" << 1;
        QTest::newRow("seat 4 missing") << 0 << "" << 6;
    }
    void refusesMalformedSeatLists()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(int, cut);
        QVERIFY(seatGuest());
        QByteArray list = propertyOfTwo();
        list.chop(2);
        // parts[0] is the keyword; part i >= 1 is field i after the '0' of its separator.
        QList<QByteArray> parts = list.split('\\');
        QCOMPARE(parts.size(), 25);
        if (field > 0)
            parts[field] = "0" + bytes(value);
        parts.resize(parts.size() - cut);
        const QByteArray message = parts.join('\\') + "\\1";
        const auto before = f->records.seats;
        QVERIFY(settle(message));
        for (int s = 1; s <= 3; ++s)
            QCOMPARE(f->records.seats[s], before[s]);
        QVERIFY(settle(propertyOfTwo())); // the intact list is taken
        QVERIFY(f->records.seats[3].inGame);
    }

    void stateBeforeStartChangesHiddenLabels()
    {
        QVERIFY(seatGuest());
        QVERIFY(settle(propertyOfTwo(), 2, 0, 7));
        QVERIFY(settle(QByteArray(), 7, 0, 0));
        QCOMPARE(f->records.seats[1].socketState, Byte(7));
        QCOMPARE(f->records.seats[3].socketState, Byte(0));
        QCOMPARE(f->session.seatLink(1), (SeatLink{SocketLink::StateConnected, true}));
        QCOMPARE(f->session.seatLink(3), (SeatLink{SocketLink::StateClosed, true})); // present, code 0
        // Only seat 1's label is on screen before the start.
        QVERIFY(f->session.linkShown(1));
        QVERIFY(!f->session.linkShown(3));
        // Seats not in play keep their first state, the idle one.
        QCOMPARE(f->session.seatLink(4), SeatLink{});
    }

    void refusesMalformedStates_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::newRow("three codes") << QByteArray("State\\07\\07\\07\\1");
        QTest::newRow("not a number") << QByteArray("State\\07\\0a\\07\\07\\1");
        QTest::newRow("negative") << QByteArray("State\\07\\0-1\\07\\07\\1");
    }
    void refusesMalformedStates()
    {
        QFETCH(QByteArray, state);
        QVERIFY(startGame());
        // A roll is the marker here: it leaves the socket states alone.
        f->send(state + "Dice\\01\\06\\1");
        QTRY_COMPARE(f->board.pictures().seats[1].die, 6);
        QCOMPARE(f->records.seats[1].socketState, Byte(2));
        QCOMPARE(f->records.seats[3].socketState, Byte(7));
        QCOMPARE(f->records.seats[4].socketState, Byte(0));
    }

    void answersActivation()
    {
        QVERIFY(seatGuest());
        f->clearReceived();
        f->send(propertyOfTwo() + "Active\\1");
        QTRY_COMPARE(f->hostRead(), QByteArray("Active\\1"));
        QCOMPARE(f->link(), QStringLiteral("a"));
    }

    void startReportsAndStartsOnce()
    {
        QSignalSpy started(&f->session, &GuestSession::startReceived);
        QVERIFY(startGame());
        QCOMPARE(f->menu.calls, (QStringList{"seated", "start"}));
        QCOMPARE(started.size(), 1);
        // The seats in play are shown with their labels; no roll button
        // anywhere, seat 1 (the host) begins.
        QVERIFY(f->board.pictures().seats[3].shown);
        QVERIFY(f->session.linkShown(3));
        QVERIFY(!f->session.linkShown(2));
        for (int s = 1; s <= 4; ++s)
            QVERIFY(!f->board.pictures().seats[s].button);
        QVERIFY(settle("Start\\1"));
        QCOMPARE(started.size(), 1);
        QCOMPARE(f->menu.calls.count("start"), 1);
    }

    void startBeforeTheSeatIsIgnored()
    {
        QVERIFY(connectGuest());
        QVERIFY(settle("Start\\1"));
        QCOMPARE(f->link(), QStringLiteral("c"));
        QVERIFY(f->menu.calls.isEmpty());
    }

    void showsAnotherSeatsRoll()
    {
        QVERIFY(startGame());
        QVERIFY(settle("Dice\\01\\06\\1"));
        QCOMPARE(f->board.pictures().seats[1].die, 6);
        QCOMPARE(f->records.game.diceValue, Byte(6));
        for (int j = 1; j <= 4; ++j)
            QVERIFY(f->board.tables().movable[1][j]);
        QVERIFY(!f->records.game.waitingForRoll);
        // Nothing was sent back for a received roll.
        f->clearReceived();
        QCOMPARE(f->hostRead(), QByteArray());
    }

    void passesTheTurnToItsOwnButton()
    {
        QVERIFY(startGame());
        f->send("Dice\\01\\03\\1"); // nothing can leave the yard
        QTRY_COMPARE(f->board.pictures().seats[1].die, 3);
        QVERIFY(!f->board.pictures().seats[3].button);
        f->clock.advance(TurnPauseUnit);
        QCOMPARE(f->records.game.currentPlayer, Byte(3));
        QVERIFY(f->board.pictures().seats[3].button);
        QVERIFY(!f->board.pictures().seats[1].button);
    }

    void remoteHoverShowsTheMarker()
    {
        QVERIFY(startGame());
        QVERIFY(settle("Move\\01\\01\\02\\1")); // before the roll: nothing
        QVERIFY(!f->board.pictures().marker);
        QVERIFY(settle("Dice\\01\\06\\1Move\\01\\01\\02\\1"));
        QVERIFY(f->board.pictures().marker);
        QCOMPARE(f->board.pictures().markerPlace, (Place{Place::Track, 0, startSquare(1)}));
    }

    void remoteClickMovesThePiece()
    {
        QVERIFY(startGame());
        f->send("Dice\\01\\06\\1Click\\01\\01\\02\\1");
        QTRY_COMPARE(int(f->board.tables().position[1][2]), startSquare(1));
        QVERIFY(f->records.game.waitingForRoll);
    }

    void refusesMalformedActions_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::newRow("die 7") << QByteArray("Dice\\01\\07\\1");
        QTest::newRow("die 0") << QByteArray("Dice\\01\\00\\1");
        QTest::newRow("roller 5") << QByteArray("Dice\\05\\06\\1");
        QTest::newRow("no value") << QByteArray("Dice\\01\\1");
        QTest::newRow("die not a number") << QByteArray("Dice\\01\\0six\\1");
        QTest::newRow("piece 5") << QByteArray("Dice\\01\\06\\1Click\\01\\01\\05\\1");
        QTest::newRow("piece seat 0") << QByteArray("Dice\\01\\06\\1Click\\01\\00\\01\\1");
        QTest::newRow("click cut short") << QByteArray("Dice\\01\\06\\1Click\\01\\01\\1");
        QTest::newRow("hover not a number") << QByteArray("Dice\\01\\06\\1Move\\01\\01\\0x\\1");
        QTest::newRow("unknown keyword") << QByteArray("Dice\\01\\06\\1Jump\\01\\01\\01\\1");
        QTest::newRow("empty keyword") << QByteArray("Dice\\01\\06\\1\\01\\01\\01\\1");
        QTest::newRow("lower-case keyword") << QByteArray("Dice\\01\\06\\1click\\01\\01\\01\\1");
    }
    void refusesMalformedActions()
    {
        QFETCH(QByteArray, action);
        QVERIFY(startGame());
        const BoardTables tablesBefore = f->board.tables();
        QVERIFY(settle(action));
        // A valid roll may have been taken before the bad message; nothing moved.
        QCOMPARE(f->board.tables().position, tablesBefore.position);
        QVERIFY(!f->board.pictures().marker);
        if (!action.startsWith("Dice\\01\\06\\1"))
            QCOMPARE(f->board.pictures().seats[1].die, 0);
    }

    // A roll the host passes on must be due on this board, which holds the
    // host's game: one that is not means the host is broken, and the guest
    // leaves it rather than drift. Picks that do not fit are ignored, as
    // every board ignores them.
    void rollsThatAreNotDueLeaveTheHost_data()
    {
        QTest::addColumn<QByteArray>("actions");
        QTest::addColumn<bool>("broken");
        QTest::newRow("roll of a seat not on turn") << QByteArray("Dice\\03\\06\\1") << true;
        QTest::newRow("second roll while a pick is due") << QByteArray("Dice\\01\\06\\1Dice\\01\\05\\1") << true;
        QTest::newRow("roll of a seat out of play") << QByteArray("Dice\\02\\06\\1") << true;
        QTest::newRow("pick with no roll") << QByteArray("Click\\01\\01\\01\\1") << false;
        QTest::newRow("pick of another seat's piece") << QByteArray("Dice\\01\\06\\1Click\\01\\03\\01\\1") << false;
        QTest::newRow("hover before the roll") << QByteArray("Move\\01\\01\\01\\1") << false;
    }
    void rollsThatAreNotDueLeaveTheHost()
    {
        QFETCH(QByteArray, actions);
        QFETCH(bool, broken);
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        f->session.setRejoinStore(&store);
        QVERIFY(store.keep({QStringLiteral("127.0.0.1"), f->records.join.port, 3, OldSecret, {}}));
        QVERIFY(startGame());
        if (broken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("roll that is not due")));
        // Whatever follows a fault is not taken any more.
        f->send(actions + (broken ? QByteArray("Dice\\01\\06\\1Click\\01\\01\\01\\1") : QByteArray()));
        if (!broken) {
            QVERIFY(settle(""));
            QVERIFY(!f->menu.calls.contains("broken"));
            QCOMPARE(f->session.socket().state(), int(SocketLink::StateConnected));
            return;
        }
        QTRY_VERIFY(f->menu.calls.contains("broken"));
        f->clock.runUntilIdle();
        QTest::qWait(50);
        QCOMPARE(f->menu.calls, (QStringList{"seated", "start", "broken"}));
        QCOMPARE(f->session.socket().state(), int(SocketLink::StateClosed));
        QTRY_COMPARE(f->host->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!store.find(QStringLiteral("127.0.0.1"), f->records.join.port));
        QCOMPARE(int(f->board.tables().position[1][1]), 0);
    }

    void actionsBeforeTheStartAreIgnored()
    {
        QVERIFY(seatGuest());
        QVERIFY(settle(propertyOfTwo() + "Dice\\01\\06\\1Click\\01\\01\\01\\1"));
        QCOMPARE(f->board.pictures().seats[1].die, 0);
        QCOMPARE(int(f->board.tables().position[1][1]), 0);
    }

    void messagesWaitForThePause()
    {
        QVERIFY(startGame());
        // A six brings piece 1 out; seat 1 plays again after a pause.
        f->send("Dice\\01\\06\\1Click\\01\\01\\01\\1");
        QTRY_VERIFY(f->board.tables().position[1][1] != 0);
        QVERIFY(f->board.busy());
        // The next roll arrives during the pause and waits for its end.
        f->send("Dice\\01\\05\\1");
        QTest::qWait(100);
        QCOMPARE(f->board.pictures().seats[1].die, 0);
        f->clock.advance(TurnPauseUnit);
        QCOMPARE(f->board.pictures().seats[1].die, 5);
        QVERIFY(f->board.tables().movable[1][1]);
    }

    void oneArrivalManyMessagesAndARest()
    {
        QVERIFY(startGame());
        // Three whole messages and the first half of a fourth in one write.
        f->send("Dice\\01\\06\\1Move\\01\\01\\03\\1Click\\01\\01\\03\\1Dice\\01");
        QTRY_COMPARE(int(f->board.tables().position[1][3]), startSquare(1));
        QVERIFY(f->board.pictures().marker);
        f->clock.advance(TurnPauseUnit);
        QCOMPARE(f->board.pictures().seats[1].die, 0);
        f->send("\\04\\1");
        QTRY_COMPARE(f->board.pictures().seats[1].die, 4);
    }

    void ownRollIsSentThenShown()
    {
        QVERIFY(startGame());
        f->send("Dice\\01\\03\\1");
        QTRY_COMPARE(f->board.pictures().seats[1].die, 3);
        f->clock.advance(TurnPauseUnit);
        f->clearReceived();
        f->dice.push(6);
        f->session.rollClicked();
        QCOMPARE(f->board.pictures().seats[3].die, 6);
        QVERIFY(!f->board.pictures().seats[3].button);
        QTRY_COMPARE(f->hostRead(), QByteArray("Dice\\03\\06\\1"));
        // The button is gone: a second press rolls nothing.
        f->session.rollClicked();
        f->session.pieceClicked(3, 4);
        QTRY_COMPARE(f->hostRead(), QByteArray("Dice\\03\\06\\1Click\\03\\03\\04\\1"));
        QCOMPARE(int(f->board.tables().position[3][4]), startSquare(3));
    }

    void ownInputOutOfTurnIsNotSent()
    {
        QVERIFY(startGame());
        f->clearReceived();
        f->dice.push(4);
        f->session.rollClicked();
        f->session.pieceClicked(1, 1);
        f->session.pieceHovered(3, 1);
        // The host's own roll goes through untouched by the guest's clicks.
        QVERIFY(settle("Dice\\01\\06\\1"));
        QCOMPARE(f->hostRead(), QByteArray());
        QCOMPARE(f->dice.remaining(), std::size_t(1)); // nothing was rolled
    }

    void ownHoverOfAnotherColourIsSentAndChangesNothing()
    {
        QVERIFY(startGame());
        f->send("Dice\\01\\03\\1");
        QTRY_COMPARE(f->board.pictures().seats[1].die, 3);
        f->clock.advance(TurnPauseUnit);
        f->clearReceived();
        f->session.pieceHovered(1, 2); // before the roll, another seat's piece
        f->session.pieceClicked(1, 2);
        QTRY_COMPARE(f->hostRead(), QByteArray("Move\\03\\01\\02\\1Click\\03\\01\\02\\1"));
        QVERIFY(!f->board.pictures().marker);
        QCOMPARE(int(f->board.tables().position[1][2]), 0);
    }

    void hostClosesWhileConnecting()
    {
        QVERIFY(seatGuest());
        f->host->disconnectFromHost();
        QTRY_COMPARE(f->menu.calls, (QStringList{"seated", "lost c"}));
        QCOMPARE(f->session.ownSeat(), 3); // kept until the next answer
        QCOMPARE(f->session.socket().state(), int(SocketLink::StateClosed));
    }

    void hostClosesAfterActivationOrStart_data()
    {
        QTest::addColumn<QByteArray>("phase");
        QTest::addColumn<QString>("report");
        QTest::newRow("active") << QByteArray("Active\\1") << "lost a";
        QTest::newRow("started") << QByteArray("Active\\1Start\\1") << "lost s";
    }
    void hostClosesAfterActivationOrStart()
    {
        QFETCH(QByteArray, phase);
        QFETCH(QString, report);
        QVERIFY(seatGuest());
        QVERIFY(settle(propertyOfTwo() + phase, 2, 0, 7));
        f->host->disconnectFromHost();
        QTRY_COMPARE(f->menu.calls.last(), report);
        QVERIFY(!f->menu.calls.contains("lost c"));
        QCOMPARE(f->session.socket().state(), int(SocketLink::StateClosed));
    }

    // A host of ours in play greets back without a seat: a guest that kept
    // the seat's secret asks for its seat, rebuilds the game from the seat
    // list and the record, keeps the fresh secret and plays on; a digest
    // that differs from its own game makes it ask for the record again.
    void takesItsSeatBackAndKeepsInStep()
    {
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        f->session.setRejoinStore(&store);
        QVERIFY(store.keep({QStringLiteral("127.0.0.1"), f->records.join.port, 3, OldSecret, {}}));
        logged.clear();
        passOn = qInstallMessageHandler(keepLog);
        QVERIFY(connectGuest());
        f->clearReceived();
        f->send("Tavrin\\01\\1");
        QTRY_COMPARE(f->hostRead(), "TavrinRejoin\\03\\0" + OldSecret + "\\1");
        f->send("Connect\\03\\02\\1TavrinToken\\03\\0" + FreshSecret + "\\1" + seatListInPlay() + RecordOfFour);
        QTRY_COMPARE(f->menu.calls, (QStringList{"seated", "rejoined"}));
        QCOMPARE(f->records.game.linkPhase, LinkPhase::Started);
        QCOMPARE(int(f->board.tables().position[1][1]), 3);
        QCOMPARE(int(f->records.game.currentPlayer), 3);
        QVERIFY(f->board.pictures().seats[3].button);
        QCOMPARE(store.find(QStringLiteral("127.0.0.1"), f->records.join.port)->token, FreshSecret);

        // The same game: nothing to say. Another: the guest asks for the
        // record, and holds its own roll back meanwhile.
        const quint64 own = gameDigest(f->records, f->board.tables());
        f->clearReceived();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("differs from the host's after 4")));
        f->send(wire::encode(wire::GameDigest{4, own}) + wire::encode(wire::GameDigest{4, own ^ 1}));
        QTRY_COMPARE(f->hostRead(), QByteArray("TavrinResync\\1"));
        QVERIFY(f->session.resynchronising());
        f->dice.push(5);
        f->session.rollClicked();
        f->send(seatListInPlay() + RecordOfFour);
        QTRY_VERIFY(!f->session.resynchronising());
        QCOMPARE(f->hostRead(), QByteArray("TavrinResync\\1"));
        f->session.rollClicked();
        QTRY_COMPARE(f->hostRead(), QByteArray("TavrinResync\\1Dice\\03\\05\\1"));
        qInstallMessageHandler(passOn);
        // The secrets never reached the log.
        for (const QString &line : logged)
            QVERIFY(!line.contains(QString::fromLatin1(OldSecret)) && !line.contains(QString::fromLatin1(FreshSecret)));
    }

    // A record that does not play comes from a broken host: the guest
    // leaves it and rebuilds nothing.
    void recordThatDoesNotPlayLeavesTheHost_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("second roll before the pick") << QByteArray("TavrinReplay\\02\\00\\0a6a2\\1");
        QTest::newRow("roll out of turn") << QByteArray("TavrinReplay\\01\\00\\0c5\\1");
        QTest::newRow("pick with no roll") << QByteArray("TavrinReplay\\01\\00\\0e1\\1");
        QTest::newRow("pick of a seat whose turn passed") << QByteArray("TavrinReplay\\06\\00\\0a6e1a1e1c5e1\\1");
    }
    void recordThatDoesNotPlayLeavesTheHost()
    {
        QFETCH(QByteArray, record);
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        f->session.setRejoinStore(&store);
        QVERIFY(store.keep({QStringLiteral("127.0.0.1"), f->records.join.port, 3, OldSecret, {}}));
        QVERIFY(connectGuest());
        f->send("Tavrin\\01\\1");
        QTRY_VERIFY(f->hostRead().endsWith("TavrinRejoin\\03\\0" + OldSecret + "\\1"));
        const BoardTables tables = f->board.tables();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("record that does not play")));
        f->send("Connect\\03\\02\\1" + seatListInPlay() + record);
        QTRY_COMPARE(f->menu.calls, (QStringList{"seated", "broken"}));
        QCOMPARE(f->board.tables(), tables);
        QCOMPARE(f->session.socket().state(), int(SocketLink::StateClosed));
        QVERIFY(!store.find(QStringLiteral("127.0.0.1"), f->records.join.port));
    }

    // A difference that the host's own record does not mend is said once;
    // the guest does not ask for the record again and again.
    void aDifferenceThatOutlivesTheRecordIsSaidOnce()
    {
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        f->session.setRejoinStore(&store);
        QVERIFY(store.keep({QStringLiteral("127.0.0.1"), f->records.join.port, 3, OldSecret, {}}));
        QVERIFY(connectGuest());
        f->send("Tavrin\\01\\1");
        QTRY_VERIFY(f->hostRead().endsWith("TavrinRejoin\\03\\0" + OldSecret + "\\1"));
        f->send("Connect\\03\\02\\1" + seatListInPlay() + RecordOfFour);
        QTRY_COMPARE(f->menu.calls, (QStringList{"seated", "rejoined"}));
        const quint64 own = gameDigest(f->records, f->board.tables());
        f->clearReceived();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("differs from the host's after 4")));
        QVERIFY(settle(wire::encode(wire::GameDigest{4, own}) + wire::encode(wire::GameDigest{4, own ^ 1})));
        QTRY_COMPARE(f->hostRead(), QByteArray("TavrinResync\\1"));
        f->send(seatListInPlay() + RecordOfFour);
        QTRY_VERIFY(!f->session.resynchronising());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("still differs")));
        for (int turn = 0; turn < 5; ++turn)
            QVERIFY(settle(wire::encode(wire::GameDigest{4, own ^ 1})));
        QCOMPARE(f->hostRead(), QByteArray("TavrinResync\\1"));
        QCOMPARE(f->menu.calls, (QStringList{"seated", "rejoined", "still differs"}));
        // Play goes on.
        f->dice.push(5);
        f->session.rollClicked();
        QTRY_COMPARE(f->hostRead(), QByteArray("TavrinResync\\1Dice\\03\\05\\1"));
    }

    // Only a seat given calls for a secret: a flood of them is written once.
    void aFloodOfSecretsIsWrittenOnce()
    {
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        f->session.setRejoinStore(&store);
        QVERIFY(seatGuest());
        QByteArray flood = "Tavrin\\01\\1TavrinToken\\03\\0" + OldSecret + "\\1";
        for (int i = 0; i < 200; ++i)
            flood += "TavrinToken\\03\\0" + QByteArray::number(i).rightJustified(32, '1') + "\\1";
        QVERIFY(settle(flood));
        QCOMPARE(store.find(QStringLiteral("127.0.0.1"), f->records.join.port)->token, OldSecret);
    }

    void aNewcomerToAGameInPlayGivesUpAtOnce()
    {
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        f->session.setRejoinStore(&store);
        QVERIFY(connectGuest());
        f->clearReceived();
        f->send("Tavrin\\01\\1");
        QTRY_COMPARE(f->menu.calls, QStringList{"lost c"});
        QCOMPARE(f->hostRead(), QByteArray());
        QCOMPARE(f->session.socket().state(), int(SocketLink::StateClosed));
    }

    void aRefusedSecretIsForgotten()
    {
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        f->session.setRejoinStore(&store);
        QVERIFY(store.keep({QStringLiteral("127.0.0.1"), f->records.join.port, 3, OldSecret, {}}));
        QVERIFY(connectGuest());
        f->send("Tavrin\\01\\1");
        QTRY_VERIFY(f->hostRead().endsWith("TavrinRejoin\\03\\0" + OldSecret + "\\1"));
        f->send("TavrinRefuse\\1");
        f->host->disconnectFromHost();
        QTRY_COMPARE(f->menu.calls, QStringList{"lost c"});
        QVERIFY(!store.find(QStringLiteral("127.0.0.1"), f->records.join.port));
        // Nothing is asked again.
        f->clock.advance(RejoinRetryMs << RejoinRetries);
        QTest::qWait(50);
        QVERIFY(!f->server.hasPendingConnections());
    }

    // A connection closed while the seat was asked back, without a refusal
    // (a host busy with many connections, a link that broke), keeps the
    // secret and asks again, a bounded number of times, further apart each
    // time.
    void aSeatAskedBackIsAskedAgainAfterAClose_data()
    {
        QTest::addColumn<int>("closes");
        QTest::newRow("closed once, then given back") << 1;
        QTest::newRow("closed three times, then given back") << 3;
        QTest::newRow("closed every time") << RejoinRetries + 1;
    }
    void aSeatAskedBackIsAskedAgainAfterAClose()
    {
        QFETCH(int, closes);
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        f->session.setRejoinStore(&store);
        QVERIFY(store.keep({QStringLiteral("127.0.0.1"), f->records.join.port, 3, OldSecret, {}}));
        QVERIFY(connectGuest());
        f->send("Tavrin\\01\\1");
        QTRY_VERIFY(f->hostRead().endsWith("TavrinRejoin\\03\\0" + OldSecret + "\\1"));
        for (int i = 0; i < closes; ++i) {
            if (i > 0) {
                f->clock.advance((RejoinRetryMs << (i - 1)) - 1);
                QTest::qWait(20);
                QVERIFY(!f->server.hasPendingConnections()); // not before its time
                f->clock.advance(1);
                QVERIFY(acceptRejoinAttempt());
            }
            f->host->disconnectFromHost();
            QTRY_COMPARE(f->session.socket().state(), int(SocketLink::StateClosed));
            QVERIFY(store.find(QStringLiteral("127.0.0.1"), f->records.join.port));
        }
        if (closes > RejoinRetries) {
            QTRY_COMPARE(f->menu.calls, QStringList{"lost c"});
            return;
        }
        QVERIFY(f->menu.calls.isEmpty());
        f->clock.advance(RejoinRetryMs << (closes - 1));
        QVERIFY(acceptRejoinAttempt());
        f->send("Connect\\03\\02\\1TavrinToken\\03\\0" + FreshSecret + "\\1" + seatListInPlay() + RecordOfFour);
        QTRY_COMPARE(f->menu.calls, (QStringList{"seated", "rejoined"}));
        QCOMPARE(store.find(QStringLiteral("127.0.0.1"), f->records.join.port)->token, FreshSecret);
    }

    // A host that never greeted speaks only the base protocol: whatever it
    // sends in the extensions' words changes nothing.
    void extensionsFromAHostThatDidNotGreetAreIgnored()
    {
        QTemporaryDir folder;
        RejoinStore store(folder.path());
        f->session.setRejoinStore(&store);
        QVERIFY(startGame());
        f->clearReceived();
        const BoardTables tables = f->board.tables();
        QVERIFY(settle("TavrinToken\\03\\0" + FreshSecret + "\\1" + wire::encode(wire::GameDigest{0, 1}) + RecordOfFour
                       + "TavrinBeat\\1"));
        QVERIFY(!store.find(QStringLiteral("127.0.0.1"), f->records.join.port));
        QVERIFY(!f->session.resynchronising() && !f->session.hostIsOurs());
        QCOMPARE(f->board.tables(), tables);
        QCOMPARE(f->hostRead(), QByteArray());
    }

    void rejoinStoreKeepsOneTicketForItsUserAlone()
    {
        QTemporaryDir folder;
        RejoinStore store(folder.filePath(QStringLiteral("data/tavrin")));
        const RejoinTicket ticket{QStringLiteral("game.example"), 31863, 2, OldSecret, {}};
        QVERIFY(!store.find(ticket.host, ticket.port));
        QVERIFY(store.keep(ticket));
        const QString path = folder.filePath(QStringLiteral("data/tavrin/rejoin.json"));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(store.find(ticket.host, ticket.port), std::optional<RejoinTicket>(ticket));
        // Another program on the machine after a restart reads the same.
        QCOMPARE(RejoinStore(store.folder()).find(ticket.host, ticket.port), std::optional<RejoinTicket>(ticket));
        QVERIFY(!store.find(ticket.host, 31864));
        QVERIFY(!store.find(QStringLiteral("other.example"), ticket.port));
        // One ticket at most: a new one replaces it.
        QVERIFY(store.keep({ticket.host, 4000, 3, FreshSecret, {}}));
        QVERIFY(!store.find(ticket.host, ticket.port));
        store.forget();
        QVERIFY(!QFileInfo::exists(path));
        // Without a folder nothing is kept.
        RejoinStore none;
        QVERIFY(!none.keep(ticket));
        QVERIFY(!none.find(ticket.host, ticket.port));
    }

    // Whatever stands under the ticket's name, other than a regular file
    // with a well-formed ticket, is not taken for one; keeping a ticket
    // replaces it without writing through it.
    void rejoinStoreTakesOnlyItsOwnFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        const auto ticket = [](const QByteArray &token) {
            return "{\"host\":\"h\",\"port\":5,\"seat\":2,\"token\":\"" + token + "\"}";
        };
        QTest::newRow("link to a ticket") << "link" << ticket(OldSecret);
        QTest::newRow("fifo") << "fifo" << QByteArray();
        QTest::newRow("folder") << "folder" << QByteArray();
        QTest::newRow("token with a terminator") << "file" << ticket(OldSecret.left(30) + "\\\\1");
        QTest::newRow("token too short") << "file" << ticket(OldSecret.left(31));
        QTest::newRow("token too long") << "file" << ticket(OldSecret + "0");
        QTest::newRow("token in capitals") << "file" << ticket(OldSecret.toUpper());
        QTest::newRow("token not hexadecimal") << "file" << ticket(OldSecret.left(31) + "g");
        QTest::newRow("file too large") << "file" << ticket(OldSecret) + QByteArray(5000, ' ');
    }
    void rejoinStoreTakesOnlyItsOwnFile()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("rejoin.json"));
        const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
        if (kind == "link") {
            QFile target(elsewhere);
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.write(content);
            target.close();
            QVERIFY(QFile::link(elsewhere, path));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("rejoin.json")));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        RejoinStore store(folder.path());
        QVERIFY(!store.find(QStringLiteral("h"), 5));
        const RejoinTicket fresh{QStringLiteral("h"), 5, 2, FreshSecret, {}};
        if (kind == "folder") {
            QVERIFY(!store.keep(fresh));
            return;
        }
        QVERIFY(store.keep(fresh));
        QCOMPARE(store.find(QStringLiteral("h"), 5), std::optional<RejoinTicket>(fresh));
        const QFileInfo info(path);
        QVERIFY(info.isFile() && !info.isSymLink());
        if (kind == "link") {
            QFile target(elsewhere);
            QVERIFY(target.open(QIODevice::ReadOnly));
            QCOMPARE(target.readAll(), content); // the link's target never saw the secret
        }
        store.forget();
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(),
                 kind == "link" ? 1 : 0); // no temporary file left behind
    }

    void endlessMessageDropsTheHost()
    {
        QVERIFY(seatGuest());
        f->send(QByteArray(wire::MaxPendingBytes + 10, 'x'));
        QTRY_COMPARE(f->menu.calls.last(), QStringLiteral("lost c"));
        QTRY_COMPARE(f->host->state(), QAbstractSocket::UnconnectedState);
    }
};

QTEST_GUILESS_MAIN(TestGuestSession)
#include "test_guest_session.moc"
