// The main menu: hot areas and their tint, opening and closing panels, the
// about and exit panels, and closing the menu window.
#include "menu_fixture.h"

#include "host_setup_panel.h"
#include "info_panels.h"
#include "socket_link.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace tavrin;
using namespace tavrin::testing;

namespace {

// The entry whose tint is shown, 0 for none; -1 when more than one is.
int shownTint(const MainMenu &menu)
{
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
    int shown = 0;
    for (int i = 1; i <= MainMenu::EntryCount; ++i) {
        if (menu.panel(i)->isVisible())
            shown = shown == 0 ? i : -1;
    }
    return shown;
}

QImage grabMenu(MainMenu &menu)
{
    return menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestMenu : public QObject {
    Q_OBJECT
private slots:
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
};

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
    f.press(QPoint(300, 190));
    QCOMPARE(f.menu->hotItem(), 4);
    QCOMPARE(shownTint(*f.menu), 0);
    QCOMPARE(shownPanel(*f.menu), 0);
    // Moving with the button held brings the tint back.
    f.move(QPoint(301, 190));
    QCOMPARE(shownTint(*f.menu), 4);
    f.release(QPoint(301, 190));
    QCOMPARE(shownPanel(*f.menu), 4);
}

void TestMenu::releaseOpensLastSeenEntry_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("panel");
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
    QTest::mouseMove(f.window(), releaseAt);
    f.release(releaseAt, b);
    QCOMPARE(shownPanel(*f.menu), panel);
    QCOMPARE(f.menu->panelOpen(), panel != 0);
    QCOMPARE(f.menu->hotItem(), 0);
}

void TestMenu::openPanelBlocksPicture()
{
    MenuFixture f;
    f.openPanel(4);
    QCOMPARE(shownPanel(*f.menu), 4);

    // Over the free part of the picture and over the panel where entries lie
    // beneath: no tint, and clicks open nothing.
    for (QPoint p :
         {QPoint(10, 300), QPoint(510, 10), MainMenu::entryArea(1).center(), MainMenu::entryArea(5).center()}) {
        f.click(p);
        QCOMPARE(shownTint(*f.menu), 0);
        QCOMPARE(shownPanel(*f.menu), 4);
        QCOMPARE(f.menu->hotItem(), 0);
    }
    QVERIFY(!named<QLabel>(f.menu->aboutPanel(), "lblAMessage")->text().isEmpty());

    // OK brings the picture back; the next move tints again.
    f.click(named<QPushButton>(f.menu->aboutPanel(), "cmdAOk"));
    QCOMPARE(shownPanel(*f.menu), 0);
    QVERIFY(!f.menu->panelOpen());
    f.move(MainMenu::entryArea(1).center());
    QCOMPARE(shownTint(*f.menu), 1);
}

void TestMenu::exitPanel()
{
    MenuFixture f;
    f.openPanel(5);
    ExitPanel *exit = f.menu->exitPanel();
    QVERIFY(exit->isVisible());
    QCOMPARE(named<QLabel>(exit, "lblEMessage")->text(), QStringLiteral("آيا مي خواهيد از بازي خارج شويد؟"));

    f.click(named<QPushButton>(exit, "cmdECancel"));
    QCOMPARE(shownPanel(*f.menu), 0);
    QVERIFY(!f.menu->panelOpen());
    QCOMPARE(f.services.endRequests, 0);

    f.openPanel(5);
    QCOMPARE(shownPanel(*f.menu), 5);
    f.click(named<QPushButton>(exit, "cmdEOk"));
    QCOMPARE(f.services.endRequests, 1);
}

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
                if (before != after)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 outside the entry changed").arg(x).arg(y)));
                continue;
            }
            if (qRed(after) != 0 || qGreen(after) != qGreen(before) || qBlue(after) != qBlue(before))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not the picture AND cyan").arg(x).arg(y)));
            if (qRed(before) > 180 && qGreen(before) < 90 && qBlue(before) < 90) {
                ++redCaptionPixels;
                // A red caption pixel turns dark.
                QVERIFY(qGray(after) < 60);
            }
        }
    }
    QVERIFY2(redCaptionPixels > 20, "the menu picture shows no red caption in entry 1");
}

void TestMenu::closingMenuEndsProgram()
{
    MenuFixture f;
    QVERIFY(f.menu->endsProgramOnClose());
    f.menu->close();
    QCOMPARE(f.services.endRequests, 1);
}

void TestMenu::hostPanelShowsLocalAddress()
{
    MenuFixture f;
    const QString shown = named<QLabel>(f.menu->hostPanel(), "txtHHost")->text();
    QCOMPARE(shown, SocketLink::localAddress());
    QCOMPARE(shown.split(u'.').size(), 4);
}

void TestMenu::panelCancelButtonsReturnToPicture_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("button");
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
    auto *cancel = f.menu->panel(panel)->findChild<QPushButton *>(button);
    QVERIFY(cancel);
    QCOMPARE(cancel->geometry(), QRect(104, 112, 65, 25));
    f.click(cancel);
    QCOMPARE(shownPanel(*f.menu), 0);
    QVERIFY(!f.menu->panelOpen());
    QCOMPARE(f.services.endRequests, 0);
}

QTEST_MAIN(TestMenu)
#include "test_main_menu.moc"
