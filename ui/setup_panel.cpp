// The set-up panels' buttons, status label and timed Start flow.
#include "setup_panel.h"

#include "link_labels.h"
#include "window_look.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace tavrin {

namespace setup_text {
QString settingUp()
{
    return QCoreApplication::translate("SetupPanel", "درحال برپايي بازي");
}
QString ready()
{
    return QCoreApplication::translate("SetupPanel", "بازي برپا شد");
}
QString portError()
{
    return QCoreApplication::translate("SetupPanel", "خطاي درگاه");
}
QString connectError()
{
    return QCoreApplication::translate("SetupPanel", "خطاي اتصال");
}
} // namespace setup_text

// The letter names the controls. For a letter X they are cmdXStart, cmdXCancel and lblXState.
SetupPanel::SetupPanel(int index, QChar letter, MenuLink &menu, QWidget *parent, QRect statusPlace)
    : MenuPanel(index, menu, parent)
{
    start_ = addButton(QStringLiteral("cmd%1Start").arg(letter), QCoreApplication::translate("SetupPanel", "شروع"),
                       startButtonRect());
    cancel_ = addButton(QStringLiteral("cmd%1Cancel").arg(letter), QCoreApplication::translate("SetupPanel", "انصراف"),
                        cancelButtonRect());
    status_ = addStatusLabel(QStringLiteral("lbl%1State").arg(letter), statusPlace);
    connect(start_, &QPushButton::clicked, this, [this] { start(); });
    // cancelButtonActs can make the button do nothing, while cancel() stays callable directly.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (cancelButtonActs())
            cancel();
    });
    setStatus(idleText(), StatusColour::Idle);
}

SetupPanel::~SetupPanel()
{
    // The menu is going away: no step may run on a dead panel.
    stopFlow();
}

void SetupPanel::setTabChain(std::initializer_list<QWidget *> fields)
{
    // Fields come first in the order given, then Start, then Cancel.
    QList<QWidget *> order(fields);
    order << start_ << cancel_;
    setKeyOrder(order);
}

void SetupPanel::acceptByKey()
{
    // Start is disabled while a flow runs, so Enter cannot begin a second one.
    if (start_->isEnabled())
        start_->click();
}

void SetupPanel::leaveByKey()
{
    cancel_->click();
}

void SetupPanel::setStatus(const QString &text, const QColor &colour)
{
    showStatus(status_, text, colour);
}

void SetupPanel::beginStart(const QString &busyText, std::function<void()> next)
{
    start_->setEnabled(false);
    setStatus(busyText, StatusColour::Busy);
    after(PauseMs, std::move(next));
}

void SetupPanel::after(int ms, std::function<void()> next)
{
    // Only one step is pending at a time: scheduling a new one cancels the old.
    stopFlow();
    step_ = services().scheduler().after(ms, [this, next = std::move(next)] {
        // Cleared before next runs, so a step that schedules another keeps the new id, and a final
        // step leaves none pending.
        step_ = 0;
        next();
    });
}

void SetupPanel::fail(const QString &text)
{
    stopFlow();
    setStatus(text, StatusColour::Failure);
    start_->setEnabled(true);
}

void SetupPanel::handOverAfterPause(const QString &readyText, QWidget *board, std::function<void()> handingOver)
{
    setStatus(readyText, StatusColour::Success);
    // Held weakly, so a board deleted during the pause is not handed over.
    QPointer<QWidget> shown(board);
    after(PauseMs, [this, shown, handingOver = std::move(handingOver)] {
        if (handingOver)
            handingOver();
        // handingOver runs first, then the board is handed over only if it still exists.
        if (shown)
            menu().handOver(shown); // closes the menu and with it this panel
    });
}

void SetupPanel::stopFlow()
{
    services().scheduler().cancel(step_);
    step_ = 0;
}

void SetupPanel::resetStatus()
{
    // Start is enabled and the idle text shown, as after construction.
    start_->setEnabled(true);
    setStatus(idleText(), StatusColour::Idle);
}

} // namespace tavrin
