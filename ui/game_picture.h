// The picture of a game, drawn with QPainter: on the right-hand side each
// seat's progress over the turns (the squares its pieces have travelled,
// summed), a cross where it captured a piece; on the left each seat's dice
// tally, a bar per face beside a line at the count a fair die gives. Shown
// at the end of a game and from the replay viewer.
#pragma once

#include "game_stats.h"

#include <QWidget>

namespace tavrin {

class GamePicture final : public QWidget {
    Q_OBJECT
public:
    explicit GamePicture(const GameFile &game, QWidget *parent = nullptr);

    // The numbers drawn, for the first `actions` actions (all when negative).
    void showUpTo(int actions);
    const GameStats &stats() const { return stats_; }
    // What the picture says, in words, for a screen reader.
    QString summary() const;

    QSize sizeHint() const override { return {760, 360}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawProgress(QPainter &p, const QRectF &area) const;
    void drawTally(QPainter &p, const QRectF &area) const;

    GameFile game_;
    GameStats stats_;
};

} // namespace tavrin
