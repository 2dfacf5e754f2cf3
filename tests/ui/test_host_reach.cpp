// What the host board says about its reach while it waits for guests,
// against a fake router on loopback: the mapped address and the invite code
// that carries it, the line on forwarding by hand when the router is silent
// or mapping is off, the copy button, and the mapping's removal when the
// host is cancelled.
#include "dice.h"
#include "fake_router.h"
#include "game_setup.h"
#include "host_board.h"
#include "host_reach_panel.h"
#include "invite_code.h"
#include "pictures.h"
#include "preferences.h"
#include "records.h"
#include "scheduler.h"
#include "socket_link.h"
#include "window_services.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using Mood = FakeRouter::Mood;

// Registers Mood with Qt's metatype system so a QTest data column can hold it.
Q_DECLARE_METATYPE(FakeRouter::Mood)

namespace {

// Mapping runs over real loopback traffic to the fake router, so the waits allow up to 20 seconds.
constexpr int WaitMs = 20000;

struct ReachFixture {
    explicit ReachFixture(bool mapping, Mood natPmp, Mood upnp)
    {
        // The moods decide whether each mapping protocol grants, refuses or stays silent.
        router.natPmp = natPmp;
        router.upnp = upnp;
        prefs.setPortMapping(mapping);
        // Points the preferences at the fake router before they are installed and before the board
        // reads them.
        prefs.setRouter(router.address(300));
        setPreferences(&prefs);
        setWindowServices(&services);
        setUpHostGame(records, 2, QStringLiteral("ميزبان"), 0);
        window = new HostBoard(records, scheduler, dice);
    }
    ~ReachFixture()
    {
        delete window.data();
        setWindowServices(nullptr);
        setPreferences(nullptr);
    }
    bool listen()
    {
        bool result = false;
        window->listen([&result](bool ok) { result = ok; });
        scheduler.advance(ListenPollMs);
        // Seats are shown only after a successful listen; this is what makes the reach panel
        // visible to the window.
        if (result)
            window->showSeats();
        return result;
    }
    HostReachPanel &reach() { return window->reach(); }

    FakeRouter router;
    Preferences prefs;
    Records records;
    VirtualScheduler scheduler;
    ScriptedDice dice;
    RecordingWindowServices services;
    QPointer<HostBoard> window;
};

} // namespace

class TestHostReach : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }

    void saysHowGuestsReachTheHost_data()
    {
        QTest::addColumn<bool>("mapping");
        QTest::addColumn<Mood>("natPmp");
        QTest::addColumn<Mood>("upnp");
        QTest::addColumn<QString>("status");   // the first line, after the answer
        QTest::addColumn<QString>("codeHost"); // empty: the machine's own address
        // NAT-PMP grants and UPnP refuses, so the status and the invite code carry the NAT-PMP
        // address.
        QTest::newRow("NAT-PMP maps") << true << Mood::Grant << Mood::Refuse
                                      << "مسيرياب درگاه را باز كرد:" << FakeRouter::NatPmpAddress;
        QTest::newRow("UPnP maps") << true << Mood::Refuse << Mood::Grant
                                   << "مسيرياب درگاه را باز كرد:" << FakeRouter::UpnpAddress;
        // When both protocols stay silent, the status says the router did not answer, and the code
        // falls back to the machine's own address.
        QTest::newRow("no answer") << true << Mood::Silent << Mood::Silent << "مسيرياب پاسخ نداد."
                                   << "";
        // With mapping off, the router is never asked, even though both protocols would grant.
        QTest::newRow("mapping off") << false << Mood::Grant << Mood::Grant << "باز كردن درگاه خاموش است."
                                     << "";
    }
    void saysHowGuestsReachTheHost()
    {
        QFETCH(bool, mapping);
        QFETCH(Mood, natPmp);
        QFETCH(Mood, upnp);
        QFETCH(QString, status);
        QFETCH(QString, codeHost);
        ReachFixture f(mapping, natPmp, upnp);
        // Waits until the fake router is ready to answer.
        QVERIFY(f.router.ready());
        QVERIFY(f.listen());
        const auto port = quint16(f.window->session().socket(1).localPort());
        QVERIFY(port != 0);
        QVERIFY(f.reach().isVisibleTo(f.window));
        // The panel must lie entirely inside the area that HostReachPanel reserves.
        QVERIFY(HostReachPanel::area().contains(f.reach().geometry()));
        // The first line depends on the router's answer, which may take until WaitMs.
        QTRY_VERIFY_WITH_TIMEOUT(f.reach().statusText().startsWith(status), WaitMs);

        // When mapping succeeds, the status shows address:port; otherwise it shows the forwarding
        // line, which names the listening port.
        const bool mapped = !codeHost.isEmpty();
        if (mapped)
            QVERIFY(f.reach().statusText().contains(codeHost + u':' + QString::number(port)));
        else
            QVERIFY(f.reach().statusText().contains(QStringLiteral("درگاه %1 را در مسيرياب").arg(port)));
        if (!mapping)
            QCOMPARE(f.router.requests.size(), 0);

        // The invite code must decode back to the address shown (the mapped one or
        // SocketLink::localAddress) and to the listening port.
        const auto reading = invite_code::decode(f.reach().inviteCode());
        QVERIFY(reading.address);
        QCOMPARE(reading.address->host, QHostAddress(mapped ? codeHost : SocketLink::localAddress()));
        QCOMPARE(reading.address->port, port);
    }

    void theCopyButtonCopiesTheCode()
    {
        ReachFixture f(false, Mood::Silent, Mood::Silent);
        QVERIFY(f.listen());
        auto *copy = f.reach().findChild<QPushButton *>(QStringLiteral("cmdCopyCode"));
        QVERIFY(copy);
        QVERIFY(!copy->accessibleName().isEmpty());
        // The button must be reachable with Tab, so the copy can be done from the keyboard.
        QVERIFY(copy->focusPolicy() & Qt::TabFocus);
        // Clearing first means stale clipboard text cannot satisfy the comparison.
        QApplication::clipboard()->clear();
        copy->setFocus();
        // Space on the focused button copies, just as a click does.
        QTest::keyClick(copy, Qt::Key_Space);
        QCOMPARE(QApplication::clipboard()->text(), f.reach().inviteCode());
        QVERIFY(invite_code::decode(QApplication::clipboard()->text()).address);
    }

    void cancellingTheHostRemovesTheMapping()
    {
        ReachFixture f(true, Mood::Grant, Mood::Refuse);
        QVERIFY(f.listen());
        QTRY_VERIFY_WITH_TIMEOUT(f.reach().statusText().contains(QLatin1String(FakeRouter::NatPmpAddress)), WaitMs);
        // No request of kind "map" with argument 0 is sent while the host waits.
        QCOMPARE(f.router.count("map", 0), 0);
        f.window->close(); // not started: the host is cancelled
        // Closing a host that has not started sends exactly one such request, the mapping's
        // removal.
        QTRY_COMPARE_WITH_TIMEOUT(f.router.count("map", 0), 1, WaitMs);
        // The window may already be deleted; if it still exists, its reach panel must be hidden.
        QVERIFY(!f.window || !f.window->reach().isVisible());
    }
};

QTEST_MAIN(TestHostReach)
#include "test_host_reach.moc"
