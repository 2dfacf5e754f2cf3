// What the three set-up panels (hot-seat, host, join) share: Start and
// Cancel at their places, the status label, and the timed Start flow.
//
// The flow is a chain of timed steps on the menu's clock: Start disables
// itself, shows the panel's "under way" text and pauses; the panel then does
// its own steps (filling the records, preparing the board, waiting for a
// socket) and ends either with a failure text, which enables Start again, or
// with the "ready" text, a second pause and the hand-over to the board.
// Cancel can arrive between any two steps; it stops the chain.
#pragma once

#include "menu_panel.h"
#include "scheduler.h"

#include <QPointer>

#include <functional>
#include <initializer_list>

class QColor;

namespace tavrin {

// The status texts the set-up panels share.
namespace setup_text {
QString settingUp();    // a game is being set up
QString ready();        // the board is ready
QString portError();    // the port is refused
QString connectError(); // no socket came to listen or connect
} // namespace setup_text

class SetupPanel : public MenuPanel {
    Q_OBJECT
public:
    // Each of the flow's two pauses, before the set-up and before the hand-over.
    static constexpr int PauseMs = 626;

    ~SetupPanel() override;

    // Starts the set-up; ignored while one runs.
    virtual void start() = 0;
    // Stops a running set-up where it may still be stopped, puts the panel
    // back to its defaults and closes it.
    virtual void cancel() = 0;

protected:
    // Panel `index`, whose controls carry the letter `letter` ("cmd<L>Start",
    // "cmd<L>Cancel", "lbl<L>State"), with its status label at `statusPlace`.
    SetupPanel(int index, QChar letter, MenuLink &menu, QWidget *parent, QRect statusPlace);

    // Whether the Cancel button acts now (cancel() itself may be called anyway).
    virtual bool cancelButtonActs() const { return true; }

    // The keyboard order of the panel: `fields` as given, then Start and Cancel.
    void setTabChain(std::initializer_list<QWidget *> fields);
    // Enter presses Start while it is enabled, wherever the focus is in the
    // panel; Esc presses Cancel.
    void acceptByKey() override;
    void leaveByKey() override;

    QPushButton *startButton() const { return start_; }
    QPushButton *cancelButton() const { return cancel_; }
    void setStatus(const QString &text, const QColor &colour);

    // The first step of a Start: Start disabled, `busyText` under way, then
    // after the pause `next`.
    void beginStart(const QString &busyText, std::function<void()> next);
    // Runs `next` after `ms` on the menu's clock, unless the flow stops first.
    void after(int ms, std::function<void()> next);
    // The set-up failed: `text` in red and Start enabled again.
    void fail(const QString &text);
    // The last step: `readyText` in green, the pause, `handingOver`, and then
    // the hand-over to `board`.
    void handOverAfterPause(const QString &readyText, QWidget *board, std::function<void()> handingOver = {});
    // Forgets the pending step of the flow.
    void stopFlow();
    // Start enabled and the idle text, as at the beginning.
    void resetStatus();

private:
    QPushButton *start_;
    QPushButton *cancel_;
    QLabel *status_;
    Scheduler::TaskId step_ = 0;
};

} // namespace tavrin
