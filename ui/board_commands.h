// The board window's commands by key: Ctrl+N (a new game, by way of the
// menu, asking first while the game is on), Ctrl+Q (quit), F1 (how to
// play), and Ctrl+plus, Ctrl+minus and Ctrl+0 (the zoom, remembered in the
// preferences and never larger than the screen).
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace tavrin {

class BoardWindow;

class BoardCommands final : public QObject {
    Q_OBJECT
public:
    enum class Command { NewGame, Quit, Help, ZoomIn, ZoomOut, ZoomReset };

    // Adds the shortcuts to `window`, whose child it becomes.
    explicit BoardCommands(BoardWindow &window);

    void run(Command command);
    // Runs the command of a key that reached the window without firing its
    // shortcut; whether it was one.
    bool handle(const QKeyEvent *event);
    // Ctrl+N: leaves for the menu at once once the game is over, otherwise
    // after the player confirms (the box is returned, or nullptr).
    QWidget *askNewGame();

private:
    BoardWindow &window_;
};

} // namespace tavrin
