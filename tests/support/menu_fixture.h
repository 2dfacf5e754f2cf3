// A main menu on a virtual clock with recording window services, and the
// mouse as a player uses it: events go through the window, so they reach
// whichever widget lies under the pointer.
#pragma once

#include "dice.h"
#include "frm_menu.h"
#include "pictures.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

#include <memory>

namespace tavrin::testing {

struct MenuFixture {
    Records records;
    VirtualScheduler scheduler;
    ScriptedDice dice;
    RecordingWindowServices services;
    QPointer<frmMenu> menu;

    MenuFixture()
    {
        setWindowServices(&services);
        records.AppTitle = composeAppTitle();
        menu = new frmMenu(records, scheduler, dice);
        menu->Load();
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

    void move(QPoint p) { QTest::mouseMove(window(), p); }
    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        move(p);
        QTest::mousePress(window(), button, {}, p);
    }
    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window(), button, {}, p);
    }
    // Pointer onto p, then a full click there.
    void click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        press(p, button);
        release(p, button);
    }
    // Clicks the middle of `widget`, a child of the menu.
    void click(QWidget *widget) { click(widget->mapTo(menu.data(), widget->rect().center())); }
    // Opens panel i the way a player does, by clicking its caption.
    void openPanel(int i) { click(frmMenu::entryArea(i).center()); }
};

// Lets widgets closed with WA_DeleteOnClose go.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tavrin::testing
