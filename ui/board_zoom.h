// The zoom of a board window. Every control keeps its natural place and
// font (those of the layout at 100%); at another zoom each is placed and
// lettered at that many percent, and the artwork, all vector, is drawn
// anew at its new size, so the board stays sharp. At 100% nothing differs
// from the natural layout.
#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <vector>

namespace tavrin {

class BoardZoom {
public:
    // The zoom steps of Ctrl+plus and Ctrl+minus, in percent.
    static constexpr std::array<int, 7> Steps{100, 125, 150, 175, 200, 250, 300};
    // The step after `percent` towards `direction` (+1 larger, -1 smaller),
    // or `percent` itself at either end; a value between steps goes to the
    // nearest step that way.
    static int step(int percent, int direction);
    // `percent` brought to a known step (100 for anything unknown).
    static int valid(int percent);

    explicit BoardZoom(QWidget *window) : window_(window) {}

    // Remembers the present geometry and font of each direct child of the
    // window as its natural one (called at 100%), except those in `moving`,
    // which the window places itself through map().
    void adoptChildren(const std::vector<const QWidget *> &moving);
    // Places `child` at its natural rectangle `natural` under the zoom and
    // remembers it.
    void place(QWidget *child, const QRect &natural);

    // Applies `percent` (a valid step) to the window's fonts and controls,
    // the board's top-left corner at the window's.
    void setPercent(int percent);
    // Applies any `percent` from MinPercent to MaxPercent, the board's
    // top-left corner at `origin` (a board fitted to a larger window).
    void setScale(int percent, QPoint origin);
    int percent() const { return percent_; }
    qreal factor() const { return percent_ / 100.0; }
    QPoint origin() const { return origin_; }
    static constexpr int MinPercent = 25;
    static constexpr int MaxPercent = 1000;

    QPoint map(QPoint natural) const;
    QRect map(const QRect &natural) const;
    QSize map(QSize natural) const;
    // `natural` at `percent`, rounded as map() rounds it.
    static QSize scaledSize(QSize natural, int percent);
    QFont scaled(const QFont &natural) const;

private:
    struct Natural {
        QPointer<QWidget> widget;
        QRect geometry;
        QFont font;
        bool ownFont;
    };
    void apply(const Natural &n) const;

    QWidget *window_;
    QFont windowFont_;
    bool windowFontKnown_ = false;
    int percent_ = 100;
    QPoint origin_;
    std::vector<Natural> children_;
};

} // namespace tavrin
