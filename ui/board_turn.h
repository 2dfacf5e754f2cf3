// The marks that tell whose turn it is and what was rolled: a frame round
// the corner of the seat on turn (solid for a person, dashed for the
// computer), the "نوبت" line in the side panel that names the seat and its
// player, and under each seat's name (above it for the lower seats) the
// seat's last few rolls, newest first, which stay readable after the die
// is hidden. All of them lie in free space: round the corner's frames,
// between the side panel's colour row and the emblem, between the name
// frame and the connection-state label; none lets a click stop on it.
#pragma once

#include "records.h"

#include <QLabel>
#include <QWidget>

#include <array>
#include <deque>

namespace tavrin {

// The frame round the corner (yard, dice area and name frame) of a seat.
class TurnFrame final : public QWidget {
    Q_OBJECT
public:
    explicit TurnFrame(QWidget *parent = nullptr);
    // Frames `seat` (0: none); dashed when the computer plays it.
    void frame(int seat, bool computer);
    int seat() const { return seat_; }
    bool computer() const { return computer_; }
    // Where the frame of `seat` is drawn, in the natural layout's pixels.
    static QRect area(int seat);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int seat_ = 0;
    bool computer_ = false;
};

class TurnMarks {
public:
    // How many rolls each seat's history keeps.
    static constexpr int HistoryLength = 5;

    // Creates the marks as children of `window`, hidden.
    explicit TurnMarks(QWidget *window);

    // Shows the turn of `seat` (0: nobody's, as before the start and after
    // the end), played by `name`, the computer or a person.
    void showTurn(int seat, const QString &name, bool computer);
    // Adds a roll to `seat`'s history and shows it.
    void addRoll(int seat, int value);
    // Hides every history (the end of the game, or a replayed one).
    void clearHistory();

    int turnSeat() const { return frame_->seat(); }
    QLabel *turnLabel() const { return turn_; }
    TurnFrame *turnFrame() const { return frame_; }
    QLabel *history(int seat) const { return history_[seat]; }
    const std::deque<int> &rolls(int seat) const { return rolls_[seat]; }

    // The side panel's "نوبت" line, and each seat's history line.
    static QRect turnLabelArea();
    static QRect historyArea(int seat);

private:
    TurnFrame *frame_;
    QLabel *turn_;
    std::array<QLabel *, 5> history_{};
    std::array<std::deque<int>, 5> rolls_{};
};

} // namespace tavrin
