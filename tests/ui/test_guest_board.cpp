// The guest's board window against a scripted host: the own emblem, the
// state labels, the own roll button, input from the window's controls, and
// what closing the window does before and during play.
#include "board_window.h"
#include "dice.h"
#include "frm_join.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace tavrin;

namespace {

struct FakeMenu final : JoinReports {
    QStringList calls;
    frmJoin *board = nullptr;
    void ConnectJoin(bool connected) override { calls << (connected ? "ConnectJoin(true)" : "ConnectJoin(false)"); }
    void StartJoin() override
    {
        calls << "StartJoin";
        board->SetPlayer(); // as the menu does before showing it
    }
    void cmdJCancel_Click() override
    {
        calls << "cmdJCancel_Click";
        board->close();
    }
};

// A game of three: the host at seat 1, another guest at seat 2 (connected,
// state 7), this guest at seat 3.
QByteArray propertyOfThree()
{
    const QString nul10(10, QChar(0));
    return wire::encode(QStringLiteral("Property\\0True\\0True\\0ميزبان\\08\\02\\0False"
                                       "\\0True\\0True\\0حسن\\07\\07\\0False"
                                       "\\0True\\0True\\0ميهمان\\07\\07\\0False\\0False\\0False\\0")
                        + nul10 + QStringLiteral("\\00\\00\\0False\\1"));
}

// The network records as a closed guest board leaves them: numbers zero,
// texts blank.
GameStateRecord clearedGame()
{
    GameStateRecord g;
    g.LinkState.store(QString());
    return g;
}
JoinSettingsRecord clearedJoin()
{
    JoinSettingsRecord j;
    j.HostAddress.store(QString());
    j.PlayerName.store(QString());
    return j;
}

struct Fixture {
    Records records;
    VirtualScheduler clock;
    ScriptedDice dice;
    RecordingWindowServices services;
    FakeMenu menu;
    QTcpServer server;
    QTcpSocket *host = nullptr;
    QByteArray received;
    std::unique_ptr<frmJoin> board;

    Fixture()
    {
        setWindowServices(&services);
        server.listen(QHostAddress::LocalHost);
        records.JoinSettings.HostAddress.store(QStringLiteral("127.0.0.1"));
        records.JoinSettings.PlayerName.store(QStringLiteral("ميهمان"));
        records.JoinSettings.Port = server.serverPort();
        records.GameState.CurrentPlayer = 1;
        records.GameState.LinkState.store(QStringLiteral("c"));
        board = std::make_unique<frmJoin>(records, clock, dice);
        menu.board = board.get();
        board->setMenu([this] { return &menu; });
    }
    ~Fixture()
    {
        board.reset();
        setWindowServices(nullptr);
    }
    void send(const QByteArray &data)
    {
        host->write(data);
        host->flush();
    }
    QByteArray hostRead()
    {
        received += host->readAll();
        return received;
    }
};

} // namespace

class TestGuestBoard : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    bool seat()
    {
        std::optional<bool> connected;
        f->board->ConnectGame([&](bool ok) { connected = ok; });
        if (!QTest::qWaitFor([&] { return f->server.hasPendingConnections(); }))
            return false;
        f->host = f->server.nextPendingConnection();
        if (!QTest::qWaitFor([&] { return f->board->session().socket().State() == SocketControl::StateConnected; }))
            return false;
        f->clock.advance(ConnectPollMs);
        f->send("Connect\\03\\03\\1");
        return connected == true && QTest::qWaitFor([&] { return f->board->OwnSeat() == 3; });
    }
    bool start()
    {
        if (!seat())
            return false;
        f->send(propertyOfThree() + "Active\\1Start\\1");
        return QTest::qWaitFor([&] { return f->records.GameState.LinkState.value() == "s"; });
    }
    // Seat 1 rolls a 1 and seat 2 a 2: nothing can leave a yard, and the
    // turn comes to this guest.
    bool toOwnTurn()
    {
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
        return f->records.GameState.CurrentPlayer == 3;
    }

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void startsWithSeatOnesLabelOnly()
    {
        QVERIFY(!f->board->lblState(1)->isHidden());
        for (int s = 2; s <= 4; ++s)
            QVERIFY(f->board->lblState(s)->isHidden());
        QCOMPARE(f->board->lblState(1)->text(), QStringLiteral("غيرفعال"));
        QCOMPARE(f->board->bazikon()->picture(), emblemPicture(0));
        QVERIFY(!f->board->EndOnUnload);
    }

    void showsItsOwnEmblemFromTheAnswer()
    {
        QVERIFY(seat());
        QCOMPARE(f->board->bazikon()->picture(), emblemPicture(3));
        QCOMPARE(f->menu.calls, QStringList{"ConnectJoin(true)"});
    }

    void startShowsTheSeatsAndTheirStates()
    {
        QVERIFY(start());
        QCOMPARE(f->menu.calls, (QStringList{"ConnectJoin(true)", "StartJoin"}));
        QVERIFY(f->board->EndOnUnload);
        QVERIFY(f->records.GameState.WaitingForRoll);
        for (int s = 1; s <= 3; ++s)
            QVERIFY(!f->board->lblState(s)->isHidden());
        QVERIFY(f->board->lblState(4)->isHidden());
        QCOMPARE(f->board->lblState(1)->text(), QStringLiteral("درحال فراخواني"));
        QCOMPARE(f->board->lblState(2)->text(), QStringLiteral("فعال شد"));
        QCOMPARE(f->board->lblState(2)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QCOMPARE(f->board->lblPlayer(2)->text(), QStringLiteral("حسن"));
        for (int s = 1; s <= 4; ++s)
            QVERIFY(f->board->cmdDice(s)->isHidden());
        // The labels follow later states.
        f->send("State\\07\\09\\07\\00\\1");
        QTRY_COMPARE(f->board->lblState(2)->text(), QStringLiteral("ارتباط خطا دارد"));
    }

    void onlyTheOwnButtonShows()
    {
        QVERIFY(start());
        f->send("Dice\\01\\01\\1");
        QTRY_COMPARE(f->board->board().pictures().seats[1].die, 1);
        f->clock.advance(TurnPauseUnit);
        // Seat 2 is on turn: its button belongs to another copy.
        QCOMPARE(int(f->records.GameState.CurrentPlayer), 2);
        for (int s = 1; s <= 4; ++s)
            QVERIFY(f->board->cmdDice(s)->isHidden());
        f->send("Dice\\02\\02\\1");
        QTRY_COMPARE(f->board->board().pictures().seats[2].die, 2);
        f->clock.advance(TurnPauseUnit);
        QVERIFY(!f->board->cmdDice(3)->isHidden());
    }

    void buttonAndPiecesDriveTheSession()
    {
        QVERIFY(toOwnTurn());
        f->hostRead();
        f->received.clear();
        f->dice.push(6);
        QTest::mouseClick(f->board->cmdDice(3), Qt::LeftButton);
        QTRY_COMPARE(f->hostRead(), QByteArray("Dice\\03\\06\\1"));
        QVERIFY(f->board->cmdDice(3)->isHidden());
        QVERIFY(!f->board->imgDice(3)->isHidden());
        QTest::mouseClick(f->board->imgP(3, 2), Qt::LeftButton);
        QTRY_COMPARE(f->hostRead(), QByteArray("Dice\\03\\06\\1Click\\03\\03\\02\\1"));
        QCOMPARE(int(f->board->board().tables().PiecePos[2][3]), int(f->board->board().tables().StartSquare[3]));
    }

    void closingBeforeTheStartClearsTheRecords()
    {
        QVERIFY(seat());
        f->send(propertyOfThree());
        QTRY_VERIFY(f->records.Players[2].InGame);
        f->board->close();
        QCOMPARE(f->services.endRequests, 0);
        QCOMPARE(f->records.GameState, clearedGame());
        QCOMPARE(f->records.JoinSettings, clearedJoin());
        for (int s = 1; s <= 4; ++s)
            QCOMPARE(f->records.Players[s], PlayerRecord{});
        QTRY_COMPARE(f->host->state(), QAbstractSocket::UnconnectedState);
    }

    void closingDuringPlayEndsTheProgram()
    {
        QVERIFY(start());
        f->board->close();
        QCOMPARE(f->services.endRequests, 1);
        QCOMPARE(f->records.GameState.LinkState.value(), QStringLiteral("s"));
    }

    void lostConnectionDuringPlayReturnsToTheMenu()
    {
        QVERIFY(start());
        f->host->disconnectFromHost();
        QTRY_COMPARE(int(f->services.messages.size()), 1);
        QCOMPARE(f->services.messages[0].title, QStringLiteral("Disconnect s"));
        f->services.dismiss();
        // The board closed without ending the program and cleared the records.
        QCOMPARE(f->menu.calls.last(), QStringLiteral("cmdJCancel_Click"));
        QCOMPARE(f->services.endRequests, 0);
        QCOMPARE(f->records.GameState, clearedGame());
    }
};

QTEST_MAIN(TestGuestBoard)
#include "test_guest_board.moc"
