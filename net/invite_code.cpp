/*
 * Turns a host's address and port into the invite text and back. encode builds a byte payload
 * (form byte, address, port, then a CRC-16 of those bytes), cuts it into 5-bit digits from the
 * most significant bit, and groups the digits by five behind the prefix. decode undoes each step
 * and stops at the first fault, returning that Fault with no address. Both directions share
 * Alphabet and crc, so a change to either must suit both.
 */
#include "invite_code.h"

#include <QByteArray>

namespace tavrin::invite_code {

namespace {

constexpr char Alphabet[] = "0123456789abcdefghjkmnpqrstvwxyz";
constexpr int GroupSize = 5;
constexpr quint8 FormV4 = 0x14;
constexpr quint8 FormV6 = 0x16;
// The longest payload (IPv6) in characters, with room for dashes and blanks.
constexpr int LongestText = 96;

// Gives a character's base-32 value in any case, reading i and l as 1 and o as 0; -1 for anything
// outside the alphabet, such as u or a non-ASCII character (mapped to 0, which the l != 0 test
// rejects).
int digitOf(QChar c)
{
    const char l = char(c.toLower().unicode() < 128 ? c.toLower().unicode() : 0);
    if (l == 'i' || l == 'l')
        return 1;
    if (l == 'o')
        return 0;
    for (int i = 0; i < 32; ++i)
        if (Alphabet[i] == l && l != 0)
            return i;
    return -1;
}

// Qt's ISO 3309 CRC-16; encode and decode must use the same one or no code ever checks.
quint16 crc(const QByteArray &bytes)
{
    return qChecksum(bytes, Qt::ChecksumIso3309);
}

} // namespace

QString encode(const QHostAddress &host, quint16 port)
{
    QByteArray payload;
    if (host.protocol() == QAbstractSocket::IPv4Protocol) {
        payload.append(char(FormV4));
        const quint32 a = host.toIPv4Address();
        for (int shift = 24; shift >= 0; shift -= 8)
            payload.append(char((a >> shift) & 0xff));
    } else if (host.protocol() == QAbstractSocket::IPv6Protocol && host.scopeId().isEmpty()) {
        payload.append(char(FormV6));
        const Q_IPV6ADDR a = host.toIPv6Address();
        payload.append(reinterpret_cast<const char *>(a.c), 16);
    } else {
        return {};
    }
    // decode refuses port 0 as well (Fault::Port), so no code for it ever exists.
    if (port == 0)
        return {};
    payload.append(char(port >> 8)).append(char(port & 0xff));
    const quint16 check = crc(payload);
    payload.append(char(check >> 8)).append(char(check & 0xff));

    // An IPv4 payload is 9 bytes (72 bits): 14 full digits, then one digit holding the last 2 bits
    // shifted left by 3 and padded with zero bits, so 15 digits in all. IPv6 is 21 bytes, giving
    // 34 digits.
    QString digits;
    int bits = 0;
    quint32 buffer = 0;
    for (const char byte : payload) {
        buffer = (buffer << 8) | quint8(byte);
        bits += 8;
        while (bits >= 5) {
            digits += QLatin1Char(Alphabet[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    if (bits > 0)
        digits += QLatin1Char(Alphabet[(buffer << (5 - bits)) & 31]);

    // 15 digits make three groups with two dashes between them.
    QString text = QLatin1String(Prefix);
    for (int i = 0; i < digits.size(); i += GroupSize)
        text += (i ? QStringLiteral("-") : QString()) + digits.mid(i, GroupSize);
    return text;
}

bool looksLikeCode(const QString &text)
{
    return text.trimmed().startsWith(QLatin1String(Prefix), Qt::CaseInsensitive);
}

Reading decode(const QString &text)
{
    const QString t = text.trimmed();
    if (!looksLikeCode(t))
        return {{}, Fault::Form};
    // Checked before any decoding; an IPv6 code is 47 characters, so 96 leaves room for blanks.
    if (t.size() > LongestText)
        return {{}, Fault::Length};
    QByteArray payload;
    int bits = 0;
    quint32 buffer = 0;
    // Skips the prefix by its byte length, which equals its character count because the prefix is
    // ASCII.
    for (const QChar c : t.mid(int(qstrlen(Prefix)))) {
        if (c == u'-' || c.isSpace() || c.category() == QChar::Other_Format)
            continue;
        const int d = digitOf(c);
        if (d < 0)
            return {{}, Fault::Characters};
        buffer = (buffer << 5) | quint32(d);
        bits += 5;
        // Each digit adds 5 bits, so at most one byte becomes ready per digit. For example, 15
        // digits give 75 bits: nine bytes plus three padding bits, which must be zero.
        if (bits >= 8) {
            payload.append(char((buffer >> (bits - 8)) & 0xff));
            bits -= 8;
        }
    }
    // Leftover bits are the padding of the last digit: fewer than five, zero.
    if (bits >= 5 || (buffer & ((1u << bits) - 1)) != 0)
        return {{}, Fault::Length};
    // Reached when nothing but the prefix and separators was given.
    if (payload.isEmpty())
        return {{}, Fault::Length};
    const quint8 form = quint8(payload[0]);
    const int addressBytes = form == FormV4 ? 4 : form == FormV6 ? 16 : 0;
    if (addressBytes == 0)
        return {{}, Fault::Form};
    // Exactly 9 bytes for IPv4 and 21 for IPv6; any extra or missing digit ends here.
    if (payload.size() != 1 + addressBytes + 2 + 2)
        return {{}, Fault::Length};
    // The CRC covers everything except its own two trailing bytes, just as encode computed it.
    const QByteArray body = payload.left(payload.size() - 2);
    const quint16 check = quint16((quint8(payload[payload.size() - 2]) << 8) | quint8(payload[payload.size() - 1]));
    if (crc(body) != check)
        return {{}, Fault::Check};
    InviteAddress address;
    if (form == FormV4) {
        quint32 a = 0;
        for (int i = 1; i <= 4; ++i)
            a = (a << 8) | quint8(payload[i]);
        address.host = QHostAddress(a);
    } else {
        Q_IPV6ADDR a;
        memcpy(a.c, payload.constData() + 1, 16);
        address.host = QHostAddress(a);
    }
    address.port = quint16((quint8(payload[1 + addressBytes]) << 8) | quint8(payload[2 + addressBytes]));
    if (address.port == 0)
        return {{}, Fault::Port};
    return {address, Fault::None};
}

} // namespace tavrin::invite_code
