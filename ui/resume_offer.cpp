// The offer to continue an interrupted game.
#include "resume_offer.h"

#include "language.h"
#include "window_look.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavrin {

namespace {
// Used for the title, the accessible name and the heading alike.
QString caption()
{
    return QCoreApplication::translate("ResumeOffer", "بازی نیمه‌تمام");
}
} // namespace

// Builds the text from the seat names, the start time, the number of rolls and whether the game
// was hosted.
QString ResumeOffer::describe(const GameFile &game)
{
    QStringList names;
    for (const GameSeat &seat : game.seats)
        names << seat.name;
    const QLocale persian = localLocale();
    // Counts only Roll actions: a game of 10 actions with 3 rolls reports 3.
    int rolls = 0;
    for (const Action &a : game.actions)
        rolls += a.kind == Action::Roll ? 1 : 0;
    // A hosted game says so: resuming it listens for its guests again.
    const QString what =
        game.kind == GameKind::Host
            ? QCoreApplication::translate("ResumeOffer", "بازیِ شبکه‌ایِ میزبانی‌شدهٔ")
            : QCoreApplication::translate("ResumeOffer", "بازیِ");
    // The multi-argument arg fills %1 to %4 by number, not by where they appear, so %4 can open
    // the sentence while being passed last.
    return QCoreApplication::translate(
               "ResumeOffer",
               "%4 %1 که %2 آغاز شد، پس از %3 تاس نیمه‌تمام مانده است.\nادامه می‌دهید؟")
        .arg(names.join(QCoreApplication::translate("ResumeOffer", "، ")),
             persian.toString(game.started.toLocalTime(), QLocale::ShortFormat), persian.toString(rolls), what);
}

ResumeOffer::ResumeOffer(const GameFile &game, QWidget *parent) : QDialog(parent)
{
    setFont(interfaceFont(10));
    setObjectName(QStringLiteral("resumeOffer"));
    setLayoutDirection(textDirection());
    setWindowTitle(caption());
    setWindowIcon(programIcon());
    setAccessibleName(caption());
    auto *heading = new QLabel(caption(), this);
    heading->setFont(interfaceFont(13, true));
    auto *text = new QLabel(describe(game), this);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("resumeText"));
    continue_ = new QPushButton(QCoreApplication::translate("ResumeOffer", "ادامهٔ بازی"), this);
    later_ = new QPushButton(QCoreApplication::translate("ResumeOffer", "بعداً"), this);
    discard_ = new QPushButton(QCoreApplication::translate("ResumeOffer", "کنار گذاشتن بازی"), this);
    continue_->setObjectName(QStringLiteral("resumeContinue"));
    later_->setObjectName(QStringLiteral("resumeLater"));
    discard_->setObjectName(QStringLiteral("resumeDiscard"));
    discard_->setAccessibleDescription(
        QCoreApplication::translate("ResumeOffer", "پروندهٔ این بازی پاک می‌شود"));
    // Continue is both the default button and the focused one, so Enter presses it.
    continue_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(continue_);
    buttons->addWidget(later_);
    buttons->addStretch();
    buttons->addWidget(discard_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addLayout(buttons);
    setTabOrder(continue_, later_);
    setTabOrder(later_, discard_);
    continue_->setFocus();

    // Continue accepts the dialog, while Later and Discard both reject it. A caller tells Discard
    // apart only by discardChosen, which is emitted before the dialog closes.
    connect(continue_, &QPushButton::clicked, this, [this] {
        emit continueChosen();
        accept();
    });
    connect(later_, &QPushButton::clicked, this, &QDialog::reject);
    connect(discard_, &QPushButton::clicked, this, [this] {
        emit discardChosen();
        reject();
    });
}

// Sizes the dialog first so that width() and height() are final before placing it.
void ResumeOffer::placeBeside(const QWidget *window)
{
    adjustSize();
    const QRect w = window->frameGeometry();
    constexpr int Gap = 12;
    // Centred horizontally, 12 px below the window's frame. There is no horizontal clamp to the
    // screen.
    QPoint at(w.center().x() - width() / 2, w.bottom() + Gap);
    if (const QScreen *screen = window->screen()) {
        const QRect free = screen->availableGeometry();
        // Moves above only when the dialog would pass the screen's bottom and fits above. With
        // bottom at 700, a height of 150 and the free area ending at 800, 712 + 150 = 862 > 800,
        // so it moves to top − 162 if that is on screen. Otherwise it stays below.
        if (at.y() + height() > free.bottom() && w.top() - Gap - height() >= free.top())
            at.setY(w.top() - Gap - height());
    }
    move(at);
}

} // namespace tavrin
