// The wire protocol between a host and its guests: typed messages, the
// framer that cuts a connection's bytes into messages, and the Windows-1256
// text of names.
//
// A message is a keyword, then each field after the separator "\0" (bytes
// 5C 30), then the terminator "\1" (5C 31); no escaping. protocol.cpp holds
// the grammar of both directions and the rules each message must meet.
// Receivers read a message with readGuestMessage (on the host) or
// readHostMessage (on a guest); std::nullopt means the message is ignored.
//
// Two copies of this program say more to each other than the base protocol
// does, in messages whose keywords begin with "Tavrin": a greeting with a
// version, a heartbeat, the secret that proves a seat is one's own, a rejoin,
// the record of the game, a digest of it, the seats the host's computer
// plays, and the fair dice (chains' heads, their links, which links made a
// roll, a seat caught cheating). Every peer ignores a keyword it
// does not know; beyond our guest's one greeting, these messages go only to
// a copy that has greeted.
#pragma once

#include "action.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrin::wire {

inline constexpr char Separator[] = "\\0";
inline constexpr char Terminator[] = "\\1";
// The most a peer may send without a terminator before it is dropped.
inline constexpr int MaxPendingBytes = 4096;
// The highest badge a seat list may carry (the host's picture).
inline constexpr int MaxBadge = 8;

namespace keyword {
inline constexpr char Connect[] = "Connect";
inline constexpr char Property[] = "Property";
inline constexpr char Active[] = "Active";
inline constexpr char Start[] = "Start";
inline constexpr char State[] = "State";
inline constexpr char Dice[] = "Dice";
inline constexpr char Click[] = "Click";
inline constexpr char Move[] = "Move";
// Extensions between copies of this program.
inline constexpr char Greeting[] = "Tavrin";
inline constexpr char Beat[] = "TavrinBeat";
inline constexpr char Token[] = "TavrinToken";
inline constexpr char Rejoin[] = "TavrinRejoin";
inline constexpr char Refuse[] = "TavrinRefuse";
inline constexpr char Resync[] = "TavrinResync";
inline constexpr char Replay[] = "TavrinReplay";
inline constexpr char Digest[] = "TavrinDigest";
inline constexpr char Computer[] = "TavrinComputer";
inline constexpr char Commit[] = "TavrinCommit";
inline constexpr char Fair[] = "TavrinFair";
inline constexpr char Link[] = "TavrinLink";
inline constexpr char Linked[] = "TavrinLinked";
inline constexpr char Cheat[] = "TavrinCheat";
} // namespace keyword

// The version of the extensions this copy speaks; two copies speak the
// lower of their two versions.
inline constexpr int ProtocolVersion = 1;
// A seat's secret: 128 bits as lowercase hexadecimal digits.
inline constexpr int TokenLength = 32;
// The longest game record a replay or a digest may announce, and the most
// actions one replay message carries (two bytes each, well inside
// MaxPendingBytes). The rules do not bound a game's length (captures and
// rolls that move nothing may repeat), though a game reaches a few hundred
// actions: a host whose game passes the bound sends no more digests or
// records and gives no seat back, instead of cutting a record short.
inline constexpr int MaxReplayActions = 65535;
inline constexpr int ReplayActionsPerMessage = 1000;
// Copies that greeted each other beat when they have sent nothing for
// HeartbeatMs, and count the other as gone after SilenceTimeoutMs without a
// word from it.
inline constexpr int HeartbeatMs = 2000;
inline constexpr int SilenceTimeoutMs = 10000;
// A link of a seat's dice chain: 32 bytes, on the wire as lowercase
// hexadecimal digits.
inline constexpr int DiceLinkBytes = 32;
inline constexpr int DiceLinkLength = 2 * DiceLinkBytes;
// Rolls count from 1 in the order of the game's rolls; a roll's number is
// at most this.
inline constexpr int MaxDiceRoll = 65535;

// --- Typed messages ----------------------------------------------------------

// A guest's introduction: its name exactly as it arrived (the host cleans
// it). The sender passes a name that went through cleanName.
struct Introduce {
    QString name;
    bool operator==(const Introduce &) const = default;
};
// The host's answer to an introduction: the guest's seat and the number of
// players.
struct SeatAssigned {
    int seat = 0;
    int playerCount = 0;
    bool operator==(const SeatAssigned &) const = default;
};
struct SeatInfo {
    bool present = false;
    bool inGame = false;
    QString name;
    int badge = 0;
    int socketState = 0;
    bool finished = false;
    bool operator==(const SeatInfo &) const = default;
};
// Every seat as the host sees it; seats[0] is seat 1.
struct SeatList {
    std::array<SeatInfo, 4> seats;
    bool operator==(const SeatList &) const = default;
};
// Activation from the host, and a guest's confirmation of it.
struct Activate {
    bool operator==(const Activate &) const = default;
};
// Play begins.
struct Start {
    bool operator==(const Start &) const = default;
};
// Every seat's socket state code; codes[0] is seat 1.
struct LinkStates {
    std::array<int, 4> codes{};
    bool operator==(const LinkStates &) const = default;
};
// A die roll by a seat.
struct Roll {
    int seat = 0;
    int value = 0;
    bool operator==(const Roll &) const = default;
};
// A piece picked, and the pointer over a piece; `sender` is the seat that
// acted.
struct Pick {
    int sender = 0;
    int seat = 0;
    int piece = 0;
    bool operator==(const Pick &) const = default;
};
struct Hover {
    int sender = 0;
    int seat = 0;
    int piece = 0;
    bool operator==(const Hover &) const = default;
};

// --- Extensions between copies of this program ---------------------------

// "This is a copy of Tavrin speaking extension version `version`": a guest's
// after its introduction, the host's in answer.
struct Greeting {
    int version = ProtocolVersion;
    bool operator==(const Greeting &) const = default;
};
// Nothing else was sent for a while; the sender is still there.
struct Beat {
    bool operator==(const Beat &) const = default;
};
// The host to the guest of `seat`: the secret by which it may take the seat
// back after a drop. Never shown, never logged.
struct SeatToken {
    int seat = 0;
    QByteArray token; // TokenLength lowercase hexadecimal digits
    bool operator==(const SeatToken &) const = default;
};
// A guest that lost its connection during play asks for its seat back.
struct Rejoin {
    int seat = 0;
    QByteArray token;
    bool operator==(const Rejoin &) const = default;
};
// The host to a guest that asked for its seat back with a secret that is
// wrong or spent, or when no seat can be taken back any more: the secret is
// of no use, and the connection closes right after.
struct RejoinRefused {
    bool operator==(const RejoinRefused &) const = default;
};
// A guest whose game differs from the host's asks for the game's record.
struct ResyncRequest {
    bool operator==(const ResyncRequest &) const = default;
};
// A part of the game's record (every roll and pick that changed the game,
// from the start of play): `total` actions in all, this part holding
// actions [from, from + actions.size()).
struct ReplayPart {
    int total = 0;
    int from = 0;
    std::vector<Action> actions; // kinds Roll and Click only
    bool operator==(const ReplayPart &) const = default;
};
// The host's game after its first `actions` actions, as a 64-bit digest.
struct GameDigest {
    int actions = 0;
    quint64 digest = 0;
    bool operator==(const GameDigest &) const = default;
};

// Which seats the host's computer plays now (seats[0] is seat 1, always
// false): seats given to the computer when the game was set up, and seats
// whose guest left during play until it takes its seat back.
struct ComputerSeats {
    std::array<bool, 4> seats{};
    bool operator==(const ComputerSeats &) const = default;
};

// Fair dice. A guest's chain head (its commitment), once it has its seat in
// a game being set up. `commitment` holds DiceLinkBytes raw bytes.
struct DiceCommitment {
    int seat = 0;
    QByteArray commitment;
    bool operator==(const DiceCommitment &) const = default;
};
// The host to its guests before "Start" (and to a guest taking its seat
// back, before the record): this game rolls fair dice. Each seat's chain
// head (empty for a seat without a chain), and whether the host holds the
// seat's chain (its own seat and its computer's seats: their links always
// count). commitments[0] is seat 1's.
struct FairDice {
    std::array<QByteArray, 4> commitments;
    std::array<bool, 4> hostHeld{};
    bool operator==(const FairDice &) const = default;
};
// A seat's link for roll `roll` of the game: a guest's own, or any seat's
// from the host. `link` holds DiceLinkBytes raw bytes.
struct DiceLink {
    int seat = 0;
    int roll = 0;
    QByteArray link;
    bool operator==(const DiceLink &) const = default;
};
// The host: roll `roll` is drawn from the links of these seats (seats[0]
// is seat 1, always true), every one of which has been sent before.
struct DiceLinked {
    int roll = 0;
    std::array<bool, 4> seats{};
    bool operator==(const DiceLinked &) const = default;
};
// The host: the guest of `seat` was caught cheating with the dice; its
// connection is closed, it may not come back, and its links count no more.
struct DiceCheat {
    int seat = 0;
    bool operator==(const DiceCheat &) const = default;
};

// What a guest sends, and what a host sends.
using GuestMessage = std::variant<Introduce, Activate, Roll, Pick, Hover, Greeting, Beat, Rejoin, ResyncRequest,
                                  DiceCommitment, DiceLink>;
using HostMessage =
    std::variant<SeatAssigned, SeatList, Activate, Start, LinkStates, Roll, Pick, Hover, Greeting, Beat, SeatToken,
                 ReplayPart, GameDigest, ComputerSeats, RejoinRefused, FairDice, DiceLink, DiceLinked, DiceCheat>;

// Whether a message belongs to the extensions, which only copies that have
// greeted each other exchange.
bool isExtension(const GuestMessage &message);
bool isExtension(const HostMessage &message);

// Handles a message with one lambda per kind:
// std::visit(Overloaded{[](const Roll &) {...}, [](const Pick &) {...}}, message).
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Reads one message as the Framer hands it out (without its terminator).
// std::nullopt: an unknown keyword or a malformed message, to be ignored.
// Only names are decoded to text; numbers are read from the bytes.
std::optional<GuestMessage> readGuestMessage(QByteArrayView message);
std::optional<HostMessage> readHostMessage(QByteArrayView message);

// The whole message with its terminator. Names are written as given; a
// name that holds a separator or terminator would not read back as one field.
QByteArray encode(const Introduce &message);
QByteArray encode(const SeatAssigned &message);
QByteArray encode(const SeatList &message);
QByteArray encode(const Activate &message);
QByteArray encode(const Start &message);
QByteArray encode(const LinkStates &message);
QByteArray encode(const Roll &message);
QByteArray encode(const Pick &message);
QByteArray encode(const Hover &message);
QByteArray encode(const Greeting &message);
QByteArray encode(const Beat &message);
QByteArray encode(const SeatToken &message);
QByteArray encode(const Rejoin &message);
QByteArray encode(const ResyncRequest &message);
QByteArray encode(const ReplayPart &message);
QByteArray encode(const GameDigest &message);
QByteArray encode(const ComputerSeats &message);
QByteArray encode(const RejoinRefused &message);
QByteArray encode(const DiceCommitment &message);
QByteArray encode(const FairDice &message);
QByteArray encode(const DiceLink &message);
QByteArray encode(const DiceLinked &message);
QByteArray encode(const DiceCheat &message);
QByteArray encode(const GuestMessage &message);
QByteArray encode(const HostMessage &message);

// Field readers. A number is plain decimal as senders write it: digits
// only, no sign, no blanks, no leading zero, at most ten digits, within
// [low, high]. A Boolean is exactly "True" or "False".
std::optional<int> parseNumber(QByteArrayView field, int low, int high);
std::optional<bool> parseBoolean(QByteArrayView field);

namespace detail {

// The first "\<digit>" pair in [p, end), or nullptr. The first backslash
// followed by the digit wins, so a field ending in a backslash ("a\" then
// "\1" = 61 5C 5C 31) still ends where its sender meant.
inline const char *findPair(const char *p, const char *end, char digit) noexcept
{
    if (end - p < 2)
        return nullptr;
    for (const char *const last = end - 1; p < last; ++p)
        if (*p == '\\' && p[1] == digit)
            return p;
    return nullptr;
}

// The first terminator in [p, end), or nullptr. Where the processor allows,
// sixteen positions are tried at once: a terminator starts where a
// backslash sits and the byte after it is the digit one.
inline const char *findTerminator(const char *p, const char *end) noexcept
{
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i one = _mm_set1_epi8('1');
    for (; end - p > 16; p += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
        const unsigned hits =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, backslash), _mm_cmpeq_epi8(next, one))));
        if (hits != 0)
            return p + std::countr_zero(hits);
    }
#endif
    return findPair(p, end, '1');
}

} // namespace detail

// The keyword and fields of one message, walked in place left to right.
class Fields {
public:
    explicit Fields(QByteArrayView message) noexcept : at_(message.data()), end_(message.data() + message.size())
    {
        keyword_ = take();
    }
    QByteArrayView keyword() const noexcept { return keyword_; }
    // The next field; false when none is left.
    bool next(QByteArrayView &field) noexcept
    {
        if (!more_)
            return false;
        field = take();
        return true;
    }
    bool atEnd() const noexcept { return !more_; }

private:
    QByteArrayView take() noexcept
    {
        const char *from = at_;
        const char *sep = detail::findPair(from, end_, '0');
        if (!sep) {
            more_ = false;
            at_ = end_;
            return QByteArrayView(from, end_ - from);
        }
        at_ = sep + 2;
        return QByteArrayView(from, sep - from);
    }

    const char *at_;
    const char *end_;
    bool more_ = true;
    QByteArrayView keyword_;
};

// --- Text --------------------------------------------------------------------

// Windows-1256 text. Letters and digits that the code page lacks are sent as
// their usual equivalents (U+06CC as U+064A, Persian and Arabic-Indic digits
// as ASCII); anything else unencodable becomes '?'. All 256 bytes decode and
// encode back to themselves.
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

// A name made safe to send and to show: control characters (line breaks,
// NULs and the like) dropped, every separator or terminator sequence taken
// out (also those that only appear once others are gone, and those written
// with Persian digits, which travel as ASCII), then trimmed of blanks. A
// seat never filled still travels with its zeroed name of ten NULs: that is
// the record's value, not a name anybody gave.
QString cleanName(const QString &name);
// A name exactly as the guests receive it: cleaned, then through the code
// page of the wire (each character it lacks comes back as its near twin, or
// as '?'). The host keeps every name in this form, so that the names that
// enter each copy's records and digests are the same everywhere.
QString travelName(const QString &name);

// A fresh seat secret of TokenLength hexadecimal digits from the system's
// source of entropy.
QByteArray newToken();
// Whether two secrets are equal, in a time that does not depend on where
// they first differ.
bool sameToken(QByteArrayView a, QByteArrayView b);

// --- Framing -----------------------------------------------------------------

// Cuts the bytes that arrive on one connection into messages, keeping the
// incomplete rest (at most MaxPendingBytes and a backslash) for the next
// arrival. Runs in time linear in the arrival, however the stream is cut.
class Framer {
public:
    Framer() = default;
    Framer(const Framer &other) { *this = other; }
    Framer &operator=(const Framer &other);
    Framer(Framer &&other) noexcept { *this = std::move(other); }
    Framer &operator=(Framer &&other) noexcept
    {
        rest_ = std::move(other.rest_);
        kept_ = std::exchange(other.kept_, 0);
        clears_ = other.clears_;
        return *this;
    }

    // Hands every complete message, without its terminator, to
    // `sink(QByteArrayView)` in order. A message that lies wholly in the
    // arrival is a view into it; one that began in an earlier arrival is a
    // view into the framer's own buffer. Either is valid only during the
    // call. Returns false when a message's bytes before its terminator, or
    // the rest still waiting for one, exceed MaxPendingBytes: the peer must
    // be dropped (the messages before it have been handed out; the framer is
    // emptied and usable again). The sink must not feed this framer; if it
    // clears it, the rest of the arrival is dropped and feed returns true.
    template <class Sink>
    bool feed(QByteArrayView chunk, Sink &&sink);

    int pendingBytes() const { return int(kept_); }
    void clear()
    {
        kept_ = 0;
        ++clears_;
    }

private:
    static constexpr qsizetype Capacity = MaxPendingBytes + 1; // and a backslash

    bool keep(const char *from, const char *to);
    bool refuse()
    {
        clear();
        return false;
    }

    // Allocated when something is first kept. A plain array rather than a
    // container, so that no member function ever takes the framer's
    // address: its counters can then stay in registers across a caller's
    // loop of arrivals.
    std::unique_ptr<char[]> rest_;
    qsizetype kept_ = 0;
    unsigned clears_ = 0;
};

template <class Sink>
bool Framer::feed(QByteArrayView chunk, Sink &&sink)
{
    const char *p = chunk.data();
    const char *const end = p + chunk.size();
    if (kept_ > 0) {
        // Finish the kept message first, byte by byte: it is at most
        // MaxPendingBytes long, and on a slow link an arrival is a byte or
        // two, for which this loop is the whole work. Its last byte may be
        // the backslash of the terminator whose digit arrives now.
        char *const kept = rest_.get();
        qsizetype size = kept_;
        for (;;) {
            if (p == end) {
                // No terminator yet: the rest may not exceed the bound, a
                // trailing backslash not counted.
                if (size > MaxPendingBytes && kept[size - 1] != '\\')
                    return refuse();
                kept_ = size;
                return true;
            }
            const char c = *p++;
            if (c == '1' && kept[size - 1] == '\\') {
                --size;
                break;
            }
            if (size > MaxPendingBytes)
                return refuse();
            kept[size++] = c;
        }
        kept_ = 0;
        const unsigned clears = clears_;
        sink(QByteArrayView(kept, size));
        if (clears_ != clears)
            return true;
    }
    for (const char *t; (t = detail::findTerminator(p, end)) != nullptr; p = t + 2) {
        if (t - p > MaxPendingBytes)
            return refuse();
        const unsigned clears = clears_;
        sink(QByteArrayView(p, t - p));
        if (clears_ != clears)
            return true;
    }
    return keep(p, end);
}

// Keeps the bytes after the last terminator (called with nothing kept or,
// for an empty arrival, nothing to add). The bound is on a message's
// own bytes, so a trailing backslash that may begin the terminator does not
// count: a message is accepted or refused alike wherever the stream was cut.
inline bool Framer::keep(const char *from, const char *to)
{
    const qsizetype n = to - from;
    if (n == 0)
        return true;
    const qsizetype total = kept_ + n;
    if (total - (to[-1] == '\\' ? 1 : 0) > MaxPendingBytes)
        return refuse();
    if (!rest_)
        rest_.reset(new char[Capacity]);
    std::memcpy(rest_.get() + kept_, from, size_t(n));
    kept_ = total;
    return true;
}

} // namespace tavrin::wire
