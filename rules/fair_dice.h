// Dice that no single copy can bend: each seat's copy commits at the start
// of a game to the head of a SHA-256 hash chain and reveals one link per
// roll; every roll is derived from all the links revealed for it. The
// protocol, its threat model and the constructions it follows are written
// up in docs/fair-dice.md; this file is the arithmetic only, with no
// network and no clock.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <vector>

namespace tavrin::fairdice {

constexpr int LinkBytes = 32;
// Links per seat: one per roll of the game. The longest record the wire
// carries is 65,535 actions, so no game has more rolls.
constexpr int ChainLength = 65535;

// A seat's hash chain from a 32-byte secret seed:
//   link[ChainLength] = SHA-256("tavrin fair dice seed v1" || seed),
//   link[i]           = SHA-256(link[i + 1]),
// the commitment is link[0], and the link for the game's roll k (k = 1,
// 2, ...) is link[k], so each revealed link hashes once to the one before.
//
// The chain is built once (65,535 hashes) and kept as one link in every
// 256, the top of each block; link() rebuilds the block it is asked for
// (at most 255 hashes) and keeps it, so rolls asked for in order cost one
// copy each. link() therefore changes the kept block: one thread at a time.
class HashChain {
public:
    static QByteArray freshSeed(); // LinkBytes bytes from the system's CSPRNG
    explicit HashChain(const QByteArray &seed);

    QByteArray commitment() const { return commitment_; } // link 0
    QByteArray link(int roll) const;                      // 1..ChainLength; empty when out of range
    const QByteArray &seed() const { return seed_; }

private:
    using Link = std::array<char, LinkBytes>;
    static constexpr int BlockSize = 256;

    QByteArray seed_;
    QByteArray commitment_;
    std::vector<Link> blockTops_;     // link[b * BlockSize + BlockSize - 1] for each block b
    mutable std::vector<Link> block_; // the links of block keptBlock_, lowest first
    mutable int keptBlock_ = -1;
};

// Whether `link` is the link that follows `previous`: SHA-256(link) ==
// previous, both LinkBytes long.
bool follows(const QByteArray &previous, const QByteArray &link);
// Whether `link`, hashed `steps` times (0 or more), gives `earlier`; both
// LinkBytes long. An audit walks each seat's chain with this from one
// revealed link to the next, so a whole game costs one hash per roll.
bool reaches(const QByteArray &link, int steps, const QByteArray &earlier);
// Whether `link` is the link for roll `roll` (1..ChainLength) of the chain
// whose commitment is `commitment`: it hashes back `roll` times to it.
bool linkMatches(const QByteArray &commitment, int roll, const QByteArray &link);

// The face a stream of bytes gives by rejection sampling: the first byte
// below 252 (= 6 * 42, so every face has 42 byte values) gives
// byte % 6 + 1; bytes 252..255 are passed over. 0 when every byte is passed
// over.
int faceFromBytes(QByteArrayView bytes);

// Roll `roll` (1, 2, ...) of the game from the links revealed for it, in
// seat order (ascending seat number). Empty links (seats that were away)
// are left out. With n links L1..Ln and a counter j = 0, 1, ...:
//   SHA-256("tavrin fair dice roll v1" || roll as 4 bytes big-endian ||
//           j as 4 bytes big-endian || L1 || ... || Ln)
// and the face is faceFromBytes of the first such digest that gives one.
// 0 when no roll follows: no link at all, a link that is not LinkBytes
// long, or `roll` below 1.
int deriveRoll(int roll, const std::vector<QByteArray> &linksInSeatOrder);

} // namespace tavrin::fairdice
