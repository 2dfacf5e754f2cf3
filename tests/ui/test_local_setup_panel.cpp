// The hot-seat set-up panel: the count spinner, the name boxes, the Start
// flow with its timed steps, the records it writes, and Cancel at any point.
#include "menu_fixture.h"
#include "status_texts.h"

#include "hotseat_board.h"
#include "local_setup_panel.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

using namespace tavrin;
using namespace tavrin::testing;

namespace {

// The word a blank box's number is appended to, as in DefaultName + " 2". The name labels use it
// too, as in DefaultName + "2:".
const QString DefaultName = QStringLiteral("بازيكن");

// Types `text` into an emptied box, key by key.
void typeInto(QLineEdit *box, const QString &text)
{
    // Selecting all and deleting empties the box, so the typed keys replace its text instead of
    // adding to it. Typing key by key goes through the box's maxLength, which is why an eleventh
    // character is dropped.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// The button that shows computer toggle `box` inside its name box.
QToolButton *toggleButton(LocalSetupPanel *panel, int box)
{
    // The toggle is the box's QAction, shown by a QToolButton child of the line edit. The button
    // is found by matching its default action; qFatal stops the run if none matches.
    const auto buttons = named<QLineEdit>(panel, "txtPName", box)->findChildren<QToolButton *>();
    for (QToolButton *button : buttons)
        if (button->defaultAction() == panel->computerToggle(box))
            return button;
    qFatal("no computer toggle in box %d", box);
}

// Clicks one end of the spinner: the upper arrow or the lower one.
void clickArrow(QScrollBar *bar, bool upper)
{
    // The option copies the bar's range, position and steps, so the style computes the arrow
    // rectangle the same way it draws it.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QRect arrow = bar->style()->subControlRect(
        QStyle::CC_ScrollBar, &option, upper ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine, bar);
    // An invalid rectangle means the style drew no such arrow, and the click would land nowhere.
    QVERIFY(arrow.isValid());
    QTest::mouseClick(bar, Qt::LeftButton, {}, arrow.center());
}

// Keys as a player types them: to the window, which hands them to whatever
// has the focus.
void press(QWidget *window, std::initializer_list<Qt::Key> keys)
{
    for (const Qt::Key key : keys)
        QTest::keyClick(window->windowHandle(), key);
}
void typeText(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

struct LocalFixture : MenuFixture {
    LocalSetupPanel *panel = nullptr;
    LocalFixture()
    {
        // Every LocalFixture starts with the local set-up panel already open and visible.
        openPanel(LocalSetupPanel::Index);
        panel = menu->localPanel();
        QVERIFY(panel->isVisible());
    }
    ~LocalFixture()
    {
        // A board handed over is a window of its own.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *board = qobject_cast<HotSeatBoard *>(w)) {
                // Ending the program on close is turned off before deletion, so freeing the board
                // at the end of a test does not close the whole run.
                board->setEndsProgramOnClose(false);
                delete board;
            }
        }
    }
    // Returns the first board that is shown, or null; a board still hidden during the flow does
    // not count.
    HotSeatBoard *shownBoard() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *board = qobject_cast<HotSeatBoard *>(w); board && board->isVisible())
                return board;
        }
        return nullptr;
    }
    // Counts every board window, hidden ones included, so it sees a board the flow has made but
    // not yet shown.
    int boardCount() const
    {
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += qobject_cast<HotSeatBoard *>(w) ? 1 : 0;
        return count;
    }
    // The panel's fresh state: four players, each box holding its default name and enabled, Start
    // enabled, and the idle status in grey.
    void checkDefaults()
    {
        QCOMPARE(panel->playerCount(), 4);
        QCOMPARE(named<QLineEdit>(panel, "txtPCount")->text(), QStringLiteral("4"));
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(named<QLineEdit>(panel, "txtPName", i)->text(), LocalSetupPanel::DefaultNames[i]);
            QVERIFY(named<QLineEdit>(panel, "txtPName", i)->isEnabled());
            QVERIFY(named<QLabel>(panel, "lblPName", i)->isEnabled());
        }
        QVERIFY(named<QPushButton>(panel, "cmdPStart")->isEnabled());
        QCOMPARE(named<QLabel>(panel, "lblPState")->text(), status::Idle);
        QCOMPARE(textColour(named<QLabel>(panel, "lblPState")), QColor(64, 64, 64));
    }
};

} // namespace

class TestLocalPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }

    void layoutAndDefaults();
    void spinnerArrowsAndNameBoxes();
    void startWritesRecords_data();
    void startWritesRecords();
    void startTimeline();
    void cancelAfterChangesRestoresDefaults();
    void cancelDuringFlow_data();
    void cancelDuringFlow();
    void cancelAfterBoardStartedIsIgnored();
    void computerToggles();
    void startWithComputers_data();
    void startWithComputers();
    void cancelPutsPeopleBack();

    void keyboardOnlyToAGame();
    void enterStartsWhereverTheFocusIs_data();
    void enterStartsWhereverTheFocusIs();
    void escapeCancels();
    void computerSeatShowsComputersName_data();
    void computerSeatShowsComputersName();
    void countBarByKeys();
    void focusMarkOnlyForKeys();
};

void TestLocalPanel::layoutAndDefaults()
{
    LocalFixture f;
    // The panel and its controls have fixed places and sizes in pixels.
    QCOMPARE(f.panel->geometry(), QRect(32, 80, 457, 161));
    QCOMPARE(f.panel->palette().color(QPalette::Window), QColor(199, 226, 255));
    QCOMPARE(named<QLineEdit>(f.panel, "txtPName", 1)->geometry(), QRect(240, 29, 137, 25));
    QCOMPARE(named<QLineEdit>(f.panel, "txtPName", 4)->geometry(), QRect(32, 69, 137, 25));
    QCOMPARE(named<QScrollBar>(f.panel, "vsbPCount")->geometry(), QRect(316, 112, 17, 25));
    QCOMPARE(named<QPushButton>(f.panel, "cmdPStart")->geometry(), QRect(32, 112, 65, 25));
    QCOMPARE(named<QPushButton>(f.panel, "cmdPStart")->text(), QStringLiteral("شروع"));
    QCOMPARE(named<QPushButton>(f.panel, "cmdPCancel")->text(), QStringLiteral("انصراف"));
    QVERIFY(named<QLineEdit>(f.panel, "txtPCount")->isReadOnly());
    // The name labels keep their right edge at their place.
    QCOMPARE(named<QLabel>(f.panel, "lblPName", 1)->geometry().right(), 384 + 46 - 1);
    QCOMPARE(named<QLabel>(f.panel, "lblPName", 2)->text(), DefaultName + QStringLiteral("2:"));
    // Ten is the longest name a box takes, the same as the ten-character name field of a seat
    // record.
    QCOMPARE(named<QLineEdit>(f.panel, "txtPName", 1)->maxLength(), 10);
    f.checkDefaults();
}

void TestLocalPanel::spinnerArrowsAndNameBoxes()
{
    LocalFixture f;
    QScrollBar *bar = named<QScrollBar>(f.panel, "vsbPCount");
    // At the top the upper arrow does nothing, since 4 is the most players.
    clickArrow(bar, true); // already at the top: stays 4
    QCOMPARE(f.panel->playerCount(), 4);
    clickArrow(bar, false);
    QCOMPARE(f.panel->playerCount(), 3);
    QCOMPARE(named<QLineEdit>(f.panel, "txtPCount")->text(), QStringLiteral("3"));
    // Lowering the count to 3 disables box 4 and its label.
    QVERIFY(!named<QLineEdit>(f.panel, "txtPName", 4)->isEnabled());
    QVERIFY(!named<QLabel>(f.panel, "lblPName", 4)->isEnabled());
    clickArrow(bar, false);
    // At the bottom the lower arrow does nothing, since 2 is the fewest players.
    clickArrow(bar, false); // already at the bottom: stays 2
    QCOMPARE(f.panel->playerCount(), 2);
    QCOMPARE(named<QLineEdit>(f.panel, "txtPCount")->text(), QStringLiteral("2"));
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(named<QLineEdit>(f.panel, "txtPName", i)->isEnabled(), i <= 2);
    // Raising again enables the boxes with their text unchanged.
    clickArrow(bar, true);
    clickArrow(bar, true);
    QCOMPARE(f.panel->playerCount(), 4);
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(named<QLineEdit>(f.panel, "txtPName", i)->isEnabled());
        QCOMPARE(named<QLineEdit>(f.panel, "txtPName", i)->text(), LocalSetupPanel::DefaultNames[i]);
    }
}

void TestLocalPanel::startWritesRecords_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("typed");     // box 1..4; a null entry leaves the box alone
    QTest::addColumn<QStringList>("boxes");     // box 1..count after Start
    QTest::addColumn<QStringList>("seatNames"); // seat 1..4; empty: not in the game

    // The default names of boxes 1 to 4.
    const QString m = LocalSetupPanel::DefaultNames[1], a = LocalSetupPanel::DefaultNames[2],
                  h = LocalSetupPanel::DefaultNames[3], s = LocalSetupPanel::DefaultNames[4];
    // A null text, meaning the box is left as it is.
    const QString keep;
    // With two players the boxes go to seats 1 and 3, so seats 2 and 4 stay out of the game.
    QTest::newRow("two players sit at 1 and 3")
        << 2 << QStringList{keep, keep, keep, keep} << QStringList{m, a} << QStringList{m, {}, a, {}};
    QTest::newRow("three players") << 3 << QStringList{keep, keep, keep, keep} << QStringList{m, a, h}
                                   << QStringList{m, a, h, {}};
    QTest::newRow("four players") << 4 << QStringList{keep, keep, keep, keep} << QStringList{m, a, h, s}
                                  << QStringList{m, a, h, s};
    // A box left blank, or holding only spaces, is named DefaultName plus the box's own number.
    QTest::newRow("blank box gets its own number")
        << 4 << QStringList{keep, "   ", keep, ""} << QStringList{m, DefaultName + " 2", h, DefaultName + " 4"}
        << QStringList{m, DefaultName + " 2", h, DefaultName + " 4"};
    // The number comes from the box, not the seat: box 2 of two sits at seat 3 but is named with
    // 2.
    QTest::newRow("box 2 of two blank: seat 3, number 2")
        << 2 << QStringList{keep, " ", keep, keep} << QStringList{m, DefaultName + " 2"}
        << QStringList{m, {}, DefaultName + " 2", {}};
    QTest::newRow("padded name trimmed, inner blank kept")
        << 3 << QStringList{"  ab c  ", keep, keep, keep} << QStringList{"ab c", a, h} << QStringList{"ab c", a, h, {}};
    QTest::newRow("ten characters stay whole")
        << 4 << QStringList{keep, keep, keep, "0123456789"} << QStringList{m, a, h, "0123456789"}
        << QStringList{m, a, h, "0123456789"};
    QTest::newRow("an eleventh character is not taken")
        << 4 << QStringList{"ABCDEFGHIJK", keep, keep, keep} << QStringList{"ABCDEFGHIJ", a, h, s}
        << QStringList{"ABCDEFGHIJ", a, h, s};
    // Boxes beyond the count are neither read nor changed. Their blank and odd texts affect
    // nothing.
    QTest::newRow("disabled boxes are not read")
        << 2 << QStringList{keep, keep, "   ", "x"} << QStringList{m, a} << QStringList{m, {}, a, {}};
}

void TestLocalPanel::startWritesRecords()
{
    QFETCH(int, count);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, seatNames);
    LocalFixture f;
    // Network fields are not the local set-up's business.
    f.records.game.connectedCount = 3;
    f.records.seats[2].socketState = 5;

    for (int i = 1; i <= 4; ++i) {
        // Typing comes before the count changes, so a box that is then disabled keeps the text
        // typed into it.
        if (!typed[i - 1].isNull())
            typeInto(named<QLineEdit>(f.panel, "txtPName", i), typed[i - 1]);
    }
    f.panel->setPlayerCount(count);
    f.click(named<QPushButton>(f.panel, "cmdPStart"));
    // The boxes show what went into the records while the menu still stands.
    f.scheduler.advance(LocalSetupPanel::PauseMs);
    QCOMPARE(f.panel->flow(), LocalSetupPanel::Flow::BoardStarted);
    for (int i = 1; i <= count; ++i)
        QCOMPARE(named<QLineEdit>(f.panel, "txtPName", i)->text(), boxes[i - 1]);
    // Boxes out of play keep whatever they held, typed or default.
    for (int i = count + 1; i <= 4; ++i)
        QCOMPARE(named<QLineEdit>(f.panel, "txtPName", i)->text(),
                 typed[i - 1].isNull() ? LocalSetupPanel::DefaultNames[i] : typed[i - 1]);

    // Running until idle finishes the flow. The menu is then gone, the board is shown and will end
    // the program when closed, and no end of the program was asked for.
    QVERIFY(f.scheduler.runUntilIdle());
    flushDeletes();
    QVERIFY(f.menu.isNull());
    HotSeatBoard *board = f.shownBoard();
    QVERIFY(board);
    QVERIFY(board->endsProgramOnClose());
    QCOMPARE(f.services.endRequests, 0);

    const GameRecord &game = f.records.game;
    QCOMPARE(int(game.playerCount), count);
    QCOMPARE(int(game.currentPlayer), 1);
    QCOMPARE(int(game.winner), 0);
    QCOMPARE(int(game.finishedCount), 0);
    QCOMPARE(int(game.connectedCount), 3);
    QCOMPARE(int(f.records.seats[2].socketState), 5);
    for (int seat = 1; seat <= 4; ++seat) {
        const SeatRecord &player = f.records.seats[seat];
        const QString expected = seatNames[seat - 1];
        QCOMPARE(player.inGame, !expected.isEmpty());
        if (expected.isEmpty()) {
            // A seat out of the game has its ten-character name field filled with NUL characters.
            QCOMPARE(player.name.value(), QString(10, QChar(u'\0')));
            continue;
        }
        // A seat in the game gets its name padded with spaces to ten characters, badge 4, and is
        // not finished. The board's label shows the name unpadded.
        QCOMPARE(player.name.value(), expected.leftJustified(10, u' '));
        QCOMPARE(int(player.badge), 4);
        QVERIFY(!player.finished);
        QCOMPARE(board->nameLabel(seat)->text(), expected);
    }
}

void TestLocalPanel::startTimeline()
{
    LocalFixture f;
    f.panel->setPlayerCount(2);
    f.click(named<QPushButton>(f.panel, "cmdPStart"));
    // Start disables its own button and shows the busy status in magenta straight away.
    QVERIFY(!named<QPushButton>(f.panel, "cmdPStart")->isEnabled());
    QCOMPARE(named<QLabel>(f.panel, "lblPState")->text(), status::Busy);
    QCOMPARE(textColour(named<QLabel>(f.panel, "lblPState")), QColor(255, 0, 255));

    // Until the first pause has fully passed, no board exists and the records stay empty.
    f.scheduler.advance(LocalSetupPanel::PauseMs - 1);
    QCOMPARE(f.boardCount(), 0);
    QCOMPARE(int(f.records.game.playerCount), 0);

    // After the first pause the board is loaded, prepared and started while
    // still hidden, and the panel says so.
    f.scheduler.advance(1);
    QCOMPARE(f.panel->flow(), LocalSetupPanel::Flow::BoardStarted);
    QCOMPARE(f.boardCount(), 1);
    QVERIFY(f.panel->board()->isHidden());
    QVERIFY(f.panel->board()->endsProgramOnClose());
    QCOMPARE(named<QLabel>(f.panel, "lblPState")->text(), status::Ready);
    QCOMPARE(textColour(named<QLabel>(f.panel, "lblPState")), QColor(0, 128, 0));
    QVERIFY(f.menu->isVisible());

    // The second pause keeps the board hidden and the menu up until its last millisecond.
    f.scheduler.advance(LocalSetupPanel::PauseMs - 1);
    QVERIFY(f.panel->board()->isHidden());
    QVERIFY(f.menu->isVisible());

    // Two whole pauses after Start the menu is gone, the board is shown, and the scheduler has
    // nothing left to run.
    f.scheduler.advance(1);
    flushDeletes();
    QVERIFY(f.menu.isNull());
    QVERIFY(f.shownBoard());
    QCOMPARE(f.services.endRequests, 0);
    QVERIFY(f.scheduler.idle());
}

void TestLocalPanel::cancelAfterChangesRestoresDefaults()
{
    LocalFixture f;
    typeInto(named<QLineEdit>(f.panel, "txtPName", 1), QStringLiteral("Sara"));
    // An emptied name is one of the changes Cancel must undo.
    typeInto(named<QLineEdit>(f.panel, "txtPName", 3), QString());
    f.panel->setPlayerCount(2);
    // Cancel hides the panel and leaves the menu with no panel open. Opening the panel again shows
    // every default, with the typed names and the lowered count gone.
    f.click(named<QPushButton>(f.panel, "cmdPCancel"));
    QVERIFY(!f.panel->isVisible());
    QVERIFY(!f.menu->panelOpen());
    f.openPanel(LocalSetupPanel::Index);
    QVERIFY(f.panel->isVisible());
    f.checkDefaults();
}

void TestLocalPanel::cancelDuringFlow_data()
{
    // Cancel arrives `at` ms after Start, after `hops` further turns of the
    // event loop (zero-delay steps), as a click between the flow's steps.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("hops");
    QTest::addColumn<int>("flow"); // where the flow stands when Cancel comes
    QTest::newRow("during the first pause") << 300 << 0 << int(LocalSetupPanel::Flow::Pausing);
    QTest::newRow("at the end of the first pause")
        << LocalSetupPanel::PauseMs - 1 << 0 << int(LocalSetupPanel::Flow::Pausing);
    // At exactly one pause the board is only loaded; one zero-delay turn later it is prepared.
    // Loading and preparing are thus separate steps with a turn between them.
    QTest::newRow("board loaded") << LocalSetupPanel::PauseMs << 0 << int(LocalSetupPanel::Flow::BoardLoaded);
    QTest::newRow("board prepared") << LocalSetupPanel::PauseMs << 1 << int(LocalSetupPanel::Flow::BoardPrepared);
}

void TestLocalPanel::cancelDuringFlow()
{
    QFETCH(int, at);
    QFETCH(int, hops);
    QFETCH(int, flow);
    LocalFixture f;
    typeInto(named<QLineEdit>(f.panel, "txtPName", 2), QStringLiteral("Reza"));
    f.panel->setPlayerCount(3);
    f.click(named<QPushButton>(f.panel, "cmdPStart"));

    int flowAtCancel = -1;
    // A std::function can name itself, so hop can reschedule itself with zero delay `hops` times.
    // The Cancel click then lands that many turns after the `at` timer, recording the flow's state
    // just before the click.
    std::function<void(int)> hop = [&](int left) {
        if (left > 0) {
            f.scheduler.after(0, [&hop, left] { hop(left - 1); });
            return;
        }
        flowAtCancel = int(f.panel->flow());
        f.click(named<QPushButton>(f.panel, "cmdPCancel"));
    };
    f.scheduler.after(at, [&hop, hops] { hop(hops); });
    // Running until idle lets both the Cancel and whatever the flow still had scheduled play out.
    QVERIFY(f.scheduler.runUntilIdle());
    flushDeletes();
    QCOMPARE(flowAtCancel, flow);

    // The flow is gone without a trace: no board, clear records, the panel
    // reset and closed, the menu still there and the program running.
    QCOMPARE(f.boardCount(), 0);
    QVERIFY(!f.menu.isNull());
    QVERIFY(f.menu->isVisible());
    QVERIFY(f.menu->endsProgramOnClose());
    QCOMPARE(f.services.endRequests, 0);
    QCOMPARE(int(f.records.game.playerCount), 0);
    for (int seat = 1; seat <= 4; ++seat)
        QVERIFY(!f.records.seats[seat].inGame);
    QVERIFY(!f.panel->isVisible());
    QVERIFY(!f.menu->panelOpen());
    QCOMPARE(f.panel->flow(), LocalSetupPanel::Flow::Idle);
    f.openPanel(LocalSetupPanel::Index);
    f.checkDefaults();
}

// Once the board is started, Cancel is ignored: the panel stays, still ready, and the flow carries
// on to show the board with the default four players.
void TestLocalPanel::cancelAfterBoardStartedIsIgnored()
{
    LocalFixture f;
    f.click(named<QPushButton>(f.panel, "cmdPStart"));
    f.scheduler.advance(LocalSetupPanel::PauseMs);
    QCOMPARE(f.panel->flow(), LocalSetupPanel::Flow::BoardStarted);

    f.click(named<QPushButton>(f.panel, "cmdPCancel"));
    QVERIFY(f.panel->isVisible());
    QCOMPARE(named<QLabel>(f.panel, "lblPState")->text(), status::Ready);
    QVERIFY(f.panel->board());

    QVERIFY(f.scheduler.runUntilIdle());
    flushDeletes();
    QVERIFY(f.menu.isNull());
    HotSeatBoard *board = f.shownBoard();
    QVERIFY(board);
    QVERIFY(board->endsProgramOnClose());
    QCOMPARE(int(f.records.game.playerCount), 4);
    QCOMPARE(f.services.endRequests, 0);
}

void TestLocalPanel::computerToggles()
{
    LocalFixture f;
    QComboBox *level = named<QComboBox>(f.panel, "cboPLevel");
    // Indexed 1 to 4, like the boxes; entry 0 is unused.
    QRect boxPlaces[5];
    for (int i = 1; i <= 4; ++i) {
        boxPlaces[i] = named<QLineEdit>(f.panel, "txtPName", i)->geometry();
        QAction *toggle = f.panel->computerToggle(i);
        QVERIFY(!toggle->isChecked());
        QCOMPARE(toggle->toolTip(), QStringLiteral("رايانه"));
        QVERIFY(toggleButton(f.panel, i)->isVisible());
    }
    QCOMPARE(f.panel->strength(), Strength::Normal);
    QCOMPARE(level->currentText(), QStringLiteral("معمولي"));
    // The strength box is enabled only while at least one box in play belongs to the computer.
    QVERIFY(!level->isEnabled()); // no computer seat yet

    // A click on the toggle makes the box's seat the computer's; an empty
    // box then shows the name it would get.
    f.click(toggleButton(f.panel, 3));
    QVERIFY(f.panel->isComputer(3));
    QVERIFY(level->isEnabled());
    // An empty computer box shows as its placeholder the name it would get: the computer's word
    // and the box number.
    QCOMPARE(named<QLineEdit>(f.panel, "txtPName", 3)->placeholderText(), QStringLiteral("رايانه 3"));
    f.click(toggleButton(f.panel, 3));
    QVERIFY(!f.panel->isComputer(3));
    QVERIFY(!level->isEnabled());

    // The toggles follow their boxes when the count changes; a toggle left
    // on in a box out of play does not count.
    f.click(toggleButton(f.panel, 4));
    f.panel->setPlayerCount(3);
    // Lowering the count disables box 4's toggle and its button. The toggle stays checked but no
    // longer counts, so the strength box turns off.
    QVERIFY(!f.panel->computerToggle(4)->isEnabled());
    QVERIFY(!toggleButton(f.panel, 4)->isEnabled());
    QVERIFY(!level->isEnabled());
    // Raising the count brings box 4's checked toggle back into play, and the strength box turns
    // on again.
    f.panel->setPlayerCount(4);
    QVERIFY(f.panel->computerToggle(4)->isEnabled());
    QVERIFY(f.panel->isComputer(4));
    QVERIFY(level->isEnabled());

    // Nothing of the panel moved.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(named<QLineEdit>(f.panel, "txtPName", i)->geometry(), boxPlaces[i]);
    // The strength box lies above the first name box and inside the panel.
    QVERIFY(level->geometry().bottom() < boxPlaces[1].top());
    QVERIFY(f.panel->rect().contains(level->geometry()));
}

void TestLocalPanel::startWithComputers_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("computerBoxes");
    QTest::addColumn<QStringList>("typed");     // box 1..4; a null entry leaves the box alone
    // The strength goes into the data column as an int and is turned back into a Strength for the
    // checks.
    QTest::addColumn<int>("strength");          // Strength
    QTest::addColumn<QStringList>("seatNames"); // seat 1..4; empty: not in the game
    QTest::addColumn<QList<int>>("computerSeats");

    const QString m = LocalSetupPanel::DefaultNames[1], a = LocalSetupPanel::DefaultNames[2],
                  h = LocalSetupPanel::DefaultNames[3];
    const QString keep;
    const QString computer = QStringLiteral("رايانه");
    // Three computers with empty or blank boxes are named with the computer's word and each box's
    // number. Strength Hard reaches every one of them.
    QTest::newRow("three computers, empty boxes named by number")
        << 4 << QList<int>{2, 3, 4} << QStringList{keep, "", " ", ""} << int(Strength::Hard)
        << QStringList{m, computer + " 2", computer + " 3", computer + " 4"} << QList<int>{2, 3, 4};
    // Box 2 of two sits at seat 3, so the computer seat is 3. A name typed after the toggle is
    // turned on becomes the computer's name.
    QTest::newRow("box 2 of two is seat 3; a name typed for the computer stays")
        << 2 << QList<int>{2} << QStringList{keep, "Sara", keep, keep} << int(Strength::Easy)
        << QStringList{m, {}, "Sara", {}} << QList<int>{3};
    // With three players, box 4's toggle is out of play. Only box 1 goes to the computer, and
    // being empty it is named with its number.
    QTest::newRow("a toggle in a box out of play is not read")
        << 3 << QList<int>{1, 4} << QStringList{"", keep, keep, keep} << int(Strength::Normal)
        << QStringList{computer + " 1", a, h, {}} << QList<int>{1};
}

void TestLocalPanel::startWithComputers()
{
    QFETCH(int, count);
    QFETCH(QList<int>, computerBoxes);
    QFETCH(QStringList, typed);
    QFETCH(int, strength);
    QFETCH(QStringList, seatNames);
    QFETCH(QList<int>, computerSeats);
    LocalFixture f;
    // The seats go to the computer first; what is typed then names the
    // computer (turning a toggle on replaces the name, see below).
    for (const int box : computerBoxes)
        f.click(toggleButton(f.panel, box));
    for (int i = 1; i <= 4; ++i)
        if (!typed[i - 1].isNull())
            typeInto(named<QLineEdit>(f.panel, "txtPName", i), typed[i - 1]);
    f.panel->setPlayerCount(count);
    QComboBox *level = named<QComboBox>(f.panel, "cboPLevel");
    // The strength is chosen by item data, not by text, so the row holds no display words.
    level->setCurrentIndex(level->findData(strength));
    QCOMPARE(int(f.panel->strength()), strength);

    f.click(named<QPushButton>(f.panel, "cmdPStart"));
    // Two pauses run the whole flow, from Start to a shown board.
    f.scheduler.advance(LocalSetupPanel::PauseMs * 2);
    flushDeletes();
    QVERIFY(f.menu.isNull());
    HotSeatBoard *board = f.shownBoard();
    QVERIFY(board);
    for (int seat = 1; seat <= 4; ++seat) {
        const QString expected = seatNames[seat - 1];
        QCOMPARE(f.records.seats[seat].inGame, !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(f.records.seats[seat].name.trimmed(), expected);
        QCOMPARE(board->isComputer(seat), computerSeats.contains(seat));
        if (board->isComputer(seat)) {
            QVERIFY(board->computer(seat));
            QCOMPARE(int(board->computer(seat)->strength()), strength);
        }
    }
    // A computer at seat 1 rolls by itself after its pause.
    if (board->isComputer(1)) {
        // After ThinkingMs the computer at seat 1 has rolled, which shows as a nonzero die on its
        // seat.
        f.scheduler.advance(ComputerPlayer::ThinkingMs);
        QVERIFY(board->board().pictures().seats[1].die != 0);
    }
}

void TestLocalPanel::cancelPutsPeopleBack()
{
    LocalFixture f;
    // Cancel must also undo computer toggles and a changed strength, not only the names and the
    // count.
    f.click(toggleButton(f.panel, 1));
    f.click(toggleButton(f.panel, 4));
    f.panel->setStrength(Strength::Hard);
    f.click(named<QPushButton>(f.panel, "cmdPCancel"));
    f.openPanel(LocalSetupPanel::Index);
    f.checkDefaults();
    for (int i = 1; i <= 4; ++i)
        QVERIFY(!f.panel->isComputer(i));
    QCOMPARE(f.panel->strength(), Strength::Normal);
    QVERIFY(!named<QComboBox>(f.panel, "cboPLevel")->isEnabled());
}

// From the menu picture to a started game without the mouse: box 1 named,
// box 2 given to the computer, two players, Enter.
void TestLocalPanel::keyboardOnlyToAGame()
{
    MenuFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.menu));
    // From the menu picture, Tab and Return open the first entry's panel, with the focus landing
    // in box 1.
    press(f.menu, {Qt::Key_Tab, Qt::Key_Return});
    LocalSetupPanel *panel = f.menu->localPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(f.menu->focusWidget(), named(panel, "txtPName1"));
    typeText(f.menu, QStringLiteral("Sara")); // Tab selected the name: typing replaces it
    // Three Tabs from box 1 reach box 2's computer button, and Space turns it on.
    press(f.menu, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab});
    QCOMPARE(f.menu->focusWidget(), panel->computerButton(2));
    press(f.menu, {Qt::Key_Space});
    QVERIFY(panel->isComputer(2));
    // Five more Tabs reach the count bar, where two Downs take four players to two.
    for (int i = 0; i < 5; ++i)
        press(f.menu, {Qt::Key_Tab});
    QCOMPARE(f.menu->focusWidget(), named(panel, "vsbPCount"));
    press(f.menu, {Qt::Key_Down, Qt::Key_Down});
    QCOMPARE(panel->playerCount(), 2);
    // Return starts the game from the bar. Running until idle finishes the whole flow.
    press(f.menu, {Qt::Key_Return});
    QVERIFY(f.scheduler.runUntilIdle());
    flushDeletes();

    QVERIFY(f.menu.isNull());
    HotSeatBoard *board = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *shown = qobject_cast<HotSeatBoard *>(w); shown && shown->isVisible())
            board = shown;
    QVERIFY(board);
    QCOMPARE(f.records.seats[1].name.trimmed(), QStringLiteral("Sara"));
    // Box 2 of two sits at seat 3 and was left with the computer's name, so the stored name
    // carries box number 2.
    QCOMPARE(f.records.seats[3].name.trimmed(), QStringLiteral("رايانه 2"));
    QVERIFY(!f.records.seats[2].inGame);
    QVERIFY(!board->isComputer(1));
    QVERIFY(board->isComputer(3));
    // A MenuFixture does not clean up boards, so the test frees this one itself, first turning off
    // ending the program on close.
    board->setEndsProgramOnClose(false);
    delete board;
}

void TestLocalPanel::enterStartsWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("control");
    // Every control that can hold the focus in the panel, including a computer button, the count
    // bar and Cancel itself.
    for (const char *control : {"txtPName1", "txtPName4", "btnPComputer3", "vsbPCount", "cmdPStart", "cmdPCancel"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

void TestLocalPanel::enterStartsWhereverTheFocusIs()
{
    QFETCH(QString, control);
    LocalFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.menu));
    named(f.panel, control)->setFocus(Qt::TabFocusReason);
    // Return starts the flow from whichever control has the focus, even Cancel. It disables Start
    // and shows the setting-up status.
    press(f.menu, {Qt::Key_Return});
    QCOMPARE(f.panel->flow(), LocalSetupPanel::Flow::Pausing);
    QVERIFY(!named<QPushButton>(f.panel, "cmdPStart")->isEnabled());
    QCOMPARE(named<QLabel>(f.panel, "lblPState")->text(), setup_text::settingUp());
    // Start is disabled now: Enter again starts nothing more.
    f.scheduler.advance(LocalSetupPanel::PauseMs);
    const LocalSetupPanel::Flow reached = f.panel->flow();
    QVERIFY(reached != LocalSetupPanel::Flow::Pausing && reached != LocalSetupPanel::Flow::Idle);
    // Once Start is disabled, a second Enter, here the keypad key, changes neither the flow's step
    // nor the number of boards.
    press(f.menu, {Qt::Key_Enter});
    QCOMPARE(f.panel->flow(), reached);
    QCOMPARE(f.boardCount(), 1);
    QVERIFY(f.scheduler.runUntilIdle());
    flushDeletes();
    QVERIFY(f.menu.isNull());
    // The finished flow still leaves a single board.
    QCOMPARE(f.boardCount(), 1);
}

void TestLocalPanel::escapeCancels()
{
    LocalFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.menu));
    typeInto(named<QLineEdit>(f.panel, "txtPName", 2), QStringLiteral("Reza"));
    f.panel->setPlayerCount(3);
    // The toggle is switched through its action, without a click, and Escape must undo it like any
    // other change.
    f.panel->computerToggle(1)->setChecked(true);
    // Escape works like Cancel: it closes the panel, keeps the menu, and does not ask for the
    // program to end.
    press(f.menu, {Qt::Key_Escape});
    QVERIFY(!f.panel->isVisible());
    QVERIFY(!f.menu->panelOpen());
    QCOMPARE(f.services.endRequests, 0);
    f.openPanel(LocalSetupPanel::Index);
    f.checkDefaults();
    QVERIFY(!f.panel->isComputer(1));
}

// Giving a box to the computer shows the computer's name in it; taking it
// back brings back the person's name, whatever it was.
void TestLocalPanel::computerSeatShowsComputersName_data()
{
    QTest::addColumn<int>("box");
    // An empty text is typed, which empties the box; a null text leaves the default name in place.
    QTest::addColumn<QString>("personName"); // a null text leaves the default name
    QTest::newRow("box 1, its default name") << 1 << QString();
    QTest::newRow("box 3, a typed name") << 3 << QStringLiteral("Sara");
    QTest::newRow("box 2, emptied") << 2 << QStringLiteral("");
}

void TestLocalPanel::computerSeatShowsComputersName()
{
    QFETCH(int, box);
    QFETCH(QString, personName);
    LocalFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.menu));
    QLineEdit *name = named<QLineEdit>(f.panel, "txtPName", box);
    if (!personName.isNull())
        typeInto(name, personName);
    const QString person = name->text();
    f.panel->computerButton(box)->setFocus(Qt::TabFocusReason);
    // Space on the focused computer button hands the box to the computer, and the box then shows
    // the computer's word with its own number.
    press(f.menu, {Qt::Key_Space});
    QVERIFY(f.panel->isComputer(box));
    QCOMPARE(name->text(), QStringLiteral("رايانه %1").arg(box));
    // The other boxes keep their people.
    for (int other = 1; other <= 4; ++other)
        if (other != box)
            QCOMPARE(named<QLineEdit>(f.panel, "txtPName", other)->text(), LocalSetupPanel::DefaultNames[other]);
    // A second Space gives the box back, restoring exactly the text it held before, even when that
    // was empty.
    press(f.menu, {Qt::Key_Space});
    QVERIFY(!f.panel->isComputer(box));
    QCOMPARE(name->text(), person);
}

void TestLocalPanel::countBarByKeys()
{
    LocalFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.menu));
    QScrollBar *bar = named<QScrollBar>(f.panel, "vsbPCount");
    bar->setFocus(Qt::TabFocusReason);
    // The bar is exposed to screen readers as a value with its own range.
    QAccessibleValueInterface *spoken = QAccessible::queryAccessibleInterface(bar)->valueInterface();
    QVERIFY(spoken);
    // The spoken range is the player count itself, from 2 to 4.
    QCOMPARE(spoken->minimumValue().toInt(), 2);
    QCOMPARE(spoken->maximumValue().toInt(), 4);
    const struct {
        Qt::Key key;
        int count;
    } steps[] = {{Qt::Key_Down, 3}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2},
                 {Qt::Key_Up, 3},   {Qt::Key_Up, 4},   {Qt::Key_Up, 4}};
    for (const auto &step : steps) {
        press(f.menu, {step.key});
        QCOMPARE(f.panel->playerCount(), step.count);
        QCOMPARE(named<QLineEdit>(f.panel, "txtPCount")->text(), QString::number(step.count));
        QCOMPARE(spoken->currentValue().toInt(), step.count);
        // Box 4 is enabled only when all four players are in.
        QCOMPARE(named<QLineEdit>(f.panel, "txtPName", 4)->isEnabled(), step.count == 4);
    }
    // A screen reader may set the count itself.
    spoken->setCurrentValue(2);
    QCOMPARE(f.panel->playerCount(), 2);
}

// The toggle's button and the count bar draw no focus of their own: a
// frame marks them while the keyboard is on them, and the mouse never
// puts it there.
void TestLocalPanel::focusMarkOnlyForKeys()
{
    LocalFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.menu));
    QScrollBar *bar = named<QScrollBar>(f.panel, "vsbPCount");
    QToolButton *toggle = f.panel->computerButton(2);
    // The untouched looks are grabbed first, to compare against after mouse use and after keyboard
    // focus.
    const QImage barBefore = bar->grab().toImage();
    const QImage toggleBefore = toggle->grab().toImage();

    f.click(toggle);
    clickArrow(bar, false);
    QVERIFY(f.panel->isComputer(2));
    QCOMPARE(f.panel->playerCount(), 3);
    // Mouse clicks on the toggle and on the arrows do not give either control the focus.
    QVERIFY(!toggle->hasFocus());
    QVERIFY(!bar->hasFocus());
    // The count is raised back to 4, so the bar can be compared with its first picture.
    clickArrow(bar, true);
    QCOMPARE(bar->grab().toImage(), barBefore);

    for (QWidget *control : {static_cast<QWidget *>(bar), static_cast<QWidget *>(toggle)}) {
        control->setFocus(Qt::TabFocusReason);
        const QImage marked = control->grab().toImage();
        // Under keyboard focus a frame in the palette's highlight colour covers the control's
        // edge: its top-left pixel and the middle of its right edge both take that colour.
        const QRgb edge = control->palette().color(QPalette::Highlight).rgb();
        QCOMPARE(marked.pixel(0, 0), edge);
        QCOMPARE(marked.pixel(marked.width() - 1, marked.height() / 2), edge);
    }
    // With the focus gone both look as before (the toggle once off again).
    named(f.panel, "txtPName1")->setFocus(Qt::TabFocusReason);
    QCOMPARE(bar->grab().toImage(), barBefore);
    // The toggle is clicked off again, so its picture can be compared with the one taken while it
    // was off.
    toggle->click();
    QCOMPARE(toggle->grab().toImage(), toggleBefore);
}

QTEST_MAIN(TestLocalPanel)
#include "test_local_setup_panel.moc"
