/*
 * Two clocks behind the Scheduler interface. QtScheduler turns each task into a single-shot
 * precise QTimer owned by a private context object and keeps it by id so that cancel() can stop
 * it. VirtualScheduler keeps tasks in a map ordered by due time and then id, plus a map from id to
 * due time so that cancel() can find the entry, and a count of foreground tasks that idle() reads.
 * advance() runs due tasks in order, setting the clock to each task's due time before running it,
 * so a task scheduled from inside a task is due relative to that moment.
 */
#include "scheduler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <unordered_map>

namespace tavrin {

// The context is the parent of every timer and the receiver of every connection, so destroying
// Impl deletes the pending timers and drops their callbacks.
struct QtScheduler::Impl {
    QObject context;
    std::unordered_map<TaskId, QTimer *> timers;
    // Ids start at 1, so cancel(0) finds nothing.
    TaskId next = 1;
    QElapsedTimer clock;
};

QtScheduler::QtScheduler() : d(std::make_unique<Impl>())
{
    d->clock.start();
}

std::int64_t QtScheduler::now() const
{
    return d->clock.elapsed();
}

QtScheduler::~QtScheduler() = default; // the timers are children of the context

Scheduler::TaskId QtScheduler::after(int ms, std::function<void()> task)
{
    const TaskId id = d->next++;
    auto *timer = new QTimer(&d->context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The id is erased before the task runs, so a cancel() of this id from inside the task or
    // later does nothing; deleteLater() is used because the timer is still emitting timeout.
    QObject::connect(timer, &QTimer::timeout, &d->context, [this, id, timer, task = std::move(task)] {
        d->timers.erase(id);
        timer->deleteLater();
        task();
    });
    d->timers.emplace(id, timer);
    // A negative delay runs the task on a later pass of the event loop, never inline.
    timer->start(ms < 0 ? 0 : ms);
    return id;
}

void QtScheduler::cancel(TaskId id)
{
    auto it = d->timers.find(id);
    if (it == d->timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    d->timers.erase(it);
}

Scheduler::TaskId VirtualScheduler::after(int ms, std::function<void()> task)
{
    return add(ms, std::move(task), false);
}

Scheduler::TaskId VirtualScheduler::background(int ms, std::function<void()> task)
{
    return add(ms, std::move(task), true);
}

Scheduler::TaskId VirtualScheduler::add(int ms, std::function<void()> task, bool background)
{
    const TaskId id = next_++;
    // A negative delay makes the task due at the current time, so advance(0) runs it.
    const std::int64_t due = now_ + (ms < 0 ? 0 : ms);
    tasks_.emplace(Key{due, id}, Task{std::move(task), background});
    dueOf_.emplace(id, due);
    if (!background)
        ++foreground_;
    return id;
}

void VirtualScheduler::cancel(TaskId id)
{
    auto it = dueOf_.find(id);
    if (it == dueOf_.end())
        return;
    // Both maps hold the same ids, so this lookup finds the task.
    const auto task = tasks_.find(Key{it->second, id});
    if (!task->second.background)
        --foreground_;
    tasks_.erase(task);
    dueOf_.erase(it);
}

std::int64_t VirtualScheduler::nextDue() const
{
    for (const auto &[key, task] : tasks_)
        if (!task.background)
            return key.due;
    return -1;
}

void VirtualScheduler::advance(std::int64_t ms)
{
    const std::int64_t end = now_ + ms;
    // begin() is read again on each pass, so a task that a running task schedules at or before
    // `end` runs in this same call: at now 0, advance(100) running a task at 40 that calls
    // after(30) also runs the new one at 70.
    while (!tasks_.empty() && tasks_.begin()->first.due <= end) {
        // The node leaves the map before it runs, so the task cannot cancel itself and may add new
        // tasks freely.
        auto node = tasks_.extract(tasks_.begin());
        dueOf_.erase(node.key().id);
        if (!node.mapped().background)
            --foreground_;
        now_ = node.key().due;
        node.mapped().run();
    }
    now_ = end;
}

bool VirtualScheduler::runUntilIdle(std::int64_t limitMs)
{
    // Example: at now 0 with a limit of 1000 and the next foreground task due at 1500, it returns
    // false without moving the clock; background tasks due earlier run on the way to each
    // foreground one.
    const std::int64_t end = now_ + limitMs;
    while (!idle()) {
        const std::int64_t due = nextDue();
        if (due > end)
            return false;
        advance(due - now_);
    }
    return true;
}

} // namespace tavrin
