// The rules as a small value, for searching and for simulated games: the
// same rolls, moves, captures, turns, finishing and end as the Board engine,
// without records, pictures or pauses. It never allocates and copies as a
// few dozen bytes, so a search can try a move on a copy and throw it away.
// Its agreement with the Board is tested on many seeded games.
#pragma once

#include "geometry.h"

#include <array>
#include <cstdint>

namespace tavrin {

struct Records;

namespace fast_game_detail {
// [seat][position][roll]: the landing position code, 0 for none.
using TargetTable = std::array<std::array<std::array<std::uint8_t, 7>, TrackLength + HomeSlots + 1>, SeatCount + 1>;
constexpr TargetTable makeTargets()
{
    TargetTable table{};
    for (int s = 1; s <= SeatCount; ++s)
        for (int p = 0; p <= TrackLength + HomeSlots; ++p)
            for (int d = 1; d <= 6; ++d) {
                const Place t = targetOf(s, p, d);
                const bool none = (p == 0 && d < 6) || (t.kind == Place::Home && t.number > HomeSlots);
                table[s][p][d] = std::uint8_t(none ? 0 : positionOf(t));
            }
    return table;
}
inline constexpr TargetTable Targets = makeTargets();
} // namespace fast_game_detail

// Whether piece j is among the pieces of mask `pieces` (bit j for piece j).
constexpr bool holds(unsigned pieces, int j)
{
    return (pieces >> j) & 1u;
}

class FastGame {
public:
    // Bits 1..4 of a piece mask, one per piece.
    static constexpr unsigned AllPieces = 0b11110;

    // No seat in play: over from the start.
    FastGame() = default;
    // A new game of `count` players (2..4) on the seats of seatInGame, every
    // piece in its yard, seat 1 to roll.
    static FastGame newGame(int count);
    // The game a board holds: its records (seats in play, finished seats,
    // the seat on turn) and its positions.
    static FastGame fromBoard(const Records &records, const BoardTables &tables);

    // The seat to roll next, or still on turn after its roll.
    int toMove() const { return current_; }
    // Every seat in play has finished.
    bool over() const { return finishedCount_ >= playerCount_; }
    // The first seat to finish, 0 until then.
    int winner() const { return winner_; }
    int playerCount() const { return playerCount_; }
    int finishedCount() const { return finishedCount_; }
    bool inGame(int seat) const { return (inGame_ >> seat) & 1u; }
    bool finished(int seat) const { return (finished_ >> seat) & 1u; }
    // Position code of piece j of `seat` (geometry.h).
    int position(int seat, int piece) const { return pos_[seat][piece]; }
    // The seat whose piece stands on track square q (1..48), 0 when free.
    int occupant(int q) const { return square_[q] >> 4; }

    // Where a piece of `seat` at position `from` lands with roll d, as a
    // position code; 0 when the roll takes it nowhere (a yard piece without
    // a six, a home-column move past slot 4). Own pieces are not looked at.
    static int reach(int seat, int from, int d) { return fast_game_detail::Targets[seat][from][d]; }
    // Steps a piece at `position` of `seat` has gone: 0 in the yard, 1 on the
    // start square, 48 on the last square, 48 + k in home slot k.
    static int steps(int seat, int position)
    {
        if (position == 0 || position > TrackLength)
            return position;
        return (position - startSquare(seat) + TrackLength) % TrackLength + 1;
    }

    // The pieces of the seat to move that may move with roll d: bit j set
    // for piece j (AllPieces when all four may).
    unsigned movable(int d) const
    {
        const int s = current_;
        unsigned mask = 0;
        for (int j = 1; j <= PieceCount; ++j) {
            const int t = fast_game_detail::Targets[s][pos_[s][j]][d];
            if (t == 0)
                continue;
            const bool free = t <= TrackLength ? (square_[t] >> 4) != s : !((home_[s] >> (t - TrackLength)) & 1u);
            if (free)
                mask |= 1u << j;
        }
        return mask;
    }
    // Where piece j of the seat to move lands with roll d (see reach).
    int target(int piece, int d) const { return reach(current_, pos_[current_][piece], d); }

    // The seat to move rolls d and picks `piece`, which must be movable, or
    // 0 when nothing may move: the move and its capture, then the seat's
    // finish, and the turn handed on as the board hands it on (a six rolls
    // again, except on the move that finishes the seat).
    void play(int d, int piece);

    bool operator==(const FastGame &) const = default;

private:
    void place(int seat, int piece, int position);

    std::array<std::array<std::uint8_t, PieceCount + 1>, SeatCount + 1> pos_{}; // [seat][piece]
    std::array<std::uint8_t, TrackLength + 1> square_{};                        // seat << 4 | piece, 0 free
    std::array<std::uint8_t, SeatCount + 1> home_{};                            // bit k: home slot k taken
    std::uint8_t inGame_ = 0;                                                   // bit s: seat s in play
    std::uint8_t finished_ = 0;                                                 // bit s: seat s finished
    std::uint8_t current_ = 1;
    std::uint8_t winner_ = 0;
    std::uint8_t playerCount_ = 0;
    std::uint8_t finishedCount_ = 0;
};

// A quick die for simulations and searches: a SplitMix64 stream, reduced to
// 1..6 by a multiply-shift (its bias is below one part in 2^32).
class FastDice {
public:
    explicit FastDice(std::uint64_t seed = 0) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int draw() { return int(((next() >> 32) * 6) >> 32) + 1; }
    // A whole number below n (n > 0).
    int below(int n) { return int(((next() >> 32) * std::uint64_t(n)) >> 32); }

private:
    std::uint64_t state_;
};

} // namespace tavrin
