// The fields that the set-up panels share: a player's name box, the port
// check box with its port box, the player-count spinner and the choice of
// the computer's strength; and the rule by which a port box's text is read.
#pragma once

#include "strategy.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace tavrin {

// A control that draws no focus of its own (the computer toggle's button,
// the count bar) gets a frame in the focus colour round its edge while it
// has the focus. Such a control takes the focus by Tab only, so the mouse
// never shows the frame.
void frameOnKeyFocus(QWidget *control);

// The port a host listens on and a guest connects to unless told otherwise.
constexpr int DefaultPort = 31863;

// The port the text stands for, or nothing when it is refused. The number is
// read from the front of the text: leading blanks are skipped, then digits
// with at most one decimal point are read, and reading stops at the first
// other character; a text that does not begin with a number reads as 0. A
// value from 1 to 65535 is accepted and rounded to the nearest whole number,
// a half to the even neighbour ("12abc" gives 12, "1.5" gives 2, "2.5" 2).
std::optional<int> readPort(const QString &text);

// A player's name box named `name` at `place`, holding `text`: at most ten
// characters, right-aligned, read right to left.
QLineEdit *addNameBox(QWidget *panel, const QString &name, const QString &text, QRect place);

// The network panels' first row: the caption "بازيكن:" ("lbl<L>Name") and the
// player's name box ("txt<L>Name") holding `text`, for the host (L = H) and
// join (L = J) panels; and the caption "ميزبان:" ("lbl<L>Host") of their
// second row, whose address field each panel makes itself.
QLineEdit *addPlayerNameRow(QWidget *panel, QChar letter, const QString &text);
QLabel *addHostCaption(QWidget *panel, QChar letter);

// The port check box ("chk<L>Port", "درگاه:") and the port box ("txt<L>Port")
// of the host (L = H) and join (L = J) panels. The box starts disabled with
// the default port; checking the box enables it, and its text counts whether
// it is enabled or not.
struct PortFields {
    QCheckBox *check = nullptr;
    QLineEdit *box = nullptr;
    // Back to the start: unchecked, disabled, the default port.
    void reset();
};
PortFields addPortFields(QWidget *panel, QChar letter);

// The player-count spinner of the local (L = P) and host (L = H) panels: its
// caption "lbl<L>Count", the read-only count "txt<L>Count" and the vertical
// bar "vsb<L>Count", whose top end is 4 and bottom end 2, so that the upper
// arrow raises the count. The bar's own value is the count negated, which
// puts 4 at the top of a standard vertical bar.
class CountSpinner {
public:
    // `changed` runs after the shown count has followed a new value.
    CountSpinner(QWidget *panel, QChar letter, std::function<void(int)> changed = {});
    int value() const;
    // Sets the count (clamped to 2..4), as the arrows would.
    void setValue(int count);
    // The bar, which Tab reaches and the up and down keys work.
    QScrollBar *bar() const { return bar_; }

private:
    QLabel *caption_;
    QLineEdit *count_;
    QScrollBar *bar_;
};

// The choice of how well the computer plays a panel's computer seats, in the
// strip above the panel's first row: the caption "سطح رايانه:"
// ("lbl<L>Level") ending at x = `right`, and left of it the box
// "cbo<L>Level" of easy, normal and hard, normal at the start. The hot-seat
// (L = P) and host (L = H) panels share it.
// The height of a caption in that strip, which keeps it clear of the row
// below.
constexpr int StripCaptionHeight = 17;

class StrengthChoice {
public:
    StrengthChoice(QWidget *panel, QChar letter, int right);
    Strength value() const;
    void setValue(Strength strength);
    // Caption and box together: enabled while some seat is the computer's.
    void setEnabled(bool enabled);
    QComboBox *box() const { return box_; }
    // Moves caption and box so that the caption ends at x = `right`.
    void moveTo(int right);

private:
    QLabel *caption_;
    QComboBox *box_;
};

} // namespace tavrin
