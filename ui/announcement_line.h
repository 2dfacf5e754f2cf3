// The board's status line for screen readers: an invisible one-pixel widget
// of the notification kind that lets the pointer through and whose
// accessible name is the announcement being read.
//
// Qt 6.4 has no announcement event, so the line works as a live region: it
// changes its name and description (QAccessible::NameChanged and
// DescriptionChanged) and is shown anew (ObjectShow); screen readers speak
// a notification as it shows. A screen reader reads only the latest name,
// so announcements that come close together are queued and put out one at
// a time, each given time to be read before the next replaces it: the
// pauses are timed steps on the board's scheduler.
#pragma once

#include "scheduler.h"

#include <QString>
#include <QWidget>

#include <deque>

namespace tavrin {

class AnnouncementLine final : public QWidget {
    Q_OBJECT
public:
    // At most this many announcements wait; beyond that the newest are
    // joined onto the last waiting one, so nothing is dropped.
    static constexpr std::size_t MaxWaiting = 12;

    AnnouncementLine(Scheduler &scheduler, QWidget *parent = nullptr);
    ~AnnouncementLine() override;

    // Queues `text` (nothing for an empty one); it is put out at once when
    // nothing is being read.
    void announce(const QString &text);
    // The announcement put out last (what the line's name says now).
    QString text() const { return text_; }
    // Announcements still waiting their turn.
    std::size_t waiting() const { return queue_.size(); }

    // How long `text` holds the line before the next one may replace it, in
    // milliseconds: a screen reader speaks Persian at roughly fourteen
    // characters a second, plus a moment to start.
    static int readingTimeMs(const QString &text);

signals:
    // `text` has just been put out to screen readers.
    void spoken(const QString &text);

private:
    void putOut(const QString &text);
    void next();

    Scheduler &scheduler_;
    QString text_;
    std::deque<QString> queue_;
    Scheduler::TaskId pending_ = 0;
};

} // namespace tavrin
