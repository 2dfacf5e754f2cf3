// Pieces gliding over the board: a widget is moved through a list of points,
// frame by frame, as timed steps on the board's scheduler. It is purely what
// the player sees: the engine has already put the piece on its new place,
// and nothing waits for a glide to end.
#pragma once

#include "scheduler.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace tavrin {

class PieceMotion {
public:
    static constexpr int FrameMs = 16;

    explicit PieceMotion(Scheduler &scheduler) : scheduler_(scheduler) {}
    ~PieceMotion();
    PieceMotion(const PieceMotion &) = delete;
    PieceMotion &operator=(const PieceMotion &) = delete;

    // Puts `widget` on the first of `points` and moves it on to each of the
    // others in turn, `msPerStep` milliseconds from one to the next, after
    // resting `delayMs` on the first. A glide of the same widget still under
    // way goes on into the new one when it ends where the new one starts
    // (a piece moved again before it arrived) and is dropped otherwise.
    // Returns the milliseconds until the widget arrives.
    int glide(QWidget *widget, std::vector<QPoint> points, int msPerStep, int delayMs = 0);
    // The last point of the glide of `widget`, if it is gliding.
    std::optional<QPoint> destination(const QWidget *widget) const;
    // Drops the glide of `widget`, leaving it where it stands.
    void stop(const QWidget *widget);
    // Puts every gliding widget on its last point at once.
    void finishAll();
    bool gliding() const { return !glides_.empty(); }

private:
    struct Glide {
        QPointer<QWidget> widget;
        std::vector<QPoint> points;
        int msPerStep = 0;
        int delayMs = 0;
        int elapsedMs = 0;
    };
    void frame();
    void scheduleFrame();
    static int remainingMs(const Glide &g);

    Scheduler &scheduler_;
    std::vector<Glide> glides_;
    Scheduler::TaskId pendingFrame_ = 0;
};

} // namespace tavrin
