// The end of a game on a board window, and the ways off the board: once
// the end message is dismissed the side panel shows the finishing order
// with the players' names and two buttons, a new game with the same
// players (hot-seat boards) and the way back to the main menu.
//
// The ranking takes the side panel's free space: the buttons stand between
// the row of colours and the emblem (where the turn line was), the ranking
// between the emblem and the caption, where the sound and motion toggles
// stood during play (they are hidden then).
#pragma once

#include "records.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <vector>

namespace tavrin {

// What the program does when a player leaves a board window for the menu.
// The application sets it; until then leaving does nothing more.
class BoardExits {
public:
    virtual ~BoardExits() = default;
    // The board has closed without ending the program: bring the menu.
    virtual void backToMenu() {}
    // The board has closed for a new game: bring the menu with the panel
    // that sets up a hot-seat game open.
    virtual void newGame() { backToMenu(); }
};
BoardExits &boardExits();
void setBoardExits(BoardExits *exits); // nullptr restores the one that does nothing

// The seats in their finishing order: `finished` (the order in which the
// board saw them finish) first, then any other finished seat, then the
// seats in play that never finished, each group in seat order.
std::vector<int> finishingOrder(const Records &records, const std::vector<int> &finished);

class RankingPanel {
public:
    // Creates the ranking line and the buttons as children of `window`, hidden.
    explicit RankingPanel(QWidget *window);

    // Shows `order` with the players' names; the new-game button only when
    // `replay` is offered. The first button takes the keyboard's focus.
    void show(const Records &records, const std::vector<int> &order, bool replay);
    bool shown() const { return ranking_->isVisibleTo(ranking_->parentWidget()); }

    QLabel *ranking() const { return ranking_; }
    QPushButton *replayButton() const { return replay_; }
    QPushButton *menuButton() const { return menu_; }

    static QRect rankingArea();
    static QRect replayArea();
    static QRect menuArea();

private:
    QLabel *ranking_;
    QPushButton *replay_;
    QPushButton *menu_;
};

} // namespace tavrin
