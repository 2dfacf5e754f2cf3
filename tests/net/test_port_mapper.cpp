// The port mapper against a fake router on loopback: which protocol maps,
// what a refusing, silent or babbling router leads to, renewals on a virtual
// clock, and removal when hosting ends or the program quits.
#include "fake_router.h"
#include "port_mapping/port_mapper.h"
#include "port_mapping/router_clients.h"
#include "scheduler.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;
using Mood = FakeRouter::Mood;

// Registers Mood as a meta-type so addColumn and QFETCH can carry the router's behaviour as a
// data-driven column.
Q_DECLARE_METATYPE(FakeRouter::Mood)

namespace {

// Every test asks for this port, and the fake router records it on each request; the restart test
// checks that the deletion names it.
constexpr quint16 GamePort = 42917;
// Each QTRY wait polls until its condition holds or this many milliseconds pass, so the rows with
// a silent router need the mapper to give up before then.
constexpr int WaitMs = 20000;

// Points the mapper at the fake router and drives it with the virtual clock, so a renewal fires
// only when a test advances that clock and never by wall time.
PortMapper::Options optionsFor(const FakeRouter &router, VirtualScheduler *clock, const QString &leaseFile = {})
{
    PortMapper::Options o;
    o.router = router.address();
    o.scheduler = clock;
    o.leaseFile = leaseFile;
    return o;
}

} // namespace

class TestPortMapper : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void renewsAtHalfTheLease_data();
    void renewsAtHalfTheLease();
    void removesTheMappingWhenHostingEnds_data();
    void removesTheMappingWhenHostingEnds();
    void removesAPermanentMappingAtTheNextStart();
    void readsOnlyWholeHttpReplies_data();
    void readsOnlyWholeHttpReplies();
};

void TestPortMapper::answers_data()
{
    QTest::addColumn<Mood>("natPmp");
    QTest::addColumn<Mood>("upnp");
    QTest::addColumn<QString>("method"); // empty: no mapping
    QTest::addColumn<QString>("address");

    // When both protocols grant, the row expects NAT-PMP, so NAT-PMP is tried first and UPnP only
    // after it refuses, stays silent or answers garbage.
    QTest::newRow("NAT-PMP grants") << Mood::Grant << Mood::Grant << "NAT-PMP" << FakeRouter::NatPmpAddress;
    QTest::newRow("NAT-PMP refuses, UPnP grants") << Mood::Refuse << Mood::Grant << "UPnP" << FakeRouter::UpnpAddress;
    QTest::newRow("NAT-PMP silent, UPnP grants") << Mood::Silent << Mood::Grant << "UPnP" << FakeRouter::UpnpAddress;
    QTest::newRow("NAT-PMP garbage, UPnP grants") << Mood::Garbage << Mood::Grant << "UPnP" << FakeRouter::UpnpAddress;
    // PermanentOnly makes UPnP refuse a lease but accept a permanent mapping; the mapper still
    // reports success over UPnP.
    QTest::newRow("only permanent UPnP") << Mood::Refuse << Mood::PermanentOnly << "UPnP" << FakeRouter::UpnpAddress;
    // When neither protocol grants, no mapping is reported and the method and address columns stay
    // empty.
    QTest::newRow("both refuse") << Mood::Refuse << Mood::Refuse << ""
                                 << "";
    QTest::newRow("both silent") << Mood::Silent << Mood::Silent << ""
                                 << "";
    QTest::newRow("garbage") << Mood::Garbage << Mood::Garbage << ""
                             << "";
    QTest::newRow("oversized") << Mood::Oversized << Mood::Oversized << ""
                               << "";
}

void TestPortMapper::answers()
{
    QFETCH(Mood, natPmp);
    QFETCH(Mood, upnp);
    QFETCH(QString, method);
    QFETCH(QString, address);
    FakeRouter router;
    QVERIFY(router.ready());
    router.natPmp = natPmp;
    router.upnp = upnp;
    VirtualScheduler clock;
    PortMapper mapper(optionsFor(router, &clock));
    QSignalSpy mapped(&mapper, &PortMapper::mapped);
    QSignalSpy unavailable(&mapper, &PortMapper::unavailable);
    mapper.start(GamePort);
    // Waits until exactly one of the two outcomes has been signalled, whichever it is.
    QTRY_VERIFY_WITH_TIMEOUT(mapped.size() + unavailable.size() == 1, WaitMs);
    if (method.isEmpty()) {
        QCOMPARE(mapped.size(), 0);
        // The unavailable signal carries a non-empty reason as its first argument.
        QVERIFY(!unavailable.first().at(0).toString().isEmpty());
        return;
    }
    QCOMPARE(unavailable.size(), 0);
    // The mapped signal's arguments are, in order, the external address, the mapped port and the
    // method name.
    QCOMPARE(mapped.first().at(0).toString(), address);
    QCOMPARE(mapped.first().at(1).value<quint16>(), GamePort);
    QCOMPARE(mapped.first().at(2).toString(), method);
}

void TestPortMapper::renewsAtHalfTheLease_data()
{
    // Each row pairs the lease the router grants with when the renewal is due: a grant of 0 means
    // the router grants the 3600 s asked for, so renewal comes at 1800 s; 60 s gives 30 s; 4 s
    // would give 2 s but is raised to a 30 s floor; 0xffffffff is capped at a day, so renewal
    // comes at 12 h.
    QTest::addColumn<quint32>("granted"); // 0: what was asked
    QTest::addColumn<qint64>("renewalMs");
    QTest::newRow("an hour, as asked") << 0u << 1800LL * 1000;
    QTest::newRow("a minute") << 60u << 30LL * 1000;
    QTest::newRow("a few seconds: no flood") << 4u << 30LL * 1000;
    QTest::newRow("forever, bounded to a day") << 0xffffffffu << 12LL * 3600 * 1000;
}

void TestPortMapper::renewsAtHalfTheLease()
{
    QFETCH(quint32, granted);
    QFETCH(qint64, renewalMs);
    FakeRouter router;
    QVERIFY(router.ready());
    router.grantedLease = granted;
    VirtualScheduler clock;
    PortMapper mapper(optionsFor(router, &clock));
    QSignalSpy mapped(&mapper, &PortMapper::mapped);
    mapper.start(GamePort);
    QTRY_COMPARE_WITH_TIMEOUT(mapped.size(), 1, WaitMs);
    // The first request asks for a 3600 s lease.
    QCOMPARE(router.count("map", 3600), 1);

    // One millisecond short of the renewal, and after a short wait for events, still only one
    // request has gone out.
    clock.advance(renewalMs - 1);
    QTest::qWait(50);
    QCOMPARE(router.count("map", 3600), 1);
    // The last millisecond triggers the renewal, which asks for the same lease again and reports
    // the mapping a second time.
    clock.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(mapped.size(), 2, WaitMs);
    QCOMPARE(router.count("map", 3600), 2);
}

void TestPortMapper::removesTheMappingWhenHostingEnds_data()
{
    QTest::addColumn<Mood>("natPmp");
    QTest::addColumn<bool>("byQuitting"); // the mapper is destroyed rather than stopped
    QTest::newRow("NAT-PMP, stopped") << Mood::Grant << false;
    QTest::newRow("NAT-PMP, quitting") << Mood::Grant << true;
    QTest::newRow("UPnP, stopped") << Mood::Refuse << false;
    QTest::newRow("UPnP, quitting") << Mood::Refuse << true;
}

void TestPortMapper::removesTheMappingWhenHostingEnds()
{
    QFETCH(Mood, natPmp);
    QFETCH(bool, byQuitting);
    // The destructor waits for the router, so this one answers from a thread
    // of its own.
    FakeRouterOnThread router;
    // with() runs the lambda against the router on the router's own thread and hands back its
    // result.
    QVERIFY(router.with([](FakeRouter &r) { return r.ready(); }));
    router.with([natPmp](FakeRouter &r) { r.natPmp = natPmp; });
    PortMapper::Options options;
    options.router = router.with([](FakeRouter &r) { return r.address(); });
    VirtualScheduler clock;
    options.scheduler = &clock;
    auto mapper = std::make_unique<PortMapper>(options);
    QSignalSpy mapped(mapper.get(), &PortMapper::mapped);
    mapper->start(GamePort);
    QTRY_COMPARE_WITH_TIMEOUT(mapped.size(), 1, WaitMs);
    // Which protocol won decides which removal request the checks below look for.
    const bool upnp = mapped.first().at(2).toString() == QLatin1String("UPnP");

    if (byQuitting) {
        // Destroying the mapper without calling stop must still remove the mapping before the
        // destructor returns.
        mapper.reset();
    } else {
        QSignalSpy removed(mapper.get(), &PortMapper::removed);
        mapper->stop();
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, WaitMs);
        QVERIFY(!mapper->active());
        // No renewal is left behind to map the port again.
        clock.advance(24LL * 3600 * 1000);
        QTest::qWait(50);
    }
    // A negative lease counts requests of that kind whatever their lease; otherwise only those
    // with that lease are counted.
    const auto count = [&](const char *kind, int lease) {
        return router.with([&](FakeRouter &r) { return lease < 0 ? r.count(kind) : r.count(kind, quint32(lease)); });
    };
    // NAT-PMP removes a mapping by asking for it again with a lease of 0; UPnP removes it with
    // DeletePortMapping.
    QTRY_COMPARE_WITH_TIMEOUT(upnp ? count("DeletePortMapping", -1) : count("map", 0), 1, WaitMs);
    // The removal goes only by the protocol that made the mapping.
    QCOMPARE(upnp ? count("map", 0) : count("DeletePortMapping", -1), 0);
    QCOMPARE(count("map", 3600) + count("AddPortMapping", -1), 1);
}

void TestPortMapper::removesAPermanentMappingAtTheNextStart()
{
    FakeRouter router;
    QVERIFY(router.ready());
    router.natPmp = Mood::Refuse;
    router.upnp = Mood::PermanentOnly;
    QTemporaryDir dir;
    const QString leaseFile = dir.filePath(QStringLiteral("permanent-mapping"));
    VirtualScheduler clock;
    QByteArray remembered;
    {
        PortMapper mapper(optionsFor(router, &clock, leaseFile));
        QSignalSpy mapped(&mapper, &PortMapper::mapped);
        mapper.start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(mapped.size(), 1, WaitMs);
        // An AddPortMapping with a lease of 0 is the permanent mapping the router accepted.
        QCOMPARE(router.count("AddPortMapping", 0), 1);
        QFile file(leaseFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The lease file's contents are kept so they can be written back after stop, as if the
        // program had died holding the mapping.
        remembered = file.readAll();
        // Its mapping is not renewed: the router keeps it.
        clock.advance(24LL * 3600 * 1000);
        QTest::qWait(50);
        QCOMPARE(router.count("AddPortMapping"), 2); // the refused lease, then the permanent one
        mapper.stop();
        // Stopping deletes the permanent mapping, since no lease would ever end it.
        QTRY_COMPARE_WITH_TIMEOUT(router.count("DeletePortMapping"), 1, WaitMs);
    }
    // Had the program died instead, the file would still be there.
    QFile file(leaseFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(remembered);
    file.close();
    // Forgets earlier requests so the counts below see only what the next mapper does.
    router.requests.clear();

    // This mapper is never started: constructing it alone reads the lease file and deletes the
    // remembered mapping.
    PortMapper next(optionsFor(router, &clock, leaseFile));
    QTRY_COMPARE_WITH_TIMEOUT(router.count("DeletePortMapping"), 1, WaitMs);
    // The deletion names the port remembered in the file, not one given to this mapper.
    QCOMPARE(router.requests.last().port, GamePort);
    // Once the mapping is deleted, the lease file is removed so the next start does not delete it
    // again.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(leaseFile), WaitMs);
    // Cleaning up never creates a new mapping.
    QCOMPARE(router.count("AddPortMapping"), 0);
}

void TestPortMapper::readsOnlyWholeHttpReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("body");
    // A Content-Length is honoured: a body that is longer is cut to it, and one that is shorter
    // yields nothing.
    QTest::newRow("plain") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc") << QByteArray("abc");
    // Without a Content-Length the body runs to the end of the reply, as when the server closes
    // the connection.
    QTest::newRow("until closed") << QByteArray("HTTP/1.0 200 OK\r\n\r\nabcdef") << QByteArray("abcdef");
    QTest::newRow("longer than said") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabc")
                                      << QByteArray("ab");
    QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc") << QByteArray();
    // The header name matches case-insensitively, but a negative length is refused rather than
    // read.
    QTest::newRow("negative length") << QByteArray("HTTP/1.1 200 OK\r\ncontent-length: -1\r\n\r\nabc") << QByteArray();
    // Only a 200 status yields a body; other statuses, a missing head and a non-HTTP status line
    // all yield an empty one.
    QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found\r\n\r\nabc") << QByteArray();
    QTest::newRow("no head") << QByteArray("abc") << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("SIP/2.0 200 OK\r\n\r\nabc") << QByteArray();
}

void TestPortMapper::readsOnlyWholeHttpReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, body);
    // httpBody takes the whole reply at once and returns the body, or an empty array when the
    // reply is refused.
    QCOMPARE(router::httpBody(reply), body);
}

QTEST_GUILESS_MAIN(TestPortMapper)
#include "test_port_mapper.moc"
