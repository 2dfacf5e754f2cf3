// Hot-seat games played the way players play them: with the mouse on the
// roll buttons and the pieces, or with the keyboard alone, with chosen dice
// and the virtual clock, to the end; and games with computer seats.
#include "action_referee.h"
#include "board_layout.h"
#include "dice.h"
#include "hotseat_board.h"
#include "input_rows.h"
#include "local_game.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <set>

using namespace tavrin;

namespace {

QPoint spotOfCell(board_layout::Cell c)
{
    return {24 + 32 * c.column, 24 + 32 * c.row};
}

// Where position `pos` of piece j of seat s is drawn.
QPoint expectedSpot(int seat, int piece, int pos)
{
    const board_layout::Grid &l = board_layout::grid();
    return spotOfCell(pos == 0 ? l.yard[seat][piece] : pos <= 48 ? l.track[pos] : l.home[seat][pos - 48]);
}

constexpr int StartOf[5] = {0, 1, 13, 25, 37};

// A hot-seat game for `count` players, set up and started as the menu does.
struct HotSeat {
    Records records;
    VirtualScheduler clock;
    ScriptedDice dice;
    RecordingWindowServices services;
    std::unique_ptr<HotSeatBoard> window;

    // `computers` lists the seats the computer plays; their games draw
    // seeded random dice once the scripted values run out.
    explicit HotSeat(int count, bool keyboard = false, std::set<int> computers = {})
    {
        setWindowServices(&services);
        if (!computers.empty())
            dice = ScriptedDice({}, std::make_unique<RandomDice>(std::uint64_t(count)));
        records.appTitle = QStringLiteral("Tavrin");
        fillLocalGame(records, count, QStringLiteral("player %1"));
        window = std::make_unique<HotSeatBoard>(records, clock, dice);
        for (const int seat : computers)
            window->playByComputer(seat, seat % 2 ? Strength::Normal : Strength::Easy, std::uint64_t(seat));
        window->showSeats();
        window->startGame();
        window->show();
        if (keyboard) {
            // Keys go to the focus of the active window.
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
        } else {
            QTest::mouseMove(window.get(), QPoint(1, 1));
        }
    }
    ~HotSeat()
    {
        window.reset();
        setWindowServices(nullptr);
    }

    int pos(int seat, int piece) const { return window->board().tables().position[seat][piece]; }
    QList<int> buttonsShown() const
    {
        QList<int> seats;
        for (int s = 1; s <= 4; ++s)
            if (window->rollButton(s)->isVisibleTo(window.get()))
                seats << s;
        return seats;
    }
    // Clicks the roll button of `seat` with the mouse after loading the die.
    void clickRoll(int seat, int value)
    {
        dice.push(value);
        QTest::mouseClick(window->rollButton(seat), Qt::LeftButton);
    }
    // Points at a piece and clicks it, as the window system delivers it.
    void pointAt(int seat, int piece)
    {
        QTest::mouseMove(window.get(), window->piece(seat, piece)->geometry().center());
    }
    void clickPiece(int seat, int piece) { QTest::mouseClick(window->piece(seat, piece), Qt::LeftButton); }
    // A key pressed and released where the keyboard's focus is.
    void press(Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key);
    }
    // The piece that has the keyboard's focus, or none.
    const PieceWidget *focusedPiece() const { return qobject_cast<const PieceWidget *>(QApplication::focusWidget()); }
};

// Where the turn marks, the movable marks and the roll histories disagree
// with the engine's state and the rolls `rolled` of each seat so far; empty
// when they all agree.
QString turnMarksDisagree(const HotSeatBoard &w, const std::array<QList<int>, 5> &rolled)
{
    const Board &board = w.board();
    const GameRecord &g = board.records().game;
    const TurnMarks &marks = w.turnMarks();
    const int turn = board.over() ? 0 : g.currentPlayer;
    if (marks.turnSeat() != turn)
        return QStringLiteral("the frame marks seat %1, the turn is seat %2's").arg(marks.turnSeat()).arg(turn);
    if (marks.turnLabel()->isVisibleTo(&w) != (turn != 0))
        return QStringLiteral("the turn line shows for seat %1").arg(turn);
    static const QString colours[5] = {
        {}, QStringLiteral(u"قرمز"), QStringLiteral(u"سبز"), QStringLiteral(u"آبي"), QStringLiteral(u"زرد")};
    if (turn != 0 && !marks.turnLabel()->accessibleName().startsWith(QStringLiteral(u"نوبت ") + colours[turn]))
        return QStringLiteral("the turn line says %1 on seat %2's turn")
            .arg(marks.turnLabel()->accessibleName())
            .arg(turn);
    const bool picking = turn != 0 && !g.waitingForRoll && board.acceptsInput();
    for (int s = 1; s <= 4; ++s) {
        for (int j = 1; j <= 4; ++j) {
            const PieceWidget *piece = w.piece(s, j);
            const bool want = picking && s == turn && board.tables().movable[s][j];
            if (piece->movable() != want)
                return QStringLiteral("piece %1 of seat %2 is %3marked").arg(j).arg(s).arg(want ? "not " : "");
            if ((piece->cursor().shape() == Qt::PointingHandCursor) != want)
                return QStringLiteral("piece %1 of seat %2 has the wrong pointer").arg(j).arg(s);
        }
        std::deque<int> want;
        for (int i = int(rolled[s].size()) - 1; i >= 0 && int(want.size()) < TurnMarks::HistoryLength; --i)
            want.push_back(rolled[s][i]);
        if (marks.rolls(s) != want)
            return QStringLiteral("seat %1's history is wrong").arg(s);
        if (marks.history(s)->isVisibleTo(&w) == want.empty())
            return QStringLiteral("seat %1's history line shows wrongly").arg(s);
    }
    return {};
}

// Steps from the seat's start square to position `pos` (0 for the yard is
// not asked for; home slot k counts 47 + k).
int progress(int seat, int pos)
{
    if (pos > 48)
        return 47 + (pos - 48);
    return (pos - StartOf[seat] + 48) % 48;
}

} // namespace

class TestHotSeatGame : public QObject {
    Q_OBJECT
private slots:
    // A whole game of four, every action a mouse click, or every action a
    // key. Each seat brings its pieces home one at a time; the die moves the
    // piece in play 1 to 5 squares in a fixed rotation, never past its home
    // slot (a six only to leave the yard), and a seat whose pieces are all
    // in the yard first misses once with a 2. The keyboard rolls with Enter
    // or Space and picks in turn by Tab, by the arrow keys and by the
    // piece's digit.
    void wholeGameOfFour_data() { addMouseAndKeyboardRows(); }
    void wholeGameOfFour()
    {
        QFETCH(bool, keyboard);
        HotSeat game(4, keyboard);
        HotSeatBoard &w = *game.window;
        std::array<bool, 5> missedOnce{};
        QList<int> finishOrder;
        int captures = 0, rolls = 0;
        std::array<QList<int>, 5> rolled;

        while (game.services.messages.empty()) {
            QVERIFY2(rolls < 2000, "the game does not end");
            QVERIFY(game.clock.runUntilIdle());
            if (!game.services.messages.empty())
                break;
            const QString onTurn = turnMarksDisagree(w, rolled);
            QVERIFY2(onTurn.isEmpty(), qPrintable(onTurn));
            const int s = game.records.game.currentPlayer;
            QCOMPARE(game.buttonsShown(), QList<int>{s});
            QCOMPARE(w.focusWidget(), w.rollButton(s));

            // The piece in play: one on the track or short of its slot in the
            // home column, else the first in the yard. Pieces settle in the
            // home column from slot 4 down.
            int settled = 0;
            while (settled < 4 && [&] {
                for (int j = 1; j <= 4; ++j)
                    if (game.pos(s, j) == 52 - settled)
                        return true;
                return false;
            }())
                ++settled;
            int active = 0, home = 0;
            for (int j = 1; j <= 4; ++j) {
                const int p = game.pos(s, j);
                home += p > 48;
                if (p >= 1 && p <= 52 - settled)
                    active = j;
            }
            int value = 6;
            if (active == 0) {
                for (int j = 4; j >= 1; --j)
                    if (game.pos(s, j) == 0)
                        active = j;
                if (home == 0 && !missedOnce[s]) {
                    missedOnce[s] = true;
                    value = 2;
                }
            } else {
                const int distance = 47 + (4 - settled) - progress(s, game.pos(s, active));
                value = std::min(distance, 1 + rolls % 5);
            }

            std::array<std::array<int, 5>, 5> before{};
            for (int i = 1; i <= 4; ++i)
                for (int j = 1; j <= 4; ++j)
                    before[i][j] = game.pos(i, j);

            if (keyboard) {
                game.dice.push(value);
                game.press(rolls % 2 ? Qt::Key_Return : Qt::Key_Space);
            } else {
                game.clickRoll(s, value);
            }
            ++rolls;
            rolled[s] << value;
            const QString after = turnMarksDisagree(w, rolled);
            QVERIFY2(after.isEmpty(), qPrintable(after));
            QCOMPARE(int(game.records.game.diceValue), value);
            QCOMPARE(w.dieFace(s)->picture(), QStringLiteral(":/dice/die%1.svg").arg(value));
            QVERIFY(w.dieFace(s)->isVisible());
            QVERIFY(!w.rollButton(s)->isVisible());
            if (game.records.game.waitingForRoll)
                continue; // nothing could move: the turn passes after a pause

            // The marker shows where the piece will go; the click takes it there.
            const int from = game.pos(s, active);
            const int to = from == 0                        ? StartOf[s]
                           : from > 48                      ? from + value
                           : progress(s, from) + value > 47 ? 48 + progress(s, from) + value - 47
                                                            : (from + value - 1) % 48 + 1;
            if (!keyboard) {
                game.pointAt(s, active);
                QVERIFY(w.marker()->isVisible());
                QCOMPARE(w.marker()->pos(), expectedSpot(s, active, to));
                game.clickPiece(s, active);
            } else if (rolls % 3 == 2) {
                game.press(Qt::Key(Qt::Key_1 + active - 1)); // the piece's digit moves it
            } else {
                // Tab or the arrow keys walk the movable pieces; each one
                // focused shows where it would go, as a pointer over it does.
                QCOMPARE(game.focusedPiece(), nullptr);
                const Qt::Key step = rolls % 3 == 0 ? Qt::Key_Tab : rolls % 2 ? Qt::Key_Right : Qt::Key_Left;
                for (int presses = 0; !game.focusedPiece() || game.focusedPiece()->piece() != active; ++presses) {
                    QVERIFY2(presses < 4, "the focus never reaches the piece in play");
                    game.press(step);
                    const PieceWidget *f = game.focusedPiece();
                    QVERIFY(f && f->seat() == s && game.window->board().tables().movable[s][f->piece()]);
                    QVERIFY(f->hasFocus());
                    const Place target = game.window->board().tables().targetOf(s, f->piece(), value);
                    QVERIFY(w.marker()->isVisible());
                    QCOMPARE(w.marker()->pos(), board_layout::spotRect(target).topLeft());
                }
                QCOMPARE(game.pos(s, active), from); // choosing moves nothing
                game.press(rolls % 2 ? Qt::Key_Return : Qt::Key_Enter);
            }
            QCOMPARE(game.pos(s, active), to);
            QCOMPARE(w.piece(s, active)->pos(), expectedSpot(s, active, to));
            QCOMPARE(w.marker()->pos(), w.piece(s, active)->pos());

            // Whatever stood on the landing square went back to its own yard spot.
            for (int i = 1; i <= 4; ++i)
                for (int j = 1; j <= 4; ++j) {
                    if (i == s && j == active)
                        continue;
                    if (to <= 48 && before[i][j] == to) {
                        ++captures;
                        QCOMPARE(game.pos(i, j), 0);
                    } else {
                        QCOMPARE(game.pos(i, j), before[i][j]);
                    }
                    QCOMPARE(w.piece(i, j)->pos(), expectedSpot(i, j, game.pos(i, j)));
                }
            if (game.records.seats[s].finished && !finishOrder.contains(s)) {
                finishOrder << s;
                QCOMPARE(w.badge(s)->picture(),
                         QStringLiteral(":/badges/badge%1.svg").arg(finishOrder.size() == 1 ? 6 : 5));
            } else {
                int outside = 0;
                for (int j = 1; j <= 4; ++j)
                    outside += game.pos(s, j) <= 48;
                QCOMPARE(w.badge(s)->picture(), QStringLiteral(":/badges/badge%1.svg").arg(outside));
            }
            if (keyboard) {
                // The pick is over: no piece keeps the focus.
                QCOMPARE(game.focusedPiece(), nullptr);
                continue;
            }
            // Move the pointer off the pieces, so the marker goes.
            QTest::mouseMove(&w, QPoint(1, 1));
            QVERIFY(!w.marker()->isVisible());
        }

        qInfo("%d rolls, %d captures, finishing order %d %d %d %d", rolls, captures, finishOrder.value(0),
              finishOrder.value(1), finishOrder.value(2), finishOrder.value(3));
        QCOMPARE(finishOrder.size(), 4);
        const QString atTheEnd = turnMarksDisagree(w, rolled);
        QVERIFY2(atTheEnd.isEmpty(), qPrintable(atTheEnd));
        QVERIFY2(captures > 0, "the game should have had a capture");
        QCOMPARE(int(game.records.game.winner), finishOrder.first());
        QCOMPARE(int(game.records.game.finishedCount), 4);
        QCOMPARE(w.centrePiece()->picture(), QStringLiteral(":/pieces/piece%1.svg").arg(finishOrder.first()));
        QCOMPARE(w.sideEmblem()->picture(), QStringLiteral(":/emblems/emblem%1.svg").arg(finishOrder.first()));
        QCOMPARE(game.services.messages.size(), size_t(1));
        QCOMPARE(game.services.messages[0].text, QStringLiteral("!!! پايان بازي تاورين"));
        QCOMPARE(game.services.messages[0].icon, WindowServices::Icon::Information);
        for (int s = 1; s <= 4; ++s)
            for (int j = 1; j <= 4; ++j)
                QVERIFY(game.pos(s, j) > 48);

        // Over: nothing reacts any more but the close box, which ends the program.
        QVERIFY(game.clock.runUntilIdle());
        QCOMPARE(game.buttonsShown(), QList<int>{});
        game.dice.push(6);
        for (int s = 1; s <= 4; ++s)
            emit w.rollClicked(s);
        QCOMPARE(game.dice.remaining(), size_t(1));
        QCOMPARE(game.services.messages.size(), size_t(1));
        QVERIFY(w.close());
        QCOMPARE(game.services.endRequests, 1);
    }

    // Input that comes when it has no business: a roll of a seat whose
    // button is not on show, clicks and hovers during a pause.
    void inputOutOfTurnIsIgnored()
    {
        HotSeat game(2);
        HotSeatBoard &w = *game.window;
        game.dice.push(6);
        emit w.rollClicked(3); // seat 3's button is hidden
        QCOMPARE(game.dice.remaining(), size_t(1));
        QCOMPARE(int(game.records.game.diceValue), 0);
        QVERIFY(!w.dieFace(3)->isVisible());

        QTest::mouseClick(w.rollButton(1), Qt::LeftButton); // the six
        game.pointAt(3, 1);                                 // not on turn
        QVERIFY(!w.marker()->isVisible());
        game.clickPiece(3, 1);
        QCOMPARE(game.pos(3, 1), 0);
        game.clickPiece(1, 2);
        QCOMPARE(game.pos(1, 2), 1);
        // One roll moves one piece: a second click moves nothing.
        game.clickPiece(1, 3);
        QCOMPARE(game.pos(1, 3), 0);

        // During the pause before seat 1 rolls again nothing acts, and the
        // button is pressed only once it is back.
        QCOMPARE(game.buttonsShown(), QList<int>{});
        game.dice.push(4);
        QTest::mouseClick(w.rollButton(1), Qt::LeftButton);
        QCOMPARE(game.dice.remaining(), size_t(1));
        game.clock.advance(313);
        QCOMPARE(game.buttonsShown(), QList<int>{1});
        QTest::mouseClick(w.rollButton(1), Qt::LeftButton);
        QCOMPARE(game.dice.remaining(), size_t(0));
        game.pointAt(1, 2);
        QCOMPARE(w.marker()->pos(), expectedSpot(1, 2, 5));
        game.clickPiece(1, 2);
        QCOMPARE(game.pos(1, 2), 5);
        QCOMPARE(game.buttonsShown(), QList<int>{3});
    }

    // One person at seat 1 (the mouse, always the first piece that may
    // move) against three computers, to the end. While a computer's seat
    // is on turn the person tries its disabled roll button and its pieces
    // and their own: none of it counts, and the marker shows the
    // computer's move until the computer makes it. The turn marks tell a
    // computer's turn from a person's.
    void personAgainstThreeComputers()
    {
        HotSeat game(4, false, {2, 3, 4});
        HotSeatBoard &w = *game.window;
        ActionReferee referee(w.board(), game.clock, {2, 3, 4});
        const Board &board = w.board();
        for (int s = 1; s <= 4; ++s) {
            QCOMPARE(w.isComputer(s), s != 1);
            QCOMPARE(w.rollButton(s)->isEnabled(), s == 1);
        }
        QCOMPARE(w.rollButton(2)->toolTip(), QStringLiteral("رايانه"));
        // Disabled, yet lettered like a live button.
        const QPalette &computerButton = w.rollButton(2)->palette();
        QCOMPARE(computerButton.color(QPalette::Disabled, QPalette::ButtonText),
                 computerButton.color(QPalette::Active, QPalette::ButtonText));

        int personMoves = 0, tries = 0;
        for (int step = 0; game.services.messages.empty(); ++step) {
            QVERIFY2(step < 200000, "the game does not end");
            const int s = game.records.game.currentPlayer;
            const bool idle = board.acceptsInput();
            // The turn frame is dashed, and the turn line says so, exactly
            // while a computer is on turn; its pieces never wear the marks
            // that invite a click.
            QCOMPARE(w.turnMarks().turnSeat(), s);
            QCOMPARE(w.turnMarks().turnFrame()->computer(), s != 1);
            QCOMPARE(w.turnMarks().turnLabel()->text().contains(QStringLiteral(u"رايانه")), s != 1);
            for (int j = 1; j <= 4 && s != 1; ++j)
                QVERIFY(!w.piece(s, j)->movable());
            if (s == 1 && idle && board.pictures().seats[1].button) {
                QVERIFY(w.rollButton(1)->isEnabled());
                QTest::mouseClick(w.rollButton(1), Qt::LeftButton);
                continue;
            }
            if (s == 1 && idle && !game.records.game.waitingForRoll) {
                int j = 1;
                while (!board.tables().movable[1][j])
                    ++j;
                game.clickPiece(1, j);
                ++personMoves;
                continue;
            }
            if (s != 1 && idle && !game.records.game.waitingForRoll && w.marker()->isVisible() && tries < 50) {
                // A computer has picked and waits: the person meddles.
                ++tries;
                const Place target = board.pictures().markerPlace;
                const BoardTables before = board.tables();
                for (int j = 1; j <= 4; ++j) {
                    game.clickPiece(s, j);
                    game.clickPiece(1, j);
                }
                emit w.rollClicked(s);
                QCOMPARE(board.tables(), before);
                QVERIFY(w.marker()->isVisible());
                QCOMPARE(board.pictures().markerPlace, target);
                game.clock.advance(ComputerPlayer::ThinkingMs);
                // The computer moved the piece it had marked.
                bool marked = false;
                for (int j = 1; j <= 4; ++j)
                    marked = marked || board.tables().placeOfPiece(s, j) == target;
                QVERIFY(marked);
                continue;
            }
            if (s != 1 && idle && board.pictures().seats[s].button) {
                QVERIFY(!w.rollButton(s)->isEnabled());
                QTest::mouseClick(w.rollButton(s), Qt::LeftButton);
                QVERIFY(board.pictures().seats[s].button); // not rolled
            }
            game.clock.advance(50);
        }
        QVERIFY(game.clock.runUntilIdle());
        QCOMPARE(game.services.messages.size(), std::size_t(1));
        QCOMPARE(int(game.records.game.finishedCount), 4);
        QVERIFY(personMoves > 20);
        QVERIFY(tries > 10);
        QVERIFY(referee.actions > 200);
        QCOMPARE(referee.faults.mid(0, 3), QStringList());
    }

    // Four computers play a whole game by themselves on the virtual clock.
    void fourComputers()
    {
        HotSeat game(4, false, {1, 2, 3, 4});
        ActionReferee referee(game.window->board(), game.clock, {1, 2, 3, 4});
        QVERIFY(game.clock.runUntilIdle());
        QCOMPARE(game.services.messages.size(), std::size_t(1));
        QCOMPARE(game.services.messages[0].text, QStringLiteral("!!! پايان بازي تاورين"));
        QCOMPARE(int(game.records.game.finishedCount), 4);
        QCOMPARE(game.buttonsShown(), QList<int>{});
        QVERIFY(referee.actions > 200);
        QCOMPARE(referee.faults.mid(0, 3), QStringList());
    }
};

QTEST_MAIN(TestHotSeatGame)
#include "test_hotseat_game.moc"
