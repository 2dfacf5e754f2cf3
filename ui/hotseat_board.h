// The hot-seat board: two to four players share one mouse and keyboard, and
// any of their seats may be played by the computer.
#pragma once

#include "board_window.h"
#include "computer_player.h"
#include "game_library.h"
#include "game_picture.h"

#include <array>
#include <memory>
#include <optional>

#include <QPointer>

namespace tavrin {

class Dice;
class GameSaver;
class SavedHotSeatInput;

class HotSeatBoard : public BoardWindow {
    Q_OBJECT
public:
    // A hot-seat board drawing its rolls from `dice`.
    HotSeatBoard(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~HotSeatBoard() override;

    // Gives `seat` to the computer at `strength`; `seed` feeds its own
    // random choices. Called during the set-up, before the board is shown:
    // the computer takes its seat when the board is first shown, so that
    // nobody misses its first move. Its roll button shows when its roll is
    // due, as every seat's does, but disabled: it tells whose turn it is
    // and takes no click or key; the computer rolls after its pause.
    void playByComputer(int seat, Strength strength, std::uint64_t seed);
    // Whether the computer plays `seat`.
    bool isComputer(int seat) const { return seat >= 1 && seat <= SeatCount && computerSeats_[seat].has_value(); }
    bool playedByComputer(int seat) const override { return isComputer(seat); }
    // The computer player of `seat` once it has taken its seat, else nullptr.
    const ComputerPlayer *computer(int seat) const { return isComputer(seat) ? computers_[seat].get() : nullptr; }

    // Gives seat 1 its roll button; from now on closing the board ends the
    // program. With a folder of saved games, the game is saved there from
    // its first action on.
    void startGame();
    // Instead of a set-up and startGame: the game in `saved`, its seats,
    // names and computer players, continued where its file stops and saved
    // on in the same file. Closing the board ends the program.
    void resume(const GameLibrary::Entry &saved);
    // The file this game is saved in, if any.
    QString savedPath() const;
    // The picture of the game, opened when the game ends.
    GamePicture *picture() const { return picture_; }

    // A new game with the same players and computers on a new board, shown
    // and started; this board closes. Returns the new board.
    HotSeatBoard *playAgain();
    bool offersReplay() const override { return true; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct ComputerSeat {
        Strength strength;
        std::uint64_t seed;
    };
    bool personMayAct(int seat) const;
    SeatInput &input();
    void showPicture();
    void keepGame(const QString &path, GameFile game);
    void roll(int seat);
    void pick(int seat, int piece);
    void point(int seat, int piece);

    Scheduler &scheduler_;
    Dice &dice_;
    HotSeatInput input_;
    std::array<std::optional<ComputerSeat>, 5> computerSeats_{};
    std::array<std::unique_ptr<ComputerPlayer>, 5> computers_{};
    // Declared after the computers, which act through the saved input:
    // the saver goes first (dropping a roll not yet shown), then the input.
    std::unique_ptr<SavedHotSeatInput> savedInput_;
    // Opens the picture of the game once the end message has come.
    struct EndListener : ::tavrin::BoardObserver {
        HotSeatBoard *board = nullptr;
        void gameOver() override { board->showPicture(); }
    } endListener_;
    QPointer<GamePicture> picture_;
    std::unique_ptr<GameSaver> saver_;
};

} // namespace tavrin
