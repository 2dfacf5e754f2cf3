// Timed steps on the event loop. Every pause of the game and of the menu is
// a task run after a delay, never a blocking sleep; tests drive a virtual
// clock so that a whole game runs in milliseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace tavrin {

class Scheduler {
public:
    using TaskId = std::uint64_t; // 0 never names a task

    virtual ~Scheduler() = default;
    // Runs `task` once, `ms` milliseconds from now, on the event loop.
    virtual TaskId after(int ms, std::function<void()> task) = 0;
    // Forgets a pending task; harmless for one that ran or was cancelled.
    virtual void cancel(TaskId id) = 0;
};

// Real time, through Qt timers on the calling thread's event loop.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    TaskId after(int ms, std::function<void()> task) override;
    void cancel(TaskId id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A clock that moves only when told: tasks run in due-time order (ties in
// the order they were scheduled) as advance() passes their time.
class VirtualScheduler final : public Scheduler {
public:
    TaskId after(int ms, std::function<void()> task) override;
    void cancel(TaskId id) override;

    std::int64_t now() const { return now_; }
    // Moves the clock forward by `ms`, running every task that falls due.
    void advance(std::int64_t ms);
    // Runs tasks until none is pending or `limitMs` of virtual time passed.
    // Returns false when tasks were still pending at the limit.
    bool runUntilIdle(std::int64_t limitMs = 24LL * 3600 * 1000);
    bool idle() const { return tasks_.empty(); }
    // Due time of the next task, or -1.
    std::int64_t nextDue() const;

private:
    struct Key {
        std::int64_t due;
        TaskId id;
        bool operator<(const Key &o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    std::map<Key, std::function<void()>> tasks_;
    std::map<TaskId, std::int64_t> dueOf_;
    std::int64_t now_ = 0;
    TaskId next_ = 1;
};

} // namespace tavrin
