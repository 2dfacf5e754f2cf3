// From the program's start through the splash and the menu to a running
// hot-seat game, on the virtual clock; and the common look of the windows.
#include "menu_fixture.h"

#include "frm_kolvash.h"
#include "frm_start.h"
#include "local_panel.h"
#include "module1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tavrin;
using namespace tavrin::testing;

namespace {

template <typename Window>
int windowsOf()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<Window *>(w) && !w->isHidden() ? 1 : 0;
    return count;
}

template <typename Window>
Window *firstWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w))
            return window;
    }
    return nullptr;
}

struct StartFixture {
    Records records;
    VirtualScheduler scheduler;
    ScriptedDice dice;
    RecordingWindowServices services;
    QPointer<frmStart> splash;

    StartFixture()
    {
        setWindowServices(&services);
        splash = startProgram(records, scheduler, dice);
    }
    ~StartFixture()
    {
        flushDeletes();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *board = qobject_cast<frmKolvash *>(w))
                board->EndOnUnload = false;
        }
        qDeleteAll(QApplication::topLevelWidgets());
        setWindowServices(nullptr);
    }
};

// What every window of the shell shares.
void checkWindowLook(QWidget *window, QSize size, const QString &title)
{
    QCOMPARE(window->size(), size);
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    QCOMPARE(window->windowTitle(), title);
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(window->font().family(), interfaceFont(9.75).family());
    QCOMPARE(window->font().pointSizeF(), 9.75);
    const QRect screen = window->screen()->availableGeometry();
    const QPoint centre = window->frameGeometry().center();
    QVERIFY(qAbs(centre.x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(centre.y() - screen.center().y()) <= 1);
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }

    void splashThenMenuAtSixSeconds();
    void closingSplashEndsProgram_data();
    void closingSplashEndsProgram();
    void fromStartToLocalGame();
};

void TestStartup::splashThenMenuAtSixSeconds()
{
    StartFixture f;
    QVERIFY(f.splash);
    QCOMPARE(f.records.AppTitle, composeAppTitle());
    QVERIFY(f.splash->isVisible());
    QVERIFY(f.splash->imgBesmellah->isVisible());
    QCOMPARE(f.splash->imgBesmellah->geometry(), QRect(0, 0, 388, 223));
    checkWindowLook(f.splash, QSize(388, 223), composeAppTitle());
    if (QTest::currentTestFailed())
        return;

    f.scheduler.advance(2999);
    QVERIFY(f.splash->imgBesmellah->isVisible());
    f.scheduler.advance(1);
    // The first tick only uncovers the title picture.
    QVERIFY(!f.splash->imgBesmellah->isVisible());
    QVERIFY(f.splash->isVisible());
    QCOMPARE(windowsOf<frmMenu>(), 0);

    f.scheduler.advance(2999);
    QCOMPARE(windowsOf<frmMenu>(), 0);
    f.scheduler.advance(1);
    flushDeletes();
    QVERIFY(f.splash.isNull());
    QCOMPARE(windowsOf<frmMenu>(), 1);
    frmMenu *menu = firstWindow<frmMenu>();
    QVERIFY(menu->EndOnUnload);
    QCOMPARE(f.services.endRequests, 0);
    checkWindowLook(menu, QSize(520, 320), composeAppTitle());
    QVERIFY(f.scheduler.idle());
}

void TestStartup::closingSplashEndsProgram_data()
{
    QTest::addColumn<int>("closeAt");
    QTest::newRow("at once") << 0;
    QTest::newRow("opening picture") << 2999;
    QTest::newRow("title picture") << 3000;
    QTest::newRow("just before the menu") << 5999;
}

void TestStartup::closingSplashEndsProgram()
{
    QFETCH(int, closeAt);
    StartFixture f;
    f.scheduler.advance(closeAt);
    f.splash->close();
    QCOMPARE(f.services.endRequests, 1);
    // No tick is left to open the menu later.
    QVERIFY(f.scheduler.idle());
    f.scheduler.advance(60000);
    flushDeletes();
    QCOMPARE(windowsOf<frmMenu>(), 0);
    QVERIFY(f.splash.isNull());
}

void TestStartup::fromStartToLocalGame()
{
    StartFixture f;
    f.scheduler.advance(6000);
    flushDeletes();
    QPointer<frmMenu> menu = firstWindow<frmMenu>();
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));

    // A player opens the local panel, picks two players and starts.
    const QPoint entry = frmMenu::entryArea(LocalPanel::Index).center();
    QTest::mouseMove(menu->windowHandle(), entry + QPoint(1, 0));
    QTest::mouseMove(menu->windowHandle(), entry);
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, entry);
    LocalPanel *panel = menu->localPanel();
    QVERIFY(panel->isVisible());
    panel->setPlayerCount(2);
    QTest::mouseClick(panel->cmdPStart, Qt::LeftButton);
    QVERIFY(f.scheduler.runUntilIdle());
    flushDeletes();

    QVERIFY(menu.isNull());
    frmKolvash *board = firstWindow<frmKolvash>();
    QVERIFY(board);
    QVERIFY(board->isVisible());
    QCOMPARE(board->windowTitle(), composeAppTitle());
    QVERIFY(board->EndOnUnload);
    QVERIFY(board->cmdDice(1)->isVisible());
    QCOMPARE(board->lblPlayer(3)->text(), LocalPanel::DefaultNames[2]);
    QVERIFY(!f.records.Players[2].InGame);
    QCOMPARE(f.services.endRequests, 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);

    // From now on closing the board ends the program.
    board->close();
    QCOMPARE(f.services.endRequests, 1);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
