// The host's board window over its session: the state labels and names it
// shows, the side emblem, the roll button, and closing before and after the
// start of play.
#include "dice.h"
#include "game_setup.h"
#include "host_board.h"
#include "host_session.h"
#include "input_rows.h"
#include "pictures.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

using namespace tavrin;

namespace {

// Name the test guest introduces itself with; the seat's name label must show exactly this text
// once the guest's Connect message is handled.
const QString GuestName = QStringLiteral("ميهمان");

// Builds a host game for the given player count in fresh Records, with a HostBoard over it. The
// board runs on a virtual scheduler for timers and on scripted dice. Recording window services let
// the tests count message boxes and end requests instead of showing them.
struct WindowFixture {
    explicit WindowFixture(int count)
    {
        // Services are installed before the board is constructed, so any box or end request the
        // board raises lands in this fixture's services; the destructor removes them only after
        // the board is gone.
        setWindowServices(&services);
        // The records must hold the seat count and host name before the HostBoard constructor
        // reads them.
        setUpHostGame(records, count, QStringLiteral("ميزبان"), 0);
        window = new HostBoard(records, scheduler, dice);
    }
    ~WindowFixture()
    {
        // The QPointer is null if the board has already deleted itself, so this check avoids
        // deleting it twice.
        if (window) {
            // Clearing end-on-close before deleting keeps a board whose play has started from
            // asking for the program's end during teardown.
            window->setEndsProgramOnClose(false);
            delete window.data();
        }
        setWindowServices(nullptr);
    }
    // Starts listening, then moves the virtual clock by one poll interval so the callback can
    // report. A listen that needs more than one poll returns false here.
    bool listen()
    {
        bool result = false;
        window->listen([&result](bool ok) { result = ok; });
        scheduler.advance(ListenPollMs);
        return result;
    }
    // Reads the WindowText colour from the state label's palette; the tests compare it with one
    // fixed RGB value per link state.
    QColor colour(int seat) const { return window->stateLabel(seat)->palette().color(QPalette::WindowText); }

    Records records;
    VirtualScheduler scheduler;
    ScriptedDice dice;
    RecordingWindowServices services;
    QPointer<HostBoard> window;
};

} // namespace

class TestHostBoard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }

    void socketErrorShowsItsBox_data()
    {
        // Each row gives the socket's seat, the error number and the title the box must carry.
        QTest::addColumn<int>("socket");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("title");
        QTest::newRow("aborted on seat 2") << 2 << 10053 << QStringLiteral("Error 10053 from tcp2");
        QTest::newRow("reset on seat 4") << 4 << 10054 << QStringLiteral("Error 10054 from tcp4");
        // The title puts the number straight after "Error", so -5 on seat 3 gives "Error-5 from
        // tcp3" with no space, while 10053 on seat 2 gives "Error 10053 from tcp2".
        QTest::newRow("negative") << 3 << -5 << QStringLiteral("Error-5 from tcp3");
    }
    void socketErrorShowsItsBox()
    {
        QFETCH(int, socket);
        QFETCH(int, number);
        QFETCH(QString, title);
        WindowFixture f(4);
        const Records before = f.records;
        // Raises the socket's errorOccurred signal directly, without any network traffic.
        emit f.window->session().socket(socket).errorOccurred(number, QStringLiteral("Connection lost"));
        QCOMPARE(f.services.messages.size(), std::size_t(1));
        QCOMPARE(f.services.messages[0].title, title);
        QCOMPARE(f.services.messages[0].text, QStringLiteral("Connection lost"));
        QCOMPARE(f.services.messages[0].icon, WindowServices::Icon::Information);
        // Comparing with the snapshot taken before the signal shows that the error box changes
        // nothing in the game records.
        QVERIFY(f.records == before);
    }

    void labelsNamesAndEmblem()
    {
        WindowFixture f(3);
        // The side emblem already shows picture 1 before the board listens.
        QCOMPARE(f.window->sideEmblem()->picture(), emblemPicture(1));
        QVERIFY(f.listen());
        f.window->showSeats();
        f.window->show();
        // State labels are refreshed on a timer, so the clock is advanced by StateRefreshMs before
        // they are read.
        f.scheduler.advance(StateRefreshMs);
        // For three players, labels 1 to 3 are visible and label 4 is hidden.
        for (int s = 1; s <= 4; ++s)
            QCOMPARE(f.window->stateLabel(s)->isVisible(), s <= 3);
        QCOMPARE(f.window->stateLabel(1)->text(), linkLabel(SocketLink::StateListening, true).text);
        // The listening host seat is magenta (255, 0, 255); an empty guest seat is dark grey (64,
        // 64, 64).
        QCOMPARE(f.colour(1), QColor(255, 0, 255));
        QCOMPARE(f.colour(2), QColor(64, 64, 64));

        QTcpSocket guest;
        // The guest dials the port on which seat 1's socket listens.
        guest.connectToHost(QHostAddress::LocalHost, quint16(f.window->session().socket(1).localPort()));
        // A connection takes its seat when it introduces itself.
        QTRY_COMPARE(f.window->session().waitingConnections(), 1);
        // While the connection is still unseated, seat 2 stays not present.
        QVERIFY(!f.records.seats[2].present);
        // The message is Connect, a backslash-zero separator, the name, then a backslash-one
        // terminator. This Persian name goes through wire::encode, while the tests below write
        // ASCII names as raw bytes.
        guest.write(wire::encode(QStringLiteral("Connect\\0") + GuestName + QStringLiteral("\\1")));
        // Seat 2 is the first guest seat, and its label fills asynchronously once the message is
        // read.
        QTRY_COMPARE(f.window->nameLabel(2)->text(), GuestName);
        QVERIFY(f.records.seats[2].present);
        f.scheduler.advance(StateRefreshMs);
        QCOMPARE(f.window->stateLabel(2)->text(), linkLabel(SocketLink::StateConnected, true).text);
        // Connected seats are drawn in green (0, 128, 0).
        QCOMPARE(f.colour(2), QColor(0, 128, 0));

        // Dropping the connection frees seat 2. After the next refresh its name is empty and its
        // label shows the closed text.
        guest.disconnectFromHost();
        QTRY_VERIFY(!f.records.seats[2].present);
        f.scheduler.advance(StateRefreshMs);
        QCOMPARE(f.window->nameLabel(2)->text(), QString());
        QCOMPARE(f.window->stateLabel(2)->text(), linkLabel(SocketLink::StateClosed, false).text);
    }

    // Once play starts the side panel says which dice the game uses, in
    // free space: fair dice when every seat is a copy of ours or the host's
    // computer, the dice of old as soon as one guest speaks only the base
    // protocol. The mark covers nothing the board places.
    void theDiceMarkSaysWhichDice_data()
    {
        // baseGuest chooses between a real socket guest and filling both guest seats with the
        // host's computer.
        QTest::addColumn<bool>("baseGuest");
        QTest::addColumn<QString>("name");
        QTest::newRow("the host's computer at every other seat") << false << QStringLiteral(u"تاس منصفانه");
        QTest::newRow("a guest of the base protocol") << true << QStringLiteral(u"تاس معمولي");
    }
    void theDiceMarkSaysWhichDice()
    {
        QFETCH(bool, baseGuest);
        QFETCH(QString, name);
        WindowFixture f(3);
        QVERIFY(f.listen());
        // Computer seats take the highest seats. With one computer, seat 3 is taken and seat 2 is
        // left for the socket guest. With two, seats 2 and 3 are taken and play starts without any
        // guest.
        f.window->computers().seatComputers(baseGuest ? 1 : 2);
        f.window->showSeats();
        f.window->show();
        QTcpSocket guest;
        QByteArray received;
        if (baseGuest) {
            QObject::connect(&guest, &QTcpSocket::readyRead, [&] { received += guest.readAll(); });
            guest.connectToHost(QHostAddress::LocalHost, quint16(f.window->session().socket(1).localPort()));
            guest.write("Connect\\0Dara\\1");
            // The host answers Connect with bytes ending in the Active message. The guest's own
            // Active reply is what lets play start.
            QTRY_VERIFY(received.endsWith("Active\\1"));
            guest.write("Active\\1");
        }
        // endsProgramOnClose turns true only once play has started, so the test waits on it.
        QTRY_VERIFY(f.window->endsProgramOnClose());
        QLabel *mark = f.window->diceMark();
        QVERIFY(mark && mark->isVisible());
        QCOMPARE(mark->accessibleName(), name);
        QVERIFY(!mark->toolTip().isEmpty());
        // In the computer-only row nothing is received at all, so this check only has force in the
        // base-guest row.
        QVERIFY(!received.contains("Tavrin")); // nothing of it reaches a base-protocol peer
        // Only what lies under the whole side panel (its frame) may hold it.
        const QRect emblem = f.window->sideEmblem()->geometry();
        for (QWidget *other : f.window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (other != mark && other->isVisible())
                QVERIFY2(!other->geometry().intersects(mark->geometry())
                             || (other->geometry().contains(mark->geometry()) && other->geometry().contains(emblem)),
                         qPrintable(other->objectName() + QStringLiteral(" ") + other->metaObject()->className()));
        f.window->close();
    }

    void startShowsTheRollButtonAndClosingThenEnds()
    {
        WindowFixture f(2);
        QVERIFY(f.listen());
        f.window->showSeats();
        f.window->show();
        QTcpSocket guest;
        QByteArray received;
        QObject::connect(&guest, &QTcpSocket::readyRead, [&] { received += guest.readAll(); });
        guest.connectToHost(QHostAddress::LocalHost, quint16(f.window->session().socket(1).localPort()));
        guest.write("Connect\\0Dara\\1");
        QTRY_VERIFY(received.endsWith("Active\\1"));
        // The host's roll button stays hidden until the guest confirms with Active.
        QVERIFY(!f.window->rollButton(1)->isVisible());
        guest.write("Active\\1");
        QTRY_VERIFY(f.window->endsProgramOnClose());
        QVERIFY(f.window->rollButton(1)->isVisible());
        // After the start, only the host's roll button (seat 1) shows, not the one for the guest's
        // seat 3.
        QVERIFY(!f.window->rollButton(3)->isVisible());
        QCOMPARE(f.window->sideEmblem()->picture(), emblemPicture(1));

        // The host's roll goes out before it shows.
        QTRY_VERIFY(received.endsWith("Start\\1"));
        // Clearing the buffer leaves only the roll's bytes for the comparison below.
        received.clear();
        // The scripted dice give 4 for the next roll.
        f.dice.push(4);
        QTest::mouseClick(f.window->rollButton(1), Qt::LeftButton);
        // The bytes must arrive first; only then is the board picture checked to show 4 for seat
        // 1.
        QTRY_COMPARE(received, QByteArray("Dice\\01\\04\\1"));
        QCOMPARE(f.window->board().pictures().seats[1].die, 4);

        f.window->close();
        // Closing a started game asks for the program's end exactly once.
        QCOMPARE(f.services.endRequests, 1);
    }

    // The host player's keys leave as the same bytes as the mouse: the roll,
    // a "Move" for each piece pointed at or focused, then the "Click".
    void keyboardSendsWhatTheMouseSends_data() { addMouseAndKeyboardRows(); }
    void keyboardSendsWhatTheMouseSends()
    {
        // Each row is either a keyboard run or a mouse run; both must produce identical bytes.
        QFETCH(bool, keyboard);
        WindowFixture f(2);
        QVERIFY(f.listen());
        HostBoard &w = *f.window;
        w.showSeats();
        w.show();
        // The window must be active for the key clicks below to reach the focused widget.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTcpSocket guest;
        QByteArray received;
        QObject::connect(&guest, &QTcpSocket::readyRead, [&] { received += guest.readAll(); });
        guest.connectToHost(QHostAddress::LocalHost, quint16(w.session().socket(1).localPort()));
        guest.write("Connect\\0Dara\\1");
        QTRY_VERIFY(received.endsWith("Active\\1"));
        guest.write("Active\\1");
        QTRY_VERIFY(received.endsWith("Start\\1"));
        received.clear();

        f.dice.push(6);
        if (keyboard) {
            // After the start, focus rests on the host's roll button, so Space rolls.
            QCOMPARE(QApplication::focusWidget(), w.rollButton(1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab); // the last movable piece, 4
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);      // piece 3
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);   // moves it
        } else {
            QTest::mouseClick(w.rollButton(1), Qt::LeftButton);
            // Hovering over piece 4 and then piece 3 sends one Move for each, matching Backtab and
            // then Up.
            QTest::mouseMove(&w, w.piece(1, 4)->geometry().center());
            QTest::mouseMove(&w, w.piece(1, 3)->geometry().center());
            QTest::mouseClick(w.piece(1, 3), Qt::LeftButton);
        }
        // One Dice message with the 6, Moves for pieces 4 and 3 in that order, then the Click on
        // piece 3.
        QTRY_COMPARE(received, QByteArray("Dice\\01\\06\\1Move\\01\\01\\04\\1Move\\01\\01\\03\\1Click\\01\\01\\03\\1"));
        // After the 6, piece 3 of seat 1 stands on seat 1's start square.
        QCOMPARE(int(w.board().tables().position[1][3]), startSquare(1));
    }

    void closingBeforeTheStartClearsTheRecords()
    {
        WindowFixture f(4);
        QVERIFY(f.listen());
        // The port is read before closing, because the session ends with the window.
        const int port = f.window->session().socket(1).localPort();
        f.window->showSeats();
        f.window->close();
        // Closing before play starts asks for no program end. Instead it resets the records:
        // counts zero, host port zero, host seat out and not present.
        QCOMPARE(f.services.endRequests, 0);
        QCOMPARE(f.records.game.playerCount, Byte(0));
        QCOMPARE(f.records.game.connectedCount, Byte(0));
        QCOMPARE(f.records.host.port, 0);
        QVERIFY(!f.records.seats[1].inGame && !f.records.seats[1].present);
        // The listening socket closed with the window.
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, quint16(port));
        // A new connection to the old port must fail within 2000 ms.
        QVERIFY(!late.waitForConnected(2000));
        // No timer of the board is left pending.
        QVERIFY(f.scheduler.idle());
    }
};

QTEST_MAIN(TestHostBoard)
#include "test_host_board.moc"
