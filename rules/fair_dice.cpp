// Hash chains, link checks and the derivation of a roll from the links.
#include "fair_dice.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace tavrin::fairdice {

namespace {

constexpr QByteArrayView SeedTag = "tavrin fair dice seed v1";
constexpr QByteArrayView RollTag = "tavrin fair dice roll v1";
// Bytes at or above this are passed over: 252 = 6 * 42.
constexpr int AcceptBelow = 252;

// One SHA-256 of `bytes` into `out`, reusing `hash` to spare allocations.
void sha256(QCryptographicHash &hash, QByteArrayView bytes, char *out)
{
    // The hash object is reset on each call, so nothing carries over; the digest is taken before
    // the copy, so out may be the same buffer as bytes.
    hash.reset();
    hash.addData(bytes);
    const QByteArrayView digest = hash.resultView();
    std::memcpy(out, digest.data(), LinkBytes);
}

} // namespace

QByteArray HashChain::freshSeed()
{
    // Eight 32-bit words make the 32 bytes of a link.
    std::array<quint32, LinkBytes / 4> words;
    QRandomGenerator::system()->generate(words.begin(), words.end());
    return QByteArray(reinterpret_cast<const char *>(words.data()), LinkBytes);
}

HashChain::HashChain(const QByteArray &seed) : seed_(seed), blockTops_(ChainLength / BlockSize + 1)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Link link;
    {
        QByteArray top = SeedTag.toByteArray();
        top += seed;
        // The chain's top link, link[ChainLength], is the tagged hash of the seed.
        sha256(hash, top, link.data());
    }
    // Walk down from link[ChainLength] to link[0], keeping each block's top.
    for (int i = ChainLength;; --i) {
        // Keeps link[i] when i is the highest index of its block: 255, 511, and so on up to 65535.
        if (i % BlockSize == BlockSize - 1)
            blockTops_[i / BlockSize] = link;
        if (i == 0)
            break;
        Link next;
        sha256(hash, QByteArrayView(link.data(), LinkBytes), next.data());
        link = next;
    }
    // After the walk, link holds link[0].
    commitment_ = QByteArray(link.data(), LinkBytes);
}

QByteArray HashChain::link(int roll) const
{
    if (roll < 1 || roll > ChainLength)
        return {};
    // Example: roll 300 lies in block 1, so the block is rebuilt from link[511] down to link[256]
    // and entry 44 is returned; later rolls in the same block reuse it without hashing.
    const int b = roll / BlockSize;
    if (b != keptBlock_) {
        block_.resize(BlockSize);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        block_[BlockSize - 1] = blockTops_[b];
        for (int i = BlockSize - 1; i > 0; --i)
            sha256(hash, QByteArrayView(block_[i].data(), LinkBytes), block_[i - 1].data());
        keptBlock_ = b;
    }
    return QByteArray(block_[roll % BlockSize].data(), LinkBytes);
}

bool reaches(const QByteArray &link, int steps, const QByteArray &earlier)
{
    // Wrong sizes or a step count outside 0..ChainLength give false without hashing.
    if (link.size() != LinkBytes || earlier.size() != LinkBytes || steps < 0 || steps > ChainLength)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::array<char, LinkBytes> value;
    std::memcpy(value.data(), link.constData(), LinkBytes);
    for (int i = 0; i < steps; ++i)
        sha256(hash, QByteArrayView(value.data(), LinkBytes), value.data());
    return std::memcmp(value.data(), earlier.constData(), LinkBytes) == 0;
}

bool follows(const QByteArray &previous, const QByteArray &link)
{
    return reaches(link, 1, previous);
}

bool linkMatches(const QByteArray &commitment, int roll, const QByteArray &link)
{
    return roll >= 1 && roll <= ChainLength && reaches(link, roll, commitment);
}

int faceFromBytes(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const int b = static_cast<unsigned char>(c);
        // Example: byte 251 gives 251 % 6 + 1 = 6, and byte 7 gives 2.
        if (b < AcceptBelow)
            return b % 6 + 1;
    }
    return 0;
}

int deriveRoll(int roll, const std::vector<QByteArray> &linksInSeatOrder)
{
    if (roll < 1)
        return 0;
    QByteArray input = RollTag.toByteArray();
    // The roll sits in the four bytes after the tag and the counter in the four after those; the
    // links follow, so each try rewrites only the counter in place.
    const qsizetype counterAt = input.size() + 4;
    input.resize(counterAt + 4);
    qToBigEndian<quint32>(quint32(roll), input.data() + counterAt - 4);
    int links = 0;
    for (const QByteArray &link : linksInSeatOrder) {
        // Empty links of absent seats are skipped, but a single link of the wrong size makes the
        // whole roll 0.
        if (link.isEmpty())
            continue;
        if (link.size() != LinkBytes)
            return 0;
        input += link;
        ++links;
    }
    // With every link empty there is nothing to derive from, so 0 is returned.
    if (links == 0)
        return 0;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A digest is passed over whole with odds of (4/256)^32; the counter
    // makes the next try a fresh digest, so the loop ends at once in practice.
    for (quint32 counter = 0;; ++counter) {
        qToBigEndian<quint32>(counter, input.data() + counterAt);
        hash.reset();
        hash.addData(input);
        if (const int face = faceFromBytes(hash.resultView()))
            return face;
    }
}

} // namespace tavrin::fairdice
