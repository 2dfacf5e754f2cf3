// The game digest: a fixed byte serialisation run through FNV-1a.
#include "game_digest.h"

namespace tavrin {

namespace {

class Fnv1a {
public:
    void byte(std::uint8_t b)
    {
        hash_ ^= b;
        hash_ *= 0x100000001b3ULL;
    }
    void flag(bool b) { byte(b ? 1 : 0); }
    // A name as its UTF-16 code units, after its length, so that no two
    // lists of names run together into the same bytes.
    void text(const QString &s)
    {
        byte(std::uint8_t(s.size()));
        for (const QChar c : s) {
            byte(std::uint8_t(c.unicode() & 0xff));
            byte(std::uint8_t(c.unicode() >> 8));
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

} // namespace

std::uint64_t gameDigest(const Records &records, const BoardTables &tables)
{
    Fnv1a h;
    const GameRecord &g = records.game;
    h.byte(g.playerCount);
    h.byte(g.diceValue);
    h.byte(g.winner);
    h.flag(g.waitingForRoll);
    h.byte(g.currentPlayer);
    h.byte(g.finishedCount);
    for (int s = 1; s <= SeatCount; ++s) {
        const SeatRecord &seat = records.seats[s];
        h.flag(seat.inGame);
        h.byte(seat.badge);
        h.flag(seat.finished);
        if (seat.inGame)
            h.text(seat.name.trimmed());
    }
    for (int s = 1; s <= SeatCount; ++s)
        for (int j = 1; j <= PieceCount; ++j) {
            h.byte(tables.position[s][j]);
            h.flag(tables.movable[s][j]);
        }
    for (int q = 1; q <= TrackLength; ++q)
        h.flag(tables.squareTaken[q]);
    for (int s = 1; s <= SeatCount; ++s)
        for (int k = 1; k <= HomeSlots; ++k)
            h.flag(tables.homeTaken[s][k]);
    return h.value();
}

} // namespace tavrin
