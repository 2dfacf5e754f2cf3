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
    // Like after(), for a timer that watches rather than takes a step of the
    // game: heartbeats and time-outs of the network links. A virtual clock
    // counts as idle while only such timers are pending, so that a test can
    // run a game "until nothing is left to do" although the links keep
    // watching each other.
    virtual TaskId background(int ms, std::function<void()> task) { return after(ms, std::move(task)); }
    // Forgets a pending task; harmless for one that ran or was cancelled.
    virtual void cancel(TaskId id) = 0;
    // Milliseconds on this clock, from an arbitrary start.
    virtual std::int64_t now() const = 0;
};

// Real time, through Qt timers on the calling thread's event loop.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    TaskId after(int ms, std::function<void()> task) override;
    void cancel(TaskId id) override;
    std::int64_t now() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A clock that moves only when told: tasks run in due-time order (ties in
// the order they were scheduled) as advance() passes their time. Background
// tasks run like any other as the clock passes them, but idle(), nextDue()
// and runUntilIdle() look only at the others.
class VirtualScheduler final : public Scheduler {
public:
    TaskId after(int ms, std::function<void()> task) override;
    TaskId background(int ms, std::function<void()> task) override;
    void cancel(TaskId id) override;

    std::int64_t now() const override { return now_; }
    // Moves the clock forward by `ms`, running every task that falls due.
    void advance(std::int64_t ms);
    // Runs tasks until no foreground task is pending or `limitMs` of virtual
    // time passed. Returns false when one was still pending at the limit.
    bool runUntilIdle(std::int64_t limitMs = 24LL * 3600 * 1000);
    bool idle() const { return foreground_ == 0; }
    // Due time of the next foreground task, or -1.
    std::int64_t nextDue() const;

private:
    struct Key {
        std::int64_t due;
        TaskId id;
        bool operator<(const Key &o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    struct Task {
        std::function<void()> run;
        bool background = false;
    };
    TaskId add(int ms, std::function<void()> task, bool background);

    std::map<Key, Task> tasks_;
    std::map<TaskId, std::int64_t> dueOf_;
    std::int64_t now_ = 0;
    TaskId next_ = 1;
    int foreground_ = 0; // pending tasks that are not background ones
};

} // namespace tavrin
