// The replay viewer: a saved game, finished or not, on a board that takes
// no input, with the controls to go through it: an action or a turn back
// and forth, to the start or the end, a slider to scrub, and play and pause
// at 1x or 4x. Every control has a Persian name; the keys are Home and End,
// the arrows (an action, in the direction the slider runs), Page Up and Page
// Down (a turn), Space (play or pause), F (the speed) and P (the picture of
// the game). Below the controls, a line gives the audit of the game's dice:
// fair, a roll that does not follow and its seat, or not provable.
#pragma once

#include "board_window.h"
#include "game_picture.h"
#include "replay_cursor.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace tavrin {

class ReplayViewer final : public QWidget {
    Q_OBJECT
public:
    // Milliseconds between two actions while playing, at 1x.
    static constexpr int PlayStepMs = 600;

    // Shows `game` from its start; pauses and playing run on `scheduler`.
    ReplayViewer(const GameFile &game, Scheduler &scheduler, QWidget *parent = nullptr);
    ~ReplayViewer() override;

    const ReplayCursor &cursor() const { return cursor_; }
    // The board drawn, as the engine holds it.
    const Board &board() const;
    BoardWindow *boardView() const { return view_; }

    // Shows the game after `position` actions.
    void showPosition(int position);
    void stepAction(int steps);
    void stepTurn(int turns);
    void setPlaying(bool playing);
    bool playing() const { return playTask_ != 0; }
    void setFast(bool fast);
    bool fast() const { return fast_; }

    // The picture of the game up to the position shown, in a window of its
    // own that follows the position; opened by the picture button.
    GamePicture *openPicture();
    GamePicture *picture() const { return picture_; }

    QSlider *slider() const { return slider_; }
    QLabel *diceVerdict() const { return dice_; }
    QPushButton *playButton() const { return play_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void shown();
    void playNext();

    Records records_;
    Scheduler &scheduler_;
    ReplayCursor cursor_;
    BoardWindow *view_;
    QSlider *slider_;
    QLabel *place_;
    QLabel *dice_;
    QPushButton *play_;
    QPushButton *speed_;
    QPointer<GamePicture> picture_;
    Scheduler::TaskId playTask_ = 0;
    bool fast_ = false;
};

} // namespace tavrin
