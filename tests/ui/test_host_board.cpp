// The host's board window over its session: the state labels and names it
// shows, the side emblem, the roll button, and closing before and after the
// start of play.
#include "dice.h"
#include "frm_host.h"
#include "host_session.h"
#include "pictures.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

using namespace tavrin;

namespace {

const QString GuestName = QStringLiteral("ميهمان");

struct WindowFixture {
    explicit WindowFixture(int count)
    {
        setWindowServices(&services);
        setUpHostGame(records, count, QStringLiteral("ميزبان"), 0);
        window = new frmHost(records, scheduler, dice);
    }
    ~WindowFixture()
    {
        if (window) {
            window->EndOnUnload = false;
            delete window.data();
        }
        setWindowServices(nullptr);
    }
    bool listen()
    {
        bool result = false;
        window->ListenGame([&result](bool ok) { result = ok; });
        scheduler.advance(ListenPollMs);
        return result;
    }
    QColor colour(int seat) const { return window->lblState(seat)->palette().color(QPalette::WindowText); }

    Records records;
    VirtualScheduler scheduler;
    ScriptedDice dice;
    RecordingWindowServices services;
    QPointer<frmHost> window;
};

} // namespace

class TestHostWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }

    void labelsNamesAndEmblem()
    {
        WindowFixture f(3);
        QCOMPARE(f.window->bazikon()->picture(), emblemPicture(1));
        QVERIFY(f.listen());
        f.window->SetPlayer();
        f.window->show();
        f.scheduler.advance(StateRefreshMs);
        for (int s = 1; s <= 4; ++s)
            QCOMPARE(f.window->lblState(s)->isVisible(), s <= 3);
        QCOMPARE(f.window->lblState(1)->text(), HostSession::labelFor(SocketControl::StateListening, true).text);
        QCOMPARE(f.colour(1), QColor(255, 0, 255));
        QCOMPARE(f.colour(2), QColor(64, 64, 64));

        QTcpSocket guest;
        guest.connectToHost(QHostAddress::LocalHost, quint16(f.window->session().tcpServer(1).LocalPort));
        QTRY_VERIFY(f.records.Players[2].Present);
        guest.write(wire::encode(QStringLiteral("Connect\\0") + GuestName + QStringLiteral("\\1")));
        QTRY_COMPARE(f.window->lblPlayer(2)->text(), GuestName);
        f.scheduler.advance(StateRefreshMs);
        QCOMPARE(f.window->lblState(2)->text(), HostSession::labelFor(SocketControl::StateConnected, true).text);
        QCOMPARE(f.colour(2), QColor(0, 128, 0));

        guest.disconnectFromHost();
        QTRY_VERIFY(!f.records.Players[2].Present);
        f.scheduler.advance(StateRefreshMs);
        QCOMPARE(f.window->lblPlayer(2)->text(), QString());
        QCOMPARE(f.window->lblState(2)->text(), HostSession::labelFor(SocketControl::StateClosed, false).text);
    }

    void startShowsTheRollButtonAndClosingThenEnds()
    {
        WindowFixture f(2);
        QVERIFY(f.listen());
        f.window->SetPlayer();
        f.window->show();
        QTcpSocket guest;
        QByteArray received;
        QObject::connect(&guest, &QTcpSocket::readyRead, [&] { received += guest.readAll(); });
        guest.connectToHost(QHostAddress::LocalHost, quint16(f.window->session().tcpServer(1).LocalPort));
        guest.write("Connect\\0Dara\\1");
        QTRY_VERIFY(received.endsWith("Active\\1"));
        QVERIFY(!f.window->cmdDice(1)->isVisible());
        guest.write("Active\\1");
        QTRY_VERIFY(f.window->EndOnUnload);
        QVERIFY(f.window->cmdDice(1)->isVisible());
        QVERIFY(!f.window->cmdDice(3)->isVisible());
        QCOMPARE(f.window->bazikon()->picture(), emblemPicture(1));

        // The host's roll goes out before it shows.
        QTRY_VERIFY(received.endsWith("Start\\1"));
        received.clear();
        f.dice.push(4);
        QTest::mouseClick(f.window->cmdDice(1), Qt::LeftButton);
        QTRY_COMPARE(received, QByteArray("Dice\\01\\04\\1"));
        QCOMPARE(f.window->board().pictures().seats[1].die, 4);

        f.window->close();
        QCOMPARE(f.services.endRequests, 1);
    }

    void closingBeforeTheStartClearsTheRecords()
    {
        WindowFixture f(4);
        QVERIFY(f.listen());
        const int port = f.window->session().tcpServer(1).LocalPort;
        f.window->SetPlayer();
        f.window->close();
        QCOMPARE(f.services.endRequests, 0);
        QCOMPARE(f.records.GameState.PlayerCount, Byte(0));
        QCOMPARE(f.records.GameState.ConnectedCount, Byte(0));
        QCOMPARE(f.records.HostSettings.Port, 0);
        QVERIFY(!f.records.Players[1].InGame && !f.records.Players[1].Present);
        // The listening socket closed with the window.
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(!late.waitForConnected(2000));
        QVERIFY(f.scheduler.idle());
    }
};

QTEST_MAIN(TestHostWindow)
#include "test_host_window.moc"
