// Saves the game of a network board (host or guest) as the board takes its
// actions. Rolls there come from the wire or from the host's own dice
// through the session, so they are written just after the board takes
// them; the file is made when the first action arrives, once the seats'
// names are known.
#pragma once

#include "board.h"
#include "game_library.h"
#include "game_saver.h"

#include <functional>
#include <memory>

namespace tavrin {

class GameRecorder final : private BoardObserver {
public:
    // Tells who plays a seat, from what the session knows of it.
    using SeatDescriber = std::function<void(GameSeat &)>;

    // Follows `board` (a host's or a guest's) and saves its game into
    // `library`; the board must outlive the recorder. `describe` fills in
    // each seat's player when the file is made; without it this copy's
    // seat is a person and every other seat a guest of ours.
    GameRecorder(const Board &board, const GameLibrary &library, GameKind kind, SeatDescriber describe = {});
    ~GameRecorder() override;

    // Goes on saving into the file at `path`, which holds `game` (a game
    // resumed on the board, whose history now starts with its actions).
    void resume(const QString &path, GameFile game);
    // A guest's fresh rejoin secret, as its SHA-256.
    void setRejoinHash(int seat, const QByteArray &hash);

    // Fair dice (docs/fair-dice.md), as the dice exchange learns them; they
    // reach the file with its next write (the file is made at the first
    // action, so what comes before is kept until then).
    // Seat `seat`'s chain starts at `commitment`; the game's dice are fair.
    void setFairDice(int seat, const QByteArray &commitment);
    // Seat `seat`'s link for the next roll: one call per seat in play and
    // roll, in the order of the rolls; an empty link for a roll the seat
    // was away.
    void addDiceLink(int seat, const QByteArray &link);
    // This copy holds seat `seat`'s chain, from `seed`.
    void setDiceSeed(int seat, const QByteArray &seed);

    // The saver once the game has begun, else nullptr.
    GameSaver *saver() const { return saver_.get(); }

private:
    void picturesChanged() override { follow(); }
    void gameOver() override { follow(); }
    void follow();

    const Board &board_;
    const GameLibrary &library_;
    GameKind kind_;
    SeatDescriber describe_;
    std::unique_ptr<GameSaver> saver_;
    // What the dice exchange told before the file was made.
    struct EarlyDice {
        int seat;
        enum { Commitment, Link, Seed } what;
        QByteArray bytes;
    };
    std::vector<EarlyDice> earlyDice_;
    void tellDice(GameSaver &saver, const EarlyDice &told);
    std::vector<int> order_;
    std::array<bool, 5> finished_{};
};

} // namespace tavrin
