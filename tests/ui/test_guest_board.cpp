// The guest's board window against a scripted host: the own emblem, the
// state labels, the own roll button, input from the window's controls, and
// what closing the window does before and during play.
#include "board_window.h"
#include "dice.h"
#include "guest_board.h"
#include "input_rows.h"
#include "records.h"
#include "scheduler.h"
#include "seat_list.h"
#include "window_services.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace tavrin;

namespace {

// Stands in for the application: remembers what the board reports and
// does what the join panel would ("seated", "lost while connecting",
// "start", "left").
struct FakeMenu {
    // Log of the board's signals in arrival order; tests compare the whole list, so an extra or
    // missing signal fails them.
    QStringList calls;
    // Call this before any traffic so no signal is missed; each handler appends one fixed word to
    // calls.
    void watch(GuestBoard *board)
    {
        QObject::connect(board, &GuestBoard::seatAssigned, [this] { calls << "seated"; });
        QObject::connect(board, &GuestBoard::lostWhileConnecting, [this] { calls << "lost while connecting"; });
        QObject::connect(board, &GuestBoard::starting, [this, board] {
            calls << "start";
            // The board is shown here so the window has the same state in these tests as after the
            // join panel opens it.
            board->showSeats(); // as the join panel does before showing it
        });
        QObject::connect(board, &GuestBoard::leftGame, [this, board] {
            calls << "left";
            // Closing from inside the handler means the tests also cover the board being closed
            // while it is still handling its own leftGame signal.
            board->close(); // as the join panel's Cancel does
        });
    }
};

// A game of three: the host at seat 1, another guest at seat 2 (connected,
// state 7), this guest at seat 3.
QByteArray propertyOfThree()
{
    // The third entry carries the same name the fixture stores as this guest's player name, and
    // the empty fourth seat is why state label 4 stays hidden after the start.
    return seatList({SeatEntry{true, true, QStringLiteral("ميزبان"), 8, 2, false},
                     SeatEntry{true, true, QStringLiteral("حسن"), 7, 7, false},
                     SeatEntry{true, true, QStringLiteral("ميهمان"), 7, 7, false}, emptySeat()});
}

// The network records as a closed guest board leaves them: numbers zero,
// texts blank.
GameRecord clearedGame()
{
    // Default construction is the expected cleared state; tests compare it with the board's
    // records using operator==.
    return GameRecord{};
}
JoinRecord clearedJoin()
{
    // Address and player name are stored as blank strings explicitly, so the comparison also
    // checks those two texts.
    JoinRecord j;
    j.address.store(QString());
    j.playerName.store(QString());
    return j;
}

// Each test function and data row gets a fresh fixture from init(), so records, clock, dice and
// message log never carry over between tests.
struct Fixture {
    Records records;
    VirtualScheduler clock;
    ScriptedDice dice;
    RecordingWindowServices services;
    FakeMenu menu;
    QTcpServer server;
    QTcpSocket *host = nullptr;
    QByteArray received;
    std::unique_ptr<GuestBoard> board;

    Fixture()
    {
        // Installed before the board is built, so every message box and program-end request the
        // board makes is recorded rather than shown.
        setWindowServices(&services);
        // Port 0 is implied, so the system picks a free port; it is copied into the join record
        // two lines below, which is where the board finds it.
        server.listen(QHostAddress::LocalHost);
        records.join.address.store(QStringLiteral("127.0.0.1"));
        records.join.playerName.store(QStringLiteral("ميهمان"));
        records.join.port = server.serverPort();
        // Seat 1 on turn and the Connecting phase are the starting state that
        // startsWithSeatOnesLabelOnly checks.
        records.game.currentPlayer = 1;
        records.game.linkPhase = LinkPhase::Connecting;
        board = std::make_unique<GuestBoard>(records, clock, dice);
        menu.watch(board.get());
    }
    ~Fixture()
    {
        // The board goes first so anything its destructor or close path reports still reaches the
        // recording services, not a null pointer.
        board.reset();
        setWindowServices(nullptr);
    }
    void send(const QByteArray &data)
    {
        // flush() pushes the bytes to the socket now, without waiting for a later turn of the
        // event loop.
        host->write(data);
        host->flush();
    }
    QByteArray hostRead()
    {
        // Reads append to received, so a QTRY_COMPARE on the return value sees all bytes so far
        // even when they arrive in pieces; tests clear received to drop earlier traffic.
        received += host->readAll();
        return received;
    }
};

} // namespace

class TestGuestBoard : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    // Returns bool instead of using QVERIFY, because QVERIFY expands to a plain return and only
    // works in void functions; callers wrap the result in QVERIFY.
    bool seat()
    {
        // Stays empty if the callback never runs, which makes the connected == true check below
        // fail.
        std::optional<bool> connected;
        f->board->connectToHost([&](bool ok) { connected = ok; });
        if (!QTest::qWaitFor([&] { return f->server.hasPendingConnections(); }))
            return false;
        f->host = f->server.nextPendingConnection();
        if (!QTest::qWaitFor([&] { return f->board->session().socket().state() == SocketLink::StateConnected; }))
            return false;
        // Moves the virtual clock forward by one ConnectPollMs so anything the board scheduled on
        // it for that interval runs without real waiting.
        f->clock.advance(ConnectPollMs);
        f->send("Connect\\03\\03\\1");
        // Seating succeeds only when the callback reported success and the board took seat 3 from
        // the answer.
        return connected == true && QTest::qWaitFor([&] { return f->board->ownSeat() == 3; });
    }
    bool start()
    {
        if (!seat())
            return false;
        // Seat list, activation and start arrive in one write, so the board has to split several
        // messages out of a single chunk.
        f->send(propertyOfThree() + "Active\\1Start\\1");
        return QTest::qWaitFor([&] { return f->records.game.linkPhase == LinkPhase::Started; });
    }
    // Seat 1 rolls a 1 and seat 2 a 2: nothing can leave a yard, and the
    // turn comes to this guest.
    bool toOwnTurn()
    {
        // Each TurnPauseUnit advance below lets the board pass the turn after a roll that moved
        // nothing.
        if (!start())
            return false;
        f->send("Dice\\01\\01\\1");
        if (!QTest::qWaitFor([&] { return f->board->board().pictures().seats[1].die == 1; }))
            return false;
        f->clock.advance(TurnPauseUnit);
        f->send("Dice\\02\\02\\1");
        if (!QTest::qWaitFor([&] { return f->board->board().pictures().seats[2].die == 2; }))
            return false;
        f->clock.advance(TurnPauseUnit);
        // Checked once, without waiting: the scheduler is virtual, so the turn change has already
        // happened when advance() returns.
        return f->records.game.currentPlayer == 3;
    }

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void startsWithSeatOnesLabelOnly()
    {
        QVERIFY(!f->board->stateLabel(1)->isHidden());
        for (int s = 2; s <= 4; ++s)
            QVERIFY(f->board->stateLabel(s)->isHidden());
        QCOMPARE(f->board->stateLabel(1)->text(), QStringLiteral("غيرفعال"));
        // Emblem 0 shows that no seat has been taken before connecting.
        QCOMPARE(f->board->sideEmblem()->picture(), emblemPicture(0));
        // Before the start, closing the window must not end the program; the close tests exercise
        // both sides of this flag.
        QVERIFY(!f->board->endsProgramOnClose());
    }

    void showsItsOwnEmblemFromTheAnswer()
    {
        QVERIFY(seat());
        QCOMPARE(f->board->sideEmblem()->picture(), emblemPicture(3));
        QCOMPARE(f->menu.calls, QStringList{"seated"});
    }

    void startShowsTheSeatsAndTheirStates()
    {
        QVERIFY(start());
        QCOMPARE(f->menu.calls, (QStringList{"seated", "start"}));
        // From the start on, closing the board ends the program, as
        // closingDuringPlayEndsTheProgram checks.
        QVERIFY(f->board->endsProgramOnClose());
        QVERIFY(f->records.game.waitingForRoll);
        for (int s = 1; s <= 3; ++s)
            QVERIFY(!f->board->stateLabel(s)->isHidden());
        QVERIFY(f->board->stateLabel(4)->isHidden());
        QCOMPARE(f->board->stateLabel(1)->text(), QStringLiteral("درحال فراخواني"));
        QCOMPARE(f->board->stateLabel(2)->text(), QStringLiteral("فعال شد"));
        // Seat 2's label colour follows its state as well as its text.
        QCOMPARE(f->board->stateLabel(2)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QCOMPARE(f->board->nameLabel(2)->text(), QStringLiteral("حسن"));
        // Seat 1 is on turn, yet no button shows, because only this guest's own seat gets a usable
        // roll button.
        for (int s = 1; s <= 4; ++s)
            QVERIFY(f->board->rollButton(s)->isHidden());
        // The labels follow later states.
        f->send("State\\07\\09\\07\\00\\1");
        QTRY_COMPARE(f->board->stateLabel(2)->text(), QStringLiteral("ارتباط خطا دارد"));
    }

    void onlyTheOwnButtonShows()
    {
        QVERIFY(start());
        f->send("Dice\\01\\01\\1");
        QTRY_COMPARE(f->board->board().pictures().seats[1].die, 1);
        f->clock.advance(TurnPauseUnit);
        // Seat 2 is on turn: its button belongs to another copy.
        QCOMPARE(int(f->records.game.currentPlayer), 2);
        for (int s = 1; s <= 4; ++s)
            QVERIFY(f->board->rollButton(s)->isHidden());
        f->send("Dice\\02\\02\\1");
        QTRY_COMPARE(f->board->board().pictures().seats[2].die, 2);
        f->clock.advance(TurnPauseUnit);
        QVERIFY(!f->board->rollButton(3)->isHidden());
    }

    void buttonAndPiecesDriveTheSession()
    {
        QVERIFY(toOwnTurn());
        // Drops everything sent so far, including the reply to the activation, so the comparisons
        // start with this roll.
        f->hostRead();
        f->received.clear();
        // The scripted die yields 6 for the roll the click starts, so the expected bytes and the
        // piece's square are fixed.
        f->dice.push(6);
        QTest::mouseClick(f->board->rollButton(3), Qt::LeftButton);
        QTRY_COMPARE(f->hostRead(), QByteArray("Dice\\03\\06\\1"));
        QVERIFY(f->board->rollButton(3)->isHidden());
        QVERIFY(!f->board->dieFace(3)->isHidden());
        QTest::mouseClick(f->board->piece(3, 2), Qt::LeftButton);
        QTRY_COMPARE(f->hostRead(), QByteArray("Dice\\03\\06\\1Click\\03\\03\\02\\1"));
        // A 6 brings piece 2 out of the yard onto seat 3's start square.
        QCOMPARE(int(f->board->board().tables().position[3][2]), startSquare(3));
    }

    // The keyboard's preview and pick leave as the same bytes as the
    // mouse's: "Move" for each piece pointed at or focused, then "Click".
    void keyboardSendsWhatTheMouseSends_data() { addMouseAndKeyboardRows(); }
    void keyboardSendsWhatTheMouseSends()
    {
        // The column comes from addMouseAndKeyboardRows; true drives the turn by keys, false by
        // the mouse.
        QFETCH(bool, keyboard);
        QVERIFY(toOwnTurn());
        GuestBoard &w = *f->board;
        // The window must be shown and active, otherwise focus and key events never reach its
        // controls.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f->hostRead();
        f->received.clear();
        f->dice.push(6);
        // Centres are taken before moving, so the mouse row points at piece 1 and then piece 2, as
        // the Tab and Right keys do.
        const QPoint first = w.piece(3, 1)->geometry().center(), second = w.piece(3, 2)->geometry().center();
        if (keyboard) {
            // On the guest's own turn the roll button holds focus, so Return rolls.
            QCOMPARE(QApplication::focusWidget(), w.rollButton(3));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(f->hostRead(), QByteArray("Dice\\03\\06\\1"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);    // piece 1
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // piece 2
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // moves it
        } else {
            QTest::mouseClick(w.rollButton(3), Qt::LeftButton);
            QTRY_COMPARE(f->hostRead(), QByteArray("Dice\\03\\06\\1"));
            QTest::mouseMove(&w, first);
            QTest::mouseMove(&w, second);
            QTest::mouseClick(w.piece(3, 2), Qt::LeftButton);
        }
        QTRY_COMPARE(f->hostRead(),
                     QByteArray("Dice\\03\\06\\1Move\\03\\03\\01\\1Move\\03\\03\\02\\1Click\\03\\03\\02\\1"));
        QCOMPARE(int(w.board().tables().position[3][2]), startSquare(3));
        // The marker ends on the piece that moved, in both rows.
        QCOMPARE(w.marker()->pos(), w.piece(3, 2)->pos());
    }

    void closingBeforeTheStartClearsTheRecords()
    {
        QVERIFY(seat());
        f->send(propertyOfThree());
        // Waits until the seat list has been applied, so the test proves that the close clears
        // filled records.
        QTRY_VERIFY(f->records.seats[2].inGame);
        f->board->close();
        // No program-end request: before the start, closing only clears the records and drops the
        // link.
        QCOMPARE(f->services.endRequests, 0);
        QCOMPARE(f->records.game, clearedGame());
        QCOMPARE(f->records.join, clearedJoin());
        for (int s = 1; s <= 4; ++s)
            QCOMPARE(f->records.seats[s], SeatRecord{});
        // The host sees the guest close its socket.
        QTRY_COMPARE(f->host->state(), QAbstractSocket::UnconnectedState);
    }

    void closingDuringPlayEndsTheProgram()
    {
        QVERIFY(start());
        f->board->close();
        QCOMPARE(f->services.endRequests, 1);
        // During play the records are left as they were, so linkPhase is still Started.
        QCOMPARE(f->records.game.linkPhase, LinkPhase::Started);
    }

    void lostConnectionDuringPlayReturnsToTheMenu()
    {
        QVERIFY(start());
        f->host->disconnectFromHost();
        QTRY_COMPARE(int(f->services.messages.size()), 1);
        QCOMPARE(f->services.messages[0].title, QStringLiteral("Disconnect s"));
        // Dismissing the box is what takes the board back; "left" is last only after this.
        f->services.dismiss();
        // The board closed without ending the program and cleared the records.
        QCOMPARE(f->menu.calls.last(), QStringLiteral("left"));
        QCOMPARE(f->services.endRequests, 0);
        QCOMPARE(f->records.game, clearedGame());
    }

    // A host that sends a roll that is not due is left: the player reads
    // why, and is taken back to the menu as after a lost connection.
    void aBrokenHostIsLeftWithItsMessage()
    {
        QVERIFY(start());
        // QTest fails the test if this warning is never logged, so the line also checks that the
        // bad roll is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not due")));
        f->send("Dice\\02\\06\\1"); // seat 1 is on turn
        QTRY_COMPARE(int(f->services.messages.size()), 1);
        QCOMPARE(f->services.messages[0].text, QStringLiteral(".ميزبان پيام نادرستي فرستاد و بازي قطع شد"));
        QCOMPARE(f->services.messages[0].icon, WindowServices::Icon::Critical);
        // While the box is open the board has not left yet.
        QVERIFY(!f->menu.calls.contains("left"));
        // The guest drops the link itself, before the player dismisses the box.
        QTRY_COMPARE(f->host->state(), QAbstractSocket::UnconnectedState);
        f->services.dismiss();
        QCOMPARE(f->menu.calls.last(), QStringLiteral("left"));
        QCOMPARE(f->services.endRequests, 0);
        QCOMPARE(int(f->services.messages.size()), 1); // no lost-connection box besides
    }

    void hostClosesWhileConnectingShowsNoBox()
    {
        QVERIFY(seat());
        // Seated but not yet activated, the host drops the link.
        f->host->disconnectFromHost();
        QTRY_COMPARE(f->menu.calls, (QStringList{"seated", "lost while connecting"}));
        QVERIFY(f->services.messages.empty());
        // The board hides itself and reports lostWhileConnecting instead of showing a box.
        QVERIFY(f->board->isHidden());
    }

    void hostClosesAfterActivationOrStart_data()
    {
        // Each phase has its own box title; the text and icon are the same for both.
        QTest::addColumn<QByteArray>("phase");
        QTest::addColumn<QString>("title");
        QTest::newRow("active") << QByteArray("Active\\1") << "Disconnect a";
        QTest::newRow("started") << QByteArray("Active\\1Start\\1") << "Disconnect s";
    }
    void hostClosesAfterActivationOrStart()
    {
        QFETCH(QByteArray, phase);
        QFETCH(QString, title);
        QVERIFY(seat());
        f->send(propertyOfThree() + phase);
        // Waits until the guest's answer to the activation reaches the host, so the drop is seen
        // after activation.
        QTRY_VERIFY(f->hostRead().endsWith("Active\\1")); // the activation was taken
        f->host->disconnectFromHost();
        QTRY_COMPARE(int(f->services.messages.size()), 1);
        QCOMPARE(f->services.messages[0].text, QStringLiteral(".ارتباط با سرور قطع شد"));
        QCOMPARE(f->services.messages[0].title, title);
        QCOMPARE(f->services.messages[0].icon, WindowServices::Icon::Critical);
        QVERIFY(!f->menu.calls.contains("left"));
        f->services.dismiss();
        QCOMPARE(f->menu.calls.last(), QStringLiteral("left"));
        QVERIFY(!f->menu.calls.contains("lost while connecting"));
        QCOMPARE(f->services.endRequests, 0);
    }

    void socketErrorShowsItsBox()
    {
        const Records before = f->records;
        // The error signal is emitted directly, so no real network failure is needed; the box must
        // appear at once, before any event loop turn.
        emit f->board->session().socket().errorOccurred(10061, QStringLiteral("Connection refused"));
        QCOMPARE(int(f->services.messages.size()), 1);
        QCOMPARE(f->services.messages[0].title, QStringLiteral("Error 10061"));
        QCOMPARE(f->services.messages[0].text, QStringLiteral("Connection refused"));
        QCOMPARE(f->services.messages[0].icon, WindowServices::Icon::Information);
        // An error box alone leaves every record untouched.
        QVERIFY(f->records == before);
    }

    void errorTitles_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("title");
        QTest::newRow("refused") << 10061 << "Error 10061";
        // errorTitle puts a space before a non-negative number but none before a minus sign, so
        // 10061 gives "Error 10061" and -5 gives "Error-5".
        QTest::newRow("negative") << -5 << "Error-5";
        QTest::newRow("zero") << 0 << "Error 0";
    }
    void errorTitles()
    {
        QFETCH(int, number);
        QFETCH(QString, title);
        QCOMPARE(GuestBoard::errorTitle(number), title);
    }
};

// QTEST_MAIN creates the QApplication the widgets need; the moc include below is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestGuestBoard)
#include "test_guest_board.moc"
