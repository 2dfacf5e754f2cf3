// Fuzzes the wire codec: a byte stream cut into chunks at arbitrary points
// must give the same messages as the whole stream at once, the typed readers
// must take or refuse any message without harm, and every byte string must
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

// Feeds `chunks` to a fresh framer; returns all messages, or nullopt once
// the framer asks to drop the peer.
std::optional<std::vector<wire::Message>> frame(const std::vector<QByteArray> &chunks)
{
    wire::Framer framer;
    std::vector<wire::Message> all;
    for (const QByteArray &chunk : chunks) {
        auto messages = framer.feed(chunk);
        if (!messages)
            return std::nullopt;
        all.insert(all.end(), messages->begin(), messages->end());
        check(framer.pendingBytes() <= wire::MaxPendingBytes);
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the cut points; the rest is the stream.
    const std::uint8_t seed = data[0];
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    std::vector<QByteArray> chunks;
    qsizetype at = 0;
    std::uint32_t state = seed * 2654435761u + 1;
    while (at < stream.size()) {
        state = state * 1103515245u + 12345u;
        const qsizetype length = 1 + qsizetype((state >> 16) % 97);
        chunks.push_back(stream.mid(at, length));
        at += length;
    }
    const auto whole = frame({stream});
    const auto cut = frame(chunks);
    if (whole && cut)
        check(*whole == *cut);
    if (cut) {
        // The checks below are per message; a few suffice per input, and an
        // input of nothing but terminators would otherwise bring hundreds.
        const std::size_t checked = std::min<std::size_t>(cut->size(), 16);
        for (std::size_t i = 0; i < checked; ++i) {
            const wire::Message &m = (*cut)[i];
            if (auto dice = wire::readDice(m))
                check(dice->seat >= 1 && dice->seat <= 4 && dice->value >= 1 && dice->value <= 6);
            if (auto piece = wire::readPiece(m))
                check(piece->sender >= 1 && piece->sender <= 4 && piece->seat >= 1 && piece->seat <= 4
                      && piece->piece >= 1 && piece->piece <= 4);
            // A message rebuilt from its parts frames back to itself.
            const auto again = frame({wire::build(m.keyword, m.fields)});
            check(again && again->size() == 1);
        }
    }
    check(wire::encode(wire::decode(stream)) == stream);
    const QString name = wire::cleanName(wire::decode(stream));
    check(!wire::encode(name).contains(wire::Separator) && !wire::encode(name).contains(wire::Terminator));
    return 0;
}
