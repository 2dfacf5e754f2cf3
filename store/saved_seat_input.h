// The seats of a hot-seat board whose game is kept on disk. A roll is drawn,
// written and only then applied, so its die shows only once the file holds
// it: a program killed after a roll it did not like resumes with the same
// roll. Picks are written as the board takes them, and the result once the
// game is over.
#pragma once

#include "game_saver.h"
#include "seat_input.h"

#include <array>

namespace tavrin {

class SavedHotSeatInput final : public SeatInput {
public:
    // `saver` holds the game so far (fresh or resumed) and must outlive
    // this input or drop its callbacks first (its destructor does).
    SavedHotSeatInput(Board &board, Dice &dice, GameSaver &saver);
    const Board &board() const override { return board_; }
    // Also false while a roll is on its way to the disk.
    bool rollDue(int seat) const override;
    void roll(int seat) override;
    void point(int seat, int piece) override;
    void pick(int seat, int piece) override;

    bool rollInFlight() const { return rollInFlight_; }

private:
    void applied();

    Board &board_;
    Dice &dice_;
    GameSaver &saver_;
    bool rollInFlight_ = false;
    std::vector<int> order_;
    std::array<bool, 5> finished_{};
};

// A new file's contents for the game just set up in `records`.
GameFile newGameFile(GameKind kind, const Records &records, const QDateTime &started);

} // namespace tavrin
