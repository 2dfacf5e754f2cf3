// Zooming a board window.
#include "board_zoom.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

// Returns `percent` only when it exactly equals one of Steps; anything else falls back to 100. For
// example, 130, or a fitted scale such as 137, gives 100.
int BoardZoom::valid(int percent)
{
    return std::find(Steps.begin(), Steps.end(), percent) != Steps.end() ? percent : 100;
}

int BoardZoom::step(int percent, int direction)
{
    // Growing picks the first step above `percent`, so 130 gives 150. Shrinking scans from the top
    // for the first step below it, so 130 gives 125.
    if (direction > 0) {
        for (const int s : Steps)
            if (s > percent)
                return s;
    } else {
        for (auto it = Steps.rbegin(); it != Steps.rend(); ++it)
            if (*it < percent)
                return *it;
    }
    // Reached when no step lies that way. At 300 growing, or 100 shrinking, valid() returns the
    // value itself.
    return valid(percent);
}

void BoardZoom::adoptChildren(const std::vector<const QWidget *> &moving)
{
    // The window font is taken only on the first call, while still at 100%. Later calls would
    // otherwise record an already scaled font as natural.
    if (!windowFontKnown_) {
        windowFont_ = window_->font();
        windowFontKnown_ = true;
    }
    for (QWidget *child : window_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || std::find(moving.begin(), moving.end(), child) != moving.end())
            continue;
        // A child remembered earlier keeps its first natural geometry and font. Re-reading it
        // after a zoom would store scaled values.
        const bool known =
            std::any_of(children_.begin(), children_.end(), [child](const Natural &n) { return n.widget == child; });
        if (!known)
            children_.push_back({child, child->geometry(), child->font(), child->testAttribute(Qt::WA_SetFont)});
    }
}

void BoardZoom::place(QWidget *child, const QRect &natural)
{
    auto it = std::find_if(children_.begin(), children_.end(), [child](const Natural &n) { return n.widget == child; });
    if (it == children_.end()) {
        children_.push_back({child, natural, child->font(), child->testAttribute(Qt::WA_SetFont)});
        // The appended entry is the last one, so the iterator points at it.
        it = children_.end() - 1;
    }
    // Known children also take the new natural rectangle, so later setScale() calls place them
    // there.
    it->geometry = natural;
    apply(*it);
}

QPoint BoardZoom::map(QPoint natural) const
{
    if (percent_ == 100)
        return natural + origin_;
    // lround rounds halves away from zero. At 125%, (10, 7) becomes (12.5→13, 8.75→9) before
    // origin_ is added.
    return QPoint(int(std::lround(natural.x() * factor())), int(std::lround(natural.y() * factor()))) + origin_;
}

QSize BoardZoom::map(QSize natural) const
{
    return scaledSize(natural, percent_);
}

QSize BoardZoom::scaledSize(QSize natural, int percent)
{
    if (percent == 100)
        return natural;
    const qreal f = percent / 100.0;
    return {int(std::lround(natural.width() * f)), int(std::lround(natural.height() * f))};
}

QRect BoardZoom::map(const QRect &natural) const
{
    // Both corners are mapped, so that neighbours stay neighbours.
    const QPoint topLeft = map(natural.topLeft());
    // The exclusive far corner is mapped and 1 is taken off. At 125%, (0,0,10,10) ends at (13,13),
    // giving right edge 12. A neighbour at x=10 maps to 13, so it neither overlaps nor leaves a
    // gap.
    const QPoint end = map(natural.topLeft() + QPoint(natural.width(), natural.height()));
    return QRect(topLeft, end - QPoint(1, 1));
}

QFont BoardZoom::scaled(const QFont &natural) const
{
    QFont font = natural;
    if (percent_ == 100)
        return font;
    // Point size is preferred. Pixel size is scaled only for fonts that have no point size.
    if (natural.pointSizeF() > 0)
        font.setPointSizeF(natural.pointSizeF() * factor());
    else if (natural.pixelSize() > 0)
        font.setPixelSize(int(std::lround(natural.pixelSize() * factor())));
    return font;
}

void BoardZoom::apply(const Natural &n) const
{
    // The QPointer is null once the widget is deleted. Its entry stays but is skipped.
    if (!n.widget)
        return;
    n.widget->setGeometry(map(n.geometry));
    if (n.ownFont)
        n.widget->setFont(scaled(n.font));
}

void BoardZoom::setPercent(int percent)
{
    // The origin is reset to (0,0), the window's top-left.
    setScale(valid(percent), QPoint());
}

void BoardZoom::setScale(int percent, QPoint origin)
{
    // Out-of-range values are clamped, so 2000 becomes 1000 and 10 becomes 25.
    percent_ = std::clamp(percent, MinPercent, MaxPercent);
    origin_ = origin;
    // The window font is only rescaled once adoptChildren() has captured its natural value.
    if (windowFontKnown_)
        window_->setFont(scaled(windowFont_));
    for (const Natural &n : children_)
        apply(n);
}

} // namespace tavrin
