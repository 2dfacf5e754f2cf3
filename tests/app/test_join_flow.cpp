// The join panel: its controls and defaults, the Start flow against a
// scripted host through every status text, the failures, Cancel, and the
// way back to a new menu when the host goes away during play.
#include "dice.h"
#include "frm_join.h"
#include "frm_menu.h"
#include "join_panel.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace tavrin;

namespace {

const QColor Grey(64, 64, 64), Magenta(255, 0, 255), Orange(255, 128, 0), Green(0, 128, 0), Red(255, 0, 0);

QByteArray propertyOfTwo()
{
    const QString nul10(10, QChar(0));
    return wire::encode(QStringLiteral("Property\\0True\\0True\\0ميزبان\\08\\02\\0False\\0False\\0False\\0")
                        + nul10 + QStringLiteral("\\00\\00\\0False\\0True\\0True\\0ميهمان\\07\\07\\0False\\0False\\0False\\0")
                        + nul10 + QStringLiteral("\\00\\00\\0False\\1"));
}

// Lets widgets closed with WA_DeleteOnClose go.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A loaded menu on a virtual clock with its join panel open, and a scripted
// host on loopback.
struct JoinFixture {
    Records records;
    VirtualScheduler scheduler;
    ScriptedDice dice;
    RecordingWindowServices services;
    QPointer<frmMenu> menu;
    QTcpServer server;
    QTcpSocket *host = nullptr;

    JoinFixture()
    {
        setWindowServices(&services);
        records.AppTitle = composeAppTitle();
        menu = new frmMenu(records, scheduler, dice);
        menu->Load();
        server.listen(QHostAddress::LocalHost);
        // Open the panel the way the player does: a click on its caption.
        const QPoint entry = frmMenu::entryArea(JoinPanel::Index).center();
        QTest::mouseMove(menu->windowHandle(), entry);
        QTest::mousePress(menu->windowHandle(), Qt::LeftButton, {}, entry);
        QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, {}, entry);
    }
    ~JoinFixture()
    {
        if (frmJoin *board = JoinPanel::guestBoard()) {
            board->EndOnUnload = false;
            board->close();
        }
        flushDeletes();
        delete menu.data();
        setWindowServices(nullptr);
    }
    // A click on a control of the panel.
    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    JoinPanel *panel() const { return menu->joinPanel(); }
    QString state() const { return panel()->lblJState->text(); }
    QColor colour() const { return panel()->lblJState->palette().color(QPalette::WindowText); }
    void usePort(int port)
    {
        click(panel()->chkJPort);
        panel()->txtJPort->setText(QString::number(port));
    }
    void send(const QByteArray &data)
    {
        host->write(data);
        host->flush();
    }
    // Start, the pause, the connection, the first look.
    bool connect()
    {
        usePort(server.serverPort());
        click(panel()->cmdJStart);
        scheduler.advance(JoinPanel::PauseMs);
        if (!QTest::qWaitFor([&] { return server.hasPendingConnections(); }))
            return false;
        host = server.nextPendingConnection();
        if (!QTest::qWaitFor([&] { return JoinPanel::guestBoard()->session().socket().State() == SocketControl::StateConnected; }))
            return false;
        scheduler.advance(ConnectPollMs);
        return true;
    }
};

} // namespace

class TestJoinPanel : public QObject {
    Q_OBJECT
private slots:
    void controlsAndDefaults()
    {
        JoinFixture f;
        JoinPanel *p = f.panel();
        QVERIFY(p->isVisible());
        QCOMPARE(p->txtJName->text(), QStringLiteral("علي"));
        QCOMPARE(p->txtJName->maxLength(), 10);
        QCOMPARE(p->txtJPort->text(), QStringLiteral("31863"));
        QVERIFY(!p->txtJPort->isEnabled());
        QVERIFY(!p->chkJPort->isChecked());
        QCOMPARE(p->txtJHost->text(), QString());
        QCOMPARE(p->txtJHost->maxLength(), 63);
        QCOMPARE(p->cmdJStart->text(), QStringLiteral("شروع"));
        QCOMPARE(p->cmdJCancel->text(), QStringLiteral("انصراف"));
        QCOMPARE(f.state(), QStringLiteral("غيرفعال"));
        QCOMPARE(f.colour(), Grey);
        // The check box enables and disables the port box.
        f.click(p->chkJPort);
        QVERIFY(p->txtJPort->isEnabled());
        f.click(p->chkJPort);
        QVERIFY(!p->txtJPort->isEnabled());
    }

    void refusedPorts_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("too large") << "70000";
    }
    void refusedPorts()
    {
        QFETCH(QString, port);
        JoinFixture f;
        JoinPanel *p = f.panel();
        p->txtJName->setText(QStringLiteral("   "));
        p->txtJHost->setText(QStringLiteral("  "));
        p->txtJPort->setText(port);
        f.click(p->cmdJStart);
        QCOMPARE(f.state(), QStringLiteral("درحال اتصال"));
        QCOMPARE(f.colour(), Magenta);
        QVERIFY(!p->cmdJStart->isEnabled());
        f.scheduler.advance(JoinPanel::PauseMs);
        QCOMPARE(f.state(), QStringLiteral("خطاي درگاه"));
        QCOMPARE(f.colour(), Red);
        QVERIFY(p->cmdJStart->isEnabled());
        QVERIFY(!JoinPanel::guestBoard());
        // Name and address were defaulted and stored before the port check.
        QCOMPARE(p->txtJName->text(), QStringLiteral("ميهمان"));
        QCOMPARE(p->txtJHost->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(f.records.JoinSettings.PlayerName.trimmed(), QStringLiteral("ميهمان"));
        QCOMPARE(f.records.JoinSettings.HostAddress.trimmed(), QStringLiteral("127.0.0.1"));
    }

    void theDisabledPortBoxStillCounts()
    {
        JoinFixture f;
        f.click(f.panel()->cmdJStart);
        f.scheduler.advance(JoinPanel::PauseMs);
        QCOMPARE(f.records.JoinSettings.Port, 31863);
        QCOMPARE(f.records.GameState.LinkState.value(), QStringLiteral("c"));
        QCOMPARE(int(f.records.GameState.CurrentPlayer), 1);
        QVERIFY(JoinPanel::guestBoard());
        QVERIFY(JoinPanel::guestBoard()->isHidden());
    }

    void joinsAndHandsOver()
    {
        JoinFixture f;
        QVERIFY(f.connect());
        QCOMPARE(f.state(), QStringLiteral("درحال شناسايي"));
        QCOMPARE(f.colour(), Orange);
        QVERIFY(!f.panel()->cmdJStart->isEnabled());
        f.send("Connect\\03\\02\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("در انتظار شروع بازي"));
        QCOMPARE(f.colour(), Green);
        QPointer<frmJoin> board = JoinPanel::guestBoard();
        f.send(propertyOfTwo() + "Active\\1Start\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("شروع بازي"));
        QCOMPARE(f.colour(), Green);
        QVERIFY(board->isHidden());
        // Cancel cannot drop the board that is about to be shown.
        f.click(f.panel()->cmdJCancel);
        QVERIFY(board);
        f.scheduler.advance(JoinPanel::PauseMs - 1);
        QVERIFY(board->isHidden());
        f.scheduler.advance(1);
        QVERIFY(board->isVisible());
        QVERIFY(board->EndOnUnload);
        flushDeletes();
        QVERIFY(!f.menu); // the menu closed itself
        QCOMPARE(f.services.endRequests, 0);
    }

    void answerDuringTheWaitStaysOnShow()
    {
        JoinFixture f;
        f.usePort(f.server.serverPort());
        f.click(f.panel()->cmdJStart);
        f.scheduler.advance(JoinPanel::PauseMs);
        QTRY_VERIFY(f.server.hasPendingConnections());
        f.host = f.server.nextPendingConnection();
        f.send("Connect\\03\\02\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("در انتظار شروع بازي"));
        f.scheduler.advance(ConnectPollMs);
        QCOMPARE(f.state(), QStringLiteral("در انتظار شروع بازي"));
    }

    void noHostGivesAConnectionError()
    {
        JoinFixture f;
        const int port = f.server.serverPort();
        f.server.close();
        f.usePort(port);
        f.click(f.panel()->cmdJStart);
        f.scheduler.advance(JoinPanel::PauseMs);
        QTRY_VERIFY(!f.services.messages.empty()); // the refusal's error box
        f.scheduler.advance(ConnectPolls * ConnectPollMs);
        QCOMPARE(f.state(), QStringLiteral("خطاي اتصال"));
        QCOMPARE(f.colour(), Red);
        QVERIFY(f.panel()->cmdJStart->isEnabled());
        QVERIFY(JoinPanel::guestBoard());
        QVERIFY(JoinPanel::guestBoard()->isHidden());
    }

    void hostDropsTheGuestBeforeActivation()
    {
        JoinFixture f;
        QVERIFY(f.connect());
        f.send("Connect\\03\\02\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("در انتظار شروع بازي"));
        f.host->disconnectFromHost();
        QTRY_COMPARE(f.state(), QStringLiteral("ارتباط با سرور قطع شد"));
        QCOMPARE(f.colour(), Red);
        QVERIFY(f.panel()->cmdJStart->isEnabled());
        QVERIFY(JoinPanel::guestBoard()); // kept for the next Start
    }

    void cancelWhileWaitingDropsTheConnection()
    {
        JoinFixture f;
        QVERIFY(f.connect());
        f.send("Connect\\03\\02\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("در انتظار شروع بازي"));
        f.panel()->txtJHost->setText(QStringLiteral("example"));
        f.click(f.panel()->cmdJCancel);
        flushDeletes();
        QVERIFY(!JoinPanel::guestBoard());
        QTRY_COMPARE(f.host->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!f.panel()->isVisible());
        QVERIFY(!f.menu->PanelOpen);
        QCOMPARE(f.panel()->txtJHost->text(), QString());
        QCOMPARE(f.state(), QStringLiteral("غيرفعال"));
        QVERIFY(f.panel()->cmdJStart->isEnabled());
        QCOMPARE(f.records.GameState.LinkState.trimmed(), QString());
        QCOMPARE(f.services.endRequests, 0);
    }

    void lostDuringPlayBringsTheMenuBack()
    {
        JoinFixture f;
        QVERIFY(f.connect());
        f.send("Connect\\03\\02\\1" + propertyOfTwo() + "Active\\1Start\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("شروع بازي"));
        f.scheduler.advance(JoinPanel::PauseMs);
        flushDeletes();
        QVERIFY(!f.menu);
        QPointer<frmJoin> board = JoinPanel::guestBoard();
        QVERIFY(board && board->isVisible());
        f.host->disconnectFromHost();
        QTRY_COMPARE(int(f.services.messages.size()), 1);
        QCOMPARE(f.services.messages[0].title, QStringLiteral("Disconnect s"));
        f.services.dismiss();
        flushDeletes();
        QVERIFY(!board);
        QCOMPARE(f.services.endRequests, 0);
        // A new menu stands, with no panel open and the join panel reset.
        frmMenu *menu = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<frmMenu *>(w); m && m->isVisible())
                menu = m;
        QVERIFY(menu);
        f.menu = menu;
        QVERIFY(menu->EndOnUnload);
        QVERIFY(!menu->PanelOpen);
        QVERIFY(!menu->joinPanel()->isVisible());
        QCOMPARE(menu->joinPanel()->txtJName->text(), QStringLiteral("علي"));
        QCOMPARE(menu->joinPanel()->txtJPort->text(), QStringLiteral("31863"));
        QVERIFY(!menu->joinPanel()->txtJPort->isEnabled());
        QCOMPARE(menu->joinPanel()->lblJState->text(), QStringLiteral("غيرفعال"));
        QVERIFY(menu->joinPanel()->cmdJStart->isEnabled());
    }
};

QTEST_MAIN(TestJoinPanel)
#include "test_join_panel.moc"
