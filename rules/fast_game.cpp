// The rules as a small value: setting up, and a roll with its pick.
#include "fast_game.h"

#include "records.h"

namespace tavrin {

// Only the seat bits and player count are set; every position defaults to the yard and current_ to
// seat 1.
FastGame FastGame::newGame(int count)
{
    FastGame game;
    for (int s = 1; s <= SeatCount; ++s)
        if (seatInGame(count, s))
            game.inGame_ |= std::uint8_t(1u << s);
    game.playerCount_ = std::uint8_t(count);
    return game;
}

FastGame FastGame::fromBoard(const Records &records, const BoardTables &tables)
{
    FastGame game;
    const GameRecord &g = records.game;
    for (int s = 1; s <= SeatCount; ++s) {
        const SeatRecord &seat = records.seats[s];
        if (seat.inGame)
            game.inGame_ |= std::uint8_t(1u << s);
        if (seat.finished)
            game.finished_ |= std::uint8_t(1u << s);
        for (int j = 1; j <= PieceCount; ++j)
            game.place(s, j, tables.position[s][j]);
    }
    game.current_ = g.currentPlayer;
    game.winner_ = g.winner;
    game.playerCount_ = g.playerCount;
    game.finishedCount_ = g.finishedCount;
    return game;
}

// Position 0 is the yard, 1..TrackLength a track square, above that home slot position -
// TrackLength; a square holds seat << 4 | piece, so seat 3, piece 2 is 0x32.
void FastGame::place(int seat, int piece, int position)
{
    pos_[seat][piece] = std::uint8_t(position);
    if (position > TrackLength)
        home_[seat] |= std::uint8_t(1u << (position - TrackLength));
    else if (position > 0)
        square_[position] = std::uint8_t(seat << 4 | piece);
}

void FastGame::play(int d, int piece)
{
    const int s = current_;
    if (piece != 0) {
        const int a = pos_[s][piece];
        const int t = target(piece, d);
        // Frees the square or home slot the piece leaves before it lands.
        if (a > TrackLength)
            home_[s] &= std::uint8_t(~(1u << (a - TrackLength)));
        else if (a > 0)
            square_[a] = 0;
        if (t <= TrackLength) {
            // Whatever stands on the landing square goes back to its yard.
            if (const int taken = square_[t])
                pos_[taken >> 4][taken & 0xF] = 0;
            square_[t] = std::uint8_t(s << 4 | piece);
        } else {
            home_[s] |= std::uint8_t(1u << (t - TrackLength));
        }
        pos_[s][piece] = std::uint8_t(t);

        if (home_[s] == AllPieces) {
            finished_ |= std::uint8_t(1u << s);
            // Only the first seat to finish becomes the winner.
            if (++finishedCount_ == 1)
                winner_ = std::uint8_t(s);
            if (over())
                return; // nobody is left to play
        }
    }
    // A six keeps the turn unless the seat has just finished. The search wraps 4 to 1; with seats
    // 1 and 3 in play, 1 passes to 3 and 3 back to 1, and when no other seat qualifies the loop
    // stops at s.
    if (finished(s) || d < 6) {
        // The next seat in play that has not finished.
        int c = s;
        do
            c = c % SeatCount + 1;
        while (c != s && (!inGame(c) || finished(c)));
        current_ = std::uint8_t(c);
    }
}

} // namespace tavrin
