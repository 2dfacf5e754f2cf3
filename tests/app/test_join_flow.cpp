// The join panel: its controls and defaults, the Start flow against a
// scripted host through every status text, the failures, Cancel, and the
// way back to a new menu when the host goes away during play.
#include "application.h"
#include "dice.h"
#include "guest_board.h"
#include "invite_code.h"
#include "join_setup_panel.h"
#include "main_menu.h"
#include "named_widget.h"
#include "records.h"
#include "scheduler.h"
#include "seat_list.h"
#include "window_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace tavrin;

namespace {

// The five colours the status label's WindowText takes in these tests: Grey while idle, Magenta
// during the pause after Start, Orange while identifying, Green once accepted or starting, and Red
// on every failure shown here. colour() is compared against them exactly.
const QColor Grey(64, 64, 64), Magenta(255, 0, 255), Orange(255, 128, 0), Green(0, 128, 0), Red(255, 0, 0);

// Lets widgets closed with WA_DeleteOnClose go.
void flushDeletes()
{
    // Posting DeferredDelete with a null receiver delivers every pending deleteLater, so QPointer
    // checks made afterwards see closed windows as gone. Without it a board or menu closed with
    // WA_DeleteOnClose would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A loaded menu on a virtual clock with its join panel open, and a scripted
// host on loopback.
struct JoinFixture {
    // Member order matters: the scheduler and dice are built before app, which takes them in its
    // initializer, and they are destroyed after it.
    VirtualScheduler scheduler;
    ScriptedDice dice;
    // Installed in the constructor so message boxes and end-of-program requests are recorded
    // rather than shown; the destructor removes it again.
    RecordingWindowServices services;
    Application app{scheduler, dice};
    // A reference into app, declared after it so it binds to a constructed object; it lives only
    // as long as app.
    Records &records = app.records();
    // A QPointer, so tests can see when the menu closes and deletes itself, and so the
    // destructor's delete does nothing then.
    QPointer<MainMenu> menu;
    // Listening on LocalHost with no port picks a free port, read back by serverPort(). host is
    // the accepted socket, set by connect() or by a test, and parented to the server.
    QTcpServer server;
    QTcpSocket *host = nullptr;

    JoinFixture()
    {
        // Set before openMenu so anything the menu reports while starting goes to the recorder.
        setWindowServices(&services);
        menu = app.openMenu();
        server.listen(QHostAddress::LocalHost);
        // Open the panel the way the player does: a click on its caption.
        const QPoint entry = MainMenu::entryArea(JoinSetupPanel::Index).center();
        QTest::mouseMove(menu->windowHandle(), entry);
        QTest::mousePress(menu->windowHandle(), Qt::LeftButton, {}, entry);
        QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, {}, entry);
    }
    ~JoinFixture()
    {
        // A guest board still alive at teardown is told not to end the program first, so closing
        // it here raises no end request.
        if (GuestBoard *board = app.currentGuestBoard()) {
            board->setEndsProgramOnClose(false);
            board->close();
        }
        // Closed widgets are deleted before the menu; if the menu already closed itself, menu is
        // null and the delete does nothing.
        flushDeletes();
        delete menu.data();
        setWindowServices(nullptr);
    }
    // A click on a control of the panel.
    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    JoinSetupPanel *panel() const { return menu->joinPanel(); }
    QString state() const { return named<QLabel>(panel(), "lblJState")->text(); }
    QColor colour() const { return named<QLabel>(panel(), "lblJState")->palette().color(QPalette::WindowText); }
    // Ticking the check box enables txtJPort, then the port is written. It assumes the box starts
    // unticked; a second call would untick it.
    void usePort(int port)
    {
        click(named<QCheckBox>(panel(), "chkJPort"));
        named<QLineEdit>(panel(), "txtJPort")->setText(QString::number(port));
    }
    // flush pushes the bytes out at once so the guest can read them while the test waits.
    void send(const QByteArray &data)
    {
        host->write(data);
        host->flush();
    }
    // Start, the pause, the connection, the first look.
    bool connect()
    {
        usePort(server.serverPort());
        click(named<QPushButton>(panel(), "cmdJStart"));
        scheduler.advance(JoinSetupPanel::PauseMs);
        if (!QTest::qWaitFor([&] { return server.hasPendingConnections(); }))
            return false;
        host = server.nextPendingConnection();
        // currentGuestBoard() is used unchecked here; it exists because the pause above ran Start.
        if (!QTest::qWaitFor(
                [&] { return app.currentGuestBoard()->session().socket().state() == SocketLink::StateConnected; }))
            return false;
        scheduler.advance(ConnectPollMs);
        return true;
    }
};

} // namespace

class TestJoinFlow : public QObject {
    Q_OBJECT
private slots:
    void controlsAndDefaults()
    {
        JoinFixture f;
        JoinSetupPanel *p = f.panel();
        QVERIFY(p->isVisible());
        QCOMPARE(named<QLineEdit>(p, "txtJName")->text(), QStringLiteral("علي"));
        QCOMPARE(named<QLineEdit>(p, "txtJName")->maxLength(), 10);
        QCOMPARE(named<QLineEdit>(p, "txtJPort")->text(), QStringLiteral("31863"));
        QVERIFY(!named<QLineEdit>(p, "txtJPort")->isEnabled());
        QVERIFY(!named<QCheckBox>(p, "chkJPort")->isChecked());
        QCOMPARE(named<QLineEdit>(p, "txtJHost")->text(), QString());
        QCOMPARE(named<QLineEdit>(p, "txtJHost")->maxLength(), 63);
        QCOMPARE(named<QPushButton>(p, "cmdJStart")->text(), QStringLiteral("شروع"));
        QCOMPARE(named<QPushButton>(p, "cmdJCancel")->text(), QStringLiteral("انصراف"));
        QCOMPARE(f.state(), QStringLiteral("غيرفعال"));
        QCOMPARE(f.colour(), Grey);
        // The check box enables and disables the port box.
        f.click(named<QCheckBox>(p, "chkJPort"));
        QVERIFY(named<QLineEdit>(p, "txtJPort")->isEnabled());
        f.click(named<QCheckBox>(p, "chkJPort"));
        QVERIFY(!named<QLineEdit>(p, "txtJPort")->isEnabled());
    }

    void refusedPorts_data()
    {
        QTest::addColumn<QString>("port");
        // Each row is a port text Start must refuse: empty, not a number, zero, and above 65535,
        // the highest TCP port.
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("too large") << "70000";
    }
    void refusedPorts()
    {
        QFETCH(QString, port);
        JoinFixture f;
        JoinSetupPanel *p = f.panel();
        // Blank name and host are set too, so the same run checks they are replaced by defaults
        // before the port is refused.
        named<QLineEdit>(p, "txtJName")->setText(QStringLiteral("   "));
        named<QLineEdit>(p, "txtJHost")->setText(QStringLiteral("  "));
        named<QLineEdit>(p, "txtJPort")->setText(port);
        f.click(named<QPushButton>(p, "cmdJStart"));
        // Right after the click the panel only shows connecting and disables Start; the port is
        // checked when the pause ends, so the error appears only after advance(PauseMs).
        QCOMPARE(f.state(), QStringLiteral("درحال اتصال"));
        QCOMPARE(f.colour(), Magenta);
        QVERIFY(!named<QPushButton>(p, "cmdJStart")->isEnabled());
        f.scheduler.advance(JoinSetupPanel::PauseMs);
        QCOMPARE(f.state(), QStringLiteral("خطاي درگاه"));
        QCOMPARE(f.colour(), Red);
        QVERIFY(named<QPushButton>(p, "cmdJStart")->isEnabled());
        QVERIFY(!f.app.currentGuestBoard());
        // Name and address were defaulted and stored before the port check.
        QCOMPARE(named<QLineEdit>(p, "txtJName")->text(), QStringLiteral("ميهمان"));
        QCOMPARE(named<QLineEdit>(p, "txtJHost")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(f.records.join.playerName.trimmed(), QStringLiteral("ميهمان"));
        QCOMPARE(f.records.join.address.trimmed(), QStringLiteral("127.0.0.1"));
    }

    void theDisabledPortBoxStillCounts()
    {
        JoinFixture f;
        // The check box is never ticked, yet the disabled box's value is used: records.join.port
        // takes it and a hidden guest board is made in the Connecting phase with player 1 current.
        f.click(named<QPushButton>(f.panel(), "cmdJStart"));
        f.scheduler.advance(JoinSetupPanel::PauseMs);
        QCOMPARE(f.records.join.port, 31863);
        QCOMPARE(f.records.game.linkPhase, LinkPhase::Connecting);
        QCOMPARE(int(f.records.game.currentPlayer), 1);
        QVERIFY(f.app.currentGuestBoard());
        QVERIFY(f.app.currentGuestBoard()->isHidden());
    }

    // A code pasted into the host box fills host and port; Start joins there.
    void joinsByInviteCode()
    {
        JoinFixture f;
        QLineEdit *address = named<QLineEdit>(f.panel(), "txtJHost");
        // encode packs address and port into one string. Pasting it into the host box replaces it
        // with the address and fills the port box, and records.join.port then holds the code's
        // port.
        QApplication::clipboard()->setText(invite_code::encode(QHostAddress::LocalHost, f.server.serverPort()));
        address->setFocus();
        address->paste();
        QCOMPARE(address->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(named<QLineEdit>(f.panel(), "txtJPort")->text(), QString::number(f.server.serverPort()));
        f.click(named<QPushButton>(f.panel(), "cmdJStart"));
        f.scheduler.advance(JoinSetupPanel::PauseMs);
        QVERIFY(QTest::qWaitFor([&] { return f.server.hasPendingConnections(); }));
        QCOMPARE(f.records.join.port, int(f.server.serverPort()));
    }

    void badInviteCodesSayWhy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("state");
        // Three damaged forms of a valid code, each with its own status text: the character at
        // index 9 swapped between 'a' and 'b', the last two characters dropped, and a '#' put at
        // index 10.
        const QString good = invite_code::encode(QHostAddress::LocalHost, 31863);
        QString changed = good;
        changed[9] = changed[9] == u'a' ? u'b' : u'a';
        QTest::newRow("a digit changed") << changed << QStringLiteral("كد دعوت نادرست است");
        QTest::newRow("cut short") << good.chopped(2) << QStringLiteral("كد دعوت ناقص است");
        QTest::newRow("a foreign character")
            << good.left(10) + u'#' + good.mid(11) << QStringLiteral("كد دعوت حرف نادرست دارد");
    }
    void badInviteCodesSayWhy()
    {
        QFETCH(QString, text);
        QFETCH(QString, state);
        JoinFixture f;
        QLineEdit *address = named<QLineEdit>(f.panel(), "txtJHost");
        // Typed rather than pasted, the code stays in the box as it is and the port box keeps its
        // default; it is judged only when Start's pause ends.
        QTest::keyClicks(address, text);
        QCOMPARE(address->text(), text); // left as typed, for the player to mend
        QCOMPARE(named<QLineEdit>(f.panel(), "txtJPort")->text(), QStringLiteral("31863"));
        f.click(named<QPushButton>(f.panel(), "cmdJStart"));
        f.scheduler.advance(JoinSetupPanel::PauseMs);
        QCOMPARE(f.state(), state);
        QCOMPARE(f.colour(), Red);
        QVERIFY(!f.app.currentGuestBoard());
        QVERIFY(named<QPushButton>(f.panel(), "cmdJStart")->isEnabled());
    }

    void joinsAndHandsOver()
    {
        JoinFixture f;
        QVERIFY(f.connect());
        QCOMPARE(f.state(), QStringLiteral("درحال شناسايي"));
        QCOMPARE(f.colour(), Orange);
        QVERIFY(!named<QPushButton>(f.panel(), "cmdJStart")->isEnabled());
        // The host's scripted answer; after it the status turns green and waits for the game.
        // propertyOfTwo followed by Active and Start then brings the starting status while the
        // board stays hidden.
        f.send("Connect\\03\\02\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("در انتظار شروع بازي"));
        QCOMPARE(f.colour(), Green);
        QPointer<GuestBoard> board = f.app.currentGuestBoard();
        f.send(propertyOfTwo() + "Active\\1Start\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("شروع بازي"));
        QCOMPARE(f.colour(), Green);
        QVERIFY(board->isHidden());
        // Cancel cannot drop the board that is about to be shown.
        f.click(named<QPushButton>(f.panel(), "cmdJCancel"));
        QVERIFY(board);
        f.scheduler.advance(JoinSetupPanel::PauseMs - 1);
        QVERIFY(board->isHidden());
        f.scheduler.advance(1);
        QVERIFY(board->isVisible());
        // The shown board ends the program when closed, the menu has deleted itself, and no end
        // request was made.
        QVERIFY(board->endsProgramOnClose());
        flushDeletes();
        QVERIFY(!f.menu); // the menu closed itself
        QCOMPARE(f.services.endRequests, 0);
    }

    void answerDuringTheWaitStaysOnShow()
    {
        JoinFixture f;
        f.usePort(f.server.serverPort());
        f.click(named<QPushButton>(f.panel(), "cmdJStart"));
        // Here the host answers before the guest's connect poll; the later ConnectPollMs step must
        // leave the waiting status in place rather than set identifying.
        f.scheduler.advance(JoinSetupPanel::PauseMs);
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
        // Closing the server frees the port, so the connection is refused. The error box comes
        // first; the status turns to the connection error only after ConnectPolls polls of
        // ConnectPollMs each, and the hidden board is kept.
        f.server.close();
        f.usePort(port);
        f.click(named<QPushButton>(f.panel(), "cmdJStart"));
        f.scheduler.advance(JoinSetupPanel::PauseMs);
        QTRY_VERIFY(!f.services.messages.empty()); // the refusal's error box
        f.scheduler.advance(ConnectPolls * ConnectPollMs);
        QCOMPARE(f.state(), QStringLiteral("خطاي اتصال"));
        QCOMPARE(f.colour(), Red);
        QVERIFY(named<QPushButton>(f.panel(), "cmdJStart")->isEnabled());
        QVERIFY(f.app.currentGuestBoard());
        QVERIFY(f.app.currentGuestBoard()->isHidden());
    }

    void hostDropsTheGuestBeforeActivation()
    {
        JoinFixture f;
        QVERIFY(f.connect());
        f.send("Connect\\03\\02\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("در انتظار شروع بازي"));
        // A drop after acceptance but before the game starts turns the status red and re-enables
        // Start.
        f.host->disconnectFromHost();
        QTRY_COMPARE(f.state(), QStringLiteral("ارتباط با سرور قطع شد"));
        QCOMPARE(f.colour(), Red);
        QVERIFY(named<QPushButton>(f.panel(), "cmdJStart")->isEnabled());
        QVERIFY(f.app.currentGuestBoard()); // kept for the next Start
    }

    void cancelWhileWaitingDropsTheConnection()
    {
        JoinFixture f;
        QVERIFY(f.connect());
        f.send("Connect\\03\\02\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("در انتظار شروع بازي"));
        // Text put in the host box before Cancel is cleared by it. Cancel also closes the panel,
        // deletes the guest board, drops the host's connection, and sets the link phase back to
        // None.
        named<QLineEdit>(f.panel(), "txtJHost")->setText(QStringLiteral("example"));
        f.click(named<QPushButton>(f.panel(), "cmdJCancel"));
        flushDeletes();
        QVERIFY(!f.app.currentGuestBoard());
        QTRY_COMPARE(f.host->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!f.panel()->isVisible());
        QVERIFY(!f.menu->panelOpen());
        QCOMPARE(named<QLineEdit>(f.panel(), "txtJHost")->text(), QString());
        QCOMPARE(f.state(), QStringLiteral("غيرفعال"));
        QVERIFY(named<QPushButton>(f.panel(), "cmdJStart")->isEnabled());
        QCOMPARE(f.records.game.linkPhase, LinkPhase::None);
        QCOMPARE(f.services.endRequests, 0);
    }

    void lostDuringPlayBringsTheMenuBack()
    {
        JoinFixture f;
        QVERIFY(f.connect());
        // All three messages go out in a single write, so the guest has to handle them arriving
        // together.
        f.send("Connect\\03\\02\\1" + propertyOfTwo() + "Active\\1Start\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("شروع بازي"));
        f.scheduler.advance(JoinSetupPanel::PauseMs);
        flushDeletes();
        QVERIFY(!f.menu);
        QPointer<GuestBoard> board = f.app.currentGuestBoard();
        QVERIFY(board && board->isVisible());
        // Losing the host during play shows one message; only after it is dismissed is the board
        // deleted and a new menu put up, found here among the top-level widgets. f.menu is pointed
        // at it so the destructor deletes it.
        f.host->disconnectFromHost();
        QTRY_COMPARE(int(f.services.messages.size()), 1);
        QCOMPARE(f.services.messages[0].title, QStringLiteral("Disconnect s"));
        f.services.dismiss();
        flushDeletes();
        QVERIFY(!board);
        QCOMPARE(f.services.endRequests, 0);
        // A new menu stands, with no panel open and the join panel reset.
        MainMenu *menu = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<MainMenu *>(w); m && m->isVisible())
                menu = m;
        QVERIFY(menu);
        QCOMPARE(f.app.menu(), menu);
        f.menu = menu;
        QVERIFY(menu->endsProgramOnClose());
        QVERIFY(!menu->panelOpen());
        QVERIFY(!menu->joinPanel()->isVisible());
        // The new menu's join panel shows its defaults again, not what the lost session used.
        QCOMPARE(named<QLineEdit>(menu->joinPanel(), "txtJName")->text(), QStringLiteral("علي"));
        QCOMPARE(named<QLineEdit>(menu->joinPanel(), "txtJPort")->text(), QStringLiteral("31863"));
        QVERIFY(!named<QLineEdit>(menu->joinPanel(), "txtJPort")->isEnabled());
        QCOMPARE(named<QLabel>(menu->joinPanel(), "lblJState")->text(), QStringLiteral("غيرفعال"));
        QVERIFY(named<QPushButton>(menu->joinPanel(), "cmdJStart")->isEnabled());
    }

    // A host that passes on a roll that is not due is left during play: the
    // player reads why and comes back to a menu, as after a lost connection.
    void aBrokenHostBringsTheMenuBack()
    {
        JoinFixture f;
        QVERIFY(f.connect());
        f.send("Connect\\03\\02\\1" + propertyOfTwo() + "Active\\1Start\\1");
        QTRY_COMPARE(f.state(), QStringLiteral("شروع بازي"));
        f.scheduler.advance(JoinSetupPanel::PauseMs);
        flushDeletes();
        QPointer<GuestBoard> board = f.app.currentGuestBoard();
        QVERIFY(board && board->isVisible());
        // The guest logs a warning containing "not due"; ignoreMessage expects it, so the test
        // also checks that it is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not due")));
        f.send("Dice\\03\\06\\1"); // seat 1 is on turn
        QTRY_COMPARE(int(f.services.messages.size()), 1);
        QCOMPARE(f.services.messages[0].text, QStringLiteral(".ميزبان پيام نادرستي فرستاد و بازي قطع شد"));
        // The guest closes the connection itself, before the player has dismissed the message.
        QTRY_COMPARE(f.host->state(), QAbstractSocket::UnconnectedState);
        f.services.dismiss();
        flushDeletes();
        QVERIFY(!board);
        QCOMPARE(f.services.endRequests, 0);
        MainMenu *menu = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<MainMenu *>(w); m && m->isVisible())
                menu = m;
        QVERIFY(menu);
        f.menu = menu;
        QVERIFY(!menu->panelOpen());
        QCOMPARE(f.records.game.linkPhase, LinkPhase::None);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test, each
// _data slot supplying the rows of its test.
QTEST_MAIN(TestJoinFlow)
#include "test_join_flow.moc"
