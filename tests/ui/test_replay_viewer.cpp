// The replay viewer: the board it shows after any number of actions is the
// engine's board after those actions; it moves by an action, a turn, to
// either end and by the slider, by mouse and by keyboard; it plays at 1x
// and 4x and stops at the end; every control has a name; a line under the
// controls gives the audit of the game's dice.
#include "fair_game.h"
#include "pictures.h"
#include "played_game.h"
#include "replay_viewer.h"
#include "window_services.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace tavrin;

namespace {

GameFile gameOf(int count, std::uint64_t seed)
{
    GameFile game;
    game.started = QDateTime(QDate(2026, 3, 1), QTime(20, 15, 7), Qt::UTC);
    for (int k = 1; k <= count; ++k)
        game.seats.push_back(
            {seatOfPlayer(count, k), QStringLiteral("p%1").arg(k), SeatPlayer::Person, Strength::Normal, {}});
    game.actions = playGame(count, seed);
    game.result = checkPlay(game).finishingOrder;
    return game;
}

// The engine after the first `n` actions, every pause let end.
struct Played {
    Records records;
    VirtualScheduler clock;
    Board board{records, clock};
    Played(const GameFile &game, int n)
    {
        records = startRecords(game);
        board.showSeats();
        board.startGame();
        for (int i = 0; i < n; ++i) {
            board.apply(game.actions[i]);
            clock.runUntilIdle();
        }
    }
};

struct ViewerFixture {
    RecordingWindowServices services;
    VirtualScheduler clock;
    GameFile game;
    ReplayViewer viewer;
    explicit ViewerFixture(GameFile g) : game(std::move(g)), viewer((setWindowServices(&services), game), clock)
    {
        viewer.show();
    }
    ~ViewerFixture() { setWindowServices(nullptr); }
    int position() const { return viewer.cursor().position(); }
};

} // namespace

class TestReplayViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBundledFonts(); }
    void positionsAreTheEngines();
    void turnsAndEnds();
    void keysAndMouse();
    void playsAtBothSpeedsAndStopsAtTheEnd();
    void everyControlIsNamed();
    void pictureFollowsThePosition();
    void diceVerdict_data();
    void diceVerdict();
};

void TestReplayViewer::positionsAreTheEngines()
{
    ViewerFixture f(gameOf(4, 3));
    const int n = f.viewer.cursor().length();
    // The start, each early action, spots through the game, backwards
    // jumps and the end, including the end twice (no end message).
    const std::vector<int> positions{0, 1, 2, 3, 4, 5, 6, 7, n / 3, n / 2, 9, n - 1, n, 0, n, n / 4};
    for (int p : positions) {
        f.viewer.showPosition(p);
        Played played(f.game, p);
        QCOMPARE(f.position(), p);
        QCOMPARE(f.viewer.board().records().game, played.records.game);
        for (int s = 1; s <= SeatCount; ++s)
            QCOMPARE(f.viewer.board().records().seats[s], played.records.seats[s]);
        QCOMPARE(f.viewer.board().tables(), played.board.tables());
        QCOMPARE(f.viewer.board().pictures(), played.board.pictures());
        QCOMPARE(f.viewer.slider()->value(), p);
        // What is drawn follows the engine: a die shows where the engine
        // shows one.
        for (int s = 1; s <= SeatCount; ++s)
            QCOMPARE(f.viewer.boardView()->dieFace(s)->isVisible(), played.board.pictures().seats[s].die != 0);
    }
    f.clock.advance(10000);
    QVERIFY(f.services.messages.empty()); // the end message is not the viewer's
}

void TestReplayViewer::turnsAndEnds()
{
    ViewerFixture f(gameOf(3, 8));
    const auto &actions = f.game.actions;
    const int n = int(actions.size());
    // A turn starts at a roll by another seat than the action before.
    const auto turnStart = [&](int p) {
        return p == 0 || p == n || (actions[p].kind == Action::Roll && actions[p].seat != actions[p - 1].seat);
    };
    int turns = 0;
    for (int p = 0; p < n; ++turns) {
        const int from = p;
        f.viewer.stepTurn(1);
        p = f.position();
        QVERIFY(p > from);
        QVERIFY2(turnStart(p), qPrintable(QString::number(p)));
        for (int q = from + 1; q < p; ++q)
            QVERIFY(!turnStart(q));
    }
    QVERIFY(turns > 20);
    for (int p = n; p > 0;) {
        f.viewer.stepTurn(-1);
        QVERIFY(f.position() < p);
        p = f.position();
        QVERIFY(turnStart(p));
    }
    // An action at a time, clamped at both ends.
    f.viewer.stepAction(-1);
    QCOMPARE(f.position(), 0);
    f.viewer.stepAction(1);
    QCOMPARE(f.position(), 1);
    f.viewer.showPosition(n + 5);
    QCOMPARE(f.position(), n);
    f.viewer.stepAction(1);
    QCOMPARE(f.position(), n);
    // From inside a turn, back goes to that turn's start.
    f.viewer.showPosition(f.viewer.cursor().turnStarts()[5] + 1);
    f.viewer.stepTurn(-1);
    QCOMPARE(f.position(), f.viewer.cursor().turnStarts()[5]);
}

void TestReplayViewer::keysAndMouse()
{
    ViewerFixture f(gameOf(2, 4));
    const int n = f.viewer.cursor().length();
    const std::vector<int> &starts = f.viewer.cursor().turnStarts();
    QWidget *focus = f.viewer.slider(); // where the keys go when the viewer opens

    struct Step {
        Qt::Key key;
        int expected;
    };
    // Right-to-left: Left goes forward, as the slider runs.
    const Step steps[] = {{Qt::Key_End, n},
                          {Qt::Key_Home, 0},
                          {Qt::Key_Left, 1},
                          {Qt::Key_Left, 2},
                          {Qt::Key_Right, 1},
                          {Qt::Key_Home, 0},
                          {Qt::Key_PageDown, starts[1]},
                          {Qt::Key_PageDown, starts[2]},
                          {Qt::Key_PageUp, starts[1]},
                          {Qt::Key_End, n}};
    for (const Step &step : steps) {
        QTest::keyClick(focus, step.key);
        QVERIFY2(
            f.position() == step.expected,
            qPrintable(QStringLiteral("key %1: at %2, not %3").arg(step.key).arg(f.position()).arg(step.expected)));
    }
    // The same through the viewer itself, when the slider lost the focus.
    QTest::keyClick(&f.viewer, Qt::Key_Home);
    QCOMPARE(f.position(), 0);
    QTest::keyClick(&f.viewer, Qt::Key_Left);
    QCOMPARE(f.position(), 1);

    // By mouse: each button, and the slider.
    const auto click = [&](const char *name) {
        auto *button = f.viewer.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    click("replayEnd");
    QCOMPARE(f.position(), n);
    click("replayBack");
    QCOMPARE(f.position(), n - 1);
    click("replayHome");
    QCOMPARE(f.position(), 0);
    click("replayForward");
    QCOMPARE(f.position(), 1);
    QCOMPARE(starts[1], 1); // the first roll passed the turn on
    click("replayTurnForward");
    QCOMPARE(f.position(), starts[2]);
    click("replayTurnBack");
    QCOMPARE(f.position(), starts[1]);
    f.viewer.slider()->setValue(n / 2);
    QCOMPARE(f.position(), n / 2);
    QCOMPARE(f.viewer.board().history().size(), std::size_t(n / 2));
}

void TestReplayViewer::playsAtBothSpeedsAndStopsAtTheEnd()
{
    ViewerFixture f(gameOf(2, 4));
    const int n = f.viewer.cursor().length();
    QTest::keyClick(f.viewer.slider(), Qt::Key_Space);
    QVERIFY(f.viewer.playing());
    f.clock.advance(ReplayViewer::PlayStepMs - 1);
    QCOMPARE(f.position(), 0);
    f.clock.advance(1);
    QCOMPARE(f.position(), 1);
    f.clock.advance(3 * ReplayViewer::PlayStepMs);
    QCOMPARE(f.position(), 4);
    QTest::keyClick(f.viewer.slider(), Qt::Key_F); // 4x
    QVERIFY(f.viewer.fast());
    f.clock.advance(ReplayViewer::PlayStepMs); // the step already due, then 4x
    const int at = f.position();
    f.clock.advance(ReplayViewer::PlayStepMs);
    QCOMPARE(f.position(), at + 4);
    QTest::mouseClick(f.viewer.playButton(), Qt::LeftButton); // pause
    QVERIFY(!f.viewer.playing());
    f.clock.advance(10 * ReplayViewer::PlayStepMs);
    QCOMPARE(f.position(), at + 4);
    // Played to the end, it stops there; played again, it starts over.
    f.viewer.showPosition(n - 2);
    f.viewer.setPlaying(true);
    f.clock.advance(10 * ReplayViewer::PlayStepMs);
    QCOMPARE(f.position(), n);
    QVERIFY(!f.viewer.playing());
    f.viewer.setPlaying(true);
    QCOMPARE(f.position(), 0);
}

void TestReplayViewer::everyControlIsNamed()
{
    ViewerFixture f(gameOf(2, 4));
    int controls = 0;
    for (QWidget *w : f.viewer.findChildren<QWidget *>()) {
        if (f.viewer.boardView()->isAncestorOf(w) || w == f.viewer.boardView())
            continue;
        if (qobject_cast<QPushButton *>(w) || qobject_cast<QSlider *>(w)) {
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            QVERIFY(w->focusPolicy() != Qt::NoFocus);
            ++controls;
        }
    }
    QCOMPARE(controls, 10); // nine buttons and the slider
    auto *place = f.viewer.findChild<QLabel *>(QStringLiteral("replayPlace"));
    f.viewer.showPosition(3);
    QVERIFY(place->accessibleName().contains(QStringLiteral(u"۳")));
    // Nothing on the board takes the focus.
    for (QWidget *w : f.viewer.boardView()->findChildren<QWidget *>())
        QCOMPARE(w->focusPolicy(), Qt::NoFocus);
}

void TestReplayViewer::pictureFollowsThePosition()
{
    ViewerFixture f(gameOf(4, 3));
    const int n = f.viewer.cursor().length();
    f.viewer.showPosition(n / 2);
    QTest::keyClick(f.viewer.slider(), Qt::Key_P);
    GamePicture *picture = f.viewer.picture();
    QVERIFY(picture && picture->isVisible());
    const auto sameAs = [&](int actions) {
        const GameStats expected = GameStats::of(f.game, actions);
        QCOMPARE(picture->stats().progress, expected.progress);
        QCOMPARE(picture->stats().rolls, expected.rolls);
    };
    sameAs(n / 2);
    f.viewer.showPosition(n);
    sameAs(n);
    QVERIFY(picture->accessibleDescription().contains(QStringLiteral("p1")));
    QVERIFY(!picture->grab().isNull());
}

void TestReplayViewer::diceVerdict_data()
{
    QTest::addColumn<GameFile>("game");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("hot-seat") << gameOf(2, 4)
                              << QStringList{QStringLiteral(u"اثبات\u200cپذير نيست: بازي روي يك رايانه")};
    GameFile ordinary = gameOf(2, 4);
    ordinary.kind = GameKind::Guest;
    QTest::newRow("ordinary dice") << ordinary << QStringList{QStringLiteral(u"اثبات\u200cپذير نيست: تاس معمولي")};
    const GameFile fair = playFairGame(2, 8, 90);
    const auto rolls =
        std::count_if(fair.actions.begin(), fair.actions.end(), [](const Action &a) { return a.kind == Action::Roll; });
    QTest::newRow("fair") << fair
                          << QStringList{QStringLiteral(u"تاس منصفانه: %1 پرتاب")
                                             .arg(QLocale(QLocale::Persian, QLocale::Iran).toString(qlonglong(rolls)))};
    GameFile bent = fair;
    bent.seats[1].links[6][3] = char(bent.seats[1].links[6][3] ^ 2);
    QTest::newRow("a link bent") << bent << QStringList{QStringLiteral(u"تاس نادرست: پرتاب ۷ "), QStringLiteral("p3")};
}

void TestReplayViewer::diceVerdict()
{
    QFETCH(GameFile, game);
    QFETCH(QStringList, words);
    ViewerFixture f(game);
    QLabel *verdict = f.viewer.diceVerdict();
    QCOMPARE(verdict->objectName(), QStringLiteral("replayDice"));
    for (const QString &w : words)
        QVERIFY2(verdict->text().contains(w), qPrintable(verdict->text()));
    QCOMPARE(verdict->accessibleName(), verdict->text());
    QVERIFY(!verdict->toolTip().isEmpty());
    // Below the board and every control, overlapping none.
    QVERIFY(verdict->isVisible());
    // Under every control, inside the viewer: the board and the controls
    // stand where they stood.
    QVERIFY(verdict->isVisible());
    for (QWidget *w : f.viewer.findChildren<QWidget *>())
        if (w->parentWidget() == &f.viewer && w != verdict && w != f.viewer.boardView() && w->isVisible())
            QVERIFY2(verdict->geometry().top() > w->geometry().bottom(), qPrintable(w->objectName()));
    QVERIFY(f.viewer.rect().contains(verdict->geometry()));
}

QTEST_MAIN(TestReplayViewer)
#include "test_replay_viewer.moc"
