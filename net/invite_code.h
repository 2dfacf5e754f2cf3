// The invite code: a host's address and port in one short text that a
// player can paste into the join panel's address box. Its form:
//
//   "tavrin:" followed by the payload in base 32 (digits and the letters
//   a-z without i, l, o and u), in groups of five joined by "-".
//   The payload is one byte of form (0x14 for an IPv4 address, 0x16 for
//   IPv6), the address (4 or 16 bytes), the port (2 bytes), and the CRC-16
//   of all that (2 bytes), each number most significant byte first.
//
// Reading ignores case, blanks, dashes and invisible format marks, takes "i" and "l" as "1" and
// "o" as "0".
#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

namespace tavrin {

struct InviteAddress {
    QHostAddress host;
    quint16 port = 0;
    bool operator==(const InviteAddress &) const = default;
};

namespace invite_code {

inline constexpr char Prefix[] = "tavrin:";

// The code for `host`:`port`; empty for an address that is neither IPv4 nor
// IPv6, or port 0.
QString encode(const QHostAddress &host, quint16 port);

// Whether `text` is meant as an invite code (it begins with the prefix),
// right or wrong; other text is an address typed by hand.
bool looksLikeCode(const QString &text);

enum class Fault { None, Characters, Length, Form, Check, Port };
struct Reading {
    std::optional<InviteAddress> address;
    Fault fault = Fault::None;
};
Reading decode(const QString &text);

} // namespace invite_code
} // namespace tavrin
