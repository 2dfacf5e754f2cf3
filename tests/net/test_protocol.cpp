// Tests of the wire codec: Windows-1256, names, framing, the field readers
// and the typed messages of both directions.
#include "codepage1256.h"
#include "protocol.h"
#include "records.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <climits>

using namespace tavrin;
using wire::GuestMessage;
using wire::HostMessage;

// What a reader should make of a message, as a table column. (A bare
// optional of a variant cannot be a column: the meta-type system probes its
// operator<, which variant does not constrain.)
template <class Variant>
struct Expected {
    // An empty optional means the reader must refuse the message.
    std::optional<Variant> message;
};
// Both directions' wrappers are registered so addColumn and QFETCH can store them in test tables.
Q_DECLARE_METATYPE(Expected<tavrin::wire::GuestMessage>)
Q_DECLARE_METATYPE(Expected<tavrin::wire::HostMessage>)

// A seat list never carries a badge the board has no picture for.
static_assert(wire::MaxBadge == BadgeHost);

namespace tavrin::wire {

// Typed messages as text in failure reports.
QString describe(const Introduce &m)
{
    // Each alternative of both message variants needs an overload here, because describeOptional
    // visits the variant and fails to compile without one.
    return "Introduce(" + m.name.toHtmlEscaped() + ")";
}
QString describe(const SeatAssigned &m)
{
    return QString("SeatAssigned(%1, %2)").arg(m.seat).arg(m.playerCount);
}
QString describe(const SeatList &m)
{
    // A seat's name is shown as the hex of its UTF-8, so NUL-filled and Arabic names stay readable
    // in a failure log.
    QStringList seats;
    for (const SeatInfo &s : m.seats)
        seats << QString("%1 %2 [%3] %4 %5 %6")
                     .arg(s.present)
                     .arg(s.inGame)
                     .arg(QString::fromLatin1(s.name.toUtf8().toHex()))
                     .arg(s.badge)
                     .arg(s.socketState)
                     .arg(s.finished);
    return "SeatList(" + seats.join(" | ") + ")";
}
QString describe(const Activate &)
{
    return "Activate";
}
QString describe(const Start &)
{
    return "Start";
}
QString describe(const LinkStates &m)
{
    // One code for each of the four seats.
    return QString("LinkStates(%1 %2 %3 %4)").arg(m.codes[0]).arg(m.codes[1]).arg(m.codes[2]).arg(m.codes[3]);
}
QString describe(const Roll &m)
{
    return QString("Roll(%1, %2)").arg(m.seat).arg(m.value);
}
QString describe(const Pick &m)
{
    return QString("Pick(%1, %2, %3)").arg(m.sender).arg(m.seat).arg(m.piece);
}
QString describe(const Hover &m)
{
    return QString("Hover(%1, %2, %3)").arg(m.sender).arg(m.seat).arg(m.piece);
}
QString describe(const Greeting &m)
{
    return QString("Greeting(%1)").arg(m.version);
}
QString describe(const Beat &)
{
    return "Beat";
}
QString describe(const SeatToken &m)
{
    return QString("SeatToken(%1, %2)").arg(m.seat).arg(QString::fromLatin1(m.token));
}
QString describe(const Rejoin &m)
{
    return QString("Rejoin(%1, %2)").arg(m.seat).arg(QString::fromLatin1(m.token));
}
QString describe(const ResyncRequest &)
{
    return "ResyncRequest";
}
QString describe(const ReplayPart &m)
{
    QStringList actions;
    for (const Action &a : m.actions)
        actions << QString("%1%2:%3").arg(a.kind == Action::Roll ? "roll" : "pick").arg(a.seat).arg(a.value + a.piece);
    return QString("ReplayPart(%1, %2, %3)").arg(m.total).arg(m.from).arg(actions.join(' '));
}
QString describe(const GameDigest &m)
{
    // The digest is printed as 16 zero-padded hexadecimal digits, the way it travels.
    return QString("GameDigest(%1, %2)").arg(m.actions).arg(m.digest, 16, 16, QChar('0'));
}
QString describe(const RejoinRefused &)
{
    return "RejoinRefused";
}
QString describe(const ComputerSeats &m)
{
    return QString("ComputerSeats(%1 %2 %3 %4)").arg(m.seats[0]).arg(m.seats[1]).arg(m.seats[2]).arg(m.seats[3]);
}
QString describe(const DiceCommitment &m)
{
    return QString("DiceCommitment(%1, %2)").arg(m.seat).arg(QString::fromLatin1(m.commitment.toHex()));
}
QString describe(const FairDice &m)
{
    QStringList seats;
    for (int s = 0; s < 4; ++s)
        seats << QString("%1%2").arg(QString::fromLatin1(m.commitments[s].toHex())).arg(m.hostHeld[s] ? "*" : "");
    return QString("FairDice(%1)").arg(seats.join(' '));
}
QString describe(const DiceLink &m)
{
    return QString("DiceLink(%1, %2, %3)").arg(m.seat).arg(m.roll).arg(QString::fromLatin1(m.link.toHex()));
}
QString describe(const DiceLinked &m)
{
    return QString("DiceLinked(%1, %2 %3 %4 %5)")
        .arg(m.roll)
        .arg(m.seats[0])
        .arg(m.seats[1])
        .arg(m.seats[2])
        .arg(m.seats[3]);
}
QString describe(const DiceCheat &m)
{
    return QString("DiceCheat(%1)").arg(m.seat);
}

template <class Variant>
char *describeOptional(const std::optional<Variant> &m)
{
    // An empty optional prints as "nullopt", so a refused message is easy to tell from an accepted
    // one in a failed comparison.
    const QString text = m ? std::visit([](const auto &x) { return describe(x); }, *m) : QString("nullopt");
    // QTest frees the returned text itself, so it must be a heap copy made with qstrdup.
    return qstrdup(text.toUtf8().constData());
}
// QCOMPARE on optional messages finds these toString overloads by argument-dependent lookup
// through the variant's alternatives in this namespace.
char *toString(const std::optional<GuestMessage> &m)
{
    return describeOptional(m);
}
char *toString(const std::optional<HostMessage> &m)
{
    return describeOptional(m);
}

} // namespace tavrin::wire

namespace {

// The players of the worked examples and their Windows-1256 bytes.
const QString HostName = QStringLiteral(u"\u0645\u064A\u0632\u0628\u0627\u0646");
// These names and their byte forms must agree with cp1256; the typed-message rows check it both
// ways.
const QString GuestName = QStringLiteral(u"\u0645\u064A\u0647\u0645\u0627\u0646");
const QByteArray HostNameBytes = QByteArray::fromHex("e3edd2c8c7e4");
const QByteArray GuestNameBytes = QByteArray::fromHex("e3ede5e3c7e4");
// Ten NUL characters: the name an empty seat carries in the seat list.
const QString ZeroedName(10, QChar(0));
// 32 lowercase hexadecimal characters, the only shape of secret the rejoin reader accepts.
const QByteArray Token("0123456789abcdef0123456789abcdef");
// A dice link or chain head: 32 bytes, 64 hexadecimal digits on the wire.
const QByteArray LinkHex = Token + "fedcba9876543210fedcba9876543210";
// The 32 raw bytes that the 64 digits of LinkHex stand for.
const QByteArray LinkBytes = QByteArray::fromHex(LinkHex);

// The fields of "Property" in a game of two: host at seat 1, guest at seat 3.
QStringList propertyOfTwo()
{
    // Six fields per seat in the order present, in game, name, badge, socket state, finished; four
    // seats make 24 fields, and seats 2 and 4 are empty.
    return {"True", "True", HostName,  "8", "2", "False", "False", "False", ZeroedName, "0", "0", "False",
            "True", "True", GuestName, "7", "7", "False", "False", "False", ZeroedName, "0", "0", "False"};
}

QByteArray propertyOfTwoBytes()
{
    const QByteArray nuls(10, '\0');
    // Each field is preceded by the two-byte separator "\0" and the message ends with the
    // terminator "\1"; the empty seats' names are ten real NUL bytes.
    return "Property\\0True\\0True\\0" + HostNameBytes + "\\08\\02\\0False\\0False\\0False\\0" + nuls
           + "\\00\\00\\0False\\0True\\0True\\0" + GuestNameBytes + "\\07\\07\\0False\\0False\\0False\\0" + nuls
           + "\\00\\00\\0False\\1";
}

wire::SeatList seatListOfTwo()
{
    // The typed form of the same list: the host at seat 1 with badge 8 and state 2, the guest at
    // seat 3 with 7 and 7.
    return {{{{true, true, HostName, 8, 2, false},
              {false, false, ZeroedName, 0, 0, false},
              {true, true, GuestName, 7, 7, false},
              {false, false, ZeroedName, 0, 0, false}}}};
}

// The seat list of two as a message without its terminator, with the field
// at `index` (0 is the first after the keyword) replaced.
QByteArray propertyWith(int index, const QByteArray &value)
{
    // Splitting at every backslash works here: no field of this list holds one.
    QList<QByteArray> parts = propertyOfTwoBytes().chopped(2).split('\\');
    // parts[0] is the keyword, so field i sits at i + 1, and every later part begins with the
    // separator's digit, which is put back. For example, propertyWith(3, "9") replaces seat 1's
    // badge, "8".
    parts[index + 1] = '0' + value; // the separator's digit, then the field
    return parts.join('\\');
}

// Feeds the pieces in order and gathers a copy of every message; fails the
// test when the framer refuses a piece.
QList<QByteArray> feedAll(wire::Framer &framer, const QList<QByteArray> &pieces)
{
    // Each message is copied at once, because the view handed to the sink may point into the
    // arrival or the framer's own buffer.
    QList<QByteArray> all;
    for (const QByteArray &piece : pieces) {
        if (!framer.feed(piece, [&all](QByteArrayView m) { all << m.toByteArray(); })) {
            QTest::qFail("framer refused the stream", __FILE__, __LINE__);
            return {};
        }
    }
    return all;
}

// A message as keyword[field|field], decoded.
QString show(QByteArrayView message)
{
    // Fields gives the keyword and then each field in turn; next returns false past the last one.
    wire::Fields fields(message);
    QStringList parts;
    for (QByteArrayView f; fields.next(f);)
        parts << cp1256::decode(f.data(), f.size());
    // For example, "Dice\01\05" shows as Dice[1|5].
    return cp1256::decode(fields.keyword().data(), fields.keyword().size()) + "[" + parts.join('|') + "]";
}

QString show(const QList<QByteArray> &messages)
{
    QStringList parts;
    for (const QByteArray &m : messages)
        parts << show(m);
    return parts.join(' ');
}

} // namespace

class TestProtocol : public QObject {
    Q_OBJECT
private slots:
    // Windows-1256
    void codePageMatchesSystemCodec();
    void everyByteRoundTrips();
    void encodeReplacesMissingCharacters_data();
    void encodeReplacesMissingCharacters();

    // Names
    void cleanName_data();
    void cleanName();
    void cleanedNamesTravelWhole_data();
    void cleanedNamesTravelWhole();
    void namesAsTheyTravel_data();
    void namesAsTheyTravel();

    // Framing and fields
    void workedExamples_data();
    void workedExamples();
    void parseFields_data();
    void parseFields();
    void threeMessagesInOneArrival();
    void messagesAreViewsIntoTheArrival();
    void splitAtEveryPoint();
    void splitTwiceAtEveryPair();
    void oneByteAtATime();
    void incompleteTailWaitsForTheRest();
    void pendingBound_data();
    void pendingBound();
    void framerUsableAfterRefusal();
    void clearingFromTheSinkDropsTheArrival_data();
    void clearingFromTheSinkDropsTheArrival();

    // Field readers
    void readNumber_data();
    void readNumber();
    void readBoolean_data();
    void readBoolean();

    // Typed messages
    void guestMessages_data();
    void guestMessages();
    void hostMessages_data();
    void hostMessages();
    void extensionsAreMarked();
    void secretsAreFreshAndComparedWhole();
};

void TestProtocol::codePageMatchesSystemCodec()
{
    // The hand-written table is checked against Qt's own codec where this build has one, byte by
    // byte in both directions.
    QStringDecoder decoder("windows-1256");
    QStringEncoder encoder("windows-1256");
    if (!decoder.isValid() || !encoder.isValid())
        QSKIP("this Qt has no windows-1256 codec to compare with");
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString expected = decoder.decode(byte);
        // A failure names the byte in hexadecimal.
        QVERIFY2(!decoder.hasError(), qPrintable(QString::number(b, 16)));
        QCOMPARE(cp1256::decode(byte), expected);
        const QByteArray back = encoder.encode(expected);
        QCOMPARE(cp1256::encode(expected), back);
    }
}

void TestProtocol::everyByteRoundTrips()
{
    // Every byte value once, in order.
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = cp1256::decode(all);
    QCOMPARE(text.size(), 256);
    // The 256 characters are all distinct, so no two bytes decode alike and encoding can map each
    // back to its byte.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    QCOMPARE(cp1256::encode(text), all);
    // wire::encode and wire::decode of text round-trip all 256 bytes just as the code page does.
    QCOMPARE(wire::encode(wire::decode(all)), all);
}

void TestProtocol::encodeReplacesMissingCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("hex");
    // Characters outside the code page fall back to a close twin where one exists, such as Farsi
    // yeh or Persian and Arabic-Indic digits, and otherwise to '?'.
    QTest::newRow("farsi yeh as arabic yeh") << QStringLiteral(u"\u06CC") << QByteArray("ed");
    QTest::newRow("keheh is in the code page") << QStringLiteral(u"\u06A9") << QByteArray("98");
    QTest::newRow("arabic kaf") << QStringLiteral(u"\u0643") << QByteArray("df");
    QTest::newRow("persian name with farsi yeh") << QStringLiteral(u"\u0639\u0644\u06CC") << QByteArray("dae1ed");
    QTest::newRow("persian digits") << QStringLiteral(u"\u06F0\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9")
                                    << QByteArray("30313233343536373839");
    QTest::newRow("arabic-indic digits") << QStringLiteral(
        u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669")
                                         << QByteArray("30313233343536373839");
    QTest::newRow("ascii unchanged") << QStringLiteral("Ab 9\\")
                                     << QByteArray("41622039"
                                                   "5c");
    QTest::newRow("zwnj") << QStringLiteral(u"\u200C") << QByteArray("9d");
    QTest::newRow("cjk") << QStringLiteral(u"\u4E2D") << QByteArray("3f");
    QTest::newRow("c1 control") << QStringLiteral(u"\u0080") << QByteArray("3f");
    // A surrogate pair is one character and becomes a single '?', not two.
    QTest::newRow("surrogate pair is one character") << QStringLiteral(u"a\U0001F600b") << QByteArray("613f62");
    // A lone surrogate is not split or dropped but also becomes '?'.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("3f");
    QTest::newRow("farsi heh yeh") << QStringLiteral(u"\u06C0") << QByteArray("3f");
    QTest::newRow("arabic percent, decimal and thousands signs")
        << QStringLiteral(u"\u066A\u066B\u066C") << QByteArray("252e2c");
}

void TestProtocol::encodeReplacesMissingCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, hex);
    const QByteArray bytes = cp1256::encode(text);
    QCOMPARE(bytes.toHex(), hex);
    // No input ever encodes to the 0x1a substitution byte.
    QVERIFY(!bytes.contains('\x1a'));
}

void TestProtocol::cleanName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // cleanName trims blanks at both ends, drops control characters, and removes every backslash
    // followed by 0 or 1, repeating until none is left.
    QTest::newRow("plain") << "Sara"
                           << "Sara";
    QTest::newRow("blanks at both ends") << "  Sara "
                                         << "Sara";
    QTest::newRow("only blanks") << "   "
                                 << "";
    QTest::newRow("inner blank kept") << "Sara K"
                                      << "Sara K";
    QTest::newRow("separator") << "a\\0b"
                               << "ab";
    QTest::newRow("terminator") << "a\\1b"
                                << "ab";
    QTest::newRow("several") << "\\0a\\1b\\0"
                             << "ab";
    // Removal repeats: in \\01 the inner \0 goes, leaving \1, which goes too, so the result is
    // empty.
    QTest::newRow("nested pairs") << "\\\\01"
                                  << "";
    QTest::newRow("nested inside") << "x\\\\10y"
                                   << "xy";
    // q\\\011 loses \0 to become q\\11, then \1 to become q\1, then \1 again to leave q.
    QTest::newRow("deeply nested") << "q\\\\\\011"
                                   << "q";
    // Blanks are trimmed after the removals, so the ones exposed by them go too.
    QTest::newRow("removal exposes blank") << " \\0 bob\\1 "
                                           << "bob";
    // Persian and Arabic-Indic zero and one encode to ASCII 0 and 1, so after a backslash they
    // would become delimiters on the wire and are removed like them.
    QTest::newRow("persian zero digit") << QStringLiteral(u"a\\\u06F0b") << "ab";
    QTest::newRow("arabic-indic one digit") << QStringLiteral(u"a\\\u0661b") << "ab";
    // Only 0 and 1 form delimiters, so other digits and a lone or doubled backslash stay.
    QTest::newRow("other digits stay") << "a\\2b\\9"
                                       << "a\\2b\\9";
    QTest::newRow("trailing backslash stays") << "ab\\"
                                              << "ab\\";
    QTest::newRow("backslash pair stays") << "a\\\\b"
                                          << "a\\\\b";
    QTest::newRow("persian letters") << QStringLiteral(u" \u0639\u0644\u06CC ")
                                     << QStringLiteral(u"\u0639\u0644\u06CC");
    // Control characters go: a name of NULs is no name, and a line break
    // would show the name blank.
    QTest::newRow("zeroed name") << ZeroedName << "";
    QTest::newRow("line break") << "Sa\nra"
                                << "Sara";
    QTest::newRow("tab, bell, delete and C1 controls") << QStringLiteral(u"\tS\u0007a\u007Fr\u0085a\u009F") << "Sara";
    // The control character is dropped first, which brings the backslash and the 0 together and
    // then removes them.
    QTest::newRow("control between backslash and digit") << "a\\\r0b"
                                                         << "ab";
    QTest::newRow("joiners of Persian words stay")
        << QStringLiteral(u"\u0645\u06CC\u200C\u0631") << QStringLiteral(u"\u0645\u06CC\u200C\u0631");
}

void TestProtocol::cleanName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // cleanName is the only function under test here.
    QCOMPARE(wire::cleanName(name), expected);
}

void TestProtocol::namesAsTheyTravel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // travelName cleans the name and gives it the form guests will decode from the wire, with
    // missing characters replaced by their twins or '?'.
    QTest::newRow("persian yeh as arabic yeh")
        << QStringLiteral(u"\u0645\u0647\u062F\u06CC") << QStringLiteral(u"\u0645\u0647\u062F\u064A");
    QTest::newRow("keheh stays") << QStringLiteral(u"\u06A9\u0627\u0631") << QStringLiteral(u"\u06A9\u0627\u0631");
    QTest::newRow("persian and arabic-indic digits as ascii")
        << QStringLiteral(u"\u0639\u0644\u06CC\u06F1\u06F3\u0662") << QStringLiteral(u"\u0639\u0644\u064A132");
    QTest::newRow("a character without a twin") << QStringLiteral(u"a\U0001F600b") << "a?b";
    // The separator and terminator go before the digits are replaced, so the Persian zero after a
    // backslash still counts as a separator.
    QTest::newRow("separators go first") << QStringLiteral(u" \\\u06F0x\\1 ") << "x";
    QTest::newRow("zeroed name") << ZeroedName << "";
}

// The name a host keeps is the one its guests decode from the wire.
void TestProtocol::namesAsTheyTravel()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString kept = wire::travelName(name);
    QCOMPARE(kept, expected);
    // The kept name survives another trip through the code page unchanged, so host and guests
    // agree on it.
    QCOMPARE(wire::decode(wire::encode(kept)), kept);
}

void TestProtocol::cleanedNamesTravelWhole_data()
{
    // Reuses the cleanName rows; only the name column is read.
    cleanName_data();
}

// A cleaned name goes through encoding and the framer as exactly one field,
// whatever the raw name held.
void TestProtocol::cleanedNamesTravelWhole()
{
    QFETCH(QString, name);
    const QString clean = wire::cleanName(name);
    wire::Framer framer;
    const QList<QByteArray> got =
        feedAll(framer, {wire::encode(wire::Introduce{clean}) + wire::encode(wire::Activate{})});
    QCOMPARE(got.size(), 2);
    wire::Fields fields(got[0]);
    QCOMPARE(fields.keyword(), QByteArrayView("Connect"));
    QByteArrayView field;
    QVERIFY(fields.next(field));
    // The name arrives as exactly one field, byte for byte its encoding, with nothing after it.
    QCOMPARE(field, QByteArrayView(wire::encode(clean)));
    QVERIFY(fields.atEnd());
    // The guest reader gives back the name as it decodes from the wire, not the raw one.
    QCOMPARE(wire::readGuestMessage(got[0]),
             std::optional<GuestMessage>(wire::Introduce{wire::decode(wire::encode(clean))}));
    // The activation has only its keyword, "Active".
    QCOMPARE(got[1], QByteArray("Active"));
    QCOMPARE(framer.pendingBytes(), 0);
}

void TestProtocol::workedExamples_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("guest's introduction")
        << "Connect" << QStringList{GuestName} << "Connect\\0" + GuestNameBytes + "\\1";
    // The host's answer also uses the keyword "Connect"; the readers tell the two apart by
    // direction and fields.
    QTest::newRow("host's answer") << "Connect" << QStringList{"3", "2"} << QByteArray("Connect\\03\\02\\1");
    QTest::newRow("seat list") << "Property" << propertyOfTwo() << propertyOfTwoBytes();
    QTest::newRow("activation") << "Active" << QStringList{} << QByteArray("Active\\1");
    QTest::newRow("start") << "Start" << QStringList{} << QByteArray("Start\\1");
    QTest::newRow("states") << "State" << QStringList{"2", "0", "7", "0"} << QByteArray("State\\02\\00\\07\\00\\1");
    QTest::newRow("host rolled 5") << "Dice" << QStringList{"1", "5"} << QByteArray("Dice\\01\\05\\1");
    QTest::newRow("guest rolled 6") << "Dice" << QStringList{"3", "6"} << QByteArray("Dice\\03\\06\\1");
    QTest::newRow("host picked 2") << "Click" << QStringList{"1", "1", "2"} << QByteArray("Click\\01\\01\\02\\1");
    QTest::newRow("guest points at 4") << "Move" << QStringList{"3", "3", "4"} << QByteArray("Move\\03\\03\\04\\1");
}

// The framer hands out each worked example whole, and its fields split as
// they were sent. (That encoding writes these bytes is checked with the
// typed messages below.)
void TestProtocol::workedExamples()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, bytes);
    wire::Framer framer;
    const QList<QByteArray> got = feedAll(framer, {bytes});
    QCOMPARE(got.size(), 1);
    // Messages are handed out without their two-byte terminator.
    QCOMPARE(got[0], bytes.chopped(2));
    QCOMPARE(show(got[0]), keyword + "[" + fields.join('|') + "]");
    QCOMPARE(framer.pendingBytes(), 0);
}

void TestProtocol::parseFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("fields");
    // Empty fields are kept, and a bare terminator is a message with an empty keyword and no
    // fields.
    QTest::newRow("empty fields") << QByteArray("Dice\\0\\0\\1") << "Dice" << QStringList{"", ""};
    QTest::newRow("empty message") << QByteArray("\\1") << "" << QStringList{};
    QTest::newRow("field ending in backslash")
        << QByteArray("Connect\\0ab\\\\0c\\\\1") << "Connect" << QStringList{"ab\\", "c\\"};
    // Digits not preceded by a backslash, and the bytes 00 and 01 themselves, are ordinary text;
    // only the two-character sequences delimit.
    QTest::newRow("lone digits are text") << QByteArray("Connect\\00110\\1") << "Connect" << QStringList{"0110"};
    static const char withControls[] = "X\\0a\x01"
                                       "b\0c\\1";
    QTest::newRow("control bytes 00 and 01 are text") << QByteArray(withControls, sizeof withControls - 1) << "X"
                                                      << QStringList{QString("a\x01"
                                                                             "b")
                                                                     + QChar(0) + "c"};
    // A backslash before any other digit is text, so it stays in the keyword or field.
    QTest::newRow("backslash other digit") << QByteArray("K\\2\\0\\9\\1") << "K\\2" << QStringList{"\\9"};
    // Bytes above 0x7f decode through the code page.
    QTest::newRow("upper half decoded") << QByteArray("Connect\\0\xe3\xed\x98\\1") << "Connect"
                                        << QStringList{QStringLiteral(u"\u0645\u064A\u06A9")};
}

void TestProtocol::parseFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, keyword);
    QFETCH(QStringList, fields);
    wire::Framer framer;
    const QList<QByteArray> got = feedAll(framer, {bytes});
    QCOMPARE(got.size(), 1);
    wire::Fields reader(got[0]);
    QCOMPARE(cp1256::decode(reader.keyword().data(), reader.keyword().size()), keyword);
    QStringList read;
    for (QByteArrayView f; reader.next(f);)
        read << cp1256::decode(f.data(), f.size());
    QCOMPARE(read, fields);
    QVERIFY(reader.atEnd());
}

void TestProtocol::threeMessagesInOneArrival()
{
    wire::Framer framer;
    // Three messages back to back in one feed come out in order, with nothing left pending.
    const QList<QByteArray> got = feedAll(framer, {"Dice\\01\\05\\1Move\\03\\03\\04\\1Click\\01\\01\\02\\1"});
    QCOMPARE(show(got), QStringLiteral("Dice[1|5] Move[3|3|4] Click[1|1|2]"));
    QCOMPARE(framer.pendingBytes(), 0);
}

// Messages that lie wholly in an arrival are handed out in place; one that
// spans arrivals comes from the framer's buffer.
void TestProtocol::messagesAreViewsIntoTheArrival()
{
    const QByteArray first = "Dice\\01\\05\\1Move\\03\\0";
    const QByteArray second = "3\\04\\1Start\\1";
    const auto inside = [](QByteArrayView m, const QByteArray &arrival) {
        return m.data() >= arrival.constData() && m.data() + m.size() <= arrival.constData() + arrival.size();
    };
    wire::Framer framer;
    QList<QByteArray> got;
    QList<bool> inFirst, inSecond;
    const auto sink = [&](QByteArrayView m) {
        got << m.toByteArray();
        inFirst << inside(m, first);
        inSecond << inside(m, second);
    };
    QVERIFY(framer.feed(first, sink));
    QVERIFY(framer.feed(second, sink));
    QCOMPARE(show(got), QStringLiteral("Dice[1|5] Move[3|3|4] Start[]"));
    // Dice lies in the first arrival and Start in the second, so both are views into them; Move
    // spans the two and so comes from the framer's buffer, lying in neither.
    QCOMPARE(inFirst, (QList<bool>{true, false, false}));
    QCOMPARE(inSecond, (QList<bool>{false, false, true}));
}

namespace {

// A transcript that touches every kind of delimiter neighbourhood.
QByteArray transcript()
{
    // Includes a field ending in a backslash just before the terminator, and the seat list's NUL
    // bytes.
    return "Dice\\01\\05\\1Connect\\0ab\\\\1" + propertyOfTwoBytes() + "Move\\03\\03\\04\\1";
}

QList<QByteArray> transcriptMessages()
{
    return {"Dice\\01\\05", "Connect\\0ab\\", propertyOfTwoBytes().chopped(2), "Move\\03\\03\\04"};
}

} // namespace

void TestProtocol::splitAtEveryPoint()
{
    const QByteArray all = transcript();
    const auto expected = transcriptMessages();
    // Cuts run from 0 to the full size inclusive, so an empty first or second piece is covered
    // too.
    for (qsizetype cut = 0; cut <= all.size(); ++cut) {
        wire::Framer framer;
        // Each cut gets a fresh framer so no state carries between cuts.
        const auto got = feedAll(framer, {all.left(cut), all.mid(cut)});
        QVERIFY2(got == expected, qPrintable(QString("cut at %1: %2").arg(cut).arg(show(got))));
        QCOMPARE(framer.pendingBytes(), 0);
    }
}

void TestProtocol::splitTwiceAtEveryPair()
{
    // The last message ends with the fields "ab\" and "\", so cuts fall between doubled
    // backslashes and the delimiter digits.
    const QByteArray all = "Dice\\03\\06\\1Click\\03\\03\\01\\1Move\\0ab\\\\0\\\\1";
    const QList<QByteArray> expected = {"Dice\\03\\06", "Click\\03\\03\\01", "Move\\0ab\\\\0\\"};
    for (qsizetype first = 0; first <= all.size(); ++first) {
        // Starting the second cut at the first covers empty middle pieces as well.
        for (qsizetype second = first; second <= all.size(); ++second) {
            wire::Framer framer;
            const auto got = feedAll(framer, {all.left(first), all.mid(first, second - first), all.mid(second)});
            QVERIFY2(got == expected, qPrintable(QString("cuts %1 %2: %3").arg(first).arg(second).arg(show(got))));
        }
    }
    // Confirms how the last message splits into fields.
    QCOMPARE(show(expected.back()), QStringLiteral("Move[ab\\|\\]"));
}

void TestProtocol::oneByteAtATime()
{
    const QByteArray all = transcript();
    QList<QByteArray> bytes;
    // Every byte is its own arrival, the hardest case for a held partial delimiter.
    for (char c : all)
        bytes << QByteArray(1, c);
    wire::Framer framer;
    QCOMPARE(feedAll(framer, bytes), transcriptMessages());
}

void TestProtocol::incompleteTailWaitsForTheRest()
{
    wire::Framer framer;
    // Pending is the 12 bytes of "Click\01\01\": the trailing backslash is held because it may
    // begin the terminator.
    QCOMPARE(show(feedAll(framer, {"Dice\\01\\05\\1Click\\01\\01\\"})), QStringLiteral("Dice[1|5]"));
    QCOMPARE(framer.pendingBytes(), 12);

    // Neither "02" nor the backslash after it completes a message.
    QVERIFY(feedAll(framer, {"02"}).isEmpty());
    QVERIFY(feedAll(framer, {"\\"}).isEmpty());

    // The "1" completes the terminator, Start follows whole, and "Sta" waits with 3 bytes pending.
    QCOMPARE(show(feedAll(framer, {"1Start\\1Sta"})), QStringLiteral("Click[1|1|2] Start[]"));
    QCOMPARE(framer.pendingBytes(), 3);

    framer.clear();
    // clear drops "Sta", so the rest arrives as a message of its own with the keyword "rt".
    QCOMPARE(show(feedAll(framer, {"rt\\1"})), QStringLiteral("rt[]"));
}

void TestProtocol::pendingBound_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("messages");
    // A message of exactly max bytes before its terminator is accepted, and one byte more is
    // refused, whether it comes whole or in pieces.
    const int max = wire::MaxPendingBytes;
    const QByteArray full(max, 'x');
    const QByteArray over(max + 1, 'x');
    QTest::newRow("largest message whole") << QList<QByteArray>{full + "\\1"} << false << 1;
    QTest::newRow("largest message split") << QList<QByteArray>{full.left(100), full.mid(100), "\\1"} << false << 1;
    // Holding the trailing backslash makes pending max + 1 for a moment, which is still accepted.
    QTest::newRow("largest message split in terminator") << QList<QByteArray>{full + "\\", "1"} << false << 1;
    QTest::newRow("largest message after a kept part") << QList<QByteArray>{"x", full.mid(1) + "\\1"} << false << 1;
    QTest::newRow("largest pending without terminator") << QList<QByteArray>{full} << false << 0;
    QTest::newRow("too long message whole") << QList<QByteArray>{over + "\\1"} << true << 0;
    QTest::newRow("too long message split in terminator") << QList<QByteArray>{over + "\\", "1"} << true << 0;
    // Pending bytes from an earlier feed count toward the bound: "x" plus max bytes makes max + 1.
    QTest::newRow("too long message after a kept part") << QList<QByteArray>{"x", full + "\\1"} << true << 0;
    QTest::newRow("too long pending") << QList<QByteArray>{over} << true << 0;
    // Messages completed before the bound is crossed are still delivered: Start is counted, then
    // 10 plus max pending bytes are refused.
    QTest::newRow("too long pending after messages")
        << QList<QByteArray>{"Start\\1" + full.left(10), full} << true << 1;
    // Within one arrival, Start is delivered, the over-long message is refused and Active after it
    // never arrives.
    QTest::newRow("too long message after one in the same arrival")
        << QList<QByteArray>{"Start\\1" + over + "\\1Active\\1"} << true << 1;
    QTest::newRow("pending grows one byte too far") << QList<QByteArray>{full, "y"} << true << 0;
    QTest::newRow("many small messages are fine")
        << QList<QByteArray>{QByteArray("Move\\01\\01\\01\\1").repeated(1000)} << false << 1000;
}

void TestProtocol::pendingBound()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, refused);
    QFETCH(int, messages);
    wire::Framer framer;
    bool wasRefused = false;
    int count = 0;
    for (const QByteArray &piece : pieces) {
        if (!framer.feed(piece, [&count](QByteArrayView) { ++count; })) {
            wasRefused = true;
            break;
        }
        // Between feeds pending never exceeds max + 1, the room for a held backslash after a full
        // message.
        QVERIFY(framer.pendingBytes() <= wire::MaxPendingBytes + 1);
    }
    QCOMPARE(wasRefused, refused);
    QCOMPARE(count, messages);
    // A refusal empties the buffer.
    if (refused)
        QCOMPARE(framer.pendingBytes(), 0);
}

void TestProtocol::framerUsableAfterRefusal()
{
    wire::Framer framer;
    // A refused feed leaves the framer usable: the next message comes out whole.
    QVERIFY(!framer.feed(QByteArray(wire::MaxPendingBytes + 1, 'z'), [](QByteArrayView) {}));
    QCOMPARE(show(feedAll(framer, {"Active\\1"})), QStringLiteral("Active[]"));
}

void TestProtocol::clearingFromTheSinkDropsTheArrival_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    // The sink clears the framer on the first message; the rest of the arrival, Dice and the "Sta"
    // tail, must be dropped.
    QTest::newRow("message inside the arrival") << QList<QByteArray>{"Active\\1Dice\\01\\05\\1Sta"};
    // Here the first message is finished from the kept part, and the rest of the arrival after it
    // must still be dropped.
    QTest::newRow("message finished from the kept part") << QList<QByteArray>{"Act", "ive\\1Dice\\01\\05\\1Sta"};
}

// A receiver that drops the peer from inside the sink gets nothing more of
// that arrival, and the framer starts afresh.
void TestProtocol::clearingFromTheSinkDropsTheArrival()
{
    QFETCH(QList<QByteArray>, pieces);
    wire::Framer framer;
    QList<QByteArray> got;
    for (const QByteArray &piece : pieces) {
        QVERIFY(framer.feed(piece, [&](QByteArrayView m) {
            got << m.toByteArray();
            framer.clear();
        }));
    }
    QCOMPARE(show(got), QStringLiteral("Active[]"));
    QCOMPARE(framer.pendingBytes(), 0);
    // The next feed starts afresh: "rt" is not glued onto the dropped "Sta".
    QCOMPARE(show(feedAll(framer, {"rt\\1"})), QStringLiteral("rt[]"));
}

void TestProtocol::readNumber_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("expected"); // -1: refused
    // A number is plain ASCII decimal within [low, high], with no sign, blank or leading zero,
    // though "0" itself is allowed.
    QTest::newRow("one digit") << "3" << 1 << 4 << 3;
    QTest::newRow("low end") << "1" << 1 << 4 << 1;
    QTest::newRow("high end") << "4" << 1 << 4 << 4;
    QTest::newRow("zero allowed") << "0" << 0 << 9 << 0;
    QTest::newRow("two digits") << "12" << 0 << 255 << 12;
    QTest::newRow("int max") << "2147483647" << 0 << INT_MAX << INT_MAX;
    QTest::newRow("below range") << "0" << 1 << 4 << -1;
    QTest::newRow("above range") << "5" << 1 << 4 << -1;
    QTest::newRow("empty") << "" << 0 << 9 << -1;
    QTest::newRow("plus sign") << "+3" << 0 << 9 << -1;
    QTest::newRow("minus sign") << "-1" << -5 << 9 << -1;
    QTest::newRow("leading blank") << " 3" << 0 << 9 << -1;
    QTest::newRow("trailing blank") << "3 " << 0 << 9 << -1;
    QTest::newRow("leading zero") << "03" << 0 << 9 << -1;
    QTest::newRow("double zero") << "00" << 0 << 9 << -1;
    QTest::newRow("decimal point") << "3.0" << 0 << 9 << -1;
    QTest::newRow("letters") << "x" << 0 << 9 << -1;
    QTest::newRow("hex") << "0x3" << 0 << 9 << -1;
    QTest::newRow("not an ascii digit") << QString(QChar(0xB3)) << 0 << 9 << -1;
    QTest::newRow("past int max") << "2147483648" << 0 << INT_MAX << -1;
    // 4294967299 is 2^32 + 3: a reader whose arithmetic wraps would read 3 and accept it, so
    // overflow must be refused.
    QTest::newRow("wraps to 3 in 32 bits") << "4294967299" << 0 << INT_MAX << -1;
    QTest::newRow("wraps to 3 in 64 bits") << "18446744073709551619" << 0 << INT_MAX << -1;
    // 5000 nines must be refused as well, not wrapped or truncated.
    QTest::newRow("huge") << QString(5000, '9') << 0 << INT_MAX << -1;
}

// The reader gets the field as it travels.
void TestProtocol::readNumber()
{
    QFETCH(QString, field);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, expected);
    const auto check = [&](std::optional<int> got, const char *reader) {
        if (expected < 0) {
            QVERIFY2(!got.has_value(), qPrintable(QString("%1 read %2").arg(reader).arg(got.value_or(0))));
        } else {
            QVERIFY2(got.has_value(), reader);
            QCOMPARE(*got, expected);
        }
    };
    // The field is encoded to bytes first, as it travels, so a non-ASCII character reaches the
    // reader as its code-page byte.
    check(wire::parseNumber(wire::encode(field), low, high), "byte reader");
}

void TestProtocol::readBoolean_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 refused
    // Only the exact words True and False are read; any other case, blank, prefix or number is
    // refused.
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("False") << "False" << 0;
    QTest::newRow("lower case") << "true" << -1;
    QTest::newRow("upper case") << "FALSE" << -1;
    QTest::newRow("blank before") << " True" << -1;
    QTest::newRow("blank after") << "False " << -1;
    QTest::newRow("prefix") << "Tru" << -1;
    QTest::newRow("number") << "-1" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestProtocol::readBoolean()
{
    QFETCH(QString, field);
    QFETCH(int, expected);
    // Maps a refusal to -1 so all three outcomes compare as one column.
    const auto asInt = [](std::optional<bool> b) { return b.has_value() ? int(*b) : -1; };
    QCOMPARE(asInt(wire::parseBoolean(wire::encode(field))), expected);
}

namespace {

// One row of a typed-message table: a message without its terminator, what
// the reader makes of it, and the bytes that value encodes to (by default
// the message itself: every accepted worked example encodes back to its own
// bytes).
template <class Variant>
void row(const char *name, const QByteArray &message, std::optional<Variant> expected, QByteArray reencoded = {})
{
    // An accepted message must encode back to its own bytes plus the terminator unless the row
    // says otherwise.
    if (expected && reencoded.isEmpty())
        reencoded = message + "\\1";
    // The expected value is wrapped so it can be stored as a table column.
    QTest::newRow(name) << message << Expected<Variant>{expected} << reencoded;
}

template <class Variant>
void addColumns()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<Expected<Variant>>("expected");
    QTest::addColumn<QByteArray>("reencoded");
}

// Rolls, picks and hovers, which both sides send and read alike.
template <class Variant>
void actionRows()
{
    const auto none = std::optional<Variant>();
    // A roll takes exactly two fields: a seat from 1 to 4 and a value from 1 to 6, both in
    // canonical decimal.
    row<Variant>("host rolled 5", "Dice\\01\\05", wire::Roll{1, 5});
    row<Variant>("guest rolled 6", "Dice\\03\\06", wire::Roll{3, 6});
    row<Variant>("seat 4 rolled 6", "Dice\\04\\06", wire::Roll{4, 6});
    row<Variant>("roll: other keyword", "Move\\01\\05", none);
    row<Variant>("roll: keyword case", "dice\\01\\05", none);
    row<Variant>("roll: no fields", "Dice", none);
    row<Variant>("roll: empty fields", "Dice\\0\\0", none);
    row<Variant>("roll: value missing", "Dice\\01", none);
    row<Variant>("roll: extra field", "Dice\\01\\05\\02", none);
    row<Variant>("roll: seat 0", "Dice\\00\\05", none);
    row<Variant>("roll: seat 5", "Dice\\05\\05", none);
    row<Variant>("roll: value 0", "Dice\\01\\00", none);
    row<Variant>("roll: value 7", "Dice\\01\\07", none);
    row<Variant>("roll: value not a number", "Dice\\01\\0six", none);
    row<Variant>("roll: value with sign", "Dice\\01\\0+3", none);
    row<Variant>("roll: value with leading zero", "Dice\\01\\005", none);
    row<Variant>("roll: seat with blank", "Dice\\0 3\\02", none);
    // The value field wraps to 3 in 32 bits, and must still be refused.
    row<Variant>("roll: value overflowing to 3", "Dice\\01\\04294967299", none);

    // Click is a pick and Move a hover; both take a sender, a seat and a piece, each from 1 to 4.
    row<Variant>("host picked 2", "Click\\01\\01\\02", wire::Pick{1, 1, 2});
    row<Variant>("guest points at 4", "Move\\03\\03\\04", wire::Hover{3, 3, 4});
    // The sender and the seat may differ.
    row<Variant>("other seat's piece", "Click\\02\\04\\01", wire::Pick{2, 4, 1});
    row<Variant>("piece: dice keyword", "Dice\\01\\01\\02", none);
    row<Variant>("piece: keyword case", "move\\03\\03\\04", none);
    row<Variant>("piece: piece missing", "Click\\01\\01", none);
    row<Variant>("piece: extra field", "Move\\01\\01\\02\\03", none);
    row<Variant>("piece: sender 0", "Click\\00\\01\\02", none);
    row<Variant>("piece: seat 5", "Move\\01\\05\\02", none);
    row<Variant>("piece: piece 0", "Click\\01\\01\\00", none);
    row<Variant>("piece: piece 5", "Move\\01\\01\\05", none);
    row<Variant>("piece: piece 03", "Move\\01\\01\\003", none);
    // A 40-digit sender is refused, not wrapped into range.
    row<Variant>("piece: huge sender", "Click\\0" + QByteArray(40, '1') + "\\01\\01", none);
}

// What no receiver takes.
template <class Variant>
void unknownRows()
{
    const auto none = std::optional<Variant>();
    // Keywords match whole and case-sensitively in both readers.
    row<Variant>("unknown keyword", "Hello\\0x", none);
    row<Variant>("empty message", "", none);
    // A message that starts with a separator has an empty keyword.
    row<Variant>("keyword with separator only", "\\0Active", none);
    row<Variant>("keyword case", "active", none);
    row<Variant>("keyword with trailing blank", "Active ", none);
}

// Reads the message, and when it is accepted, encodes the value and reads
// it back through a framer.
template <class Variant, class Read>
void checkTyped(Read read)
{
    QFETCH(QByteArray, message);
    QFETCH(Expected<Variant>, expected);
    QFETCH(QByteArray, reencoded);
    // The reader gets the message without its terminator, as the framer hands it out.
    const std::optional<Variant> got = read(message);
    QCOMPARE(got, expected.message);
    if (!got)
        return;
    const QByteArray bytes = wire::encode(*got);
    // Bytes are compared as spaced hex, so a failure shows where they differ.
    QCOMPARE(bytes.toHex(' '), reencoded.toHex(' '));
    wire::Framer framer;
    const QList<QByteArray> framed = feedAll(framer, {bytes});
    QCOMPARE(framed.size(), 1);
    // Encoding, framing and reading again gives back the same value.
    QCOMPARE(read(framed[0]), got);
}

} // namespace

void TestProtocol::guestMessages_data()
{
    using M = GuestMessage;
    const auto none = std::optional<M>();
    addColumns<M>();
    // Connect with at least one field is an introduction; the name is taken as sent, not cleaned.
    row<M>("guest's introduction", "Connect\\0" + GuestNameBytes, wire::Introduce{GuestName});
    row<M>("zeroed name", "Connect\\0" + QByteArray(10, '\0'), wire::Introduce{ZeroedName});
    row<M>("empty name", "Connect\\0", wire::Introduce{""});
    row<M>("name as sent, not cleaned", "Connect\\0  Sara ", wire::Introduce{"  Sara "});
    row<M>("name ending in a backslash", "Connect\\0ab\\", wire::Introduce{"ab\\"});
    // The guest reader takes only the first field of a Connect, so the host's answer reads as the
    // name "3", and re-encoding drops the second field.
    row<M>("host's answer is a name", "Connect\\03\\02", wire::Introduce{"3"}, "Connect\\03\\1");
    row<M>("no name", "Connect", none);
    row<M>("confirmation", "Active", wire::Activate{});
    // Fields after Active are ignored and vanish on re-encoding.
    row<M>("confirmation with fields", "Active\\0x\\0y", wire::Activate{}, "Active\\1");
    row<M>("start is the host's", "Start", none);
    row<M>("states are the host's", "State\\02\\00\\07\\00", none);
    row<M>("seat list is the host's", propertyOfTwoBytes().chopped(2), none);

    // The greeting's version runs from 1 to 65535; later fields are ignored.
    row<M>("greeting", "Tavrin\\01", wire::Greeting{1});
    row<M>("greeting of a later version", "Tavrin\\07\\0more", wire::Greeting{7}, "Tavrin\\07\\1");
    row<M>("greeting: no version", "Tavrin", none);
    row<M>("greeting: version 0", "Tavrin\\00", none);
    row<M>("greeting: version 65536", "Tavrin\\065536", none);
    row<M>("beat", "TavrinBeat", wire::Beat{});
    row<M>("beat with fields", "TavrinBeat\\0x", wire::Beat{}, "TavrinBeat\\1");
    // A rejoin names a seat from 2 to 4 and a secret of exactly 32 lowercase hexadecimal digits,
    // with no field after it.
    row<M>("rejoin", "TavrinRejoin\\03\\0" + Token, wire::Rejoin{3, Token});
    row<M>("rejoin: seat 1", "TavrinRejoin\\01\\0" + Token, none);
    row<M>("rejoin: seat 5", "TavrinRejoin\\05\\0" + Token, none);
    row<M>("rejoin: short secret", "TavrinRejoin\\03\\0" + Token.chopped(1), none);
    row<M>("rejoin: long secret", "TavrinRejoin\\03\\0" + Token + "0", none);
    row<M>("rejoin: upper-case secret", "TavrinRejoin\\03\\0" + Token.toUpper(), none);
    row<M>("rejoin: secret not hexadecimal", "TavrinRejoin\\03\\0" + Token.chopped(1) + "g", none);
    row<M>("rejoin: extra field", "TavrinRejoin\\03\\0" + Token + "\\0x", none);
    row<M>("rejoin: no secret", "TavrinRejoin\\03", none);
    row<M>("resync", "TavrinResync", wire::ResyncRequest{});
    // Messages only the host sends are refused by the guest reader.
    row<M>("refusal is the host's", "TavrinRefuse", none);
    row<M>("keyword case", "Tavrinbeat", none);
    row<M>("keyword longer", "TavrinBeats", none);
    row<M>("secret is the host's", "TavrinToken\\03\\0" + Token, none);
    row<M>("record is the host's", "TavrinReplay\\01\\00\\0a1", none);
    row<M>("digest is the host's", "TavrinDigest\\01\\00123456789abcdef", none);
    row<M>("computer seats are the host's", "TavrinComputer\\0False\\0False\\0True\\0False", none);
    // A chain head names a seat from 2 to 4 and exactly 64 lowercase hexadecimal digits, which are
    // read as 32 bytes.
    row<M>("chain head", "TavrinCommit\\03\\0" + LinkHex, wire::DiceCommitment{3, LinkBytes});
    row<M>("chain head: seat 1", "TavrinCommit\\01\\0" + LinkHex, none);
    row<M>("chain head: 63 digits", "TavrinCommit\\03\\0" + LinkHex.chopped(1), none);
    row<M>("chain head: upper case", "TavrinCommit\\03\\0" + LinkHex.toUpper(), none);
    row<M>("chain head: extra field", "TavrinCommit\\03\\0" + LinkHex + "\\0", none);
    // A link carries a seat, a roll number from 1 to 65535 and 64 hexadecimal digits.
    row<M>("link", "TavrinLink\\02\\0417\\0" + LinkHex, wire::DiceLink{2, 417, LinkBytes});
    row<M>("link of the last roll", "TavrinLink\\04\\065535\\0" + LinkHex, wire::DiceLink{4, 65535, LinkBytes});
    row<M>("link: roll 0", "TavrinLink\\02\\00\\0" + LinkHex, none);
    row<M>("link: roll 65536", "TavrinLink\\02\\065536\\0" + LinkHex, none);
    row<M>("link: seat 5", "TavrinLink\\05\\01\\0" + LinkHex, none);
    row<M>("link: not hexadecimal", "TavrinLink\\02\\01\\0" + LinkHex.chopped(1) + "g", none);
    row<M>("link: no roll", "TavrinLink\\02\\0" + LinkHex, none);
    row<M>("fair dice are the host's", "TavrinFair\\0" + LinkHex + "\\0\\0\\0\\0True\\0False\\0False\\0False", none);
    row<M>("drawn links are the host's", "TavrinLinked\\01\\0True\\0True\\0False\\0False", none);
    row<M>("a cheat is the host's to tell", "TavrinCheat\\02", none);
    actionRows<M>();
    unknownRows<M>();
}

void TestProtocol::guestMessages()
{
    checkTyped<GuestMessage>([](QByteArrayView m) { return wire::readGuestMessage(m); });
}

void TestProtocol::hostMessages_data()
{
    using M = HostMessage;
    const auto none = std::optional<M>();
    addColumns<M>();
    // The host's answer takes a seat from 2 to 4 and a player count from 2 to 4.
    row<M>("host's answer", "Connect\\03\\02", wire::SeatAssigned{3, 2});
    row<M>("seat 2 of 4", "Connect\\02\\04", wire::SeatAssigned{2, 4});
    // Whether the seat is in a game of that size is for the guest to judge.
    row<M>("seat 4 of a game of two", "Connect\\04\\02", wire::SeatAssigned{4, 2});
    // Fields after the count are ignored and dropped on re-encoding.
    row<M>("answer with extra field", "Connect\\03\\02\\0x", wire::SeatAssigned{3, 2}, "Connect\\03\\02\\1");
    row<M>("answer: seat 1", "Connect\\01\\02", none);
    row<M>("answer: seat 5", "Connect\\05\\02", none);
    row<M>("answer: count 1", "Connect\\03\\01", none);
    row<M>("answer: count 5", "Connect\\03\\05", none);
    row<M>("answer: seat only", "Connect\\03", none);
    row<M>("answer: seat with leading zero", "Connect\\003\\02", none);
    row<M>("answer: seat with sign", "Connect\\0+3\\02", none);
    row<M>("a guest's introduction", "Connect\\0" + GuestNameBytes, none);

    // A seat list is exactly 24 fields; any extra field is ignored and dropped on re-encoding.
    row<M>("seat list of two", propertyOfTwoBytes().chopped(2), seatListOfTwo());
    row<M>("seat list with extra field", propertyOfTwoBytes().chopped(2) + "\\0x", seatListOfTwo(),
           propertyOfTwoBytes());
    {
        wire::SeatList changed = seatListOfTwo();
        changed.seats[1].name = "";
        changed.seats[3].socketState = 255;
        changed.seats[3].finished = true;
        // Field 8 is seat 2's name, emptied here; then the last occurrence of "\00\0False", which
        // is seat 4's socket state and finished flag, becomes 255 and True.
        QByteArray bytes = propertyWith(8, "");
        bytes = bytes.left(bytes.lastIndexOf("\\00\\0False")) + "\\0255\\0True";
        row<M>("seat list: empty name, state 255, finished", bytes, changed);
    }
    // Removing the terminator and the last 7-byte "\0False" leaves 23 fields.
    row<M>("seat list: 23 fields", propertyOfTwoBytes().chopped(2 + 7), none);
    // Field indices count from the first field after the keyword: 0 is seat 1's present flag, 3
    // its badge, 7 seat 2's in-game flag, 10 seat 2's socket state, 16 seat 3's, 21 seat 4's badge
    // and 23 seat 4's finished flag.
    row<M>("seat list: lower-case true", propertyWith(0, "true"), none);
    row<M>("seat list: Boolean as number", propertyWith(7, "0"), none);
    row<M>("seat list: finished with blank", propertyWith(23, "False "), none);
    // Badge 8 is accepted and 9 refused, as is a badge with a leading zero.
    row<M>("seat list: badge 9", propertyWith(3, "9"), none);
    row<M>("seat list: badge 08", propertyWith(3, "08"), none);
    // Socket states run from 0 to 255.
    row<M>("seat list: socket state 256", propertyWith(10, "256"), none);
    row<M>("seat list: socket state -1", propertyWith(16, "-1"), none);
    row<M>("seat list: empty badge", propertyWith(21, ""), none);

    // Link states are exactly four codes from 0 to 255; fields after them are ignored.
    row<M>("states", "State\\02\\00\\07\\00", wire::LinkStates{{2, 0, 7, 0}});
    row<M>("states at the ends", "State\\00\\0255\\09\\01", wire::LinkStates{{0, 255, 9, 1}});
    row<M>("states with extra field", "State\\02\\00\\07\\00\\03", wire::LinkStates{{2, 0, 7, 0}},
           "State\\02\\00\\07\\00\\1");
    row<M>("states: three codes", "State\\02\\00\\07", none);
    row<M>("states: 256", "State\\02\\0256\\07\\00", none);
    row<M>("states: leading zero", "State\\02\\00\\007\\00", none);
    row<M>("states: sign", "State\\0-2\\00\\07\\00", none);
    row<M>("states: empty code", "State\\02\\0\\07\\00", none);

    row<M>("activation", "Active", wire::Activate{});
    row<M>("activation with fields", "Active\\0x", wire::Activate{}, "Active\\1");
    row<M>("start", "Start", wire::Start{});
    row<M>("start with fields", "Start\\0x\\0", wire::Start{}, "Start\\1");

    row<M>("greeting", "Tavrin\\01", wire::Greeting{1});
    row<M>("beat", "TavrinBeat", wire::Beat{});
    row<M>("secret", "TavrinToken\\02\\0" + Token, wire::SeatToken{2, Token});
    row<M>("secret: seat 1", "TavrinToken\\01\\0" + Token, none);
    row<M>("secret: extra field", "TavrinToken\\02\\0" + Token + "\\0", none);
    const auto roll = [](int seat, int value) { return Action{Action::Roll, seat, 0, value}; };
    const auto pick = [](int seat, int piece) { return Action{Action::Click, seat, piece, 0}; };
    // Actions are letter-digit pairs: a to d roll for seats 1 to 4 with the digit as the value,
    // and e to h pick with the digit as the piece, so a6 is roll(1, 6) and e1 is pick(1, 1).
    row<M>("record whole", "TavrinReplay\\05\\00\\0a6e1c3b2h4",
           wire::ReplayPart{5, 0, {roll(1, 6), pick(1, 1), roll(3, 3), roll(2, 2), pick(4, 4)}});
    // The part starts at action 5 of 9 and carries the last four.
    row<M>("record's last part", "TavrinReplay\\09\\05\\0d5g3a1b6",
           wire::ReplayPart{9, 5, {roll(4, 5), pick(3, 3), roll(1, 1), roll(2, 6)}});
    row<M>("empty record", "TavrinReplay\\00\\00\\0", wire::ReplayPart{0, 0, {}});
    // A part may not run past its total, nor start after it, and its pairs must be whole and in
    // range, in lower case.
    row<M>("record: past its total", "TavrinReplay\\01\\00\\0a1a1", none);
    row<M>("record: from past the total", "TavrinReplay\\01\\02\\0", none);
    row<M>("record: half an action", "TavrinReplay\\01\\00\\0a", none);
    row<M>("record: roll of 7", "TavrinReplay\\01\\00\\0a7", none);
    row<M>("record: roll of 0", "TavrinReplay\\01\\00\\0b0", none);
    row<M>("record: piece 5", "TavrinReplay\\01\\00\\0e5", none);
    row<M>("record: seat 5", "TavrinReplay\\01\\00\\0i1", none);
    row<M>("record: upper case", "TavrinReplay\\01\\00\\0A1", none);
    // Totals run up to 65535.
    row<M>("record: total too long", "TavrinReplay\\065536\\00\\0", none);
    row<M>("record: no actions field", "TavrinReplay\\01\\00", none);
    row<M>("record: extra field", "TavrinReplay\\01\\00\\0a1\\0", none);
    // 1001 actions are refused in one part even though the total of 2000 would allow them.
    row<M>("record: too many in one part", "TavrinReplay\\02000\\00\\0" + QByteArray("a1").repeated(1001), none);
    // A digest is an action count and exactly 16 lowercase hexadecimal digits.
    row<M>("digest", "TavrinDigest\\012\\00123456789abcdef", wire::GameDigest{12, 0x0123456789abcdefULL});
    row<M>("digest of the start", "TavrinDigest\\00\\0ffffffffffffffff", wire::GameDigest{0, ~0ULL});
    row<M>("digest: upper case", "TavrinDigest\\012\\00123456789ABCDEF", none);
    row<M>("digest: 15 digits", "TavrinDigest\\012\\0123456789abcdef", none);
    row<M>("digest: no count", "TavrinDigest\\00123456789abcdef", none);
    // Four flags, one per seat; seat 1 can never be a computer.
    row<M>("computer at seat 3", "TavrinComputer\\0False\\0False\\0True\\0False",
           wire::ComputerSeats{{false, false, true, false}});
    row<M>("computer nowhere", "TavrinComputer\\0False\\0False\\0False\\0False", wire::ComputerSeats{});
    row<M>("computer at seats 2 to 4", "TavrinComputer\\0False\\0True\\0True\\0True",
           wire::ComputerSeats{{false, true, true, true}});
    row<M>("computer: at the host's seat", "TavrinComputer\\0True\\0False\\0False\\0False", none);
    row<M>("computer: three seats", "TavrinComputer\\0False\\0False\\0True", none);
    row<M>("computer: extra field", "TavrinComputer\\0False\\0False\\0True\\0False\\0", none);
    row<M>("computer: lower case", "TavrinComputer\\0False\\0false\\0True\\0False", none);
    row<M>("computer: as a number", "TavrinComputer\\0False\\00\\01\\00", none);
    row<M>("computer: no fields", "TavrinComputer", none);
    row<M>("rejoin is the guest's", "TavrinRejoin\\03\\0" + Token, none);
    row<M>("resync is the guest's", "TavrinResync", none);
    row<M>("refusal of a secret", "TavrinRefuse", wire::RejoinRefused{});
    row<M>("refusal: lower case", "Tavrinrefuse", none);
    {
        const QByteArray other = QByteArray(32, '\x5a');
        const QByteArray otherHex = other.toHex();
        // Four head fields, each empty or 64 hexadecimal digits, then four flags for the seats
        // whose head the host holds: seat 1's must be held, and every held seat needs a head.
        row<M>("fair dice: host and a guest of seat 3",
               "TavrinFair\\0" + LinkHex + "\\0\\0" + otherHex + "\\0\\0True\\0False\\0False\\0False",
               wire::FairDice{{LinkBytes, {}, other, {}}, {true, false, false, false}});
        // A seat may have a head that the host does not hold, as seat 2 does here.
        row<M>("fair dice: the computer's seat 4",
               "TavrinFair\\0" + LinkHex + "\\0" + otherHex + "\\0\\0" + LinkHex + "\\0True\\0False\\0False\\0True",
               wire::FairDice{{LinkBytes, other, {}, LinkBytes}, {true, false, false, true}});
        row<M>("fair dice: no head for the host",
               "TavrinFair\\0\\0" + otherHex + "\\0\\0\\0True\\0False\\0False\\0False", none);
        row<M>("fair dice: host's seat not its own",
               "TavrinFair\\0" + LinkHex + "\\0" + otherHex + "\\0\\0\\0False\\0False\\0False\\0False", none);
        row<M>("fair dice: a held seat without a head",
               "TavrinFair\\0" + LinkHex + "\\0" + otherHex + "\\0\\0\\0True\\0False\\0True\\0False", none);
        row<M>("fair dice: seven fields", "TavrinFair\\0" + LinkHex + "\\0\\0\\0\\0True\\0False\\0False", none);
        row<M>("fair dice: a short head",
               "TavrinFair\\0" + LinkHex + "\\0" + otherHex.chopped(2) + "\\0\\0\\0True\\0False\\0False\\0False", none);
    }
    row<M>("link passed on", "TavrinLink\\03\\01\\0" + LinkHex, wire::DiceLink{3, 1, LinkBytes});
    // A roll number from 1 upward, then four flags for the seats the roll drew on; seat 1 must be
    // among them.
    row<M>("drawn from seats 1 and 3", "TavrinLinked\\07\\0True\\0False\\0True\\0False",
           wire::DiceLinked{7, {true, false, true, false}});
    row<M>("drawn: without the host", "TavrinLinked\\07\\0False\\0True\\0True\\0False", none);
    row<M>("drawn: roll 0", "TavrinLinked\\00\\0True\\0False\\0True\\0False", none);
    row<M>("drawn: three seats", "TavrinLinked\\07\\0True\\0False\\0True", none);
    row<M>("drawn: extra field", "TavrinLinked\\07\\0True\\0False\\0True\\0False\\0", none);
    // Only a seat from 2 to 4 can be named as cheating, with no field after it.
    row<M>("cheat at seat 4", "TavrinCheat\\04", wire::DiceCheat{4});
    row<M>("cheat: the host's seat", "TavrinCheat\\01", none);
    row<M>("cheat: extra field", "TavrinCheat\\04\\0", none);
    row<M>("chain head is the guest's", "TavrinCommit\\03\\0" + LinkHex, none);
    actionRows<M>();
    unknownRows<M>();
}

void TestProtocol::extensionsAreMarked()
{
    // Which messages a host may only send to a guest that greeted, and
    // the other way round.
    QVERIFY(!wire::isExtension(HostMessage{wire::Roll{1, 2}}));
    QVERIFY(!wire::isExtension(HostMessage{seatListOfTwo()}));
    QVERIFY(wire::isExtension(HostMessage{wire::Beat{}}));
    QVERIFY(wire::isExtension(HostMessage{wire::GameDigest{}}));
    QVERIFY(wire::isExtension(HostMessage{wire::ReplayPart{}}));
    QVERIFY(wire::isExtension(HostMessage{wire::SeatToken{}}));
    QVERIFY(wire::isExtension(HostMessage{wire::ComputerSeats{}}));
    QVERIFY(wire::isExtension(HostMessage{wire::RejoinRefused{}}));
    QVERIFY(!wire::isExtension(GuestMessage{wire::Introduce{"x"}}));
    QVERIFY(wire::isExtension(GuestMessage{wire::Rejoin{}}));
    QVERIFY(wire::isExtension(GuestMessage{wire::ResyncRequest{}}));
    QVERIFY(wire::isExtension(GuestMessage{wire::DiceCommitment{}}));
    QVERIFY(wire::isExtension(GuestMessage{wire::DiceLink{}}));
    QVERIFY(wire::isExtension(HostMessage{wire::FairDice{}}));
    QVERIFY(wire::isExtension(HostMessage{wire::DiceLink{}}));
    QVERIFY(wire::isExtension(HostMessage{wire::DiceLinked{}}));
    QVERIFY(wire::isExtension(HostMessage{wire::DiceCheat{}}));
    QVERIFY(!wire::isExtension(GuestMessage{wire::Hover{}}));
    QVERIFY(!wire::isExtension(HostMessage{wire::Hover{}}));
    // Every extension's keyword begins with the greeting's, which no
    // keyword of the base protocol does.
    for (const QByteArray &m :
         {wire::encode(wire::Greeting{}), wire::encode(wire::Beat{}), wire::encode(wire::Rejoin{2, Token}),
          wire::encode(wire::ResyncRequest{}), wire::encode(wire::ReplayPart{}), wire::encode(wire::GameDigest{}),
          wire::encode(wire::ComputerSeats{}), wire::encode(wire::RejoinRefused{}),
          wire::encode(wire::DiceCommitment{2, LinkBytes}), wire::encode(wire::FairDice{}),
          wire::encode(wire::DiceLink{2, 1, LinkBytes}), wire::encode(wire::DiceLinked{}),
          wire::encode(wire::DiceCheat{2})})
        QVERIFY(m.startsWith("Tavrin"));
}

void TestProtocol::secretsAreFreshAndComparedWhole()
{
    QSet<QByteArray> seen;
    // Two hundred fresh secrets are all different, each of the right length, and each accepted
    // inside a rejoin.
    for (int i = 0; i < 200; ++i) {
        const QByteArray token = wire::newToken();
        QCOMPARE(token.size(), wire::TokenLength);
        QVERIFY(wire::readGuestMessage(wire::encode(wire::Rejoin{2, token}).chopped(2)));
        seen.insert(token);
    }
    QCOMPARE(seen.size(), 200);
    const QByteArray a = wire::newToken();
    QVERIFY(wire::sameToken(a, QByteArray(a)));
    QVERIFY(!wire::sameToken(a, a.chopped(1)));
    QByteArray b = a;
    // Changing only the last character must make the secrets differ, so the whole secret is
    // compared.
    b[31] = b[31] == 'a' ? 'b' : 'a';
    QVERIFY(!wire::sameToken(a, b));
    // An empty secret never matches.
    QVERIFY(!wire::sameToken(a, {}));
}

void TestProtocol::hostMessages()
{
    checkTyped<HostMessage>([](QByteArrayView m) { return wire::readHostMessage(m); });
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
