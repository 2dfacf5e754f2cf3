// The offer to continue an interrupted game, shown over the menu when the
// program starts and an unfinished hot-seat or hosted game is on disk. It is a window
// of its own beside the menu, modal, so nothing on the menu moves or
// hides; its Continue button has the focus, so Enter continues and Escape
// decides later (the offer comes again at the next start).
#pragma once

#include "game_file.h"

#include <QDialog>

class QPushButton;

namespace tavrin {

class ResumeOffer final : public QDialog {
    Q_OBJECT
public:
    ResumeOffer(const GameFile &game, QWidget *parent = nullptr);

    QPushButton *continueButton() const { return continue_; }
    QPushButton *laterButton() const { return later_; }
    QPushButton *discardButton() const { return discard_; }

    // Puts the offer just below `window` (above it when the screen ends
    // there), so that it covers nothing of it.
    void placeBeside(const QWidget *window);

    // What the offer says, for the game in `game`.
    static QString describe(const GameFile &game);

signals:
    void continueChosen();
    void discardChosen();

private:
    QPushButton *continue_;
    QPushButton *later_;
    QPushButton *discard_;
};

} // namespace tavrin
