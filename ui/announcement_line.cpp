// The status line that reads the board's news to screen readers, one
// announcement at a time.
#include "announcement_line.h"

#include <QAccessible>

#include <algorithm>

namespace tavrin {

AnnouncementLine::AnnouncementLine(Scheduler &scheduler, QWidget *parent) : QWidget(parent), scheduler_(scheduler)
{
    setObjectName(QStringLiteral("announcements"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(1, 1);
}

AnnouncementLine::~AnnouncementLine()
{
    scheduler_.cancel(pending_);
}

int AnnouncementLine::readingTimeMs(const QString &text)
{
    return std::clamp(600 + 70 * int(text.size()), 1000, 9000);
}

void AnnouncementLine::announce(const QString &text)
{
    if (text.isEmpty())
        return;
    if (pending_ == 0) {
        putOut(text);
        return;
    }
    if (queue_.size() < MaxWaiting)
        queue_.push_back(text);
    else
        queue_.back() += QLatin1Char(' ') + text;
}

void AnnouncementLine::putOut(const QString &text)
{
    text_ = text;
    // Hidden while its name changes and shown again: screen readers speak a
    // notification as it shows, and read its new name.
    const bool shown = isVisibleTo(parentWidget());
    if (shown)
        hide();
    setAccessibleName(text);
    setAccessibleDescription(text);
    // Qt 6.4 does not report these changes itself; and the same news twice
    // is news twice, though the name stays the same.
    for (const QAccessible::Event change : {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
        QAccessibleEvent event(this, change);
        QAccessible::updateAccessibility(&event);
    }
    if (shown)
        show();
    emit spoken(text);
    // A watching timer: the game never waits for the line.
    pending_ = scheduler_.background(readingTimeMs(text), [this] { next(); });
}

void AnnouncementLine::next()
{
    pending_ = 0;
    if (queue_.empty())
        return;
    const QString text = queue_.front();
    queue_.pop_front();
    putOut(text);
}

} // namespace tavrin
