// Fuzzes the wire codec: a byte stream cut into chunks at arbitrary points
// must give the same messages, and the same refusal, as the whole stream at
// once; every message the typed readers take (the extensions between our
// copies included) must hold values in range and encode to bytes that read
// back to the same value; the text-based API kept
// for the sessions must agree with the framer; and every byte string must
// survive decoding and encoding unchanged.
#include "protocol.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace tavrin;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Framed {
    std::vector<QByteArray> messages;
    bool refused = false;
    bool operator==(const Framed &) const = default;
};

// Feeds `chunks` of `stream` (their sizes, in order) to a fresh framer.
Framed frame(const QByteArray &stream, const std::vector<qsizetype> &chunks)
{
    wire::Framer framer;
    Framed out;
    qsizetype at = 0;
    for (const qsizetype length : chunks) {
        const bool kept = framer.feed(QByteArrayView(stream.constData() + at, length), [&](QByteArrayView m) {
            check(m.size() <= wire::MaxPendingBytes);
            out.messages.push_back(m.toByteArray());
        });
        at += length;
        if (!kept) {
            out.refused = true;
            check(framer.pendingBytes() == 0);
            break;
        }
        // What waits is the stream's tail; a trailing backslash that may
        // begin the terminator is the only byte allowed past the bound.
        const int pending = framer.pendingBytes();
        const bool trailingBackslash = pending > 0 && stream[at - 1] == '\\';
        check(pending - int(trailingBackslash) <= wire::MaxPendingBytes);
    }
    return out;
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// The values each typed message may hold.
struct RangeCheck {
    void operator()(const wire::Introduce &) const {}
    void operator()(const wire::SeatAssigned &m) const { check(inRange(m.seat, 2, 4) && inRange(m.playerCount, 2, 4)); }
    void operator()(const wire::SeatList &m) const
    {
        for (const wire::SeatInfo &s : m.seats)
            check(inRange(s.badge, 0, wire::MaxBadge) && inRange(s.socketState, 0, 255));
    }
    void operator()(const wire::Activate &) const {}
    void operator()(const wire::Start &) const {}
    void operator()(const wire::LinkStates &m) const
    {
        for (const int code : m.codes)
            check(inRange(code, 0, 255));
    }
    void operator()(const wire::Roll &m) const { check(inRange(m.seat, 1, 4) && inRange(m.value, 1, 6)); }
    void operator()(const wire::Pick &m) const
    {
        check(inRange(m.sender, 1, 4) && inRange(m.seat, 1, 4) && inRange(m.piece, 1, 4));
    }
    void operator()(const wire::Hover &m) const
    {
        check(inRange(m.sender, 1, 4) && inRange(m.seat, 1, 4) && inRange(m.piece, 1, 4));
    }
    void operator()(const wire::Greeting &m) const { check(inRange(m.version, 1, 65535)); }
    void operator()(const wire::Beat &) const {}
    void operator()(const wire::ResyncRequest &) const {}
    void operator()(const wire::SeatToken &m) const { secret(m.seat, m.token); }
    void operator()(const wire::Rejoin &m) const { secret(m.seat, m.token); }
    void operator()(const wire::ReplayPart &m) const
    {
        check(inRange(m.total, 0, wire::MaxReplayActions) && m.from >= 0
              && m.actions.size() <= std::size_t(wire::ReplayActionsPerMessage)
              && m.from + int(m.actions.size()) <= m.total);
        for (const Action &a : m.actions)
            check(a.kind == Action::Roll
                      ? inRange(a.seat, 1, 4) && inRange(a.value, 1, 6) && a.piece == 0
                      : a.kind == Action::Click && inRange(a.seat, 1, 4) && inRange(a.piece, 1, 4) && a.value == 0);
    }
    void operator()(const wire::GameDigest &m) const { check(inRange(m.actions, 0, wire::MaxReplayActions)); }
    void operator()(const wire::ComputerSeats &m) const { check(!m.seats[0]); }
    void operator()(const wire::RejoinRefused &) const {}
    void operator()(const wire::DiceCommitment &m) const
    {
        check(inRange(m.seat, 2, 4) && m.commitment.size() == wire::DiceLinkBytes);
    }
    void operator()(const wire::FairDice &m) const
    {
        check(m.hostHeld[0] && m.commitments[0].size() == wire::DiceLinkBytes);
        for (int s = 0; s < 4; ++s)
            check((m.commitments[s].isEmpty() && !m.hostHeld[s]) || m.commitments[s].size() == wire::DiceLinkBytes);
    }
    void operator()(const wire::DiceLink &m) const
    {
        check(inRange(m.seat, 1, 4) && inRange(m.roll, 1, wire::MaxDiceRoll) && m.link.size() == wire::DiceLinkBytes);
    }
    void operator()(const wire::DiceLinked &m) const { check(m.seats[0] && inRange(m.roll, 1, wire::MaxDiceRoll)); }
    void operator()(const wire::DiceCheat &m) const { check(inRange(m.seat, 2, 4)); }

    static void secret(int seat, const QByteArray &token)
    {
        check(inRange(seat, 2, 4) && token.size() == wire::TokenLength);
        for (const char c : token)
            check((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }
};

// A typed message encodes to exactly one message that reads back to it.
template <class Variant, class Read>
void checkRoundTrip(const Variant &message, Read read)
{
    std::visit(RangeCheck{}, message);
    const QByteArray bytes = wire::encode(message);
    const Framed again = frame(bytes, {bytes.size()});
    check(!again.refused && again.messages.size() == 1);
    const auto back = read(again.messages.front());
    check(back && *back == message);
}

// The roll, pick or hover in a message, as either side reads it.
template <class Variant>
std::optional<std::variant<wire::Roll, wire::Pick, wire::Hover>> actionOf(const std::optional<Variant> &m)
{
    if (!m)
        return std::nullopt;
    if (const auto *roll = std::get_if<wire::Roll>(&*m))
        return *roll;
    if (const auto *pick = std::get_if<wire::Pick>(&*m))
        return *pick;
    if (const auto *hover = std::get_if<wire::Hover>(&*m))
        return *hover;
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the cut points; the rest is the stream.
    const std::uint8_t seed = data[0];
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    std::vector<qsizetype> chunks;
    qsizetype at = 0;
    std::uint32_t state = seed * 2654435761u + 1;
    while (at < stream.size()) {
        state = state * 1103515245u + 12345u;
        const qsizetype length = std::min<qsizetype>(1 + qsizetype((state >> 16) % 97), stream.size() - at);
        chunks.push_back(length);
        at += length;
    }
    const Framed whole = frame(stream, {stream.size()});
    const Framed cut = frame(stream, chunks);
    check(whole == cut);

    // The checks below are per message; a few suffice per input, and an
    // input of nothing but terminators would otherwise bring hundreds.
    const std::size_t checked = std::min<std::size_t>(cut.messages.size(), 16);
    for (std::size_t i = 0; i < checked; ++i) {
        const QByteArray &message = cut.messages[i];
        const auto fromGuest = wire::readGuestMessage(message);
        const auto fromHost = wire::readHostMessage(message);
        if (fromGuest)
            checkRoundTrip(*fromGuest, [](QByteArrayView m) { return wire::readGuestMessage(m); });
        if (fromHost)
            checkRoundTrip(*fromHost, [](QByteArrayView m) { return wire::readHostMessage(m); });
        // Both sides read rolls, picks and hovers alike.
        check(actionOf(fromGuest) == actionOf(fromHost));
    }
    check(wire::encode(wire::decode(stream)) == stream);
    const QString name = wire::cleanName(wire::decode(stream));
    check(!wire::encode(name).contains(wire::Separator) && !wire::encode(name).contains(wire::Terminator));
    return 0;
}
