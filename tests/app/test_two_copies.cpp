// Two copies of the program in one process, each with its own records, clock
// and dice, set up a network game of two through their menus with the mouse
// and the keyboard, and play it to the end by clicking their boards. After
// every action both copies must hold the same game. A guest program that is
// killed during play and started again joins the same host and port from
// its join panel, finds its game as it stood, and plays it to the end. A
// game between a Persian and an English copy puts on the wire exactly the
// bytes of one between two Persian copies.
#include "menu_fixture.h"

#include "application.h"
#include "codepage1256.h"
#include "free_port.h"
#include "geometry.h"
#include "guest_board.h"
#include "guest_session.h"
#include "host_board.h"
#include "host_session.h"
#include "host_setup_panel.h"
#include "join_setup_panel.h"
#include "language.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <vector>

using namespace tavrin;
using namespace tavrin::testing;

namespace {

const QString EndText = QStringLiteral("!!! پايان بازي تاورين");

// The message boxes of both copies (one process has one set of window
// services), each remembered with the window it belongs to.
class SharedServices final : public WindowServices {
public:
    struct Message {
        const QWidget *parent;
        QString text;
        QString title;
    };
    void messageBox(QWidget *parent, const QString &text, Icon, const QString &title, std::function<void()>) override
    {
        messages.push_back({parent, text, title});
    }
    void endProgram() override { ++endRequests; }

    int count(const QWidget *parent, const QString &text) const
    {
        return int(std::count_if(messages.begin(), messages.end(),
                                 [&](const Message &m) { return m.parent == parent && m.text == text; }));
    }

    std::vector<Message> messages;
    int endRequests = 0;
};

// One copy of the program. Each copy has its own virtual clock, as two
// processes each have their own timers: the test moves one copy's clock
// without the other's, so nothing can lean on both copies' pauses ending
// together, and a pause of one copy never runs inside a wait of the other.
struct ProgramCopy {
    VirtualScheduler clock;
    ScriptedDice dice;
    Application app{clock, dice};
    Records &records = app.records();
    QPointer<MainMenu> menu;
    int rolls = 0;

    ProgramCopy()
    {
        menu = app.openMenu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        moveTo(QPoint(1, 1));
        moveTo(QPoint(2, 2));
    }

    QWindow *window() const { return menu->windowHandle(); }
    void moveTo(QPoint p) { QTest::mouseMove(window(), p); }
    void click(QPoint p)
    {
        moveTo(p);
        QTest::mousePress(window(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, p);
    }
    // A click at `at` inside `widget`, a control of the menu (its middle by default).
    void click(QWidget *widget, QPoint at = {-1, -1})
    {
        if (at == QPoint(-1, -1))
            at = widget->rect().center();
        click(widget->mapTo(menu.data(), at));
    }
    // Clicks into a text box, selects what it holds and types `text` over it.
    void type(QLineEdit *box, const QString &text)
    {
        click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    void openPanel(int i) { click(MainMenu::entryArea(i).center()); }
};

// Stands between a guest and its host on loopback: the guest connects to
// the tap, the tap to the host, and every byte passes on unchanged and is
// kept, each direction on its own.
class WireTap : public QObject {
public:
    explicit WireTap(int hostPort) : hostPort_(hostPort)
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *guest = server_.nextPendingConnection();
            if (!guest || guest_)
                return;
            guest_ = guest;
            auto *host = new QTcpSocket(this);
            host_ = host;
            const auto pass = [this] {
                if (host_->state() != QAbstractSocket::ConnectedState)
                    return; // the guest's first bytes wait for the host's side
                const QByteArray up = guest_->readAll();
                fromGuest += up;
                host_->write(up);
            };
            connect(host, &QTcpSocket::connected, this, pass);
            connect(guest, &QTcpSocket::readyRead, this, pass);
            connect(host, &QTcpSocket::readyRead, this, [this] {
                const QByteArray down = host_->readAll();
                fromHost += down;
                guest_->write(down);
            });
            connect(guest, &QTcpSocket::disconnected, host, &QTcpSocket::disconnectFromHost);
            connect(host, &QTcpSocket::disconnected, guest, &QTcpSocket::disconnectFromHost);
            host->connectToHost(QHostAddress::LocalHost, quint16(hostPort_));
        });
    }
    int port() const { return server_.serverPort(); }

    QByteArray fromGuest, fromHost;

private:
    int hostPort_;
    QTcpServer server_;
    QPointer<QTcpSocket> guest_, host_;
};

// A direction's bytes without what differs from game to game whatever the
// language: heartbeats, which follow the clocks, and seat secrets and the
// guest's dice chain head, which are random.
QByteArray withoutBeatsAndSecrets(const QByteArray &bytes)
{
    // Each message ends in a backslash and "1"; a secret or a chain head
    // follows a backslash and "0".
    QString text = QString::fromLatin1(bytes);
    text.remove(QRegularExpression(QStringLiteral(R"(TavrinBeat.*?\\1)")));
    text.replace(QRegularExpression(QStringLiteral(R"((?<=\\0)[0-9a-f]{%1,})").arg(wire::TokenLength)),
                 QStringLiteral("<secret>"));
    return text.toLatin1();
}

// Remembers each new text a status label shows, as far as a poller sees it.
struct StatusLog {
    QPointer<QLabel> label;
    QStringList seen;
    void look()
    {
        if (label && (seen.isEmpty() || seen.last() != label->text()))
            seen << label->text();
    }
};

// Everything both copies must agree on: the game fields of the records and
// the board tables.
QString gameOf(const Records &r, const Board &b)
{
    const GameRecord &g = r.game;
    QString out = QStringLiteral("count %1 dice %2 winner %3 waiting %4 current %5 finished %6\n")
                      .arg(g.playerCount)
                      .arg(g.diceValue)
                      .arg(g.winner)
                      .arg(g.waitingForRoll)
                      .arg(g.currentPlayer)
                      .arg(g.finishedCount);
    for (int s = 1; s <= SeatCount; ++s) {
        const SeatRecord &p = r.seats[s];
        out += QStringLiteral("seat %1: in %2 present %3 name [%4] badge %5 finished %6\n")
                   .arg(s)
                   .arg(p.inGame)
                   .arg(p.present)
                   .arg(p.name.value())
                   .arg(p.badge)
                   .arg(p.finished);
    }
    const BoardTables &t = b.tables();
    for (int s = 1; s <= SeatCount; ++s) {
        out += QStringLiteral("pieces %1:").arg(s);
        for (int j = 1; j <= PieceCount; ++j)
            out += QStringLiteral(" %1").arg(t.position[s][j]);
        out += QStringLiteral(" home:");
        for (int k = 1; k <= HomeSlots; ++k)
            out += t.homeTaken[s][k] ? QStringLiteral(" x") : QStringLiteral(" .");
        out += u'\n';
    }
    out += QStringLiteral("taken:");
    for (int q = 1; q <= TrackLength; ++q)
        if (t.squareTaken[q])
            out += QStringLiteral(" %1").arg(q);
    return out;
}

// Steps piece j of `seat` has come from its start square (a home slot k
// counts 47 + k); the piece is out of its yard.
int progress(int seat, int pos)
{
    if (pos > TrackLength)
        return TrackLength - 1 + (pos - TrackLength);
    return (pos - startSquare(seat) + TrackLength) % TrackLength;
}

// The die to load for `seat` and the piece to move with it. One piece at a
// time goes round: sixes while it is more than eleven steps from the deepest
// free home slot, then the count that leaves it exactly six short, then a
// six into that slot; a seat with no piece out rolls a six to bring one out.
// So every piece brings one turn change or none, and the game stays short.
struct Plan {
    int value = 0;
    int piece = 0;
};
Plan planRoll(const Board &b, int seat)
{
    const BoardTables &t = b.tables();
    int deepest = HomeSlots;
    while (deepest > 0 && t.homeTaken[seat][deepest])
        --deepest;
    const int goal = TrackLength - 1 + deepest;
    int lead = 0, best = -1;
    for (int j = 1; j <= PieceCount; ++j) {
        const int pos = t.position[seat][j];
        if (pos == 0 || pos > TrackLength + deepest)
            continue; // in the yard, or already settled at the bottom of the column
        if (const int p = progress(seat, pos); p > best) {
            best = p;
            lead = j;
        }
    }
    if (lead == 0) {
        for (int j = 1; j <= PieceCount; ++j)
            if (t.position[seat][j] == 0)
                return {6, j};
        return {};
    }
    const int left = goal - best;
    const int value = left <= 6 ? left : left < 12 ? left - 6 : 6;
    return {value, lead};
}

// The position code piece j of `seat` reaches with `value`.
int landing(const Board &b, int seat, int piece, int value)
{
    return positionOf(b.tables().targetOf(seat, piece, value));
}

// The middle of piece j of `seat` on `board`, in window pixels.
QPoint pieceCentre(BoardWindow *board, int seat, int piece)
{
    return board->piece(seat, piece)->geometry().center();
}

} // namespace

class TestTwoCopies : public QObject {
    Q_OBJECT

    SharedServices services;

    // Runs both clocks and the sockets until `done` holds, or fails after a
    // bounded wait. Each clock only runs tasks already due on it or pending
    // on it: both copies are at rest between two actions.
    template <class F>
    static bool settle(ProgramCopy &a, ProgramCopy &b, F done)
    {
        return QTest::qWaitFor(
            [&] {
                a.clock.runUntilIdle(60 * 1000);
                b.clock.runUntilIdle(60 * 1000);
                return done();
            },
            5000);
    }

    // The host's menu sets up a game of two on `port` with the mouse and the
    // keyboard and hands over to its board, which `hostBoard` returns; the status
    // texts it showed go to `hostStatus`.
    static void hostGameOfTwo(ProgramCopy &host, int port, QPointer<HostBoard> &hostBoard, QStringList &hostStatusSeen)
    {
        host.openPanel(HostSetupPanel::Index);
        HostSetupPanel *hp = host.menu->hostPanel();
        QVERIFY(hp->isVisible());
        StatusLog hostStatus{named<QLabel>(hp, "lblHState"), {}};
        // Two clicks on the lower arrow of the count spinner: 4, 3, 2.
        const QPoint lowerArrow(named<QScrollBar>(hp, "vsbHCount")->width() / 2,
                                named<QScrollBar>(hp, "vsbHCount")->height() - 2);
        host.click(named<QScrollBar>(hp, "vsbHCount"), lowerArrow);
        QCOMPARE(named<QLineEdit>(hp, "txtHCount")->text(), QStringLiteral("3"));
        host.click(named<QScrollBar>(hp, "vsbHCount"), lowerArrow);
        QCOMPARE(named<QLineEdit>(hp, "txtHCount")->text(), QStringLiteral("2"));
        host.click(named<QCheckBox>(hp, "chkHPort"));
        QVERIFY(named<QLineEdit>(hp, "txtHPort")->isEnabled());
        host.type(named<QLineEdit>(hp, "txtHPort"), QString::number(port));
        QCOMPARE(named<QLineEdit>(hp, "txtHPort")->text(), QString::number(port));

        host.click(named<QPushButton>(hp, "cmdHStart"));
        hostStatus.look();
        QVERIFY(!named<QPushButton>(hp, "cmdHStart")->isEnabled());
        host.clock.advance(HostSetupPanel::PauseMs);
        hostBoard = hp->board();
        QVERIFY(hostBoard);
        // Every roll here is planned by loading the roller's die: the dice
        // of old, which fair dice would not let any copy load.
        hostBoard->session().offerFairDice(false);
        QVERIFY(hostBoard->isHidden());
        host.clock.advance(ListenPollMs);
        hostStatus.look();
        host.clock.advance(HostSetupPanel::PauseMs);
        hostStatusSeen = hostStatus.seen;
        flushDeletes();
    }

    // The guest's menu joins 127.0.0.1 on `port` and, once the host has
    // started (or given the seat back), hands over to its board, which
    // `guestBoard` keeps; the status texts it showed go to `guestStatusSeen`.
    static void joinFromTheMenu(ProgramCopy &guest, ProgramCopy &host, int port, QPointer<GuestBoard> &guestBoard,
                                QStringList &guestStatusSeen)
    {
        guest.openPanel(JoinSetupPanel::Index);
        JoinSetupPanel *jp = guest.menu->joinPanel();
        QVERIFY(jp->isVisible());
        StatusLog guestStatus{named<QLabel>(jp, "lblJState"), {}};
        guest.type(named<QLineEdit>(jp, "txtJHost"), QStringLiteral("127.0.0.1"));
        guest.click(named<QCheckBox>(jp, "chkJPort"));
        QVERIFY(named<QLineEdit>(jp, "txtJPort")->isEnabled());
        guest.type(named<QLineEdit>(jp, "txtJPort"), QString::number(port));

        guest.click(named<QPushButton>(jp, "cmdJStart"));
        guestStatus.look();
        QVERIFY(!named<QPushButton>(jp, "cmdJStart")->isEnabled());
        guest.clock.advance(JoinSetupPanel::PauseMs);
        guestBoard = guest.app.currentGuestBoard();
        QVERIFY(guestBoard);
        QVERIFY(guestBoard->isHidden());
        QVERIFY(QTest::qWaitFor([&] {
            guestStatus.look();
            return guestBoard->session().socket().state() == SocketLink::StateConnected;
        }));
        guest.clock.advance(ConnectPollMs); // the connection wait's first look finds it
        guestStatus.look();
        // The host seats the guest, activates it and starts; the guest's menu
        // then pauses before it hands over.
        QVERIFY(QTest::qWaitFor([&] {
            host.clock.runUntilIdle(1000); // the host's deferred label refreshes
            guestStatus.look();
            return named<QLabel>(jp, "lblJState")->text() == QCoreApplication::translate("JoinSetupPanel", "شروع بازي");
        }));
        QVERIFY(guestBoard->isHidden());
        guest.clock.advance(JoinSetupPanel::PauseMs);
        guestStatusSeen = guestStatus.seen;
        flushDeletes();
    }

    // The guest's texts came in order, none of them a failure.
    static void checkJoinTexts(const QStringList &seen)
    {
        const QStringList order{QStringLiteral("درحال اتصال"), QStringLiteral("درحال شناسايي"),
                                QStringLiteral("در انتظار شروع بازي"), QStringLiteral("شروع بازي")};
        QCOMPARE(seen.first(), order.first());
        QCOMPARE(seen.last(), order.last());
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY2(order.indexOf(seen[i]) > order.indexOf(seen[i - 1]), qPrintable(seen.join(QStringLiteral(" / "))));
    }

    // Plays on through the sessions, each roll and pick planned to keep the
    // game short, checking after every action that both copies agree, until
    // `stop` holds or the game is over.
    static void playThroughSessions(ProgramCopy &host, ProgramCopy &guest, HostBoard *hostBoard, GuestBoard *guestBoard,
                                    const std::function<bool()> &stop)
    {
        for (int actions = 0; actions < 800; ++actions) {
            QVERIFY(settle(host, guest, [&] {
                const bool over = hostBoard->board().over() && guestBoard->board().over();
                return over || hostBoard->rollButton(1)->isVisible() || guestBoard->rollButton(3)->isVisible();
            }));
            QCOMPARE(gameOf(guest.records, guestBoard->board()), gameOf(host.records, hostBoard->board()));
            if (hostBoard->board().over() || (stop && stop()))
                return;
            const int seat = host.records.game.currentPlayer;
            ProgramCopy &actor = seat == 1 ? host : guest;
            BoardWindow *board = seat == 1 ? static_cast<BoardWindow *>(hostBoard) : guestBoard;
            const Plan plan = planRoll(board->board(), seat);
            QVERIFY(plan.piece != 0);
            actor.dice.push(plan.value);
            const int to = landing(board->board(), seat, plan.piece, plan.value);
            if (seat == 1) {
                hostBoard->session().rollClicked();
                QVERIFY(settle(host, guest, [&] { return !host.records.game.waitingForRoll; }));
                hostBoard->session().pieceClicked(1, plan.piece);
            } else {
                guestBoard->session().rollClicked();
                QVERIFY(settle(host, guest, [&] { return !guest.records.game.waitingForRoll; }));
                guestBoard->session().pieceClicked(3, plan.piece);
            }
            QVERIFY(settle(host, guest, [&] {
                return hostBoard->board().tables().position[seat][plan.piece] == to
                       && guestBoard->board().tables().position[seat][plan.piece] == to;
            }));
        }
        QFAIL("the game does not end");
    }

private slots:
    void initTestCase()
    {
        registerBundledFonts();
        setWindowServices(&services);
    }
    void cleanupTestCase() { setWindowServices(nullptr); }
    // Messages are told apart by the window they belong to, and a window of
    // an earlier test may have stood at the same address: each test starts
    // with none.
    void init()
    {
        services.messages.clear();
        services.endRequests = 0;
    }

    void networkGameOfTwoFromTheMenus()
    {
        // The guest board reports to the program's one menu, the last one
        // built; so the host's menu comes first, as it would on another machine.
        ProgramCopy host;
        ProgramCopy guest;
        QVERIFY(host.menu && guest.menu);
        const int port = freePort();
        QVERIFY(port > 0);

        QStringList hostTexts;
        QPointer<HostBoard> hostBoard;
        hostGameOfTwo(host, port, hostBoard, hostTexts);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(hostTexts, QStringList({QStringLiteral("درحال برپايي بازي"), QStringLiteral("بازي برپا شد")}));
        QVERIFY(!host.menu); // handed over
        QVERIFY(hostBoard->isVisible());
        QCOMPARE(host.records.host.port, port);
        QCOMPARE(int(host.records.game.playerCount), 2);

        QStringList guestTexts;
        QPointer<GuestBoard> guestBoard;
        joinFromTheMenu(guest, host, port, guestBoard, guestTexts);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!guest.menu); // handed over
        QVERIFY(guestBoard->isVisible());
        checkJoinTexts(guestTexts);
        if (QTest::currentTestFailed())
            return;

        // --- Both boards stand ready: seat 1 (host) and seat 3 (guest).
        QCOMPARE(guestBoard->ownSeat(), 3);
        QVERIFY(settle(host, guest, [&] { return hostBoard->rollButton(1)->isVisible(); }));
        QCOMPARE(host.records.game.linkPhase, LinkPhase::Started);
        QCOMPARE(guest.records.game.linkPhase, LinkPhase::Started);
        QCOMPARE(host.records.seats[1].name.trimmed(), QStringLiteral("محمد"));
        QCOMPARE(host.records.seats[3].name.trimmed(), QStringLiteral("علي"));
        QCOMPARE(gameOf(guest.records, guestBoard->board()), gameOf(host.records, hostBoard->board()));
        QVERIFY(hostBoard->endsProgramOnClose());
        QVERIFY(guestBoard->endsProgramOnClose());

        // --- The game, every action a mouse click on the copy on turn.
        ProgramCopy *copyOf[5] = {nullptr, &host, nullptr, &guest, nullptr};
        BoardWindow *boardOf[5] = {nullptr, hostBoard.data(), nullptr, guestBoard.data(), nullptr};
        int turnChanges = 0, captures = 0, lastSeat = 1;
        while (hostBoard->board().over() == false || guestBoard->board().over() == false) {
            QVERIFY2(host.rolls + guest.rolls < 400, "the game does not end");
            // Both copies at rest: exactly one shows a roll button, for the seat on turn.
            QVERIFY(settle(host, guest, [&] {
                int shown = 0;
                for (int s : {1, 3})
                    for (BoardWindow *w : {boardOf[1], boardOf[3]})
                        shown += w->rollButton(s)->isVisible() ? 1 : 0;
                return shown == 1 || (hostBoard->board().over() && guestBoard->board().over());
            }));
            QCOMPARE(gameOf(guest.records, guestBoard->board()), gameOf(host.records, hostBoard->board()));
            if (hostBoard->board().over())
                break;
            const int seat = host.records.game.currentPlayer;
            QVERIFY(seat == 1 || seat == 3);
            const int other = 4 - seat;
            ProgramCopy &actor = *copyOf[seat];
            BoardWindow *board = boardOf[seat];
            QVERIFY(board->rollButton(seat)->isVisible());
            QVERIFY(!boardOf[other]->rollButton(seat)->isVisible());
            if (seat != lastSeat)
                ++turnChanges;
            lastSeat = seat;

            // The roll: the die is loaded, then the button clicked.
            const Plan plan = planRoll(board->board(), seat);
            QVERIFY(plan.piece != 0);
            actor.dice.push(plan.value);
            QTest::mouseClick(board->rollButton(seat), Qt::LeftButton);
            ++actor.rolls;
            QCOMPARE(actor.dice.remaining(), std::size_t(0));
            QVERIFY(settle(host, guest, [&] {
                for (BoardWindow *w : {boardOf[1], boardOf[3]}) {
                    const Board &b = w->board();
                    if (b.records().game.diceValue != plan.value || b.records().game.waitingForRoll
                        || b.pictures().seats[seat].die != plan.value || !b.tables().movable[seat][plan.piece])
                        return false;
                }
                return true;
            }));
            QVERIFY(!board->rollButton(seat)->isVisible());
            QCOMPARE(gameOf(guest.records, guestBoard->board()), gameOf(host.records, hostBoard->board()));

            // The pointer over the piece: both boards mark where it would go.
            const int to = landing(board->board(), seat, plan.piece, plan.value);
            const Place target = placeOf(seat, plan.piece, to);
            QTest::mouseMove(board->windowHandle(), QPoint(2, 2)); // the bare board first
            const QPoint at = pieceCentre(board, seat, plan.piece);
            QTest::mouseMove(board->windowHandle(), at);
            QVERIFY(settle(host, guest, [&] {
                for (BoardWindow *w : {boardOf[1], boardOf[3]})
                    if (!w->board().pictures().marker || !(w->board().pictures().markerPlace == target))
                        return false;
                return true;
            }));
            QVERIFY(boardOf[other]->marker()->isVisible());

            // The click on the piece: it lands on both boards, capturing
            // whatever of the other seat stood there.
            const int victims = [&] {
                int n = 0;
                for (int j = 1; j <= PieceCount; ++j)
                    n += to <= TrackLength && board->board().tables().position[other][j] == to ? 1 : 0;
                return n;
            }();
            QTest::mouseClick(board->windowHandle(), Qt::LeftButton, {}, at);
            QVERIFY(settle(host, guest, [&] {
                for (BoardWindow *w : {boardOf[1], boardOf[3]})
                    if (w->board().tables().position[seat][plan.piece] != to)
                        return false;
                return true;
            }));
            captures += victims;
            if (to <= TrackLength)
                for (BoardWindow *w : {boardOf[1], boardOf[3]})
                    for (int j = 1; j <= PieceCount; ++j)
                        QVERIFY2(w->board().tables().position[other][j] != to, "a captured piece stayed");
            QCOMPARE(gameOf(guest.records, guestBoard->board()), gameOf(host.records, hostBoard->board()));
            QCOMPARE(pieceCentre(boardOf[other], seat, plan.piece), pieceCentre(board, seat, plan.piece));
        }

        // --- The end: both boards over, the same winner, one message each.
        QVERIFY(settle(host, guest, [&] { return services.messages.size() >= 2; }));
        QCOMPARE(gameOf(guest.records, guestBoard->board()), gameOf(host.records, hostBoard->board()));
        QCOMPARE(int(host.records.game.finishedCount), 2);
        QVERIFY(host.records.game.winner == 1 || host.records.game.winner == 3);
        QCOMPARE(int(services.messages.size()), 2);
        QCOMPARE(services.count(hostBoard.data(), EndText), 1);
        QCOMPARE(services.count(guestBoard.data(), EndText), 1);
        QCOMPARE(services.endRequests, 0);
        for (BoardWindow *w : {boardOf[1], boardOf[3]})
            for (int s = 1; s <= SeatCount; ++s)
                QVERIFY(!w->rollButton(s)->isVisible());
        // Both seats rolled on their own copy, and the turn changed hands.
        QVERIFY(host.rolls > 0 && guest.rolls > 0);
        QVERIFY(turnChanges >= 2);
        qInfo("rolls: host %d, guest %d; turn changes %d; captures %d; guest's texts: %s", host.rolls, guest.rolls,
              turnChanges, captures, qPrintable(guestTexts.join(QStringLiteral(" / "))));

        // Put the boards away without ending the program: the guest first,
        // so that the host's loss of its guest comes after the checks.
        guestBoard->setEndsProgramOnClose(false);
        guestBoard->close();
        hostBoard->setEndsProgramOnClose(false);
        hostBoard->close();
        flushDeletes();
        QVERIFY(!guestBoard && !hostBoard);
    }

    // A whole game of two whose host speaks `hostLanguage` and whose guest
    // `guestLanguage`, the guest connected through `tap`.
    void playThroughTap(Language hostLanguage, Language guestLanguage, std::unique_ptr<WireTap> &tap)
    {
        services.messages.clear();
        applyLanguage(hostLanguage);
        ProgramCopy host;
        applyLanguage(guestLanguage);
        ProgramCopy guest;
        const int port = freePort();
        QStringList texts;
        QPointer<HostBoard> hostBoard;
        applyLanguage(hostLanguage);
        hostGameOfTwo(host, port, hostBoard, texts);
        if (QTest::currentTestFailed())
            return;
        tap = std::make_unique<WireTap>(port);
        QPointer<GuestBoard> guestBoard;
        applyLanguage(guestLanguage);
        joinFromTheMenu(guest, host, tap->port(), guestBoard, texts);
        if (QTest::currentTestFailed())
            return;
        playThroughSessions(host, guest, hostBoard, guestBoard, {});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(settle(host, guest, [&] { return services.messages.size() >= 2; }));
        guestBoard->setEndsProgramOnClose(false);
        guestBoard->close();
        hostBoard->setEndsProgramOnClose(false);
        hostBoard->close();
        flushDeletes();
        applyLanguage(Language::Persian);
    }

    void languagesSendTheSameBytes()
    {
        std::unique_ptr<WireTap> persian, englishHost, englishGuest;
        playThroughTap(Language::Persian, Language::Persian, persian);
        if (QTest::currentTestFailed())
            return;
        playThroughTap(Language::English, Language::Persian, englishHost);
        if (QTest::currentTestFailed())
            return;
        playThroughTap(Language::Persian, Language::English, englishGuest);
        if (QTest::currentTestFailed())
            return;
        // Names and all: the host's "محمد" and the guest's "علي" in every language.
        QVERIFY(persian->fromHost.contains(cp1256::encode(QStringLiteral("محمد"))));
        QVERIFY(persian->fromGuest.contains(cp1256::encode(QStringLiteral("علي"))));
        for (WireTap *other : {englishHost.get(), englishGuest.get()}) {
            QCOMPARE(withoutBeatsAndSecrets(other->fromGuest), withoutBeatsAndSecrets(persian->fromGuest));
            QCOMPARE(withoutBeatsAndSecrets(other->fromHost), withoutBeatsAndSecrets(persian->fromHost));
        }
    }

    void guestKilledAndStartedAgainTakesItsSeatBack()
    {
        QTemporaryDir guestMachine; // the guest's per-user data folder
        ProgramCopy host;
        auto guest = std::make_unique<ProgramCopy>();
        guest->app.setRejoinFolder(guestMachine.path());
        const int port = freePort();
        QStringList texts;
        QPointer<HostBoard> hostBoard;
        hostGameOfTwo(host, port, hostBoard, texts);
        QPointer<GuestBoard> guestBoard;
        joinFromTheMenu(*guest, host, port, guestBoard, texts);
        if (QTest::currentTestFailed())
            return;
        // Until the guest is to roll, after the host brought a piece home.
        playThroughSessions(host, *guest, hostBoard, guestBoard,
                            [&] { return host.records.game.currentPlayer == 3 && host.records.seats[1].badge < 4; });
        if (QTest::currentTestFailed())
            return;
        const std::size_t before = hostBoard->board().history().size();

        // The guest's program dies; its connection goes with it, and the
        // host's computer plays the seat meanwhile.
        guest.reset();
        flushDeletes();
        QVERIFY(QTest::qWaitFor([&] { return hostBoard->session().away(3); }));
        QCOMPARE(hostBoard->stateLabel(3)->isVisible(), true);
        host.clock.runUntilIdle(1000);
        QCOMPARE(hostBoard->stateLabel(3)->text(), QStringLiteral("رايانه بازي مي\u200Cكند"));
        QVERIFY(hostBoard->computers().player(3));

        // Started again, the player joins the same host and port.
        guest = std::make_unique<ProgramCopy>();
        guest->app.setRejoinFolder(guestMachine.path());
        joinFromTheMenu(*guest, host, port, guestBoard, texts);
        if (QTest::currentTestFailed())
            return;
        checkJoinTexts(texts);
        QVERIFY(!guest->menu); // handed over
        QVERIFY(guestBoard->isVisible());
        QVERIFY(guestBoard->endsProgramOnClose());
        QCOMPARE(guestBoard->ownSeat(), 3);
        // Meanwhile only seat 3 moved, played by the computer; now the seat
        // is its player's again.
        const std::vector<Action> &history = hostBoard->board().history();
        QVERIFY(history.size() > before);
        for (std::size_t k = before; k < history.size(); ++k)
            QCOMPARE(history[k].seat, 3);
        QVERIFY(!hostBoard->computers().player(3));
        // The host shows its guest's name and state again.
        host.clock.runUntilIdle(1000);
        QCOMPARE(hostBoard->nameLabel(3)->text(), QStringLiteral("علي"));
        QCOMPARE(hostBoard->stateLabel(3)->text(), QStringLiteral("فعال شد"));
        QCOMPARE(gameOf(guest->records, guestBoard->board()), gameOf(host.records, hostBoard->board()));
        // The seat's next roll is its player's.
        playThroughSessions(host, *guest, hostBoard, guestBoard,
                            [&] { return guestBoard->rollButton(3)->isVisible(); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(guestBoard->rollButton(3)->isVisible());

        playThroughSessions(host, *guest, hostBoard, guestBoard, {});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(settle(host, *guest, [&] {
            return services.count(hostBoard.data(), EndText) == 1 && services.count(guestBoard.data(), EndText) == 1;
        }));
        QVERIFY(!QFileInfo::exists(QDir(guestMachine.path()).filePath(QStringLiteral("rejoin.json"))));

        guestBoard->setEndsProgramOnClose(false);
        guestBoard->close();
        hostBoard->setEndsProgramOnClose(false);
        hostBoard->close();
        flushDeletes();
    }
};

QTEST_MAIN(TestTwoCopies)
#include "test_two_copies.moc"
