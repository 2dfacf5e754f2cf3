// The ways off a hot-seat board, played with the keyboard alone: through a
// finished game to the ranking and on, back to the menu or into a new game
// with the same players; Ctrl+N during a game, Ctrl+Q, and F1's rules.
#include "menu_fixture.h"

#include "application.h"
#include "board_help.h"
#include "game_setup.h"
#include "hotseat_board.h"
#include "local_setup_panel.h"
#include "main_menu.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>

using namespace tavrin;
using namespace tavrin::testing;

namespace {

QList<HotSeatBoard *> shownBoards()
{
    QList<HotSeatBoard *> boards;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *board = qobject_cast<HotSeatBoard *>(w); board && board->isVisible())
            boards << board;
    return boards;
}

// The application with a hot-seat game of two on screen, started as the
// local panel starts it, seat 3 played by the computer when asked.
struct GameFixture {
    VirtualScheduler scheduler;
    ScriptedDice dice;
    RecordingWindowServices services;
    Application app{scheduler, dice};
    QPointer<HotSeatBoard> board;

    explicit GameFixture(bool computerAtThree = false)
    {
        setWindowServices(&services);
        setUpHotSeatGame(app.records(), {QStringLiteral(u"مريم"), QStringLiteral(u"سارا")});
        board = new HotSeatBoard(app.records(), scheduler, dice);
        board->setAttribute(Qt::WA_DeleteOnClose);
        if (computerAtThree)
            board->playByComputer(3, Strength::Easy, 7);
        board->showSeats();
        board->startGame();
        board->show();
        board->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(board));
    }
    ~GameFixture()
    {
        flushDeletes();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<BoardWindow *>(w))
                b->setEndsProgramOnClose(false);
        // Dialogs are top-level children of their boards: they go with them.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        setWindowServices(nullptr);
    }

    // A key where the keyboard's focus is.
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : board.data(), Qt::Key(key), modifiers);
    }
    void roll(int value)
    {
        dice.push(value);
        press(Qt::Key_Return);
    }
    // Both seats a step from home; each rolls with Enter and picks by its
    // piece's digit until seat 1 and then seat 3 are home.
    void playToTheEnd()
    {
        Board &b = board->board();
        for (const auto &[seat, piece, pos] :
             {std::tuple{1, 1, 50}, {1, 2, 51}, {1, 3, 52}, {1, 4, 48}, {3, 1, 50}, {3, 2, 52}, {3, 3, 51}, {3, 4, 23}})
            b.setPosition(seat, piece, pos);
        roll(1);
        press(Qt::Key_4); // seat 1 home first
        QVERIFY(scheduler.runUntilIdle());
        roll(1);
        press(Qt::Key_4); // seat 3 to its last square
        QVERIFY(scheduler.runUntilIdle());
        roll(1);
        press(Qt::Key_4); // and home
        QVERIFY(scheduler.runUntilIdle());
    }
};

// The menu is up with its hot-seat panel open and the focus in it, and
// Esc closes the panel back to the menu's entry.
void expectHotSeatPanel(Application &app)
{
    MainMenu *menu = app.menu();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QVERIFY(menu->panelOpen());
    QWidget *panel = menu->localPanel();
    QVERIFY(panel->isVisible());
    QTRY_VERIFY(QApplication::focusWidget() && panel->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!menu->panelOpen());
    QCOMPARE(menu->keyItem(), int(LocalSetupPanel::Index));
}

} // namespace

class TestBoardExits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }

    // Both seats a step from home; each rolls with Enter and picks by its
    // piece's digit. After the end message's OK the side panel ranks the
    // players with their names and offers the new game (focused) and the
    // menu; Tab goes from one to the other and Enter takes the way.
    void throughTheEndByKeyboard_data()
    {
        QTest::addColumn<bool>("again");
        QTest::newRow("back to the menu") << false;
        QTest::newRow("new game, same players") << true;
    }
    void throughTheEndByKeyboard()
    {
        QFETCH(bool, again);
        GameFixture f;
        Board &board = f.board->board();
        f.playToTheEnd();
        QVERIFY(board.over());
        QCOMPARE(f.services.messages.size(), size_t(1));

        const RankingPanel &ranking = f.board->rankingPanel();
        QVERIFY(!ranking.shown()); // the end message comes first, alone
        f.services.dismiss();
        QVERIFY(ranking.shown());
        QCOMPARE(ranking.ranking()->text(), QStringLiteral(u"\u200f۱. مريم\n\u200f۲. سارا"));
        QCOMPARE(ranking.ranking()->accessibleName(), QStringLiteral(u"رتبه\u200cها: ۱. مريم، ۲. سارا"));
        QVERIFY(!f.board->soundToggle()->isVisible());
        QCOMPARE(QApplication::focusWidget(), ranking.replayButton());
        f.press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ranking.menuButton());
        if (again)
            f.press(Qt::Key_Tab, Qt::ShiftModifier);
        f.press(Qt::Key_Return);
        flushDeletes();
        QVERIFY(f.board.isNull());
        QCOMPARE(f.services.endRequests, 0);
        if (!again) {
            QVERIFY(f.app.menu());
            QVERIFY(f.app.menu()->isVisible());
            QCOMPARE(shownBoards().size(), 0);
            QCOMPARE(int(f.app.records().game.playerCount), 0);
            return;
        }
        QVERIFY(!f.app.menu());
        QCOMPARE(shownBoards().size(), 1);
        HotSeatBoard *next = shownBoards().first();
        QCOMPARE(next->nameLabel(1)->text(), QStringLiteral(u"مريم"));
        QCOMPARE(next->nameLabel(3)->text(), QStringLiteral(u"سارا"));
        QVERIFY(!next->nameLabel(2)->isVisible());
        QCOMPARE(next->board().tables().position[1][4], 0);
        QVERIFY(next->rollButton(1)->isVisible());
        QVERIFY(next->endsProgramOnClose());
    }

    // The computer keeps its seat in the new game.
    void newGameKeepsTheComputer()
    {
        GameFixture f(true);
        QPointer<HotSeatBoard> next = f.board->playAgain();
        flushDeletes();
        QVERIFY(f.board.isNull());
        QVERIFY(next);
        QVERIFY(next->isComputer(3));
        QVERIFY(!next->isComputer(1));
    }

    // Ctrl+N during a game asks first: No (the default, or Esc) keeps the
    // game; Yes leaves for the menu with the hot-seat panel open and
    // focused. Ctrl+Q ends the program at once.
    void newGameDuringPlayAsksFirst()
    {
        GameFixture f;
        f.press(Qt::Key_N, Qt::ControlModifier);
        auto *box = f.board->findChild<QMessageBox *>(QStringLiteral("confirmNewGame"));
        QVERIFY(box);
        QTRY_COMPARE(QApplication::focusWidget(), box->button(QMessageBox::No));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // No
        flushDeletes();
        QVERIFY(f.board);
        QVERIFY(f.board->isVisible());
        QVERIFY(!f.app.menu());
        QCOMPARE(int(f.app.records().game.diceValue), 0); // the Enter rolled nothing
        f.board->activateWindow();                        // as the window manager does when the box goes
        QVERIFY(QTest::qWaitForWindowActive(f.board));

        f.press(Qt::Key_N, Qt::ControlModifier);
        box = f.board->findChild<QMessageBox *>(QStringLiteral("confirmNewGame"));
        QVERIFY(box);
        QTRY_COMPARE(QApplication::focusWidget(), box->button(QMessageBox::No));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box->button(QMessageBox::Yes));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        flushDeletes();
        QVERIFY(f.board.isNull());
        expectHotSeatPanel(f.app);
        QCOMPARE(f.services.endRequests, 0);
    }

    // After the end Ctrl+N asks nothing: the game is over.
    void newGameAfterTheEnd()
    {
        GameFixture f;
        f.playToTheEnd();
        QVERIFY(f.board->board().over());
        f.services.dismiss();
        f.press(Qt::Key_N, Qt::ControlModifier);
        flushDeletes();
        QVERIFY(f.board.isNull());
        expectHotSeatPanel(f.app);
    }

    void quitKey()
    {
        GameFixture f;
        f.press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(f.services.endRequests, 1);
    }

    // F1 opens the README's rules, in Persian, inside the program.
    void helpKey()
    {
        GameFixture f;
        QVERIFY(howToPlayText().startsWith(QStringLiteral(u"## راهنمای بازی")));
        QVERIFY(!howToPlayText().contains(QStringLiteral("## Screenshots")));
        f.press(Qt::Key_F1);
        QPointer<QWidget> help;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("howToPlay") && w->isVisible())
                help = w;
        QVERIFY(help);
        QTRY_COMPARE(QApplication::activeWindow(), help.data());
        auto *text = help->findChild<QTextBrowser *>(QStringLiteral("howToPlayText"));
        QVERIFY(text);
        QVERIFY(text->toPlainText().contains(
            QStringLiteral(u"مهره فقط با شش از لانه بیرون می‌آید")));
        const auto buttons = help->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral(u"بستن"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        flushDeletes();
        QVERIFY(help.isNull());
        QVERIFY(f.board->isVisible());
    }
};

QTEST_MAIN(TestBoardExits)
#include "test_board_exits.moc"
