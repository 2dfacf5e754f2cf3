// The main menu: hot areas and their tint, opening and closing panels, the
// about and exit panels, closing the menu window; the same by keyboard, and
// what screen readers are told of every control of the menu and its panels.
#include "menu_fixture.h"

#include "host_setup_panel.h"
#include "info_panels.h"
#include "join_setup_panel.h"
#include "local_setup_panel.h"
#include "socket_link.h"
#include "version.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace tavrin;
using namespace tavrin::testing;

namespace {

// The entry whose tint is shown, 0 for none; -1 when more than one is.
int shownTint(const MainMenu &menu)
{
    // Starts at 0 and scans entries 1 to EntryCount. The first tinted entry sets its number, and
    // any further one sets -1, which then stays because -1 is not 0. For example, tints on entries
    // 2 and 4 give 2 and then -1, so a test expecting one entry also catches a double tint.
    int shown = 0;
    for (int i = 1; i <= MainMenu::EntryCount; ++i) {
        if (menu.tintShown(i))
            shown = shown == 0 ? i : -1;
    }
    return shown;
}

// The panel shown, 0 for none; -1 when more than one is.
int shownPanel(MainMenu &menu)
{
    // Uses the same first-wins, then -1 scheme as shownTint. It dereferences panel(i) for every
    // index from 1 to EntryCount, so each entry must have a panel. isVisible counts a panel only
    // while it and all its ancestors are shown.
    int shown = 0;
    for (int i = 1; i <= MainMenu::EntryCount; ++i) {
        if (menu.panel(i)->isVisible())
            shown = shown == 0 ? i : -1;
    }
    return shown;
}

// Renders the menu widget off screen into an image of the same size as the widget.
QImage grabMenu(MainMenu &menu)
{
    // Converting to RGB32 gives every grab one pixel layout, so the pixel-by-pixel and whole-image
    // == comparisons compare colours rather than formats.
    return menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What a screen reader says a control is: its name, or for a combo box
// (whose name is its current choice) the caption that labels it.
QString spokenName(QAccessibleInterface *reader)
{
    // A combo box reports its current choice as its Name, so it is identified by its caption
    // instead.
    if (reader->role() != QAccessible::ComboBox)
        return reader->text(QAccessible::Name);
    // The caption comes from the Label relation, which pairs a labelling interface with its
    // relation flags. `.first` takes the interface from the first such pair.
    const auto labels = reader->relations(QAccessible::Label);
    // With no label relation this returns an empty string, so the name comparison fails instead of
    // dereferencing an empty list.
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// Keys as a player types them: to the window, which hands them to whatever
// has the focus.
void type(QWidget *window, const QList<int> &keys)
{
    // Each key is a press and release sent to the native window, so Qt's own focus routing picks
    // the receiver, as for a real player. This needs the window to have a native handle, i.e. to
    // have been shown.
    for (const int key : keys)
        QTest::keyClick(window->windowHandle(), Qt::Key(key));
}

// The name of a key list for table rows.
using Keys = QList<int>;

} // namespace

// QtTest runs each private slot as a test in declaration order. A slot ending in _data fills the
// table of rows that the same-named test reads through QFETCH, once per row.
class TestMenu : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once, before the first test function.
    void initTestCase() { registerBundledFonts(); }

    void hotAreaEdges_data();
    void hotAreaEdges();
    void movingBetweenEntries();
    void pressHidesTintAndKeepsHotItem();
    void releaseOpensLastSeenEntry_data();
    void releaseOpensLastSeenEntry();
    void openPanelBlocksPicture();
    void exitPanel();
    void tintMasksPictureWithCyan();
    void closingMenuEndsProgram();
    void hostPanelShowsLocalAddress();
    void panelCancelButtonsReturnToPicture_data();
    void panelCancelButtonsReturnToPicture();

    void keysMoveTint_data();
    void keysMoveTint();
    void keysOpenEntries_data();
    void keysOpenEntries();
    void keyTintLooksLikePointerTint();
    void pointerAndKeysShareOneTint();
    void panelKeysAndWayBack_data();
    void panelKeysAndWayBack();
    void exitPanelKeys();
    void setupPanelsStartByEnterAndCancelByEsc_data();
    void setupPanelsStartByEnterAndCancelByEsc();
    void aboutPanelShowsVersionLicencesAndAddress();
    void entriesAreButtonsForScreenReaders();
    void focusableControlsAndTheirNames_data();
    void focusableControlsAndTheirNames();
};

// The rows probe the hot areas pixel by pixel. Entry 1 is hot for x from 353 to 472 and y from 129
// to 152, while x 352 and 473 and y 128 and 153 count as outside, so the border lines are not hot.
// An entry of 0 means no entry.
void TestMenu::hotAreaEdges_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("entry");
    QTest::newRow("left edge of 1") << QPoint(352, 140) << 0;
    QTest::newRow("just inside left of 1") << QPoint(353, 140) << 1;
    QTest::newRow("just inside right of 1") << QPoint(472, 140) << 1;
    QTest::newRow("right edge of 1") << QPoint(473, 140) << 0;
    QTest::newRow("top edge of row 1") << QPoint(400, 128) << 0;
    QTest::newRow("just inside top") << QPoint(400, 129) << 1;
    QTest::newRow("just inside bottom") << QPoint(400, 152) << 1;
    QTest::newRow("bottom edge of row 1") << QPoint(400, 153) << 0;
    QTest::newRow("inside 2") << QPoint(201, 129) << 2;
    QTest::newRow("right edge of 2") << QPoint(321, 140) << 0;
    QTest::newRow("inside 3") << QPoint(168, 152) << 3;
    QTest::newRow("left edge of 3") << QPoint(48, 140) << 0;
    QTest::newRow("inside 4") << QPoint(376, 185) << 4;
    QTest::newRow("bottom edge of 4") << QPoint(300, 209) << 0;
    QTest::newRow("inside 5") << QPoint(145, 208) << 5;
    QTest::newRow("right edge of 5") << QPoint(249, 190) << 0;
    QTest::newRow("corner of the window") << QPoint(5, 5) << 0;
}

void TestMenu::hotAreaEdges()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, entry);
    MenuFixture f;
    f.move(pointer);
    // hotItem and the single shown tint must both match. Two tints at once would make shownTint
    // return -1 and fail here.
    QCOMPARE(f.menu->hotItem(), entry);
    QCOMPARE(shownTint(*f.menu), entry);
}

void TestMenu::movingBetweenEntries()
{
    MenuFixture f;
    f.move(QPoint(400, 140));
    QCOMPARE(shownTint(*f.menu), 1);
    // Straight from 1 to 2: one step hides 1 and shows 2.
    f.move(QPoint(250, 140));
    QCOMPARE(f.menu->hotItem(), 2);
    QCOMPARE(shownTint(*f.menu), 2);
    // Into the gap between 2 and 1.
    f.move(QPoint(336, 140));
    QCOMPARE(f.menu->hotItem(), 0);
    QCOMPARE(shownTint(*f.menu), 0);
}

void TestMenu::pressHidesTintAndKeepsHotItem()
{
    MenuFixture f;
    // (300, 190) lies in entry 4. A press makes the entry hot but hides its tint and opens
    // nothing, because opening waits for the release.
    f.press(QPoint(300, 190));
    QCOMPARE(f.menu->hotItem(), 4);
    QCOMPARE(shownTint(*f.menu), 0);
    QCOMPARE(shownPanel(*f.menu), 0);
    // Moving with the button held brings the tint back.
    f.move(QPoint(301, 190));
    QCOMPARE(shownTint(*f.menu), 4);
    // Releasing where the tint was brought back opens entry 4's panel.
    f.release(QPoint(301, 190));
    QCOMPARE(shownPanel(*f.menu), 4);
}

void TestMenu::releaseOpensLastSeenEntry_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("panel");
    // The rows use area centres from entryArea, so they follow the areas themselves rather than
    // fixed pixels. Every mouse button opens, and the panel opened is the one under the release,
    // or none when the release lands outside.
    const auto centre = [](int i) { return MainMenu::entryArea(i).center(); };
    QTest::newRow("left on 1") << centre(1) << centre(1) << int(Qt::LeftButton) << 1;
    QTest::newRow("pressed on 2, released on 3") << centre(2) << centre(3) << int(Qt::LeftButton) << 3;
    QTest::newRow("pressed on 1, released outside") << centre(1) << QPoint(10, 300) << int(Qt::LeftButton) << 0;
    QTest::newRow("pressed outside, released on 5") << QPoint(10, 300) << centre(5) << int(Qt::LeftButton) << 5;
    QTest::newRow("right on 4") << centre(4) << centre(4) << int(Qt::RightButton) << 4;
    QTest::newRow("middle on 2") << centre(2) << centre(2) << int(Qt::MiddleButton) << 2;
    QTest::newRow("right on 3") << centre(3) << centre(3) << int(Qt::RightButton) << 3;
}

void TestMenu::releaseOpensLastSeenEntry()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, button);
    QFETCH(int, panel);
    MenuFixture f;
    const auto b = Qt::MouseButton(button);
    f.press(pressAt, b);
    // The move between press and release lets the menu see the pointer over releaseAt. What opens
    // is the entry last seen under the pointer, not the one pressed on.
    QTest::mouseMove(f.window(), releaseAt);
    f.release(releaseAt, b);
    QCOMPARE(shownPanel(*f.menu), panel);
    QCOMPARE(f.menu->panelOpen(), panel != 0);
    // After every release, whether or not a panel opened, no entry stays hot.
    QCOMPARE(f.menu->hotItem(), 0);
}

void TestMenu::openPanelBlocksPicture()
{
    MenuFixture f;
    // Entry 4 opens the about panel, whose OK button closes it below.
    f.openPanel(4);
    QCOMPARE(shownPanel(*f.menu), 4);

    // Over the free part of the picture and over the panel where entries lie
    // beneath: no tint, and clicks open nothing.
    for (QPoint p :
         {QPoint(10, 300), QPoint(510, 10), MainMenu::entryArea(1).center(), MainMenu::entryArea(5).center()}) {
        // The first two points lie outside every entry. The last two lie under the open panel.
        // Each click must leave no tint, no hot entry and the same panel up.
        f.click(p);
        QCOMPARE(shownTint(*f.menu), 0);
        QCOMPARE(shownPanel(*f.menu), 4);
        QCOMPARE(f.menu->hotItem(), 0);
    }
    // A non-empty credits label shows the about panel's content is really there.
    QVERIFY(!named<QLabel>(f.menu->aboutPanel(), "lblAMessage")->text().isEmpty());

    // OK brings the picture back; the next move tints again.
    f.click(named<QPushButton>(f.menu->aboutPanel(), "cmdAOk"));
    QCOMPARE(shownPanel(*f.menu), 0);
    QVERIFY(!f.menu->panelOpen());
    // Once the panel is closed, a plain move tints again without any extra step.
    f.move(MainMenu::entryArea(1).center());
    QCOMPARE(shownTint(*f.menu), 1);
}

void TestMenu::exitPanel()
{
    MenuFixture f;
    f.openPanel(5);
    ExitPanel *exit = f.menu->exitPanel();
    QVERIFY(exit->isVisible());
    // The message is compared as an exact string.
    QCOMPARE(named<QLabel>(exit, "lblEMessage")->text(), QStringLiteral("آيا مي خواهيد از بازي خارج شويد؟"));

    f.click(named<QPushButton>(exit, "cmdECancel"));
    QCOMPARE(shownPanel(*f.menu), 0);
    QVERIFY(!f.menu->panelOpen());
    // endRequests counts the menu's requests to end the program, so Cancel must leave it at 0.
    QCOMPARE(f.services.endRequests, 0);

    // Reopening after Cancel shows the panel can be opened again, and by the same entry.
    f.openPanel(5);
    QCOMPARE(shownPanel(*f.menu), 5);
    f.click(named<QPushButton>(exit, "cmdEOk"));
    QCOMPARE(f.services.endRequests, 1);
}

// The plain grab has the pointer at (5, 5), outside every entry. The tinted grab has it on entry
// 1.
void TestMenu::tintMasksPictureWithCyan()
{
    MenuFixture f;
    f.move(QPoint(5, 5));
    const QImage plain = grabMenu(*f.menu);
    f.move(MainMenu::entryArea(1).center());
    const QImage tinted = grabMenu(*f.menu);
    QCOMPARE(tinted.size(), plain.size());

    const QRect area = MainMenu::entryArea(1);
    int redCaptionPixels = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb before = plain.pixel(x, y);
            const QRgb after = tinted.pixel(x, y);
            if (!area.contains(x, y)) {
                // Outside entry 1 the tint may change no pixel at all.
                if (before != after)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 outside the entry changed").arg(x).arg(y)));
                continue;
            }
            // Inside the area, each pixel must equal the plain pixel ANDed with cyan: red cleared,
            // green and blue kept. For example, (200, 50, 40) must become (0, 50, 40).
            if (qRed(after) != 0 || qGreen(after) != qGreen(before) || qBlue(after) != qBlue(before))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not the picture AND cyan").arg(x).arg(y)));
            // A red caption pixel is strongly red with little green or blue. Its tinted grey stays
            // low. With qGray's weights (11, 16, 5)/32, (0, 50, 40) gives (0 + 800 + 200)/32 = 31,
            // under 60.
            if (qRed(before) > 180 && qGreen(before) < 90 && qBlue(before) < 90) {
                ++redCaptionPixels;
                // A red caption pixel turns dark.
                QVERIFY(qGray(after) < 60);
            }
        }
    }
    // Requiring more than 20 caption pixels keeps the darkening check from passing with nothing to
    // check.
    QVERIFY2(redCaptionPixels > 20, "the menu picture shows no red caption in entry 1");
}

void TestMenu::closingMenuEndsProgram()
{
    MenuFixture f;
    // The menu must be set to end the program when closed, and closing must make exactly one end
    // request.
    QVERIFY(f.menu->endsProgramOnClose());
    f.menu->close();
    QCOMPARE(f.services.endRequests, 1);
}

void TestMenu::hostPanelShowsLocalAddress()
{
    MenuFixture f;
    const QString shown = named<QLabel>(f.menu->hostPanel(), "txtHHost")->text();
    // The host panel shows the same address SocketLink reports.
    QCOMPARE(shown, SocketLink::localAddress());
    QCOMPARE(shown.split(u'.').size(), 4);
}

void TestMenu::panelCancelButtonsReturnToPicture_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("button");
    // Each set-up panel, by entry number, with the object name of its own Cancel button.
    QTest::newRow("local") << 1 << "cmdPCancel";
    QTest::newRow("host") << 2 << "cmdHCancel";
    QTest::newRow("join") << 3 << "cmdJCancel";
}

void TestMenu::panelCancelButtonsReturnToPicture()
{
    QFETCH(int, panel);
    QFETCH(QString, button);
    MenuFixture f;
    f.openPanel(panel);
    QCOMPARE(shownPanel(*f.menu), panel);
    // findChild searches all descendants by object name. The QVERIFY stops the test on a misspelt
    // name before the pointer is used.
    auto *cancel = f.menu->panel(panel)->findChild<QPushButton *>(button);
    QVERIFY(cancel);
    // Every set-up panel puts Cancel at the same place within the panel.
    QCOMPARE(cancel->geometry(), QRect(104, 112, 65, 25));
    f.click(cancel);
    QCOMPARE(shownPanel(*f.menu), 0);
    QVERIFY(!f.menu->panelOpen());
    QCOMPARE(f.services.endRequests, 0);
}

void TestMenu::keysMoveTint_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("entry");
    QTest::newRow("no key, no tint") << Keys{} << 0;
    // With no keyboard entry yet, Tab goes to entry 1. Six Tabs wrap from 5 back to 1. Shift+Tab
    // from nothing goes to 5.
    QTest::newRow("Tab: the first entry") << Keys{Qt::Key_Tab} << 1;
    QTest::newRow("Tab five times: the last") << Keys(5, Qt::Key_Tab) << 5;
    QTest::newRow("Tab six times: round to the first") << Keys(6, Qt::Key_Tab) << 1;
    QTest::newRow("Shift+Tab: the last") << Keys{Qt::Key_Backtab} << 5;
    QTest::newRow("Tab, Tab, Shift+Tab") << Keys{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab} << 1;
    // Left and Down step forward like Tab, and Right and Up step back like Shift+Tab. For example,
    // Tab then Up goes from 1 back to 5, and a letter key is ignored.
    QTest::newRow("left reads on") << Keys{Qt::Key_Left, Qt::Key_Left} << 2;
    QTest::newRow("down reads on") << Keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 4;
    QTest::newRow("right reads back") << Keys{Qt::Key_Right} << 5;
    QTest::newRow("up reads back") << Keys{Qt::Key_Tab, Qt::Key_Up} << 5;
    QTest::newRow("a letter moves nothing") << Keys{Qt::Key_Tab, Qt::Key_A} << 1;
}

void TestMenu::keysMoveTint()
{
    QFETCH(Keys, keys);
    QFETCH(int, entry);
    MenuFixture f;
    type(f.menu, keys);
    // keyItem is the keyboard's own entry, separate from the pointer's hotItem.
    QCOMPARE(f.menu->keyItem(), entry);
    QCOMPARE(shownTint(*f.menu), entry);
    QCOMPARE(shownPanel(*f.menu), 0);
    // The keys leave the pointer's own entry alone.
    QCOMPARE(f.menu->hotItem(), 0);
}

void TestMenu::keysOpenEntries_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("panel");
    // Return, keypad Enter and Space all open the keyboard's entry. Right twice goes 5, then 4,
    // which is the about panel.
    QTest::newRow("Tab, Enter: local") << Keys{Qt::Key_Tab, Qt::Key_Return} << 1;
    QTest::newRow("Tab twice, keypad Enter: host") << Keys{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter} << 2;
    QTest::newRow("left thrice, Space: join") << Keys{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Space} << 3;
    QTest::newRow("right twice, Enter: about") << Keys{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << 4;
    // Esc opens the exit panel whether or not an entry is chosen.
    QTest::newRow("Esc: exit") << Keys{Qt::Key_Escape} << 5;
    QTest::newRow("Esc from an entry: exit") << Keys{Qt::Key_Tab, Qt::Key_Escape} << 5;
    // Return and Space with no keyboard entry open nothing.
    QTest::newRow("Enter on no entry: nothing") << Keys{Qt::Key_Return, Qt::Key_Space} << 0;
}

void TestMenu::keysOpenEntries()
{
    QFETCH(Keys, keys);
    QFETCH(int, panel);
    MenuFixture f;
    type(f.menu, keys);
    QCOMPARE(shownPanel(*f.menu), panel);
    QCOMPARE(f.menu->panelOpen(), panel != 0);
    QCOMPARE(f.services.endRequests, 0);
    // Rows that open nothing have no focus to check.
    if (panel == 0)
        return;
    // The focus went into the panel, onto its first control.
    QWidget *focused = f.menu->focusWidget();
    QVERIFY(focused);
    // keyOrder lists the panel's controls in Tab order, and opening puts the focus on its first
    // one.
    QCOMPARE(focused, f.menu->panel(panel)->keyOrder().first());
    // While a panel is open the picture's keys do nothing.
    type(f.menu, {Qt::Key_Left, Qt::Key_Left});
    QCOMPARE(shownPanel(*f.menu), panel);
}

void TestMenu::keyTintLooksLikePointerTint()
{
    // Each entry is checked in two fresh menus, one tinted by the pointer and one by the keyboard.
    // The first fixture's braces end its lifetime before the second menu is built.
    for (int entry = 1; entry <= MainMenu::EntryCount; ++entry) {
        QImage byPointer;
        {
            MenuFixture f;
            f.move(MainMenu::entryArea(entry).center());
            byPointer = grabMenu(*f.menu);
        }
        MenuFixture f;
        const QImage untouched = grabMenu(*f.menu);
        type(f.menu, Keys(entry, Qt::Key_Tab));
        QCOMPARE(f.menu->keyItem(), entry);
        // Entry n is reached by n Tabs from nothing. Its grab must equal the pointer grab pixel
        // for pixel.
        QVERIFY2(grabMenu(*f.menu) == byPointer, qPrintable(QStringLiteral("entry %1").arg(entry)));
        // The pointer grab must also differ from the untouched menu, so the equality above is not
        // two plain pictures matching.
        QVERIFY(byPointer != untouched);
    }
}

void TestMenu::pointerAndKeysShareOneTint()
{
    MenuFixture f;
    // Two Tabs tint entry 2.
    type(f.menu, {Qt::Key_Tab, Qt::Key_Tab});
    QCOMPARE(shownTint(*f.menu), 2);
    // The pointer takes the tint over; the keys go on from there.
    f.move(MainMenu::entryArea(4).center());
    QCOMPARE(shownTint(*f.menu), 4);
    // The keyboard's entry follows the pointer to 4, so the next Tab goes to 5.
    QCOMPARE(f.menu->keyItem(), 4);
    type(f.menu, {Qt::Key_Tab});
    QCOMPARE(shownTint(*f.menu), 5);
    // The pointer in a gap takes every tint away, as ever.
    f.move(QPoint(336, 140));
    QCOMPARE(shownTint(*f.menu), 0);
    QCOMPARE(f.menu->keyItem(), 0);
    // With no keyboard entry, Return opens nothing.
    type(f.menu, {Qt::Key_Return});
    QCOMPARE(shownPanel(*f.menu), 0);
    // A click opens what the pointer was last seen over, whatever the keys did.
    f.move(MainMenu::entryArea(3).center());
    // The pointer sets the keyboard's entry to 3, and Tab moves it to 4. The click still opens 3
    // because clicks follow the pointer.
    type(f.menu, {Qt::Key_Tab});
    f.click(MainMenu::entryArea(3).center());
    QCOMPARE(shownPanel(*f.menu), 3);
}

void TestMenu::panelKeysAndWayBack_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<bool>("byKeys");
    // Panels 1 to 4 only, each once opened by keys and once by the mouse. The exit panel's Esc
    // differs and is tested on its own.
    for (int panel = 1; panel <= 4; ++panel) {
        QTest::addRow("panel %d opened by keys", panel) << panel << true;
        QTest::addRow("panel %d opened by the mouse", panel) << panel << false;
    }
}

// Esc leaves every panel but the exit one (see exitPanelKeys) the way its
// own button does; Tab goes round the panel's controls and never leaves it.
void TestMenu::panelKeysAndWayBack()
{
    QFETCH(int, panel);
    QFETCH(bool, byKeys);
    MenuFixture f;
    if (byKeys)
        type(f.menu, Keys(panel, Qt::Key_Tab) << Qt::Key_Return);
    else
        f.openPanel(panel);
    MenuPanel *shown = f.menu->panel(panel);
    QVERIFY(shown->isVisible());
    QSet<QWidget *> reached;
    const QList<QWidget *> order = shown->keyOrder();
    // Twice as many Tabs as the panel has controls, so the focus must wrap round the order at
    // least once.
    for (int i = 0; i < 2 * order.size(); ++i) {
        type(f.menu, {Qt::Key_Tab});
        QWidget *focused = f.menu->focusWidget();
        QVERIFY(focused);
        // The focus must never leave the panel for the menu behind it. A failure prints the
        // control's object name.
        QVERIFY2(shown->isAncestorOf(focused), qPrintable(focused->objectName()));
        reached.insert(focused);
    }
    // Every enabled control in the order is reached, and every disabled one is skipped.
    for (QWidget *control : order)
        QCOMPARE(reached.contains(control), control->isEnabled());

    type(f.menu, {Qt::Key_Escape});
    QCOMPARE(shownPanel(*f.menu), 0);
    QVERIFY(!f.menu->panelOpen());
    QCOMPARE(f.services.endRequests, 0);
    // The keyboard is back on the picture: on the entry it left by keys,
    // nowhere (and nothing tinted) after the mouse.
    QCOMPARE(shownTint(*f.menu), byKeys ? panel : 0);
    // After keys, the next entry is panel % EntryCount + 1; for example, 4 goes to 5. After the
    // mouse there was no keyboard entry, so Tab goes to 1.
    type(f.menu, {Qt::Key_Tab});
    QCOMPARE(shownTint(*f.menu), byKeys ? panel % MainMenu::EntryCount + 1 : 1);
}

void TestMenu::exitPanelKeys()
{
    MenuFixture f;
    // Esc on the picture opens the exit panel.
    type(f.menu, {Qt::Key_Escape});
    ExitPanel *exit = f.menu->exitPanel();
    QVERIFY(exit->isVisible());
    // The keyboard starts on Cancel: Enter there stays, Esc too.
    QCOMPARE(f.menu->focusWidget(), named<QPushButton>(exit, "cmdECancel"));
    // Return presses Cancel, which closes the panel.
    type(f.menu, {Qt::Key_Return});
    QCOMPARE(shownPanel(*f.menu), 0);
    // The first Esc opens the exit panel and the second closes it, and neither asks to end.
    type(f.menu, {Qt::Key_Escape, Qt::Key_Escape});
    QCOMPARE(shownPanel(*f.menu), 0);
    QCOMPARE(f.services.endRequests, 0);
    // On OK, Space leaves the game.
    type(f.menu, {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Space});
    QCOMPARE(f.services.endRequests, 1);
}

void TestMenu::setupPanelsStartByEnterAndCancelByEsc_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("focused"); // the control the focus is on when Enter comes
    QTest::addColumn<QString>("status");  // the label that shows the flow under way
    // The exact status text expected while the flow runs.
    QTest::addColumn<QString>("busy");
    QTest::newRow("local, on a name") << 1 << "txtPName3"
                                      << "lblPState" << QStringLiteral("درحال برپايي بازي");
    QTest::newRow("host, on the port check box") << 2 << "chkHPort"
                                                 << "lblHState" << QStringLiteral("درحال برپايي بازي");
    QTest::newRow("host, on the strength") << 2 << "cboHLevel"
                                           << "lblHState" << QStringLiteral("درحال برپايي بازي");
    QTest::newRow("host, on the computer count") << 2 << "spnHComputers"
                                                 << "lblHState" << QStringLiteral("درحال برپايي بازي");
    QTest::newRow("host, on Cancel") << 2 << "cmdHCancel"
                                     << "lblHState" << QStringLiteral("درحال برپايي بازي");
    QTest::newRow("join, on the address") << 3 << "txtJHost"
                                          << "lblJState" << QStringLiteral("درحال اتصال");
}

// Enter presses Start from anywhere in a set-up panel; Esc then stops the
// flow as Cancel does, and the panel is back to its start.
void TestMenu::setupPanelsStartByEnterAndCancelByEsc()
{
    QFETCH(int, panel);
    QFETCH(QString, focused);
    QFETCH(QString, status);
    QFETCH(QString, busy);
    MenuFixture f;
    // Key clicks reach the focus only in the active window, so the test waits for activation
    // first.
    QVERIFY(QTest::qWaitForWindowActive(f.menu));
    // Opening by keys lets the last check see the tint back on the same entry.
    type(f.menu, Keys(panel, Qt::Key_Tab) << Qt::Key_Return);
    MenuPanel *shown = f.menu->panel(panel);
    named(shown, focused)->setFocus(Qt::TabFocusReason);
    const QList<QPushButton *> buttons = shown->findChildren<QPushButton *>();
    // Picks the first push button whose object name ends in Start.
    QPushButton *start =
        *std::find_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->objectName().endsWith("Start"); });
    // Return presses Start even while the focus is elsewhere in the panel. Start then turns
    // disabled and the status shows the flow under way.
    type(f.menu, {Qt::Key_Return});
    QVERIFY(!start->isEnabled());
    QCOMPARE(named<QLabel>(shown, status)->text(), busy);
    // Esc hides the panel at once, but the flow's stop runs through the fixture's scheduler.
    // Running it until idle must finish before Start is enabled again and the status is reset.
    type(f.menu, {Qt::Key_Escape});
    QVERIFY(!shown->isVisible());
    QVERIFY(f.scheduler.runUntilIdle());
    QCOMPARE(shownPanel(*f.menu), 0);
    QVERIFY(start->isEnabled());
    QCOMPARE(named<QLabel>(shown, status)->text(), QStringLiteral("غيرفعال"));
    QCOMPARE(f.services.endRequests, 0);
    QCOMPARE(shownTint(*f.menu), panel); // back on the entry the keys opened
}

void TestMenu::aboutPanelShowsVersionLicencesAndAddress()
{
    MenuFixture f;
    // The entry is named by AboutPanel::Index rather than a bare number.
    f.openPanel(AboutPanel::Index);
    AboutPanel *about = f.menu->aboutPanel();
    QLabel *credits = named<QLabel>(about, "lblAMessage");
    QPushButton *ok = named<QPushButton>(about, "cmdAOk");
    // What the panel always held stays where it was.
    QCOMPARE(credits->geometry().topRight(), QPoint(429, 32));
    QCOMPARE(ok->geometry(), QRect(32, 112, 65, 25));

    // Builds major.minor.revision from the build constants; for example, 1, 2 and 3 give "1.2.3".
    const QString version =
        QStringLiteral("%1.%2.%3").arg(build::VersionMajor).arg(build::VersionMinor).arg(build::VersionRevision);
    QLabel *notice = named<QLabel>(about, "lblAVersion");
    QLabel *address = named<QLabel>(about, "lblAAddress");
    // The notice must name the version and both licences.
    for (const QString &part : {version, QStringLiteral("MIT"), QStringLiteral("SIL OFL 1.1")})
        QVERIFY2(notice->text().contains(part), qPrintable(part));
    QVERIFY(address->text().contains(QStringLiteral("https://github.com/tavrin/tavrin")));
    // With openExternalLinks set, QLabel opens a clicked link itself through the desktop's
    // handler.
    QVERIFY(address->openExternalLinks());
    // Both lines are whole, inside the dotted frame, clear of the credits and OK.
    const QRect frame(8, 8, 441, 145);
    for (QLabel *line : {notice, address}) {
        QVERIFY(line->isVisible());
        // A line sized to its size hint shows its text without clipping.
        QVERIFY(line->geometry().size() == line->sizeHint());
        QVERIFY2(frame.contains(line->geometry()), qPrintable(line->objectName()));
        QVERIFY(!line->geometry().intersects(credits->geometry()));
        QVERIFY(!line->geometry().intersects(ok->geometry()));
    }
    QVERIFY(!notice->geometry().intersects(address->geometry()));
}

void TestMenu::entriesAreButtonsForScreenReaders()
{
    MenuFixture f;
    // The menu's first EntryCount accessible children are its entries, in entry order.
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(f.menu);
    QVERIFY(menu);
    QVERIFY(menu->childCount() >= MainMenu::EntryCount);
    const QStringList names{QStringLiteral("بازي محلي"), QStringLiteral("ايجاد ميزبان"),
                            QStringLiteral("اتصال به ميزبان"), QStringLiteral("درباره بازي"), QStringLiteral("خروج")};
    for (int i = 1; i <= MainMenu::EntryCount; ++i) {
        QAccessibleInterface *entry = menu->child(i - 1);
        QVERIFY(entry);
        QCOMPARE(entry->role(), QAccessible::Button);
        QCOMPARE(entry->text(QAccessible::Name), names[i - 1]);
        QCOMPARE(entry->parent(), menu);
        QCOMPARE(menu->indexOfChild(entry), i - 1);
        const QRect area = MainMenu::entryArea(i);
        // Accessible rectangles are in screen coordinates, so the entry area's top-left corner is
        // mapped to global with its size kept.
        QCOMPARE(entry->rect(), QRect(f.menu->mapToGlobal(area.topLeft()), area.size()));
        const QPoint middle = entry->rect().center();
        // childAt also takes screen coordinates, and an entry's centre must resolve to that entry.
        QCOMPARE(menu->childAt(middle.x(), middle.y()), entry);
        QVERIFY(entry->state().focusable);
        QVERIFY(!entry->state().focused);
    }
    // The keyboard's entry is the focused one.
    type(f.menu, {Qt::Key_Tab, Qt::Key_Tab});
    // Two Tabs choose entry 2, which is child 1 and must be the focused child.
    QCOMPARE(menu->focusChild(), menu->child(1));
    QVERIFY(menu->child(1)->state().focused);
    QVERIFY(!menu->child(0)->state().focused);
    // Pressing an entry opens its panel, which then covers every entry.
    QAccessibleActionInterface *press = menu->child(3)->actionInterface();
    QVERIFY(press);
    press->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(shownPanel(*f.menu), 4);
    // The open panel covers the picture, so entry 1 reports itself invisible and entry 2 loses the
    // focus.
    QVERIFY(menu->child(0)->state().invisible);
    QVERIFY(!menu->child(1)->state().focused);
}

// Every control that the keyboard reaches in the menu's panels, in the
// order Tab reaches them, with what screen readers call it.
void TestMenu::focusableControlsAndTheirNames_data()
{
    QTest::addColumn<int>("panel");
    // Only the value 2 changes anything, and only on the local panel.
    QTest::addColumn<int>("count"); // the panel's player count; 0 for none
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("roles");

    const int edit = QAccessible::EditableText, button = QAccessible::Button, check = QAccessible::CheckBox,
              spin = QAccessible::SpinBox, combo = QAccessible::ComboBox, link = QAccessible::StaticText;
    // A two-state button reports the same check box role as a real check box.
    const int toggle = QAccessible::CheckBox; // a button that stays pressed or not
    QTest::newRow("local, four players") << 1 << 4
                                         << QStringList{"txtPName1", "btnPComputer1", "txtPName2", "btnPComputer2",
                                                        "txtPName3", "btnPComputer3", "txtPName4", "btnPComputer4",
                                                        "vsbPCount", "cboPLevel",     "cmdPStart", "cmdPCancel"}
                                         << QStringList{"نام بازيكن1 قرمز",
                                                        "رايانه بازيكن1 قرمز",
                                                        "نام بازيكن2 سبز",
                                                        "رايانه بازيكن2 سبز",
                                                        "نام بازيكن3 آبي",
                                                        "رايانه بازيكن3 آبي",
                                                        "نام بازيكن4 زرد",
                                                        "رايانه بازيكن4 زرد",
                                                        "تعداد بازيكن",
                                                        "سطح رايانه:",
                                                        "شروع",
                                                        "انصراف"}
                                         << QList<int>{edit, toggle, edit, toggle, edit,   toggle,
                                                       edit, toggle, spin, combo,  button, button};
    // This row lists only the first two seats and checks the names they get when the local panel
    // is set to two players.
    QTest::newRow("local, two players: box 2 is the blue seat")
        << 1 << 2 << QStringList{"txtPName1", "btnPComputer1", "txtPName2", "btnPComputer2"}
        << QStringList{"نام بازيكن1 قرمز", "رايانه بازيكن1 قرمز", "نام بازيكن2 آبي", "رايانه بازيكن2 آبي"}
        << QList<int>{edit, toggle, edit, toggle};
    QTest::newRow("host") << 2 << 4 << QStringList{"txtHName",      "chkHPort",  "txtHPort",  "vsbHCount",
                                                   "spnHComputers", "cboHLevel", "cmdHStart", "cmdHCancel"}
                          << QStringList{"نام بازيكن ميزبان قرمز", "تعيين درگاه", "شماره درگاه", "تعداد بازيكن",
                                         "تعداد رايانه",           "سطح رايانه:", "شروع",        "انصراف"}
                          << QList<int>{edit, check, edit, spin, spin, combo, button, button};
    QTest::newRow("join") << 3 << 0
                          << QStringList{"txtJName", "chkJPort", "txtJPort", "txtJHost", "cmdJStart", "cmdJCancel"}
                          << QStringList{"نام بازيكن ميهمان", "تعيين درگاه", "شماره درگاه",
                                         "نشاني ميزبان",      "شروع",        "انصراف"}
                          << QList<int>{edit, check, edit, edit, button, button};
    QTest::newRow("about") << 4 << 0 << QStringList{"cmdAOk", "lblAAddress", "cmdALanguage"}
                           << QStringList{"قبول", "نشاني پروژه", "زبان: English"} << QList<int>{button, link, button};
    QTest::newRow("exit") << 5 << 0 << QStringList{"cmdECancel", "cmdEOk"} << QStringList{"انصراف", "قبول"}
                          << QList<int>{button, button};
}

void TestMenu::focusableControlsAndTheirNames()
{
    QFETCH(int, panel);
    QFETCH(int, count);
    QFETCH(QStringList, controls);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, roles);
    MenuFixture f;
    f.openPanel(panel);
    MenuPanel *shown = f.menu->panel(panel);
    // The static cast relies on panel 1 being the local set-up panel.
    if (count == 2)
        static_cast<LocalSetupPanel *>(shown)->setPlayerCount(2);

    // Every control that takes the focus by Tab is in the panel's order.
    QStringList order;
    for (QWidget *control : shown->keyOrder())
        order << control->objectName();
    // Every visible child that takes Tab focus and has no focus proxy must be in the order, either
    // itself or through a listed parent. A child inside a listed composite control passes this
    // way.
    for (QWidget *child : shown->findChildren<QWidget *>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(shown) && !child->focusProxy())
            QVERIFY2(order.contains(child->objectName())
                         || (child->parentWidget() != shown && order.contains(child->parentWidget()->objectName())),
                     qPrintable(child->objectName() + " takes the focus but is not in the order"));
    // The two-player row lists only four controls, so its order is not compared.
    if (count != 2) // the two-player row checks names only
        QCOMPARE(order, controls);

    // Each listed control must give screen readers the expected name and role. The role is cast to
    // int to match the table's column.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget *control = named(shown, controls[i]);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(control);
        QVERIFY(reader);
        QCOMPARE(spokenName(reader), names[i]);
        QCOMPARE(int(reader->role()), roles[i]);
    }
}

// QTEST_MAIN builds the application and runs TestMenu's slots. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMenu)
#include "test_main_menu.moc"
