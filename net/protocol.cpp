// Wire protocol codec: building messages, cutting arrivals into messages,
// and reading typed fields.
//
// Bytes on the wire (see protocol.h for the catalogue):
//   message = keyword *( "\0" field ) "\1"
// where "\0" is the byte pair 5C 30 and "\1" the pair 5C 31; every other byte
// is one Windows-1256 character. There is no escaping, so framing and field
// splitting scan left to right for the first backslash followed by the digit:
// a field ending in a backslash ("a\" then "\1" = 61 5C 5C 31) still ends
// where its sender meant, because "\\" is not a delimiter.
//
// Framing works on bytes; only the fields of a whole message are decoded.
#include "protocol.h"

#include "codepage1256.h"

#include <algorithm>
#include <cstring>

namespace tavrin::wire {

namespace {

// The position of the first "\<digit>" pair at or after `from`, or -1.
qsizetype findPair(const char *data, qsizetype size, qsizetype from, char digit)
{
    while (from + 1 < size) {
        const void *hit = std::memchr(data + from, '\\', size_t(size - from - 1));
        if (!hit)
            return -1;
        const qsizetype at = static_cast<const char *>(hit) - data;
        if (data[at + 1] == digit)
            return at;
        from = at + 1;
    }
    return -1;
}

// One message's bytes (without its terminator) as keyword and fields.
Message parse(const char *data, qsizetype size)
{
    Message m;
    qsizetype start = 0;
    qsizetype sep = findPair(data, size, 0, '0');
    m.keyword = cp1256::decode(data, sep < 0 ? size : sep);
    while (sep >= 0) {
        start = sep + 2;
        sep = findPair(data, size, start, '0');
        m.fields.append(cp1256::decode(data + start, (sep < 0 ? size : sep) - start));
    }
    return m;
}

// Whether a character goes on the wire as the digit of a separator or
// terminator pair ('0' and '1', and the Persian and Arabic-Indic digits that
// are sent as them).
bool isPairDigit(QChar c)
{
    const int b = cp1256::byteOf(c.unicode());
    return b == '0' || b == '1';
}

} // namespace

QByteArray encode(const QString &text)
{
    return cp1256::encode(text);
}

QString decode(const QByteArray &bytes)
{
    return cp1256::decode(bytes);
}

QString cleanName(const QString &name)
{
    // Taking a pair out can bring a backslash next to a digit ("\\01" holds
    // two nested pairs), so pairs are cancelled as on a stack: a digit that
    // follows a kept backslash removes both. This is the same as removing
    // pairs again and again until none is left.
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        if (!kept.isEmpty() && kept.back() == u'\\' && isPairDigit(c))
            kept.chop(1);
        else
            kept.append(c);
    }
    return kept.trimmed();
}

QByteArray build(const QString &keyword, const QStringList &fields)
{
    QByteArray out = cp1256::encode(keyword);
    for (const QString &field : fields) {
        out.append(Separator, 2);
        out.append(cp1256::encode(field));
    }
    out.append(Terminator, 2);
    return out;
}

std::optional<std::vector<Message>> Framer::feed(const QByteArray &chunk)
{
    // The kept rest holds no terminator, but its last byte may be the
    // backslash of one whose digit arrives now: resume the search there, so
    // that every byte is scanned once however the stream is cut.
    const qsizetype resume = std::max<qsizetype>(0, rest_.size() - 1);
    rest_.append(chunk);
    const char *data = rest_.constData();
    const qsizetype size = rest_.size();

    std::vector<Message> messages;
    qsizetype start = 0;
    for (qsizetype end = findPair(data, size, resume, '1'); end >= 0;
         end = findPair(data, size, start, '1')) {
        if (end - start > MaxPendingBytes) {
            rest_.clear();
            return std::nullopt;
        }
        messages.push_back(parse(data + start, end - start));
        start = end + 2;
    }
    rest_.remove(0, start);

    // The limit is on a message's own bytes, so a trailing backslash that
    // may begin the terminator does not count: a message is accepted or
    // refused alike wherever the stream was cut.
    qsizetype content = rest_.size();
    if (content > 0 && rest_.back() == '\\')
        --content;
    if (content > MaxPendingBytes) {
        rest_.clear();
        return std::nullopt;
    }
    return messages;
}

std::optional<int> readNumber(const QString &field, int low, int high)
{
    // Plain decimal as senders write it: digits only, no sign, no blanks and
    // no leading zero. Ten digits cover every int, so longer text is refused
    // before it could overflow.
    if (field.isEmpty() || field.size() > 10)
        return std::nullopt;
    if (field.size() > 1 && field.front() == u'0')
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : field) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < low || value > high)
        return std::nullopt;
    return int(value);
}

std::optional<bool> readBoolean(const QString &field)
{
    if (field == u"True")
        return true;
    if (field == u"False")
        return false;
    return std::nullopt;
}

std::optional<DiceMsg> readDice(const Message &m)
{
    if (m.keyword != u"Dice" || m.fields.size() != 2)
        return std::nullopt;
    const auto seat = readNumber(m.fields[0], 1, 4);
    const auto value = readNumber(m.fields[1], 1, 6);
    if (!seat || !value)
        return std::nullopt;
    return DiceMsg{*seat, *value};
}

std::optional<PieceMsg> readPiece(const Message &m)
{
    if ((m.keyword != u"Click" && m.keyword != u"Move") || m.fields.size() != 3)
        return std::nullopt;
    const auto sender = readNumber(m.fields[0], 1, 4);
    const auto seat = readNumber(m.fields[1], 1, 4);
    const auto piece = readNumber(m.fields[2], 1, 4);
    if (!sender || !seat || !piece)
        return std::nullopt;
    return PieceMsg{*sender, *seat, *piece};
}

} // namespace tavrin::wire
