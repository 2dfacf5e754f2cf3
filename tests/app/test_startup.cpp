// From the program's start through the splash and the menu to a running
// hot-seat game, on the virtual clock; and the common look of the windows.
#include "menu_fixture.h"

#include "application.h"
#include "board_ending.h"
#include "hotseat_board.h"
#include "local_setup_panel.h"
#include "splash.h"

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
    VirtualScheduler scheduler;
    ScriptedDice dice;
    RecordingWindowServices services;
    Application app{scheduler, dice};
    Records &records = app.records();
    QPointer<Splash> splash;

    StartFixture()
    {
        setWindowServices(&services);
        splash = app.start();
    }
    ~StartFixture()
    {
        flushDeletes();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *board = qobject_cast<HotSeatBoard *>(w))
                board->setEndsProgramOnClose(false);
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
    void inputOnSplashOpensMenuAtOnce_data();
    void inputOnSplashOpensMenuAtOnce();
    void fromStartToLocalGameByKeys();
    void keyboardOnlyThroughAGameAndBack();
};

void TestStartup::splashThenMenuAtSixSeconds()
{
    StartFixture f;
    QVERIFY(f.splash);
    QCOMPARE(f.records.appTitle, composeAppTitle());
    QVERIFY(f.splash->isVisible());
    QVERIFY(named<QLabel>(f.splash, "imgBesmellah")->isVisible());
    QCOMPARE(named<QLabel>(f.splash, "imgBesmellah")->geometry(), QRect(0, 0, 388, 223));
    checkWindowLook(f.splash, QSize(388, 223), composeAppTitle());
    if (QTest::currentTestFailed())
        return;

    f.scheduler.advance(2999);
    QVERIFY(named<QLabel>(f.splash, "imgBesmellah")->isVisible());
    f.scheduler.advance(1);
    // The first tick only uncovers the title picture.
    QVERIFY(!named<QLabel>(f.splash, "imgBesmellah")->isVisible());
    QVERIFY(f.splash->isVisible());
    QCOMPARE(windowsOf<MainMenu>(), 0);

    f.scheduler.advance(2999);
    QCOMPARE(windowsOf<MainMenu>(), 0);
    f.scheduler.advance(1);
    flushDeletes();
    QVERIFY(f.splash.isNull());
    QCOMPARE(windowsOf<MainMenu>(), 1);
    MainMenu *menu = firstWindow<MainMenu>();
    QCOMPARE(f.app.menu(), menu);
    QVERIFY(menu->endsProgramOnClose());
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
    QCOMPARE(windowsOf<MainMenu>(), 0);
    QVERIFY(f.splash.isNull());
}

void TestStartup::fromStartToLocalGame()
{
    StartFixture f;
    f.scheduler.advance(6000);
    flushDeletes();
    QPointer<MainMenu> menu = firstWindow<MainMenu>();
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));

    // A player opens the local panel, picks two players and starts.
    const QPoint entry = MainMenu::entryArea(LocalSetupPanel::Index).center();
    QTest::mouseMove(menu->windowHandle(), entry + QPoint(1, 0));
    QTest::mouseMove(menu->windowHandle(), entry);
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, entry);
    LocalSetupPanel *panel = menu->localPanel();
    QVERIFY(panel->isVisible());
    panel->setPlayerCount(2);
    QTest::mouseClick(named<QPushButton>(panel, "cmdPStart"), Qt::LeftButton);
    QVERIFY(f.scheduler.runUntilIdle());
    flushDeletes();

    QVERIFY(menu.isNull());
    HotSeatBoard *board = firstWindow<HotSeatBoard>();
    QVERIFY(board);
    QVERIFY(board->isVisible());
    QCOMPARE(board->windowTitle(), composeAppTitle());
    QVERIFY(board->endsProgramOnClose());
    QVERIFY(board->rollButton(1)->isVisible());
    QCOMPARE(board->nameLabel(3)->text(), LocalSetupPanel::DefaultNames[2]);
    QVERIFY(!f.records.seats[2].inGame);
    QCOMPARE(f.services.endRequests, 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);

    // From now on closing the board ends the program.
    board->close();
    QCOMPARE(f.services.endRequests, 1);
}

void TestStartup::inputOnSplashOpensMenuAtOnce_data()
{
    QTest::addColumn<int>("at");        // ms after the splash is shown
    QTest::addColumn<QString>("input"); // a key name, or "click"
    for (const int at : {0, 2999, 3000, 5999}) {
        for (const char *input : {"Space", "Escape", "A", "click"})
            QTest::addRow("%s at %d ms", input, at) << at << QString::fromLatin1(input);
    }
}

void TestStartup::inputOnSplashOpensMenuAtOnce()
{
    QFETCH(int, at);
    QFETCH(QString, input);
    StartFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.splash));
    f.scheduler.advance(at);
    QWindow *window = f.splash->windowHandle();
    if (input == QStringLiteral("click"))
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(100, 100));
    else
        QTest::keyClick(window, Qt::Key(QKeySequence::fromString(input)[0].key()));
    flushDeletes();
    QVERIFY(f.splash.isNull());
    QCOMPARE(windowsOf<MainMenu>(), 1);
    QCOMPARE(f.services.endRequests, 0);
    QVERIFY(firstWindow<MainMenu>()->endsProgramOnClose());
    // No tick is left to open a second menu.
    QVERIFY(f.scheduler.idle());
    f.scheduler.advance(60000);
    flushDeletes();
    QCOMPARE(windowsOf<MainMenu>(), 1);
}

// The whole way without the mouse: a key on the splash, the local entry,
// the count lowered to two, Start.
void TestStartup::fromStartToLocalGameByKeys()
{
    StartFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.splash));
    QTest::keyClick(f.splash->windowHandle(), Qt::Key_Return);
    flushDeletes();
    QPointer<MainMenu> menu = firstWindow<MainMenu>();
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowActive(menu));
    auto press = [&menu](Qt::Key key) { QTest::keyClick(menu->windowHandle(), key); };
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    LocalSetupPanel *panel = menu->localPanel();
    QVERIFY(panel->isVisible());
    // From the name of box 1 back to the count: Shift+Tab goes round,
    // over Cancel and Start (the strength is disabled with no computer).
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    QCOMPARE(menu->focusWidget(), named(panel, "vsbPCount"));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QVERIFY(f.scheduler.runUntilIdle());
    flushDeletes();

    QVERIFY(menu.isNull());
    HotSeatBoard *board = firstWindow<HotSeatBoard>();
    QVERIFY(board);
    QVERIFY(board->isVisible());
    QCOMPARE(f.records.game.playerCount, 2);
    QCOMPARE(board->nameLabel(3)->text(), LocalSetupPanel::DefaultNames[2]);
    QCOMPARE(f.services.endRequests, 0);
}

// A whole visit without the mouse: a key on the splash, the local entry,
// both seats given to the computer by their toggles and the count lowered
// to two, Start by Enter; the computers play the game out on the virtual
// clock; after the end message the ranking takes the focus, Tab reaches
// its menu button and Enter brings the menu back, ready for the keys.
void TestStartup::keyboardOnlyThroughAGameAndBack()
{
    StartFixture f;
    // A fixed, well-mixed run of rolls, sixes included.
    quint32 state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        f.dice.push(int((state >> 16) % 6) + 1);
    }
    QVERIFY(QTest::qWaitForWindowActive(f.splash));
    QTest::keyClick(f.splash->windowHandle(), Qt::Key_Space);
    flushDeletes();
    QPointer<MainMenu> menu = firstWindow<MainMenu>();
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowActive(menu));
    const auto press = [](Qt::Key key) {
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    QTest::keyClick(menu->windowHandle(), Qt::Key_Tab);
    QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
    LocalSetupPanel *panel = menu->localPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(QApplication::focusWidget(), named(panel, "txtPName1"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), named(panel, "btnPComputer1"));
    press(Qt::Key_Space);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), named(panel, "btnPComputer2"));
    press(Qt::Key_Space);
    for (int i = 0; i < 5; ++i) // over boxes 3 and 4 and their toggles
        press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), named(panel, "vsbPCount"));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QVERIFY(f.scheduler.runUntilIdle());
    flushDeletes();

    QVERIFY(menu.isNull());
    QPointer<HotSeatBoard> board = firstWindow<HotSeatBoard>();
    QVERIFY(board);
    QVERIFY(board->isComputer(1));
    QVERIFY(board->isComputer(3));
    QVERIFY(board->board().over());
    QCOMPARE(f.services.messages.size(), size_t(1)); // the end message, alone
    board->activateWindow();                         // as the window manager does with a new window
    QVERIFY(QTest::qWaitForWindowActive(board));
    f.services.dismiss();
    const RankingPanel &ranking = board->rankingPanel();
    QVERIFY(ranking.shown());
    QCOMPARE(QApplication::focusWidget(), ranking.replayButton());
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ranking.menuButton());
    press(Qt::Key_Return);
    flushDeletes();

    QVERIFY(board.isNull());
    menu = firstWindow<MainMenu>();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QVERIFY(!menu->panelOpen());
    QVERIFY(QTest::qWaitForWindowActive(menu));
    QTest::keyClick(menu->windowHandle(), Qt::Key_Tab);
    QCOMPARE(menu->keyItem(), 1);
    QCOMPARE(f.services.endRequests, 0);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
