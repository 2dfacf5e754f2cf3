// The host set-up panel: the port rules, the port check box, the Start flow
// with its timed steps and the listening host board, its failures, and
// Cancel at any point.
#include "free_port.h"
#include "menu_fixture.h"
#include "status_texts.h"

#include "host_board.h"
#include "host_setup_panel.h"
#include "link_labels.h"
#include "panel_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTcpServer>

#include <optional>

using namespace tavrin;
using namespace tavrin::testing;

namespace {

// The name box's default; a Start that fails or is refused leaves the records holding this name.
const QString DefaultName = QStringLiteral("محمد");
// The name kept when the typed name cleans down to nothing.
const QString EmptyName = QStringLiteral("ميزبان");

// Opens the host panel from the menu fixture and keeps a pointer to it.
struct HostFixture : MenuFixture {
    HostSetupPanel *panel = nullptr;
    HostFixture()
    {
        openPanel(HostSetupPanel::Index);
        panel = menu->hostPanel();
        QVERIFY(panel->isVisible());
    }
    ~HostFixture()
    {
        // Deletes every top-level HostBoard after switching off end-on-close, so no board from one
        // test survives into the next.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *board = qobject_cast<HostBoard *>(w)) {
                board->setEndsProgramOnClose(false);
                delete board;
            }
        }
    }
    // Counts top-level HostBoards; this is how the tests see whether Start created a board.
    int boardCount() const
    {
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += qobject_cast<HostBoard *>(w) ? 1 : 0;
        return count;
    }
    // Types a port into the box the way a player does: check, type, uncheck.
    void usePort(const QString &text)
    {
        // The port box is enabled only while the check box is checked, so typing needs the first
        // click.
        click(named<QCheckBox>(panel, "chkHPort"));
        named<QLineEdit>(panel, "txtHPort")->setText(text);
        click(named<QCheckBox>(panel, "chkHPort"));
    }
    // Checks the state label's text together with its colour.
    void checkState(const QString &text, QColor colour)
    {
        QCOMPARE(named<QLabel>(panel, "lblHState")->text(), text);
        QCOMPARE(textColour(named<QLabel>(panel, "lblHState")), colour);
    }
};

} // namespace

class TestHostPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }

    void portRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("port");
        // An empty optional marks a text that readPort refuses.
        const std::optional<int> refused;
        QTest::newRow("default") << QStringLiteral("31863") << std::optional<int>(31863);
        QTest::newRow("lowest") << QStringLiteral("1") << std::optional<int>(1);
        QTest::newRow("highest") << QStringLiteral("65535") << std::optional<int>(65535);
        QTest::newRow("letters after digits") << QStringLiteral("12abc") << std::optional<int>(12);
        // Reading skips leading blanks and stops at the first character that is neither a digit
        // nor the first point.
        QTest::newRow("leading blanks") << QStringLiteral("  80") << std::optional<int>(80);
        QTest::newRow("leading zeros") << QStringLiteral("00080") << std::optional<int>(80);
        // Halves round to even: 1.5 gives 2, 2.5 gives 2, 12.50 gives 12, while 2.51 gives 3.
        QTest::newRow("half up to even") << QStringLiteral("1.5") << std::optional<int>(2);
        QTest::newRow("half down to even") << QStringLiteral("2.5") << std::optional<int>(2);
        QTest::newRow("half with zeros") << QStringLiteral("12.50") << std::optional<int>(12);
        QTest::newRow("above half") << QStringLiteral("2.51") << std::optional<int>(3);
        QTest::newRow("below half") << QStringLiteral("7.49") << std::optional<int>(7);
        // The second point ends the number, so 3.7.9 reads 3.7, which rounds to 4; 1e3 stops at
        // the e and reads 1.
        QTest::newRow("second point stops") << QStringLiteral("3.7.9") << std::optional<int>(4);
        QTest::newRow("trailing point") << QStringLiteral("12.") << std::optional<int>(12);
        QTest::newRow("exponent not read") << QStringLiteral("1e3") << std::optional<int>(1);
        QTest::newRow("empty") << QString() << refused;
        QTest::newRow("blanks only") << QStringLiteral("   ") << refused;
        QTest::newRow("letters") << QStringLiteral("abc") << refused;
        QTest::newRow("zero") << QStringLiteral("0") << refused;
        // A value below one is refused even though 0.9 would round to 1, and ".5" with no digit
        // before the point is refused.
        QTest::newRow("below one") << QStringLiteral("0.9") << refused;
        QTest::newRow("fraction only") << QStringLiteral(".5") << refused;
        // 65535.5 rounds to even, giving 65536, which is above the range 1 to 65535.
        QTest::newRow("just above the top") << QStringLiteral("65535.5") << refused;
        QTest::newRow("one too many") << QStringLiteral("65536") << refused;
        QTest::newRow("far too many") << QStringLiteral("70000") << refused;
        QTest::newRow("many digits") << QStringLiteral("123456789012") << refused;
        // Signs and the &H prefix are refused rather than read.
        QTest::newRow("sign") << QStringLiteral("-5") << refused;
        QTest::newRow("plus sign") << QStringLiteral("+5") << refused;
        QTest::newRow("radix prefix") << QStringLiteral("&H50") << refused;
    }
    void portRules()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, port);
        QCOMPARE(readPort(text), port);
    }

    void defaultsAndPortBox()
    {
        HostFixture f;
        // The name box starts with the default name and holds at most 10 characters.
        QCOMPARE(named<QLineEdit>(f.panel, "txtHName")->text(), DefaultName);
        QCOMPARE(named<QLineEdit>(f.panel, "txtHName")->maxLength(), 10);
        QVERIFY(!named<QCheckBox>(f.panel, "chkHPort")->isChecked());
        QVERIFY(!named<QLineEdit>(f.panel, "txtHPort")->isEnabled());
        // The port box starts unchecked and disabled, holds 31863, and takes at most 5 characters.
        QCOMPARE(named<QLineEdit>(f.panel, "txtHPort")->text(), QStringLiteral("31863"));
        QCOMPARE(named<QLineEdit>(f.panel, "txtHPort")->maxLength(), 5);
        QCOMPARE(f.panel->playerCount(), 4);
        QCOMPARE(named<QLineEdit>(f.panel, "txtHCount")->text(), QStringLiteral("4"));
        QCOMPARE(named<QLabel>(f.panel, "txtHHost")->text(), SocketLink::localAddress());
        // The address label shows the first local address; its tooltip lists the rest, one per
        // line.
        QCOMPARE(named<QLabel>(f.panel, "txtHHost")->toolTip(), SocketLink::localAddresses().mid(1).join(u'\n'));
        // The idle state is dark grey.
        f.checkState(status::Idle, QColor(64, 64, 64));

        f.click(named<QCheckBox>(f.panel, "chkHPort"));
        QVERIFY(named<QLineEdit>(f.panel, "txtHPort")->isEnabled());
        named<QLineEdit>(f.panel, "txtHPort")->setText(QStringLiteral("4000"));
        // Unchecking disables the box but keeps the typed 4000.
        f.click(named<QCheckBox>(f.panel, "chkHPort"));
        QVERIFY(!named<QLineEdit>(f.panel, "txtHPort")->isEnabled());
        QCOMPARE(named<QLineEdit>(f.panel, "txtHPort")->text(), QStringLiteral("4000"));
        f.panel->setPlayerCount(2);
        QCOMPARE(named<QLineEdit>(f.panel, "txtHCount")->text(), QStringLiteral("2"));

        // Cancel hides the panel and restores the port text, the check box and the player count to
        // their defaults.
        f.panel->cancel();
        QVERIFY(!f.panel->isVisible());
        QCOMPARE(named<QLineEdit>(f.panel, "txtHPort")->text(), QStringLiteral("31863"));
        QVERIFY(!named<QCheckBox>(f.panel, "chkHPort")->isChecked());
        QVERIFY(!named<QLineEdit>(f.panel, "txtHPort")->isEnabled());
        QCOMPARE(named<QLineEdit>(f.panel, "txtHCount")->text(), QStringLiteral("4"));
    }

    void addressBoxShowsTheLikeliestAndListsTheRest()
    {
        HostFixture f;
        auto *box = named<QLabel>(f.panel, "txtHHost");
        // The first address becomes the label text and the remaining ones fill the tooltip in the
        // given order.
        f.panel->showAddresses(
            {QStringLiteral("192.168.1.20"), QStringLiteral("2001:db8::20"), QStringLiteral("172.17.0.1")});
        QCOMPARE(box->text(), QStringLiteral("192.168.1.20"));
        QCOMPARE(box->toolTip(), QStringLiteral("2001:db8::20\n172.17.0.1"));
        // A single address leaves the tooltip empty.
        f.panel->showAddresses({QStringLiteral("127.0.0.1")});
        QCOMPARE(box->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(box->toolTip(), QString());
    }

    // The host's name travels in every seat list: it is cleaned as a
    // guest's is, before anything else can fail.
    void hostNameIsCleanedLikeAGuests_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Literal backslash-zero and backslash-one pairs are removed, and so is a backslash
        // followed by the Persian digit; surrounding blanks are trimmed.
        QTest::newRow("separator") << QStringLiteral("Sa\\0ra") << QStringLiteral("Sara");
        QTest::newRow("terminator and blanks") << QStringLiteral(" Sa\\1ra ") << QStringLiteral("Sara");
        QTest::newRow("Persian digit after a backslash") << QStringLiteral(u"Sa\\\u06F1ra") << QStringLiteral("Sara");
        // When nothing is left after cleaning, the kept name is EmptyName.
        QTest::newRow("nothing but pairs") << QStringLiteral("\\0\\1") << EmptyName;
    }
    void hostNameIsCleanedLikeAGuests()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        HostFixture f;
        named<QLineEdit>(f.panel, "txtHName")->setText(typed);
        // Port 0 makes Start fail at the port check, which shows that the name is cleaned before
        // that failure.
        f.usePort(QStringLiteral("0"));
        f.click(named<QPushButton>(f.panel, "cmdHStart"));
        // Start's checks run after PauseMs, not at the click.
        f.scheduler.advance(HostSetupPanel::PauseMs);
        f.checkState(status::PortError, QColor(255, 0, 0));
        QCOMPARE(named<QLineEdit>(f.panel, "txtHName")->text(), kept);
        // The records may pad the name, so it is compared trimmed.
        QCOMPARE(f.records.host.playerName.trimmed(), kept);
    }

    void startHandsOverAListeningBoard_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("guestSeats");
        // With two players the guest sits at seat 3; with three, at 2 and 3; with four, at 2 to 4.
        QTest::newRow("two") << 2 << QList<int>{3};
        QTest::newRow("three") << 3 << QList<int>{2, 3};
        QTest::newRow("four") << 4 << QList<int>{2, 3, 4};
    }
    void startHandsOverAListeningBoard()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, guestSeats);
        HostFixture f;
        const int port = freePort();
        f.usePort(QString::number(port));
        // A name of blanks only ends up as EmptyName.
        named<QLineEdit>(f.panel, "txtHName")->setText(QStringLiteral("   "));
        f.panel->setPlayerCount(count);

        f.click(named<QPushButton>(f.panel, "cmdHStart"));
        // The click disables Start and shows Busy in magenta at once.
        QVERIFY(!named<QPushButton>(f.panel, "cmdHStart")->isEnabled());
        f.checkState(status::Busy, QColor(255, 0, 255));
        // One tick before PauseMs no board exists yet; the board appears exactly at PauseMs.
        f.scheduler.advance(HostSetupPanel::PauseMs - 1);
        QCOMPARE(f.boardCount(), 0);
        f.scheduler.advance(1);
        QCOMPARE(f.boardCount(), 1);
        QCOMPARE(named<QLineEdit>(f.panel, "txtHName")->text(), EmptyName);
        QCOMPARE(f.records.host.playerName.trimmed(), EmptyName);
        QCOMPARE(f.records.host.port, port);
        // The host seat counts as connected and active, and player 1 moves first.
        QCOMPARE(f.records.game.linkPhase, LinkPhase::Connecting);
        QCOMPARE(f.records.game.connectedCount, Byte(1));
        QCOMPARE(f.records.game.activeCount, Byte(1));
        QCOMPARE(f.records.game.currentPlayer, Byte(1));
        QCOMPARE(f.records.game.playerCount, Byte(count));
        QVERIFY(f.records.seats[1].present && f.records.seats[1].inGame);
        // The host seat has badge 8, in-game guest seats have 7, and seats out of the game have 0.
        QCOMPARE(f.records.seats[1].badge, Byte(8));
        for (int s = 2; s <= 4; ++s) {
            QCOMPARE(f.records.seats[s].inGame, guestSeats.contains(s));
            QVERIFY(!f.records.seats[s].present);
            QCOMPARE(f.records.seats[s].badge, Byte(guestSeats.contains(s) ? 7 : 0));
        }

        // After one listening poll the state reads Ready in green, but the board stays hidden
        // until a further pause.
        f.scheduler.advance(ListenPollMs);
        f.checkState(status::Ready, QColor(0, 128, 0));
        HostBoard *board = f.panel->board();
        QVERIFY(board);
        QVERIFY(!board->isVisible());
        // A guest can already reach the port.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        // The port already accepts connections while the board is still hidden.
        QVERIFY(probe.waitForConnected(2000));
        // Cancel while the prepared board waits to be shown changes nothing.
        f.panel->cancel();
        // After that pause the board shows, the menu hides, and the board does not yet end the
        // program on close.
        f.scheduler.advance(HostSetupPanel::PauseMs);
        QVERIFY(board->isVisible());
        QVERIFY(!f.menu || !f.menu->isVisible());
        QVERIFY(!board->endsProgramOnClose());
        // Only the host's and the guests' state labels are visible.
        for (int s = 1; s <= 4; ++s)
            QCOMPARE(board->stateLabel(s)->isVisible(), s == 1 || guestSeats.contains(s));
    }

    // The computer's seats: none at the start, at most all but the host's;
    // the strength choice is always open (it also plays the seat of a guest
    // who leaves); the new fields sit in free space and cover nothing of
    // the panel's own.
    void computerCountFollowsThePlayerCount()
    {
        HostFixture f;
        auto *spinner = named<QSpinBox>(f.panel, "spnHComputers");
        auto *level = named<QComboBox>(f.panel, "cboHLevel");
        QCOMPARE(f.panel->computerCount(), 0);
        // The maximum is the player count less the host's seat: 3 for the default of four players.
        QCOMPARE(spinner->maximum(), 3);
        QCOMPARE(f.panel->strength(), Strength::Normal);
        QVERIFY(level->isEnabled());
        f.panel->setComputerCount(3);
        f.panel->setPlayerCount(2);
        // Lowering the player count to 2 clamps 3 computers to 1 and lowers the maximum to 1.
        QCOMPARE(f.panel->computerCount(), 1);
        QCOMPARE(spinner->maximum(), 1);
        f.panel->setStrength(Strength::Hard);

        const QList<QWidget *> added{spinner, level, named<QLabel>(f.panel, "lblHComputers"),
                                     named<QLabel>(f.panel, "lblHLevel")};
        for (QWidget *w : added) {
            // Each new widget must sit inside the panel and overlap no other visible direct child.
            QVERIFY2(f.panel->rect().contains(w->geometry()), qPrintable(w->objectName()));
            for (QWidget *other : f.panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (other != w && other->isVisible())
                    QVERIFY2(!w->geometry().intersects(other->geometry()),
                             qPrintable(w->objectName() + u' ' + other->objectName()));
        }

        // Cancel restores zero computers, a maximum of 3 and Normal strength.
        f.panel->cancel();
        QCOMPARE(f.panel->computerCount(), 0);
        QCOMPARE(spinner->maximum(), 3);
        QCOMPARE(f.panel->strength(), Strength::Normal);
    }

    // Computer seats are the game's highest, seated at once, named and
    // present like guests that joined; with every seat given the game
    // starts without waiting for anybody. With none, nothing changes.
    void computerSeatsAreSeatedAtTheStart_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("computers");
        QTest::addColumn<QList<int>>("computerSeats");
        QTest::newRow("three players, no computer") << 3 << 0 << QList<int>{};
        QTest::newRow("two players, the guest's seat") << 2 << 1 << QList<int>{3};
        // Two computers with four players take the two highest seats, 3 and 4.
        QTest::newRow("four players, two computers") << 4 << 2 << QList<int>{3, 4};
    }
    void computerSeatsAreSeatedAtTheStart()
    {
        QFETCH(int, count);
        QFETCH(int, computers);
        QFETCH(QList<int>, computerSeats);
        HostFixture f;
        f.usePort(QString::number(freePort()));
        f.panel->setPlayerCount(count);
        f.panel->setComputerCount(computers);
        f.panel->setStrength(Strength::Easy);
        f.click(named<QPushButton>(f.panel, "cmdHStart"));
        f.scheduler.advance(HostSetupPanel::PauseMs);
        HostBoard *board = f.panel->board();
        QVERIFY(board);
        // Also the strength at which the computer keeps a departed guest's seat.
        QCOMPARE(board->computers().strength(), Strength::Easy);
        // Only computer seats are present; every in-game seat gets badge 7 whether a computer or a
        // guest holds it.
        for (int s = 2; s <= 4; ++s) {
            const SeatRecord &seat = f.records.seats[s];
            const bool computer = computerSeats.contains(s);
            QCOMPARE(seat.present, computer);
            QCOMPARE(seat.badge, Byte(seatInGame(count, s) ? 7 : 0));
            if (seatInGame(count, s))
                QCOMPARE(seat.name.trimmed(), computer ? QStringLiteral("رايانه %1").arg(s) : QString());
            QCOMPARE(bool(board->computers().player(s)), computer);
            if (computer)
                QCOMPARE(board->computers().player(s)->strength(), Strength::Easy);
        }
        // The host plus each computer count as both connected and active.
        QCOMPARE(int(f.records.game.connectedCount), 1 + computers);
        QCOMPARE(int(f.records.game.activeCount), 1 + computers);

        f.scheduler.advance(ListenPollMs);
        f.checkState(status::Ready, QColor(0, 128, 0));
        // When computers fill every non-host seat, play starts at once (phase Started, host's
        // button shown); otherwise the game keeps Connecting.
        const bool full = computers == count - 1;
        QCOMPARE(f.records.game.linkPhase, full ? LinkPhase::Started : LinkPhase::Connecting);
        QCOMPARE(board->board().pictures().seats[1].button, full);
        f.scheduler.advance(HostSetupPanel::PauseMs);
        QVERIFY(board->isVisible());
        for (int s = 2; s <= 4; ++s) {
            if (!seatInGame(count, s))
                continue;
            const bool computer = computerSeats.contains(s);
            QCOMPARE(board->nameLabel(s)->text(), computer ? QStringLiteral("رايانه %1").arg(s) : QString());
            // Computer seats show the computer link label and open guest seats show the idle text.
            QCOMPARE(board->stateLabel(s)->text(), computer ? computerLinkLabel().text : idleText());
        }
    }

    void refusedPortLoadsNoBoard_data()
    {
        QTest::addColumn<QString>("text");
        // Each text here is one that readPort refuses; the empty text gives the first row an empty
        // name.
        for (const char *text : {"", "abc", "0", "65536", "70000"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void refusedPortLoadsNoBoard()
    {
        QFETCH(QString, text);
        HostFixture f;
        f.usePort(text);
        f.click(named<QPushButton>(f.panel, "cmdHStart"));
        f.scheduler.advance(HostSetupPanel::PauseMs);
        // The port error is red, and Start is enabled again for another try.
        f.checkState(status::PortError, QColor(255, 0, 0));
        QVERIFY(named<QPushButton>(f.panel, "cmdHStart")->isEnabled());
        QCOMPARE(f.boardCount(), 0);
        // A refused port leaves the records untouched: the default name, no players, and no timer
        // pending.
        QCOMPARE(f.records.host.playerName.trimmed(), DefaultName);
        QCOMPARE(f.records.game.playerCount, Byte(0));
        QVERIFY(f.scheduler.idle());
    }

    void failedListenKeepsTheBoardForTheNextStart()
    {
        HostFixture f;
        QTcpServer squatter;
        // The squatter holds a port on every IPv4 address, so the host's listen on it must fail.
        QVERIFY(squatter.listen(QHostAddress::AnyIPv4, 0));
        f.usePort(QString::number(squatter.serverPort()));
        f.click(named<QPushButton>(f.panel, "cmdHStart"));
        // The listen is retried ListenPolls times; up to the poll before the last, the state stays
        // Busy.
        f.scheduler.advance(HostSetupPanel::PauseMs + ListenPollMs * (ListenPolls - 1));
        f.checkState(status::Busy, QColor(255, 0, 255));
        f.scheduler.advance(ListenPollMs);
        // The last failed poll shows the connect error in red.
        f.checkState(status::ConnectError, QColor(255, 0, 0));
        QVERIFY(named<QPushButton>(f.panel, "cmdHStart")->isEnabled());
        QPointer<HostBoard> board = f.panel->board();
        QVERIFY(board && !board->isVisible());
        // The failure shows in the state label only, with no message box; the board is kept,
        // hidden.
        QVERIFY(f.services.messages.empty());
        // The first try used the default four players, so seat 4 is in the game.
        QCOMPARE(f.records.seats[4].inGame, true);

        // Again with two players on a free port: the same board listens and
        // seats 2 and 4 are out of the game.
        squatter.close();
        f.panel->setPlayerCount(2);
        f.click(named<QPushButton>(f.panel, "cmdHStart"));
        f.scheduler.advance(HostSetupPanel::PauseMs);
        // The second Start reuses the kept board instead of creating another.
        QCOMPARE(f.panel->board(), board.data());
        QCOMPARE(f.boardCount(), 1);
        // With two players only seat 3 joins the host, so seats 2 and 4 drop out.
        QVERIFY(!f.records.seats[2].inGame && !f.records.seats[4].inGame);
        QVERIFY(f.records.seats[3].inGame);
        f.scheduler.advance(ListenPollMs);
        f.checkState(status::Ready, QColor(0, 128, 0));
    }

    // Cancel in each phase before the board is prepared: the flow stops, the
    // board goes with the records, and nothing is ever shown.
    void cancelDuringTheFlow_data()
    {
        QTest::addColumn<int>("after");
        QTest::newRow("during the first pause") << HostSetupPanel::PauseMs / 2;
        QTest::newRow("during the listening wait") << HostSetupPanel::PauseMs + ListenPollMs / 2;
        // -1 stands for a port of 0, with the cancel coming after the port check has failed.
        QTest::newRow("after a failed port") << -1;
    }
    void cancelDuringTheFlow()
    {
        QFETCH(int, after);
        HostFixture f;
        const int port = freePort();
        f.usePort(after < 0 ? QStringLiteral("0") : QString::number(port));
        named<QLineEdit>(f.panel, "txtHName")->setText(QStringLiteral("Sara"));
        f.panel->setPlayerCount(3);
        f.click(named<QPushButton>(f.panel, "cmdHStart"));
        f.scheduler.advance(after < 0 ? HostSetupPanel::PauseMs : after);

        f.panel->cancel();
        // flushDeletes runs the deferred deletions, so the board count below sees the board gone.
        flushDeletes();
        QVERIFY(!f.panel->isVisible());
        QCOMPARE(f.boardCount(), 0);
        // Cancel returns the name and the player count to their defaults and shows Idle in dark
        // grey.
        QCOMPARE(named<QLineEdit>(f.panel, "txtHName")->text(), DefaultName);
        QCOMPARE(f.panel->playerCount(), 4);
        QVERIFY(named<QPushButton>(f.panel, "cmdHStart")->isEnabled());
        f.checkState(status::Idle, QColor(64, 64, 64));
        // The records are cleared: no players, no longer connecting, host seat out.
        QCOMPARE(f.records.game.playerCount, Byte(0));
        QVERIFY(f.records.game.linkPhase != LinkPhase::Connecting);
        QVERIFY(!f.records.seats[1].inGame);
        // Running every remaining timer shows that the cancelled flow never brings a board up,
        // while the menu returns.
        f.scheduler.runUntilIdle();
        QVERIFY(f.menu && f.menu->isVisible());
        QCOMPARE(f.boardCount(), 0);
        QCOMPARE(f.services.endRequests, 0);
        // Nothing listens on the port any more.
        QTcpServer again;
        // The port is free again, so a fresh server can listen on it.
        QVERIFY(again.listen(QHostAddress::AnyIPv4, quint16(port)));
    }
};

QTEST_MAIN(TestHostPanel)
#include "test_host_setup_panel.moc"
