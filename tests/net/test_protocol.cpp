// Tests of the wire codec: Windows-1256, names, building, framing and readers.
#include "codepage1256.h"
#include "protocol.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <climits>

using namespace tavrin;
using wire::Message;

Q_DECLARE_METATYPE(tavrin::wire::Message)

namespace {

// The players of the worked examples and their Windows-1256 bytes.
const QString HostName = QStringLiteral(u"\u0645\u064A\u0632\u0628\u0627\u0646");
const QString GuestName = QStringLiteral(u"\u0645\u064A\u0647\u0645\u0627\u0646");
const QByteArray HostNameBytes = QByteArray::fromHex("e3edd2c8c7e4");
const QByteArray GuestNameBytes = QByteArray::fromHex("e3ede5e3c7e4");
const QString ZeroedName(10, QChar(0));

// The fields of "Property" in a game of two: host at seat 1, guest at seat 3.
QStringList propertyOfTwo()
{
    return {"True", "True", HostName, "8", "2", "False",
            "False", "False", ZeroedName, "0", "0", "False",
            "True", "True", GuestName, "7", "7", "False",
            "False", "False", ZeroedName, "0", "0", "False"};
}

QByteArray propertyOfTwoBytes()
{
    const QByteArray nuls(10, '\0');
    return "Property\\0True\\0True\\0" + HostNameBytes + "\\08\\02\\0False\\0False\\0False\\0"
           + nuls + "\\00\\00\\0False\\0True\\0True\\0" + GuestNameBytes
           + "\\07\\07\\0False\\0False\\0False\\0" + nuls + "\\00\\00\\0False\\1";
}

// Feeds the pieces in order and gathers every message; fails the test when
// the framer refuses a piece.
std::vector<Message> feedAll(wire::Framer &framer, const QList<QByteArray> &pieces)
{
    std::vector<Message> all;
    for (const QByteArray &piece : pieces) {
        auto got = framer.feed(piece);
        if (!got) {
            QTest::qFail("framer refused the stream", __FILE__, __LINE__);
            return {};
        }
        all.insert(all.end(), got->begin(), got->end());
    }
    return all;
}

QString show(const std::vector<Message> &messages)
{
    QStringList parts;
    for (const Message &m : messages)
        parts << m.keyword + "[" + m.fields.join('|') + "]";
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

    // Building and framing
    void workedExamples_data();
    void workedExamples();
    void parseFields_data();
    void parseFields();
    void threeMessagesInOneArrival();
    void splitAtEveryPoint();
    void splitTwiceAtEveryPair();
    void oneByteAtATime();
    void incompleteTailWaitsForTheRest();
    void pendingBound_data();
    void pendingBound();
    void framerUsableAfterRefusal();

    // Typed readers
    void readNumber_data();
    void readNumber();
    void readBoolean_data();
    void readBoolean();
    void readDice_data();
    void readDice();
    void readPiece_data();
    void readPiece();
};

void TestProtocol::codePageMatchesSystemCodec()
{
    QStringDecoder decoder("windows-1256");
    QStringEncoder encoder("windows-1256");
    if (!decoder.isValid() || !encoder.isValid())
        QSKIP("this Qt has no windows-1256 codec to compare with");
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString expected = decoder.decode(byte);
        QVERIFY2(!decoder.hasError(), qPrintable(QString::number(b, 16)));
        QCOMPARE(cp1256::decode(byte), expected);
        const QByteArray back = encoder.encode(expected);
        QCOMPARE(cp1256::encode(expected), back);
    }
}

void TestProtocol::everyByteRoundTrips()
{
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = cp1256::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    QCOMPARE(cp1256::encode(text), all);
    QCOMPARE(wire::encode(wire::decode(all)), all);
}

void TestProtocol::encodeReplacesMissingCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("farsi yeh as arabic yeh") << QStringLiteral(u"\u06CC") << QByteArray("ed");
    QTest::newRow("keheh is in the code page") << QStringLiteral(u"\u06A9") << QByteArray("98");
    QTest::newRow("arabic kaf") << QStringLiteral(u"\u0643") << QByteArray("df");
    QTest::newRow("persian name with farsi yeh")
        << QStringLiteral(u"\u0639\u0644\u06CC") << QByteArray("dae1ed");
    QTest::newRow("persian digits")
        << QStringLiteral(u"\u06F0\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9")
        << QByteArray("30313233343536373839");
    QTest::newRow("arabic-indic digits")
        << QStringLiteral(u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669")
        << QByteArray("30313233343536373839");
    QTest::newRow("ascii unchanged") << QStringLiteral("Ab 9\\") << QByteArray("41622039" "5c");
    QTest::newRow("zwnj") << QStringLiteral(u"\u200C") << QByteArray("9d");
    QTest::newRow("cjk") << QStringLiteral(u"\u4E2D") << QByteArray("3f");
    QTest::newRow("c1 control") << QStringLiteral(u"\u0080") << QByteArray("3f");
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral(u"a\U0001F600b") << QByteArray("613f62");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("3f");
    QTest::newRow("farsi heh yeh") << QStringLiteral(u"\u06C0") << QByteArray("3f");
}

void TestProtocol::encodeReplacesMissingCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, hex);
    const QByteArray bytes = cp1256::encode(text);
    QCOMPARE(bytes.toHex(), hex);
    QVERIFY(!bytes.contains('\x1a'));
}

void TestProtocol::cleanName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Sara" << "Sara";
    QTest::newRow("blanks at both ends") << "  Sara " << "Sara";
    QTest::newRow("only blanks") << "   " << "";
    QTest::newRow("inner blank kept") << "Sara K" << "Sara K";
    QTest::newRow("separator") << "a\\0b" << "ab";
    QTest::newRow("terminator") << "a\\1b" << "ab";
    QTest::newRow("several") << "\\0a\\1b\\0" << "ab";
    QTest::newRow("nested pairs") << "\\\\01" << "";
    QTest::newRow("nested inside") << "x\\\\10y" << "xy";
    QTest::newRow("deeply nested") << "q\\\\\\011" << "q";
    QTest::newRow("removal exposes blank") << " \\0 bob\\1 " << "bob";
    QTest::newRow("persian zero digit") << QStringLiteral(u"a\\\u06F0b") << "ab";
    QTest::newRow("arabic-indic one digit") << QStringLiteral(u"a\\\u0661b") << "ab";
    QTest::newRow("other digits stay") << "a\\2b\\9" << "a\\2b\\9";
    QTest::newRow("trailing backslash stays") << "ab\\" << "ab\\";
    QTest::newRow("backslash pair stays") << "a\\\\b" << "a\\\\b";
    QTest::newRow("persian letters") << QStringLiteral(u" \u0639\u0644\u06CC ")
                                     << QStringLiteral(u"\u0639\u0644\u06CC");
    QTest::newRow("zeroed name unchanged") << ZeroedName << ZeroedName;
}

void TestProtocol::cleanName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(wire::cleanName(name), expected);
}

void TestProtocol::cleanedNamesTravelWhole_data()
{
    cleanName_data();
}

// A cleaned name goes through build and the framer as exactly one field,
// whatever the raw name held.
void TestProtocol::cleanedNamesTravelWhole()
{
    QFETCH(QString, name);
    const QString clean = wire::cleanName(name);
    wire::Framer framer;
    const auto got = framer.feed(wire::build("Connect", {clean}) + wire::build("Active"));
    QVERIFY(got.has_value());
    QCOMPARE(got->size(), size_t(2));
    QCOMPARE(got->at(0).keyword, QStringLiteral("Connect"));
    QCOMPARE(got->at(0).fields, QStringList{wire::decode(wire::encode(clean))});
    QCOMPARE(got->at(1), (Message{"Active", {}}));
    QCOMPARE(framer.pendingBytes(), 0);
}

void TestProtocol::workedExamples_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("guest's introduction")
        << "Connect" << QStringList{GuestName} << "Connect\\0" + GuestNameBytes + "\\1";
    QTest::newRow("host's answer") << "Connect" << QStringList{"3", "2"}
                                   << QByteArray("Connect\\03\\02\\1");
    QTest::newRow("seat list") << "Property" << propertyOfTwo() << propertyOfTwoBytes();
    QTest::newRow("activation") << "Active" << QStringList{} << QByteArray("Active\\1");
    QTest::newRow("start") << "Start" << QStringList{} << QByteArray("Start\\1");
    QTest::newRow("states") << "State" << QStringList{"2", "0", "7", "0"}
                            << QByteArray("State\\02\\00\\07\\00\\1");
    QTest::newRow("host rolled 5") << "Dice" << QStringList{"1", "5"}
                                   << QByteArray("Dice\\01\\05\\1");
    QTest::newRow("guest rolled 6") << "Dice" << QStringList{"3", "6"}
                                    << QByteArray("Dice\\03\\06\\1");
    QTest::newRow("host picked 2") << "Click" << QStringList{"1", "1", "2"}
                                   << QByteArray("Click\\01\\01\\02\\1");
    QTest::newRow("guest points at 4") << "Move" << QStringList{"3", "3", "4"}
                                       << QByteArray("Move\\03\\03\\04\\1");
}

void TestProtocol::workedExamples()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, bytes);
    QCOMPARE(wire::build(keyword, fields).toHex(' '), bytes.toHex(' '));

    wire::Framer framer;
    const auto got = framer.feed(bytes);
    QVERIFY(got.has_value());
    QCOMPARE(got->size(), size_t(1));
    QCOMPARE(got->front().keyword, keyword);
    QCOMPARE(got->front().fields, fields);
    QCOMPARE(framer.pendingBytes(), 0);
}

void TestProtocol::parseFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("empty fields") << QByteArray("Dice\\0\\0\\1") << "Dice" << QStringList{"", ""};
    QTest::newRow("empty message") << QByteArray("\\1") << "" << QStringList{};
    QTest::newRow("field ending in backslash")
        << QByteArray("Connect\\0ab\\\\0c\\\\1") << "Connect" << QStringList{"ab\\", "c\\"};
    QTest::newRow("lone digits are text")
        << QByteArray("Connect\\00110\\1") << "Connect" << QStringList{"0110"};
    static const char withControls[] = "X\\0a\x01" "b\0c\\1";
    QTest::newRow("control bytes 00 and 01 are text")
        << QByteArray(withControls, sizeof withControls - 1) << "X"
        << QStringList{QString("a\x01" "b") + QChar(0) + "c"};
    QTest::newRow("backslash other digit") << QByteArray("K\\2\\0\\9\\1") << "K\\2"
                                           << QStringList{"\\9"};
    QTest::newRow("upper half decoded")
        << QByteArray("Connect\\0\xe3\xed\x98\\1") << "Connect"
        << QStringList{QStringLiteral(u"\u0645\u064A\u06A9")};
}

void TestProtocol::parseFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, keyword);
    QFETCH(QStringList, fields);
    wire::Framer framer;
    const auto got = framer.feed(bytes);
    QVERIFY(got.has_value());
    QCOMPARE(got->size(), size_t(1));
    QCOMPARE(got->front().keyword, keyword);
    QCOMPARE(got->front().fields, fields);
}

void TestProtocol::threeMessagesInOneArrival()
{
    wire::Framer framer;
    const auto got = framer.feed("Dice\\01\\05\\1Move\\03\\03\\04\\1Click\\01\\01\\02\\1");
    QVERIFY(got.has_value());
    QCOMPARE(show(*got), QStringLiteral("Dice[1|5] Move[3|3|4] Click[1|1|2]"));
    QCOMPARE(framer.pendingBytes(), 0);
}

namespace {

// A transcript that touches every kind of delimiter neighbourhood.
QByteArray transcript()
{
    return "Dice\\01\\05\\1Connect\\0ab\\\\1" + propertyOfTwoBytes() + "Move\\03\\03\\04\\1";
}

std::vector<Message> transcriptMessages()
{
    return {{"Dice", {"1", "5"}},
            {"Connect", {"ab\\"}},
            {"Property", propertyOfTwo()},
            {"Move", {"3", "3", "4"}}};
}

} // namespace

void TestProtocol::splitAtEveryPoint()
{
    const QByteArray all = transcript();
    const auto expected = transcriptMessages();
    for (qsizetype cut = 0; cut <= all.size(); ++cut) {
        wire::Framer framer;
        const auto got = feedAll(framer, {all.left(cut), all.mid(cut)});
        QVERIFY2(got == expected, qPrintable(QString("cut at %1: %2").arg(cut).arg(show(got))));
        QCOMPARE(framer.pendingBytes(), 0);
    }
}

void TestProtocol::splitTwiceAtEveryPair()
{
    const QByteArray all = "Dice\\03\\06\\1Click\\03\\03\\01\\1Move\\0ab\\\\0\\\\1";
    const std::vector<Message> expected = {
        {"Dice", {"3", "6"}}, {"Click", {"3", "3", "1"}}, {"Move", {"ab\\", "\\"}}};
    for (qsizetype first = 0; first <= all.size(); ++first) {
        for (qsizetype second = first; second <= all.size(); ++second) {
            wire::Framer framer;
            const auto got = feedAll(framer, {all.left(first), all.mid(first, second - first),
                                              all.mid(second)});
            QVERIFY2(got == expected,
                     qPrintable(QString("cuts %1 %2: %3").arg(first).arg(second).arg(show(got))));
        }
    }
}

void TestProtocol::oneByteAtATime()
{
    const QByteArray all = transcript();
    QList<QByteArray> bytes;
    for (char c : all)
        bytes << QByteArray(1, c);
    wire::Framer framer;
    QVERIFY(feedAll(framer, bytes) == transcriptMessages());
}

void TestProtocol::incompleteTailWaitsForTheRest()
{
    wire::Framer framer;
    auto got = framer.feed("Dice\\01\\05\\1Click\\01\\01\\");
    QVERIFY(got.has_value());
    QCOMPARE(show(*got), QStringLiteral("Dice[1|5]"));
    QCOMPARE(framer.pendingBytes(), 12);

    got = framer.feed("02");
    QVERIFY(got.has_value());
    QVERIFY(got->empty());

    got = framer.feed("\\");
    QVERIFY(got.has_value());
    QVERIFY(got->empty());

    got = framer.feed("1Start\\1Sta");
    QVERIFY(got.has_value());
    QCOMPARE(show(*got), QStringLiteral("Click[1|1|2] Start[]"));
    QCOMPARE(framer.pendingBytes(), 3);

    framer.clear();
    got = framer.feed("rt\\1");
    QVERIFY(got.has_value());
    QCOMPARE(show(*got), QStringLiteral("rt[]"));
}

void TestProtocol::pendingBound_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("messages");
    const int max = wire::MaxPendingBytes;
    const QByteArray full(max, 'x');
    const QByteArray over(max + 1, 'x');
    QTest::newRow("largest message whole") << QList<QByteArray>{full + "\\1"} << false << 1;
    QTest::newRow("largest message split")
        << QList<QByteArray>{full.left(100), full.mid(100), "\\1"} << false << 1;
    QTest::newRow("largest message split in terminator")
        << QList<QByteArray>{full + "\\", "1"} << false << 1;
    QTest::newRow("largest pending without terminator") << QList<QByteArray>{full} << false << 0;
    QTest::newRow("too long message whole") << QList<QByteArray>{over + "\\1"} << true << 0;
    QTest::newRow("too long message split in terminator")
        << QList<QByteArray>{over + "\\", "1"} << true << 0;
    QTest::newRow("too long pending") << QList<QByteArray>{over} << true << 0;
    QTest::newRow("too long pending after messages")
        << QList<QByteArray>{"Start\\1" + full.left(10), full} << true << 1;
    QTest::newRow("pending grows one byte too far")
        << QList<QByteArray>{full, "y"} << true << 0;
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
        const auto got = framer.feed(piece);
        if (!got) {
            wasRefused = true;
            break;
        }
        count += int(got->size());
    }
    QCOMPARE(wasRefused, refused);
    QCOMPARE(count, messages);
    if (refused)
        QCOMPARE(framer.pendingBytes(), 0);
}

void TestProtocol::framerUsableAfterRefusal()
{
    wire::Framer framer;
    QVERIFY(!framer.feed(QByteArray(wire::MaxPendingBytes + 1, 'z')).has_value());
    const auto got = framer.feed("Active\\1");
    QVERIFY(got.has_value());
    QCOMPARE(show(*got), QStringLiteral("Active[]"));
}

void TestProtocol::readNumber_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("expected"); // -1: refused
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
    QTest::newRow("persian digit") << QStringLiteral(u"\u06F3") << 0 << 9 << -1;
    QTest::newRow("past int max") << "2147483648" << 0 << INT_MAX << -1;
    QTest::newRow("wraps to 3 in 32 bits") << "4294967299" << 0 << INT_MAX << -1;
    QTest::newRow("wraps to 3 in 64 bits") << "18446744073709551619" << 0 << INT_MAX << -1;
    QTest::newRow("huge") << QString(5000, '9') << 0 << INT_MAX << -1;
}

void TestProtocol::readNumber()
{
    QFETCH(QString, field);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, expected);
    const auto got = wire::readNumber(field, low, high);
    if (expected < 0) {
        QVERIFY2(!got.has_value(), qPrintable(QString::number(got.value_or(0))));
    } else {
        QVERIFY(got.has_value());
        QCOMPARE(*got, expected);
    }
}

void TestProtocol::readBoolean_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 refused
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("False") << "False" << 0;
    QTest::newRow("lower case") << "true" << -1;
    QTest::newRow("upper case") << "FALSE" << -1;
    QTest::newRow("blank before") << " True" << -1;
    QTest::newRow("number") << "-1" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestProtocol::readBoolean()
{
    QFETCH(QString, field);
    QFETCH(int, expected);
    const auto got = wire::readBoolean(field);
    QCOMPARE(got.has_value() ? int(*got) : -1, expected);
}

void TestProtocol::readDice_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("value");
    QTest::newRow("host rolled 5") << Message{"Dice", {"1", "5"}} << true << 1 << 5;
    QTest::newRow("seat 4 rolled 6") << Message{"Dice", {"4", "6"}} << true << 4 << 6;
    QTest::newRow("other keyword") << Message{"Move", {"1", "5"}} << false << 0 << 0;
    QTest::newRow("keyword case") << Message{"dice", {"1", "5"}} << false << 0 << 0;
    QTest::newRow("no fields") << Message{"Dice", {}} << false << 0 << 0;
    QTest::newRow("value missing") << Message{"Dice", {"1"}} << false << 0 << 0;
    QTest::newRow("extra field") << Message{"Dice", {"1", "5", "2"}} << false << 0 << 0;
    QTest::newRow("seat 0") << Message{"Dice", {"0", "5"}} << false << 0 << 0;
    QTest::newRow("seat 5") << Message{"Dice", {"5", "5"}} << false << 0 << 0;
    QTest::newRow("value 0") << Message{"Dice", {"1", "0"}} << false << 0 << 0;
    QTest::newRow("value 7") << Message{"Dice", {"1", "7"}} << false << 0 << 0;
    QTest::newRow("value not a number") << Message{"Dice", {"1", "six"}} << false << 0 << 0;
    QTest::newRow("value with sign") << Message{"Dice", {"1", "+3"}} << false << 0 << 0;
    QTest::newRow("seat with blank") << Message{"Dice", {" 3", "2"}} << false << 0 << 0;
    QTest::newRow("value overflowing to 3")
        << Message{"Dice", {"1", "4294967299"}} << false << 0 << 0;
}

void TestProtocol::readDice()
{
    QFETCH(Message, message);
    QFETCH(bool, valid);
    QFETCH(int, seat);
    QFETCH(int, value);
    const auto got = wire::readDice(message);
    QCOMPARE(got.has_value(), valid);
    if (valid) {
        QCOMPARE(got->seat, seat);
        QCOMPARE(got->value, value);
    }
}

void TestProtocol::readPiece_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QList<int>>("values"); // sender, seat, piece
    QTest::newRow("click") << Message{"Click", {"1", "1", "2"}} << true << QList<int>{1, 1, 2};
    QTest::newRow("move") << Message{"Move", {"3", "3", "4"}} << true << QList<int>{3, 3, 4};
    QTest::newRow("other seat's piece") << Message{"Click", {"2", "4", "1"}} << true
                                        << QList<int>{2, 4, 1};
    QTest::newRow("dice keyword") << Message{"Dice", {"1", "1", "2"}} << false << QList<int>{};
    QTest::newRow("piece missing") << Message{"Click", {"1", "1"}} << false << QList<int>{};
    QTest::newRow("extra field") << Message{"Move", {"1", "1", "2", "3"}} << false << QList<int>{};
    QTest::newRow("sender 0") << Message{"Click", {"0", "1", "2"}} << false << QList<int>{};
    QTest::newRow("seat 5") << Message{"Move", {"1", "5", "2"}} << false << QList<int>{};
    QTest::newRow("piece 0") << Message{"Click", {"1", "1", "0"}} << false << QList<int>{};
    QTest::newRow("piece 5") << Message{"Move", {"1", "1", "5"}} << false << QList<int>{};
    QTest::newRow("piece 03") << Message{"Move", {"1", "1", "03"}} << false << QList<int>{};
    QTest::newRow("huge sender") << Message{"Click", {QString(40, '1'), "1", "1"}} << false
                                 << QList<int>{};
}

void TestProtocol::readPiece()
{
    QFETCH(Message, message);
    QFETCH(bool, valid);
    QFETCH(QList<int>, values);
    const auto got = wire::readPiece(message);
    QCOMPARE(got.has_value(), valid);
    if (valid)
        QCOMPARE((QList<int>{got->sender, got->seat, got->piece}), values);
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
