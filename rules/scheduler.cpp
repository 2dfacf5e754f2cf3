#include "scheduler.h"

#include <QObject>
#include <QTimer>

#include <unordered_map>

namespace tavrin {

struct QtScheduler::Impl {
    QObject context;
    std::unordered_map<TaskId, QTimer *> timers;
    TaskId next = 1;
};

QtScheduler::QtScheduler() : d(std::make_unique<Impl>())
{
}

QtScheduler::~QtScheduler() = default; // the timers are children of the context

Scheduler::TaskId QtScheduler::after(int ms, std::function<void()> task)
{
    const TaskId id = d->next++;
    auto *timer = new QTimer(&d->context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &d->context, [this, id, timer, task = std::move(task)] {
        d->timers.erase(id);
        timer->deleteLater();
        task();
    });
    d->timers.emplace(id, timer);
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
    const TaskId id = next_++;
    const std::int64_t due = now_ + (ms < 0 ? 0 : ms);
    tasks_.emplace(Key{due, id}, std::move(task));
    dueOf_.emplace(id, due);
    return id;
}

void VirtualScheduler::cancel(TaskId id)
{
    auto it = dueOf_.find(id);
    if (it == dueOf_.end())
        return;
    tasks_.erase(Key{it->second, id});
    dueOf_.erase(it);
}

std::int64_t VirtualScheduler::nextDue() const
{
    return tasks_.empty() ? -1 : tasks_.begin()->first.due;
}

void VirtualScheduler::advance(std::int64_t ms)
{
    const std::int64_t end = now_ + ms;
    while (!tasks_.empty() && tasks_.begin()->first.due <= end) {
        auto node = tasks_.extract(tasks_.begin());
        dueOf_.erase(node.key().id);
        now_ = node.key().due;
        node.mapped()();
    }
    now_ = end;
}

bool VirtualScheduler::runUntilIdle(std::int64_t limitMs)
{
    const std::int64_t end = now_ + limitMs;
    while (!tasks_.empty()) {
        const std::int64_t due = tasks_.begin()->first.due;
        if (due > end)
            return false;
        advance(due - now_);
    }
    return true;
}

} // namespace tavrin
