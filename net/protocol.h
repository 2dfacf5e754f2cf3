// The wire protocol between a host and its guests.
//
// Grammar (every character one Windows-1256 byte):
//   message    = keyword *( SEP field ) TERM
//   SEP        = "\0"   (backslash, digit zero: bytes 5C 30)
//   TERM       = "\1"   (backslash, digit one:  bytes 5C 31)
// There is no escaping: names are cleaned before sending so that they never
// hold SEP or TERM. Keywords are case-sensitive. Catalogue:
//   Connect\0name                 guest -> host   introduction
//   Connect\0seat\0count          host -> guest   seat and player count
//   Property\0 24 fields          host -> guests  Present, InGame, Name, Badge,
//                                                 SocketState, Finished of seats 1..4
//   Active                        both ways       activation, confirmation
//   Start                         host -> guests  play begins
//   State\0s1\0s2\0s3\0s4         host -> guests  socket state codes 0..9
//   Dice\0seat\0value             both ways       a roll (value 1..6)
//   Click\0sender\0seat\0piece    both ways       a picked piece
//   Move\0sender\0seat\0piece     both ways       the pointer over a piece
// Numbers are plain decimal; Booleans are "True" or "False".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavrin::wire {

inline constexpr char Separator[] = "\\0";
inline constexpr char Terminator[] = "\\1";
// The most a peer may send without a terminator before it is dropped.
inline constexpr int MaxPendingBytes = 4096;

// Windows-1256 text. Letters and digits that the code page lacks are sent as
// their usual equivalents (U+06CC as U+064A, Persian and Arabic-Indic digits
// as ASCII); anything else unencodable becomes '?'. All 256 bytes decode and
// encode back to themselves.
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

// A name made safe to send: every separator or terminator sequence taken
// out (also those that only appear once others are gone, and those written
// with Persian digits, which travel as ASCII), then trimmed of blanks. NUL
// characters stay: a zeroed name travels as ten of them.
QString cleanName(const QString &name);

struct Message {
    QString keyword;
    QStringList fields;
    bool operator==(const Message &) const = default;
};

// The bytes of one message: keyword, fields with separators, terminator.
QByteArray build(const QString &keyword, const QStringList &fields = {});

// Cuts the bytes that arrive on one connection into messages, keeping the
// incomplete rest for the next arrival.
class Framer {
public:
    // Appends `chunk` and returns the complete messages in order. Returns
    // std::nullopt when a message's bytes before its terminator, or the rest
    // still waiting for one, exceed MaxPendingBytes: the peer must be
    // dropped. Runs in time linear in the chunk, however the stream is cut.
    std::optional<std::vector<Message>> feed(const QByteArray &chunk);
    int pendingBytes() const { return int(rest_.size()); }
    void clear() { rest_.clear(); }

private:
    QByteArray rest_;
};

// Typed readers of the game messages; std::nullopt for a malformed one
// (another keyword, missing or extra fields, a non-number, a seat, piece or
// die value out of range). readPiece reads both "Click" and "Move".
struct DiceMsg { int seat; int value; };
struct PieceMsg { int sender; int seat; int piece; }; // Click and Move
std::optional<DiceMsg> readDice(const Message &m);
std::optional<PieceMsg> readPiece(const Message &m);
// Strict decimal reader: digits only, no sign, no blanks, no leading zero,
// within [low, high].
std::optional<int> readNumber(const QString &field, int low, int high);
std::optional<bool> readBoolean(const QString &field);

} // namespace tavrin::wire
