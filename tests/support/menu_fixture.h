// A main menu on a virtual clock with recording window services, and the
// mouse as a player uses it: events go through the window, so they reach
// whichever widget lies under the pointer.
#pragma once

#include "dice.h"
#include "guest_board.h"
#include "main_menu.h"
#include "named_widget.h"
#include "pictures.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

#include <memory>

namespace tavrin::testing {

// What the menu needs from the program, owned by the test: the records, a
// virtual clock, scripted dice and a guest board made on demand.
struct TestServices : MenuServices {
    Records records_;
    VirtualScheduler scheduler_;
    ScriptedDice dice_;
    QPointer<GuestBoard> guestBoard_;

    TestServices() { records_.appTitle = composeAppTitle(); }
    ~TestServices() override { delete guestBoard_.data(); }

    Records &records() override { return records_; }
    Scheduler &scheduler() override { return scheduler_; }
    Dice &dice() override { return dice_; }
    GuestBoard &guestBoard() override
    {
        if (!guestBoard_) {
            guestBoard_ = new GuestBoard(records_, scheduler_, dice_);
            guestBoard_->setAttribute(Qt::WA_DeleteOnClose);
        }
        return *guestBoard_;
    }
    GuestBoard *currentGuestBoard() override { return guestBoard_; }
    void dropGuestBoard() override
    {
        GuestBoard *board = guestBoard_;
        guestBoard_ = nullptr;
        if (board)
            board->close();
    }
};

// The mouse on a window: press, release and click at window positions.
struct Mouse {
    QWidget *window;

    QWindow *handle() const { return window->windowHandle(); }
    void move(QPoint p) { QTest::mouseMove(handle(), p); }
    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        move(p);
        QTest::mousePress(handle(), button, {}, p);
    }
    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseRelease(handle(), button, {}, p); }
    // Pointer onto p, then a full click there.
    void click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        press(p, button);
        release(p, button);
    }
    // Clicks the middle of `widget`, a child of the window.
    void click(QWidget *widget) { click(widget->mapTo(window, widget->rect().center())); }
};

struct MenuFixture {
    TestServices program;
    Records &records = program.records_;
    VirtualScheduler &scheduler = program.scheduler_;
    ScriptedDice &dice = program.dice_;
    RecordingWindowServices services;
    QPointer<MainMenu> menu;

    MenuFixture()
    {
        setWindowServices(&services);
        menu = new MainMenu(program);
        menu->load();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The platform drops moves that do not change the pointer's place,
        // so every fixture starts from a known place away from the entries.
        move(QPoint(1, 1));
        move(QPoint(2, 2));
    }
    ~MenuFixture()
    {
        delete menu.data();
        setWindowServices(nullptr);
    }

    QWindow *window() const { return menu->windowHandle(); }
    Mouse mouse() const { return Mouse{menu.data()}; }

    void move(QPoint p) { mouse().move(p); }
    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton) { mouse().press(p, button); }
    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton) { mouse().release(p, button); }
    void click(QPoint p, Qt::MouseButton button = Qt::LeftButton) { mouse().click(p, button); }
    void click(QWidget *widget) { mouse().click(widget); }
    // Opens panel i the way a player does, by clicking its caption.
    void openPanel(int i) { click(MainMenu::entryArea(i).center()); }
};

// Lets widgets closed with WA_DeleteOnClose go.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tavrin::testing
