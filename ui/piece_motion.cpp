// Gliding pieces.
#include "piece_motion.h"

#include <algorithm>

namespace tavrin {

namespace {

// Where a glide stands `t` ms after it set off (its rest included).
QPoint pointAt(const std::vector<QPoint> &points, int msPerStep, int t)
{
    // The caller passes the time minus the rest, so during the rest t ≤ 0 and the piece stays on
    // the first point.
    if (t <= 0 || points.size() < 2)
        return points.front();
    // With 100 ms per step and t = 250, step is 2 and f below is 0.5.
    const std::size_t step = std::size_t(t / msPerStep);
    if (step + 1 >= points.size())
        return points.back();
    // Each step eases in and out, so the piece sets down on every spot it
    // passes instead of sliding through it.
    const qreal f = qreal(t % msPerStep) / msPerStep;
    // This curve is 0 at f = 0 and 1 at f = 1, flat at both ends; at f = 0.5 it gives 0.5.
    const qreal eased = f * f * (3 - 2 * f);
    const QPoint a = points[step], b = points[step + 1];
    return a + QPointF(QPointF(b - a) * eased).toPoint();
}

} // namespace

PieceMotion::~PieceMotion()
{
    // The pending frame's task captures `this`, so it is cancelled before the object goes.
    scheduler_.cancel(pendingFrame_);
}

int PieceMotion::remainingMs(const Glide &g)
{
    // With no rest, 3 points and 100 ms per step, the glide lasts 200 ms, less what has already
    // passed.
    return std::max(0, g.delayMs + g.msPerStep * int(g.points.size() - 1) - g.elapsedMs);
}

int PieceMotion::glide(QWidget *widget, std::vector<QPoint> points, int msPerStep, int delayMs)
{
    if (!widget || points.empty())
        return 0;
    // At least 1 ms per step keeps pointAt from dividing by zero.
    msPerStep = std::max(1, msPerStep);
    for (Glide &g : glides_)
        if (g.widget == widget && g.points.back() == points.front() && g.msPerStep == msPerStep && delayMs == 0) {
            // The new first point equals the old last one and is skipped. The elapsed time is
            // kept, so only the new steps add to what remains.
            g.points.insert(g.points.end(), points.begin() + 1, points.end());
            return remainingMs(g);
        }
    stop(widget);
    widget->move(points.front());
    // A single point only places the widget.
    if (points.size() < 2)
        return 0;
    glides_.push_back({widget, std::move(points), msPerStep, std::max(0, delayMs), 0});
    scheduleFrame();
    return remainingMs(glides_.back());
}

std::optional<QPoint> PieceMotion::destination(const QWidget *widget) const
{
    for (const Glide &g : glides_)
        if (g.widget == widget)
            return g.points.back();
    return std::nullopt;
}

void PieceMotion::stop(const QWidget *widget)
{
    std::erase_if(glides_, [widget](const Glide &g) { return g.widget == widget; });
}

void PieceMotion::finishAll()
{
    for (const Glide &g : glides_)
        if (g.widget)
            g.widget->move(g.points.back());
    glides_.clear();
    scheduler_.cancel(pendingFrame_);
    pendingFrame_ = 0;
}

void PieceMotion::scheduleFrame()
{
    if (pendingFrame_ == 0 && !glides_.empty())
        pendingFrame_ = scheduler_.after(FrameMs, [this] {
            // The id is cleared before frame() runs, so that frame's scheduleFrame() can book the
            // next frame.
            pendingFrame_ = 0;
            frame();
        });
}

void PieceMotion::frame()
{
    for (Glide &g : glides_) {
        // Time moves on by one frame per call, not by the clock, so a late frame does not catch
        // up.
        g.elapsedMs += FrameMs;
        if (g.widget)
            g.widget->move(pointAt(g.points, g.msPerStep, g.elapsedMs - g.delayMs));
    }
    // On the frame where remainingMs reaches 0, pointAt has already returned the last point, so
    // the piece lands exactly before its glide is dropped. A destroyed widget's glide is dropped
    // too.
    std::erase_if(glides_, [](const Glide &g) { return !g.widget || remainingMs(g) == 0; });
    // No frame is booked once no glide is left.
    scheduleFrame();
}

} // namespace tavrin
