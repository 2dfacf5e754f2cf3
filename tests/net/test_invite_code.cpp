// The invite code: its documented form, round trips of IPv4 and IPv6
// addresses, and the faults a mistyped or damaged code is reported with.
#include "invite_code.h"

#include <QtTest>

using namespace tavrin;
using invite_code::Fault;

// Registering Fault as a metatype lets faults_data use it as a column type and faults read it back
// with QFETCH.
Q_DECLARE_METATYPE(invite_code::Fault)

namespace {

// The documented form, written out independently of the encoder: the
// payload gets its CRC-16, then goes out five bits at a time.
QString documentedCode(QByteArray payload)
{
    // The CRC-16 is computed over the payload alone and appended high byte first, so a nine-byte
    // IPv4 buffer becomes 72 bits.
    const quint16 crc = qChecksum(payload, Qt::ChecksumIso3309);
    payload.append(char(crc >> 8)).append(char(crc & 0xff));
    // The alphabet has 32 symbols, one per five-bit value, and leaves out i, l, o and u.
    static const char alphabet[] = "0123456789abcdefghjkmnpqrstvwxyz";
    QString bits;
    for (const char b : payload)
        bits += QStringLiteral("%1").arg(quint8(b), 8, 2, QLatin1Char('0'));
    // Zero bits pad the stream to a multiple of five: IPv4 goes from 72 to 75 bits, which is 15
    // digits in three groups, and IPv6 goes from 168 to 170 bits, which is 34 digits in seven
    // groups.
    while (bits.size() % 5)
        bits += u'0';
    QString digits;
    for (int i = 0; i < bits.size(); i += 5)
        digits += QLatin1Char(alphabet[bits.mid(i, 5).toInt(nullptr, 2)]);
    QStringList groups;
    for (int i = 0; i < digits.size(); i += 5)
        groups << digits.mid(i, 5);
    return QStringLiteral("tavrin:") + groups.join(u'-');
}

// Each int is truncated to a char, so values such as 192 can be written as plain numbers.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int x : list)
        b.append(char(x));
    return b;
}

} // namespace

class TestInviteCode : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void readsWhatPlayersMistype();
    void faults_data();
    void faults();
    void onlyCodesLookLikeCodes();
};

void TestInviteCode::roundTrip_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("payload"); // what the documented form carries
    // The first byte 0x14 marks the IPv4 form and 0x16 the IPv6 form, and the port follows
    // big-endian: 31863 is 0x7c77.
    QTest::newRow("IPv4") << "192.0.2.1" << 31863 << bytes({0x14, 192, 0, 2, 1, 0x7c, 0x77});
    QTest::newRow("IPv4, lowest port") << "203.0.113.7" << 1 << bytes({0x14, 203, 0, 113, 7, 0, 1});
    QTest::newRow("IPv4, highest port") << "0.0.0.1" << 65535 << bytes({0x14, 0, 0, 0, 1, 0xff, 0xff});
    QTest::newRow("IPv6") << "2001:db8::7" << 31863
                          << bytes({0x16, 0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0x7c, 0x77});
    QTest::newRow("IPv6, all ones") << "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff" << 443
                                    << (bytes({0x16}) + QByteArray(16, '\xff') + bytes({0x01, 0xbb}));
}

void TestInviteCode::roundTrip()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QByteArray, payload);
    const QString code = invite_code::encode(QHostAddress(host), quint16(port));
    QCOMPARE(code, documentedCode(payload));
    // The longest case is IPv6: the prefix of 7, 34 digits and 6 hyphens make 47 characters.
    QVERIFY(code.size() <= 63); // fits the join panel's address box
    const auto reading = invite_code::decode(code);
    QCOMPARE(reading.fault, Fault::None);
    QVERIFY(reading.address);
    QCOMPARE(reading.address->host, QHostAddress(host));
    QCOMPARE(int(reading.address->port), port);
}

void TestInviteCode::readsWhatPlayersMistype()
{
    const QString code = invite_code::encode(QHostAddress(QStringLiteral("192.0.2.1")), 31863);
    // Surrounding spaces, capitals and spaces in place of hyphens must all be accepted by decode.
    QString sloppy = QStringLiteral("  ") + code.toUpper() + QStringLiteral(" ");
    sloppy.replace(u'-', u' ');
    // Digits 0 and 1 read alike as the letters o, i and l.
    sloppy.replace(u'0', u'O').replace(u'1', u'l');
    const auto reading = invite_code::decode(sloppy);
    QCOMPARE(reading.fault, Fault::None);
    QCOMPARE(reading.address, (InviteAddress{QHostAddress(QStringLiteral("192.0.2.1")), 31863}));
}

void TestInviteCode::faults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Fault>("fault");
    const QString good = invite_code::encode(QHostAddress(QStringLiteral("192.0.2.1")), 31863);
    QString flipped = good;
    // Index 10 is the fourth digit of the first group, and it is always set to a different letter.
    // One changed digit alters at most five bits, which the CRC-16 detects.
    flipped[10] = flipped[10] == u'a' ? u'b' : u'a';
    QTest::newRow("no payload") << "tavrin:" << Fault::Length;
    // Position 12 is the hyphen after the first group, so the substitute character falls between
    // groups.
    QTest::newRow("a foreign character") << good.left(12) + u'*' + good.mid(13) << Fault::Characters;
    QTest::newRow("a letter u") << good.left(12) + u'u' + good.mid(13) << Fault::Characters;
    // Dropping a digit leaves 70 bits, fewer than the 72 an IPv4 code needs, and one extra digit
    // gives 80 bits.
    QTest::newRow("cut short") << good.left(good.size() - 1) << Fault::Length;
    QTest::newRow("one digit more") << good + u'0' << Fault::Length;
    QTest::newRow("a digit changed") << flipped << Fault::Check;
    QTest::newRow("two codes pasted") << good + good.mid(7) << Fault::Length;
    QTest::newRow("far too long") << QStringLiteral("tavrin:") + QString(200, u'a') << Fault::Length;
    // The CRC is valid, so only the unknown form byte 0x15 can cause the rejection.
    QTest::newRow("unknown form") << documentedCode(bytes({0x15, 192, 0, 2, 1, 0x7c, 0x77})) << Fault::Form;
    // The IPv4 marker is paired with the 16-byte IPv6 host, so the form byte and the payload size
    // disagree.
    QTest::newRow("IPv4 form, IPv6 length")
        << documentedCode(bytes({0x14, 0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0x7c, 0x77}))
        << Fault::Length;
    // The code is well-formed with a valid CRC, so port 0 itself is what gets rejected.
    QTest::newRow("port 0") << documentedCode(bytes({0x14, 192, 0, 2, 1, 0, 0})) << Fault::Port;
}

void TestInviteCode::faults()
{
    QFETCH(QString, text);
    QFETCH(Fault, fault);
    const auto reading = invite_code::decode(text);
    QCOMPARE(reading.fault, fault);
    // Every fault must leave the address empty, not partly filled.
    QVERIFY(!reading.address);
}

void TestInviteCode::onlyCodesLookLikeCodes()
{
    // Plain addresses and hostnames, even ones containing "tavrin", must not be taken for codes.
    for (const char *typed : {"192.168.1.20", "fe80::1", "tavrin-host.local", "host.tavrin:31863", "localhost"})
        QVERIFY2(!invite_code::looksLikeCode(QString::fromLatin1(typed)), typed);
    // The prefix is matched without regard to case and after leading whitespace, and this check
    // does not validate the digits.
    QVERIFY(invite_code::looksLikeCode(QStringLiteral(" TAVRIN:abc")));
    // Addresses no code carries.
    QVERIFY(invite_code::encode(QHostAddress(QStringLiteral("fe80::1%1")), 31863).isEmpty());
    QVERIFY(invite_code::encode(QHostAddress(), 31863).isEmpty());
    QVERIFY(invite_code::encode(QHostAddress(QStringLiteral("192.0.2.1")), 0).isEmpty());
}

QTEST_GUILESS_MAIN(TestInviteCode)
#include "test_invite_code.moc"
