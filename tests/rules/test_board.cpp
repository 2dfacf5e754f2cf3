// Records, board geometry and the rules engine: positions, moves, turns,
// finishing, whole simulated games and determinism.
#include "board.h"
#include "dice.h"
#include "game_digest.h"
#include "game_setup.h"
#include "geometry.h"
#include "local_game.h"
#include "records.h"
#include "scheduler.h"

#include <QTest>

#include <functional>
#include <map>
#include <set>

using namespace tavrin;

namespace {

// One piece to put on the board: a seat, a piece number from 1 to 4 and a position. Position 0 is
// the piece's yard spot, 1 to 48 the shared track and 49 to 52 the seat's home slots 1 to 4, as
// the places test maps them.
struct Placement {
    int seat, piece, pos;
};

// Counts what the board reports, to check that the end message comes once.
struct Counter : BoardObserver {
    // Incremented on each gameOver call; the tests expect exactly one per finished game, and none
    // before the end pause has run out.
    int gameOvers = 0;
    // Seats in the order their roll buttons were announced; the last entry tells whose turn the
    // board offered most recently.
    std::vector<int> focused;
    void rollButtonFocused(int seat) override { focused.push_back(seat); }
    void gameOver() override { ++gameOvers; }
};

// One board of a hot-seat game with `count` players, set up as the menu does.
struct Game {
    // Records and clock are declared before board so they are built first: board takes them by
    // reference in the initializer list, and members are constructed in declaration order.
    Records records;
    VirtualScheduler clock;
    Board board;
    // counter is only needed once setObserver runs in the constructor body, so it may follow
    // board.
    Counter counter;

    // role defaults to BoardRole{}; the network button test passes a host or guest seat instead,
    // to see which roll button each board shows.
    explicit Game(int count, BoardRole role = {}) : board(records, clock, role)
    {
        fillLocalGame(records, count, QStringLiteral("p%1"));
        // The observer is set before startGame, so the first roll-button announcement is already
        // counted in focused.
        board.setObserver(&counter);
        board.showSeats();
        board.startGame();
    }

    void place(std::initializer_list<Placement> placements)
    {
        // Writes positions straight into the board through setPosition, with no dice and no turn,
        // so a test can build any layout before the first roll.
        for (const Placement &p : placements)
            board.setPosition(p.seat, p.piece, p.pos);
    }
    // The board's tables are indexed from 1 for both seat and piece.
    int pos(int seat, int piece) const { return board.tables().position[seat][piece]; }
    // Collects the seat's pieces whose movable flag is set after a roll; a std::set keeps them
    // sorted, so they compare directly with the expected lists.
    std::set<int> movable(int seat) const
    {
        std::set<int> pieces;
        for (int j = 1; j <= 4; ++j)
            if (board.tables().movable[seat][j])
                pieces.insert(j);
        return pieces;
    }
    const GameRecord &state() const { return records.game; }
};

// The checks that hold between any two steps of any game.
QString invariantFault(const Records &r, const BoardTables &t, const BoardPictures &pictures)
{
    // Each of the 48 track squares may hold at most one piece of any seat, and squareTaken must be
    // set exactly when one is there.
    for (int q = 1; q <= 48; ++q) {
        int on = 0;
        for (int s = 1; s <= 4; ++s)
            for (int j = 1; j <= 4; ++j)
                on += t.position[s][j] == q;
        if (on > 1)
            return QStringLiteral("two pieces on square %1").arg(q);
        if (t.squareTaken[q] != (on == 1))
            return QStringLiteral("squareTaken(%1) disagrees with the positions").arg(q);
    }
    // finished sums the seats' Finished flags and is compared with finishedCount after the loop.
    int finished = 0;
    for (int s = 1; s <= 4; ++s) {
        // Home slot k of seat s is position 48+k, so slot 1 is 49 and slot 4 is 52; homeTaken must
        // mark exactly those slots.
        for (int k = 1; k <= 4; ++k) {
            int on = 0;
            for (int j = 1; j <= 4; ++j)
                on += t.position[s][j] == 48 + k;
            if (on > 1 || t.homeTaken[s][k] != (on == 1))
                return QStringLiteral("homeTaken(%1, %2) disagrees with the positions").arg(k).arg(s);
        }
        const SeatRecord &p = r.seats[s];
        finished += p.finished;
        // Seats not in play keep all four pieces at position 0 and skip the badge checks.
        if (!p.inGame) {
            for (int j = 1; j <= 4; ++j)
                if (t.position[s][j] != 0)
                    return QStringLiteral("a piece of seat %1, not in play, left its yard").arg(s);
            continue;
        }
        // outside counts pieces not yet in the home column, yard pieces included, since position 0
        // is at most 48. Example: one piece on 47 and three in the yard gives 4.
        int outside = 0;
        for (int j = 1; j <= 4; ++j)
            outside += t.position[s][j] <= 48;
        // A seat is finished exactly when all four of its pieces sit in home slots.
        if (p.finished != (outside == 0))
            return QStringLiteral("Finished of seat %1 disagrees with its home column").arg(s);
        // An unfinished seat's badge is either 4 or its count of pieces outside the home column:
        // with three out, 3 and 4 pass and 2 fails.
        if (!p.finished && p.badge != 4 && p.badge != outside)
            return QStringLiteral("badge of seat %1 is %2 with %3 pieces out").arg(s).arg(p.badge).arg(outside);
        // Finished seats carry 5 or 6; the finishing test expects 6 for the first finisher and 5
        // for later ones.
        if (p.finished && p.badge != 5 && p.badge != 6)
            return QStringLiteral("finished seat %1 has badge %2").arg(s).arg(p.badge);
        // The shown badge picture must match the badge number, except when the number is 4.
        if (pictures.seats[s].badgePicture != p.badge && p.badge != 4)
            return QStringLiteral("badge picture of seat %1 lags its number").arg(s);
    }
    if (finished != r.game.finishedCount)
        return QStringLiteral("finishedCount disagrees with Finished");
    // winner is nonzero exactly when at least one seat has finished, and that seat must then carry
    // BadgeWinner.
    if ((r.game.winner != 0) != (finished >= 1))
        return QStringLiteral("Winner disagrees with finishedCount");
    if (r.game.winner && r.seats[r.game.winner].badge != BadgeWinner)
        return QStringLiteral("the winner lacks the winner's badge");
    // At most one seat may show a roll button at any moment; a network board may show none.
    int buttons = 0;
    for (int s = 1; s <= 4; ++s)
        buttons += pictures.seats[s].button;
    if (buttons > 1)
        return QStringLiteral("more than one roll button shown");
    // An empty string means every check passed.
    return {};
}

// Plays one step of a game with the given dice: a roll when the board waits
// for one, otherwise a click on the first movable piece (or on a chosen one).
// Returns the action taken.
Action nextAction(const Records &r, const Board &board, Dice &dice, int pick = 0)
{
    // The action is always for the seat on turn, so the roll or click it builds is due.
    const int seat = r.game.currentPlayer;
    if (r.game.waitingForRoll)
        return {Action::Roll, seat, 0, dice.draw()};
    // Reached only when a pick is due. The movable test shows that a roll leaving nothing movable
    // puts the board straight back to waiting for a roll, so this list is expected to hold at
    // least one piece here.
    std::vector<int> movable;
    for (int j = 1; j <= 4; ++j)
        if (board.tables().movable[seat][j])
            movable.push_back(j);
    // pick chooses among the movable pieces modulo their count: with pieces {2, 4} and pick 5,
    // index 1 gives piece 4. Varying pick from step to step spreads the choices.
    const int piece = movable.at(std::size_t(pick) % movable.size());
    return {Action::Click, seat, piece, 0};
}

// One copy of a network game of `count` in `role`, from the start of play.
struct NetworkGame {
    Records records;
    VirtualScheduler clock;
    // Constructed after records and clock, which it takes by reference.
    Board board;
    Counter counter;

    NetworkGame(int count, BoardRole role) : board(records, clock, role)
    {
        // Fills the records as a host would for count players, with a host name and a port. Only
        // seats 2 to 4 that are in play get guest names, so an out-of-play seat keeps whatever
        // name the setup left it.
        setUpHostGame(records, count, QStringLiteral("host"), 31863);
        for (int s = 2; s <= 4; ++s)
            if (records.seats[s].inGame)
                records.seats[s].name.store(QStringLiteral("guest%1").arg(s));
        board.setObserver(&counter);
        board.showSeats();
        board.startGame();
    }
    // The records as play began, as a copy that joins late rebuilds them.
    Records start() const
    {
        // Works on a copy, so the live records keep running; a late copy replays the live history
        // from this starting point.
        Records r = records;
        resetToNetworkStart(r);
        return r;
    }
};

} // namespace

class TestBoard : public QObject {
    Q_OBJECT
private slots:
    // The composed title is compared with a fixed literal, so any change to the title text has to
    // update this line too.
    void appTitle() { QCOMPARE(composeAppTitle(), QStringLiteral("Tavrin 1.2.43")); }

    void fixedText()
    {
        // A default FixedText<10> holds ten NUL characters.
        FixedText<10> name;
        QCOMPARE(name.value(), QString(10, QChar(u'\0')));
        QCOMPARE(name.trimmed(), QString(10, QChar(u'\0'))); // trimming leaves NULs
        // store pads short text with blanks to the full width and keeps leading blanks; trimmed
        // strips blanks from both ends and nothing else.
        name.store(QStringLiteral("  علي"));
        QCOMPARE(name.value(), QStringLiteral("  علي     "));
        QCOMPARE(name.trimmed(), QStringLiteral("علي"));
        // Text longer than the width is cut to its first ten characters.
        name.store(QStringLiteral("abcdefghijklmn"));
        QCOMPARE(name.value(), QStringLiteral("abcdefghij"));
        name.store(QStringLiteral("\ta\t"));
        QCOMPARE(name.trimmed(), QStringLiteral("\ta\t")); // blanks only
        // reset goes back to ten NULs, unlike clearHostRecord below, which leaves ten blanks.
        name.reset();
        QCOMPARE(name.value(), QString(10, QChar(u'\0')));
    }

    void resetsLeaveZeroedRecords()
    {
        // Gives the records non-zero network fields first, so the test can see which clear
        // function resets which part.
        Game game(4);
        game.records.game.linkPhase = LinkPhase::Started;
        game.records.game.connectedCount = 4;
        game.records.host.port = 31863;
        game.records.host.playerName.store(QStringLiteral("x"));
        // clearGame empties the seats and the game counters but leaves linkPhase as it was.
        clearGame(game.records);
        const Records zeroed;
        QCOMPARE(game.records.seats, zeroed.seats);
        QCOMPARE(game.records.game.playerCount, Byte(0));
        QCOMPARE(game.records.game.currentPlayer, Byte(0));
        QVERIFY(!game.records.game.waitingForRoll);
        QCOMPARE(game.records.game.linkPhase, LinkPhase::Started); // left to the network boards
        // Only after clearLink and clearHostRecord are the link phase, the connection count, the
        // port and the host name reset; the name becomes ten blanks, not NULs.
        clearLink(game.records);
        clearHostRecord(game.records);
        QCOMPARE(game.records.game.linkPhase, LinkPhase::None);
        QCOMPARE(game.records.game.connectedCount, Byte(0));
        QCOMPARE(game.records.host.port, 0);
        QCOMPARE(game.records.host.playerName.value(), QString(10, u' '));
    }

    void seatsInPlay_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("seats");
        QTest::addColumn<QList<int>>("playerSeats");
        // With two players the seats in play are 1 and 3; with three they are 1 to 3. Player k
        // maps to the k-th seat in play.
        QTest::newRow("two") << 2 << QList<int>{1, 3} << QList<int>{1, 3};
        QTest::newRow("three") << 3 << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
        QTest::newRow("four") << 4 << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3, 4};
    }
    void seatsInPlay()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, seats);
        QFETCH(QList<int>, playerSeats);
        QList<int> inGame, byPlayer;
        // seatInGame and seatOfPlayer must agree: the seats in play, listed in order, equal the
        // seats of players 1 to count.
        for (int s = 1; s <= 4; ++s)
            if (seatInGame(count, s))
                inGame << s;
        for (int k = 1; k <= count; ++k)
            byPlayer << seatOfPlayer(count, k);
        QCOMPARE(inGame, seats);
        QCOMPARE(byPlayer, playerSeats);
    }

    void startAndLastSquares()
    {
        // Index 0 is seat 0, which gets seat 1's squares. Seat s enters on 12(s-1)+1, and its last
        // square is the one just before its start, wrapping to 48 for seat 1: seat 3 starts on 25
        // and ends on 24.
        const int starts[5] = {1, 1, 13, 25, 37};
        const int lasts[5] = {48, 48, 12, 24, 36};
        for (int s = 0; s <= 4; ++s) {
            QCOMPARE(startSquare(s), starts[s]);
            QCOMPARE(lastSquare(s), lasts[s]);
        }
    }

    void places_data()
    {
        QTest::addColumn<int>("seat");
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("placeSeat");
        QTest::addColumn<int>("number");
        // Yard places carry the seat and use the piece number as their spot; track squares carry
        // seat 0; home slots carry the seat and pos minus 48, so 52 for seat 2 is slot 4.
        QTest::newRow("each piece has its own yard spot") << 4 << 3 << 0 << int(Place::Yard) << 4 << 3;
        QTest::newRow("track squares belong to no seat") << 2 << 1 << 17 << int(Place::Track) << 0 << 17;
        QTest::newRow("square 48") << 3 << 2 << 48 << int(Place::Track) << 0 << 48;
        QTest::newRow("home slot 1") << 1 << 3 << 49 << int(Place::Home) << 1 << 1;
        QTest::newRow("home slot 4 of seat 2") << 2 << 4 << 52 << int(Place::Home) << 2 << 4;
    }
    void places()
    {
        QFETCH(int, seat);
        QFETCH(int, piece);
        QFETCH(int, pos);
        QFETCH(int, kind);
        QFETCH(int, placeSeat);
        QFETCH(int, number);
        const Place place = placeOf(seat, piece, pos);
        QCOMPARE(place, (Place{Place::Kind(kind), placeSeat, number}));
        // positionOf must invert placeOf for every row.
        QCOMPARE(positionOf(place), pos);
    }

    void targets_data()
    {
        QTest::addColumn<int>("seat");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("roll");
        QTest::addColumn<bool>("home");
        QTest::addColumn<int>("value");
        QTest::newRow("yard enters on start, seat 1") << 1 << 0 << 6 << false << 1;
        QTest::newRow("yard enters on start, seat 4") << 4 << 0 << 6 << false << 37;
        // Track targets wrap past 48: for seat 2, whose last square is 12, 47+6 = 53 becomes
        // square 5.
        QTest::newRow("seat 2 wraps past 48") << 2 << 47 << 6 << false << 5;
        QTest::newRow("seat 1 reaches 48") << 1 << 47 << 1 << false << 48;
        // Passing the seat's last square turns the piece into its home column, with the excess as
        // the slot: 47+2 passes 48 by one, giving slot 1, and seat 3 on 20+6 passes 24 by two,
        // giving slot 2.
        QTest::newRow("seat 1 turns home") << 1 << 47 << 2 << true << 1;
        QTest::newRow("seat 3 after wrapping turns home") << 3 << 20 << 6 << true << 2;
        // Seat 3 on 30 has not yet come round to 24, so 30+6 stays on the track at 36.
        QTest::newRow("seat 3 before its last square") << 3 << 30 << 6 << false << 36;
        QTest::newRow("seat 4 passes 36") << 4 << 36 << 4 << true << 4;
        QTest::newRow("home slot 2 plus 2") << 1 << 50 << 2 << true << 4;
        // targetOf reports overshooting slots as they are: 51 is slot 3, and slot 3 plus 3 is slot
        // 6. The movable rules are what refuse such moves.
        QTest::newRow("too long in home") << 2 << 51 << 3 << true << 6;
        QTest::newRow("last square with six") << 2 << 12 << 6 << true << 6;
    }
    void targets()
    {
        QFETCH(int, seat);
        QFETCH(int, pos);
        QFETCH(int, roll);
        QFETCH(bool, home);
        QFETCH(int, value);
        Game game(4);
        // Only piece 1 is placed; the other pieces stay in their yards.
        game.place({{seat, 1, pos}});
        const Place expected = home ? Place{Place::Home, seat, value} : Place{Place::Track, 0, value};
        // targetOf is called without any roll, so its result depends only on seat, piece position
        // and value.
        QCOMPARE(game.board.tables().targetOf(seat, 1, roll), expected);
    }

    void movable_data()
    {
        QTest::addColumn<QList<int>>("setup"); // triples: seat, piece, pos
        QTest::addColumn<int>("roll");
        QTest::addColumn<QList<int>>("expected"); // seat 1's movable pieces
        QTest::newRow("six, all in yard") << QList<int>{} << 6 << QList<int>{1, 2, 3, 4};
        QTest::newRow("five, all in yard") << QList<int>{} << 5 << QList<int>{};
        // Seat 1's own piece on square 1 blocks entry from the yard, while piece 1 itself can move
        // from 1 to 7.
        QTest::newRow("own piece on start blocks the yard") << QList<int>{1, 1, 1} << 6 << QList<int>{1};
        // Piece 1 on 1 would land on its own piece 2 on 7, and an entering piece would land on
        // piece 1, so only piece 2 (7 to 13) moves.
        QTest::newRow("own piece on the landing square blocks") << QList<int>{1, 1, 1, 1, 2, 7} << 6 << QList<int>{2};
        // A piece of another seat on the start square does not block entry: the entering piece
        // captures it.
        QTest::newRow("other seat on start does not block") << QList<int>{2, 1, 1} << 6 << QList<int>{1, 2, 3, 4};
        // Piece 1 goes from 10 to 14 over the pieces on 12 and 13, and piece 2 goes from 12 to 16;
        // pieces passed on the way never block.
        QTest::newRow("jumps over pieces on the way")
            << QList<int>{1, 1, 10, 1, 2, 12, 2, 1, 13} << 4 << QList<int>{1, 2};
        // The count into the home column must be exact: piece 1 on 48 plus 2 would land in slot 2,
        // which piece 2 holds, while piece 2 moves from slot 2 to slot 4.
        QTest::newRow("exact count into home: 48 plus 2 with slot 2 taken")
            << QList<int>{1, 1, 48, 1, 2, 50} << 2 << QList<int>{2};
        // With a three, piece 1 reaches the free slot 3, but piece 2 would need slot 5.
        QTest::newRow("48 plus 3 with slot 3 free") << QList<int>{1, 1, 48, 1, 2, 50} << 3 << QList<int>{1};
        QTest::newRow("last square cannot move with five") << QList<int>{1, 1, 48} << 5 << QList<int>{};
        QTest::newRow("slot 4 never moves") << QList<int>{1, 1, 52} << 1 << QList<int>{};
        QTest::newRow("slot 1 moves up to three") << QList<int>{1, 1, 49} << 3 << QList<int>{1};
        QTest::newRow("slot 1 with four overshoots") << QList<int>{1, 1, 49} << 4 << QList<int>{};
        QTest::newRow("six with nothing movable")
            << QList<int>{1, 1, 50, 1, 2, 51, 1, 3, 52, 1, 4, 48} << 6 << QList<int>{};
    }
    void movable()
    {
        QFETCH(QList<int>, setup);
        QFETCH(int, roll);
        QFETCH(QList<int>, expected);
        Game game(4);
        // Reads setup three values at a time; an incomplete group at the end is ignored.
        for (qsizetype i = 0; i + 2 < setup.size(); i += 3)
            game.board.setPosition(setup[i], setup[i + 1], setup[i + 2]);
        game.board.roll(1, roll);
        const std::set<int> got = game.movable(1);
        QCOMPARE(QList<int>(got.begin(), got.end()), expected);
        // When nothing is movable, the board goes straight back to waiting for a roll; otherwise a
        // pick is due.
        QCOMPARE(game.state().waitingForRoll, expected.isEmpty());
        // In both cases the die shows the roll and the roll button is hidden.
        QCOMPARE(game.board.pictures().seats[1].die, roll);
        QVERIFY(!game.board.pictures().seats[1].button);
    }

    void captureOnStartSquare()
    {
        Game game(4);
        // Seat 2's piece 3 sits on square 1, seat 1's start, and is captured when seat 1 enters
        // there with a six.
        game.place({{2, 3, 1}});
        game.board.roll(1, 6);
        game.board.movePiece(1, 2);
        QCOMPARE(game.pos(1, 2), 1);
        QCOMPARE(game.pos(2, 3), 0); // back on its own yard spot 3
        QVERIFY(game.board.tables().squareTaken[1]);
        // The captured piece goes to seat 2's yard spot 3, the spot numbered like the piece.
        QCOMPARE(game.board.tables().placeOfPiece(2, 3), (Place{Place::Yard, 2, 3}));
    }

    void captureOnAnotherSeatsStart()
    {
        Game game(4);
        // 9+4 = 13 is seat 2's start square; a piece standing there is captured like anywhere
        // else.
        game.place({{1, 1, 9}, {2, 4, 13}});
        game.board.roll(1, 4);
        game.board.movePiece(1, 1);
        QCOMPARE(game.pos(1, 1), 13);
        QCOMPARE(game.pos(2, 4), 0);
        // The mover's old square is cleared.
        QVERIFY(!game.board.tables().squareTaken[9]);
        // The captured piece comes out again only with a six.
        game.clock.runUntilIdle();
        QCOMPARE(game.state().currentPlayer, Byte(2));
        game.board.roll(2, 5);
        // With all of seat 2's pieces in the yard, a five moves nothing.
        QVERIFY(game.movable(2).empty());
    }

    void homeColumnMoves()
    {
        Game game(4);
        // Piece 1 in slot 1 plus 2 lands in slot 3; piece 2 on square 46 stays where it is.
        game.place({{1, 1, 49}, {1, 2, 46}});
        game.board.roll(1, 2);
        game.board.movePiece(1, 1);
        QCOMPARE(game.pos(1, 1), 51);
        QVERIFY(!game.board.tables().homeTaken[1][1]);
        QVERIFY(game.board.tables().homeTaken[1][3]);
        QVERIFY(game.board.tables().squareTaken[46]); // untouched
        game.clock.runUntilIdle();
        game.board.roll(2, 5); // seat 2 has nothing out: passes
        game.clock.runUntilIdle();
        // Seats 3 and 4 also have only yard pieces, so each roll of one passes the turn on until
        // seat 1 is on turn again.
        game.board.roll(3, 1);
        game.clock.runUntilIdle();
        game.board.roll(4, 1);
        game.clock.runUntilIdle();
        game.board.roll(1, 4); // 46 + 4 passes 48: slot 2
        game.board.movePiece(1, 2);
        QCOMPARE(game.pos(1, 2), 50);
        QVERIFY(!game.board.tables().squareTaken[46]);
    }

    void refusedPicks()
    {
        Game game(4);
        // Seat 1 has piece 1 on 5 and its other pieces in the yard; seat 2's piece on 20 is not
        // seat 1's to move.
        game.place({{1, 1, 5}, {2, 1, 20}});
        const BoardTables before = game.board.tables();
        game.board.movePiece(1, 1); // before the roll
        // A click before the roll changes nothing in the tables.
        QCOMPARE(game.board.tables(), before);
        game.board.roll(1, 3);
        game.board.movePiece(2, 1); // another seat's piece
        game.board.movePiece(1, 2); // a yard piece with a three
        game.board.movePiece(1, 9); // no such piece
        // The refused clicks leave every position unchanged and the pick still due.
        QCOMPARE(game.board.tables().position, before.position);
        QVERIFY(!game.state().waitingForRoll);
        game.board.movePiece(1, 1);
        game.board.movePiece(1, 1); // a second click after the move
        // 5+3 = 8; the second click is refused because the roll has already been spent.
        QCOMPARE(game.pos(1, 1), 8);
    }

    // Actions that are not due, whoever sends them: each is refused and
    // changes nothing, and the board goes on as if it never came. A script
    // is a list of steps: rS:V rolls V for seat S, cS:J picks piece J of
    // seat S, a trailing ! marks a step that must be refused, w lets every
    // pause end. The first row is the sequence that once wrote home slot 6.
    void actionsNotDueAreRefused_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("setup");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("endPos"); // where piece 1 of seat 1 ends
        // Each row that uses this setup starts seat 1's piece 1 in home slot 1 (position 49), so a
        // one moves it to 50 and a two to 51.
        const QList<int> inHome{1, 1, 49};
        QTest::newRow("roll of a seat not on turn, then a pick") << 4 << inHome << "r1:1 r3:5! c1:1" << 50;
        QTest::newRow("second roll while a pick is due") << 4 << inHome << "r1:1 r1:5! c1:1" << 50;
        QTest::newRow("pick with no roll") << 4 << inHome << "c1:1! r1:2 c1:1" << 51;
        // A five overshoots from slot 1, so the turn is handed on after a pause. Seat 1 may roll
        // again only once seats 2 to 4, whose pieces are all in their yards, have rolled and
        // passed.
        QTest::newRow("roll while the turn is handed on")
            << 4 << inHome << "r1:5 r1:1! w r2:3 w r3:3 w r4:3 w r1:1 c1:1" << 50;
        // The six lets piece 2 enter on square 1. Seat 1 rolls again only after the pause, so the
        // roll made inside the pause is refused.
        QTest::newRow("roll during the pause after a six") << 4 << inHome << "r1:6 c1:2 r1:1! w r1:1 c1:1" << 50;
        // Dice values 0 and 7, seats 0 and 5, and pieces 0 and 5 are all refused.
        QTest::newRow("values out of range")
            << 4 << inHome << "r1:0! r1:7! r0:1! r5:1! r1:1 c1:0! c1:5! c0:1! c1:1" << 50;
        // With two players, seats 1 and 3 play; seat 2 is refused both before and after seat 1's
        // move.
        QTest::newRow("seat out of play") << 2 << inHome << "r2:6! r1:1 c1:1 w r2:6! r3:6 c3:1" << 50;
        // Seat 2's piece on 20 cannot be moved with seat 1's roll, and seat 1 cannot pick once
        // seat 2 has rolled; seat 2 then moves 20+3 = 23.
        QTest::newRow("pick of another seat's piece with its old roll")
            << 4 << QList<int>{1, 1, 49, 2, 1, 20} << "r1:1 c2:1! c1:1 w r2:3 c1:1! c2:1" << 50;
    }
    void actionsNotDueAreRefused()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, setup);
        QFETCH(QString, script);
        QFETCH(int, endPos);
        Game game(count);
        for (qsizetype i = 0; i + 2 < setup.size(); i += 3)
            game.board.setPosition(setup[i], setup[i + 1], setup[i + 2]);
        // Steps are split on single blanks; a "w" runs every pending timer before the next step.
        for (QString step : script.split(QLatin1Char(' '))) {
            if (step == QLatin1String("w")) {
                game.clock.runUntilIdle();
                continue;
            }
            const bool refused = step.endsWith(QLatin1Char('!'));
            if (refused)
                step.chop(1);
            // Once the kind letter is dropped, "1:5" splits into a seat and a second number, which
            // is the value for a roll or the piece for a click.
            const QStringList numbers = step.mid(1).split(QLatin1Char(':'));
            const int seat = numbers.at(0).toInt(), second = numbers.at(1).toInt();
            const Action action = step.startsWith(QLatin1Char('r')) ? Action{Action::Roll, seat, 0, second}
                                                                    : Action{Action::Click, seat, second, 0};
            // Snapshots taken before each step let a refused step be checked for leaving the
            // records, the tables and the recorded history untouched.
            const Records records = game.records;
            const BoardTables tables = game.board.tables();
            const std::size_t recorded = game.board.history().size();
            // apply returns whether the action was taken; that must be true exactly for the steps
            // without the mark.
            QVERIFY2(game.board.apply(action) != refused, qPrintable(step));
            if (refused) {
                QVERIFY2(game.records == records, qPrintable(step));
                QVERIFY2(game.board.tables() == tables, qPrintable(step));
                QCOMPARE(game.board.history().size(), recorded);
            }
        }
        // Pending pauses are run to their end before the final position and the invariants are
        // checked.
        game.clock.runUntilIdle();
        QCOMPARE(game.pos(1, 1), endPos);
        const QString fault = invariantFault(game.records, game.board.tables(), game.board.pictures());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A record that does not play leaves the board as it was.
    void replayOfARecordThatDoesNotPlayIsRefused_data()
    {
        QTest::addColumn<QList<int>>("cut"); // index of the action replaced, then its kind, seat, piece, value
        // In a three-player game seat 4 is not in play, so a roll for it at index 3 cannot be due.
        QTest::newRow("roll out of turn") << QList<int>{3, Action::Roll, 4, 0, 6};
        QTest::newRow("pick with no roll") << QList<int>{0, Action::Click, 1, 1, 0};
        // The replay test shows that hovers are not part of a record, so a hover placed at index 2
        // makes the record unplayable.
        QTest::newRow("hover") << QList<int>{2, Action::Hover, 1, 1, 0};
        // A die of seven is out of range, even as the very first roll.
        QTest::newRow("die of seven") << QList<int>{0, Action::Roll, 1, 0, 7};
    }
    void replayOfARecordThatDoesNotPlayIsRefused()
    {
        QFETCH(QList<int>, cut);
        const BoardRole role{BoardKind::Guest, 3};
        // The live game is a guest board at seat 3; nextAction gets the step as its pick, so
        // different pieces are chosen across steps.
        NetworkGame live(3, role);
        RandomDice dice(11);
        // Each step applies a due action, and the replay test shows that each accepted action adds
        // one history entry, so forty steps leave room for every cut index.
        for (int step = 0; step < 40; ++step) {
            live.board.apply(nextAction(live.records, live.board, dice, step));
            live.clock.runUntilIdle();
        }
        std::vector<Action> record = live.board.history();
        // Replaces a single action in place, keeping the record's length.
        record.at(std::size_t(cut[0])) = Action{Action::Kind(cut[1]), cut[2], cut[3], cut[4]};
        NetworkGame late(3, role);
        // A roll of its own moves the late copy away from the starting records, so any partial
        // replay would show in the comparisons.
        late.board.roll(1, 6);
        const Records records = late.records;
        const BoardTables tables = late.board.tables();
        const std::vector<Action> history = late.board.history();
        // A refused replay must leave the records, tables and history exactly as they were before
        // the call: the replay is all or nothing.
        QVERIFY(!late.board.replayGame(live.start(), record));
        QCOMPARE(late.records, records);
        QCOMPARE(late.board.tables(), tables);
        QCOMPARE(late.board.history(), history);
        // The same board then accepts the true record and reaches the live board's tables.
        QVERIFY(late.board.replayGame(live.start(), live.board.history()));
        QCOMPARE(late.board.tables(), live.board.tables());
    }

    void sixGivesAnotherRollAfterAPause()
    {
        Game game(2);
        // 5+6 = 11, a plain move made with a six.
        game.place({{1, 1, 5}});
        game.board.roll(1, 6);
        game.board.movePiece(1, 1);
        // The move starts a pause before the extra roll: the button stays hidden through 312 ms
        // and appears at 313.
        QVERIFY(game.board.busy());
        QVERIFY(!game.board.pictures().seats[1].button);
        QVERIFY(game.board.pictures().seats[1].badge); // the badge shows meanwhile
        game.clock.advance(312);
        QVERIFY(!game.board.pictures().seats[1].button);
        game.clock.advance(1);
        QVERIFY(game.board.pictures().seats[1].button);
        // When the button returns, seat 1 keeps the turn, its badge is hidden and the focus is
        // announced for it.
        QVERIFY(!game.board.pictures().seats[1].badge);
        QCOMPARE(game.state().currentPlayer, Byte(1));
        QCOMPARE(game.counter.focused.back(), 1);
    }

    void nothingMovable_data()
    {
        QTest::addColumn<int>("roll");
        QTest::addColumn<int>("nextSeat");
        QTest::addColumn<int>("buttonAfterMs");
        // In a two-player game the seat after 1 is 3. A six keeps the seat but waits 626 ms, twice
        // the 313 ms of a plain pass.
        QTest::newRow("three passes after 313 ms") << 3 << 3 << 313;
        QTest::newRow("six keeps the seat after 626 ms") << 6 << 1 << 626;
    }
    void nothingMovable()
    {
        QFETCH(int, roll);
        QFETCH(int, nextSeat);
        QFETCH(int, buttonAfterMs);
        Game game(2);
        // Seat 1's pieces fill slots 2 to 4, with one more on 48, so no roll from 1 to 6 can move
        // anything.
        game.place({{1, 1, 50}, {1, 2, 51}, {1, 3, 52}, {1, 4, 48}});
        game.board.roll(1, roll);
        // With nothing movable, the board waits for a roll again at once while the die still shows
        // the value; the button comes only after the pause.
        QVERIFY(game.state().waitingForRoll);
        QCOMPARE(game.board.pictures().seats[1].die, roll);
        game.clock.advance(buttonAfterMs - 1);
        QVERIFY(!game.board.pictures().seats[nextSeat].button);
        game.clock.advance(1);
        QVERIFY(game.board.pictures().seats[nextSeat].button);
        QCOMPARE(int(game.state().currentPlayer), nextSeat);
        // Once the turn is handed on, the old seat's die reads 0.
        QCOMPARE(game.board.pictures().seats[1].die, 0);
    }

    void seatOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("finishedSeat");
        QTest::addColumn<QList<int>>("order");
        // A roll of one moves nothing while every piece is in the yard, so the turn passes each
        // time; the list holds the seat on turn after each roll, starting from seat 1.
        QTest::newRow("two") << 2 << 0 << QList<int>{3, 1, 3, 1};
        QTest::newRow("three") << 3 << 0 << QList<int>{2, 3, 1, 2};
        QTest::newRow("four") << 4 << 0 << QList<int>{2, 3, 4, 1};
        // A finished seat is skipped: with seat 2 done, the turn alternates between 3 and 1.
        QTest::newRow("three, seat 2 finished") << 3 << 2 << QList<int>{3, 1, 3, 1};
        QTest::newRow("four, seat 4 finished") << 4 << 4 << QList<int>{2, 3, 1, 2};
    }
    void seatOrder()
    {
        QFETCH(int, count);
        QFETCH(int, finishedSeat);
        QFETCH(QList<int>, order);
        Game game(count);
        if (finishedSeat) {
            // The seat is made finished directly, with all four pieces in home slots and the flag
            // set, without touching counts or badges.
            game.place({{finishedSeat, 1, 49}, {finishedSeat, 2, 50}, {finishedSeat, 3, 51}, {finishedSeat, 4, 52}});
            game.records.seats[finishedSeat].finished = true;
        }
        QList<int> seen;
        for (int turn = 0; turn < order.size(); ++turn) {
            // Rolls for whichever seat is on turn, so every roll is due.
            game.board.roll(game.state().currentPlayer, 1);
            game.clock.runUntilIdle();
            seen << game.state().currentPlayer;
        }
        QCOMPARE(seen, order);
        // Only the seat on turn after the last roll shows its button.
        for (int s = 1; s <= 4; ++s)
            QCOMPARE(game.board.pictures().seats[s].button, s == seen.last());
    }

    void badgesFollowThePiecesOut()
    {
        Game game(2);
        // Piece 1 on 47, with three pieces in the yard, counts as four out, so the picture shows
        // 4.
        game.place({{1, 1, 47}});
        QCOMPARE(game.board.pictures().seats[1].badgePicture, 4);
        game.board.roll(1, 6);
        game.board.movePiece(1, 2); // enters: still four out, picture unchanged
        QCOMPARE(game.records.seats[1].badge, Byte(4));
        QCOMPARE(game.board.pictures().seats[1].badgePicture, 4);
        game.clock.runUntilIdle();
        game.board.roll(1, 3);
        game.board.movePiece(1, 1); // 47 + 3 reaches slot 2
        // With three pieces still outside the home column, the badge number and the picture both
        // drop to 3.
        QCOMPARE(game.records.seats[1].badge, Byte(3));
        QCOMPARE(game.board.pictures().seats[1].badgePicture, 3);
        game.clock.runUntilIdle();
        // seat 3 captures seat 1's entered piece: no badge changes
        game.place({{3, 1, 47}});
        game.board.roll(3, 2);
        game.board.movePiece(3, 1);
        QCOMPARE(game.pos(1, 2), 0);
        // A captured piece goes back to the yard, which still counts as out, so neither badge
        // changes.
        QCOMPARE(game.records.seats[1].badge, Byte(3));
        QCOMPARE(game.records.seats[3].badge, Byte(4));
    }

    void finishingWithASixPassesTheTurn_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("badge");
        // The first finisher gets badge 6 and a pause of 1878 ms; a later finisher gets 5 and a
        // pause of 1252 ms.
        QTest::newRow("first finisher") << true << 1878 << 6;
        QTest::newRow("later finisher") << false << 1252 << 5;
    }
    void finishingWithASixPassesTheTurn()
    {
        QFETCH(bool, first);
        QFETCH(int, pauseMs);
        QFETCH(int, badge);
        Game game(3);
        if (!first) {
            // Seat 3 is made the earlier winner directly: all its pieces home, the finished flag,
            // the winner's badge, a count of 1 and the winner field.
            game.place({{3, 1, 49}, {3, 2, 50}, {3, 3, 51}, {3, 4, 52}});
            game.records.seats[3].finished = true;
            game.records.seats[3].badge = BadgeWinner;
            game.records.game.finishedCount = 1;
            game.records.game.winner = 3;
        }
        // Piece 4 goes 43+6 = 49, passing 48 by one into the free slot 1, so seat 1 finishes with
        // a six.
        game.place({{1, 1, 50}, {1, 2, 51}, {1, 3, 52}, {1, 4, 43}});
        game.board.roll(1, 6);
        game.board.movePiece(1, 4);
        QVERIFY(game.records.seats[1].finished);
        QCOMPARE(int(game.records.seats[1].badge), badge);
        // Finishing clears the die and shows the badge during the pause.
        QCOMPARE(game.board.pictures().seats[1].die, 0);
        QVERIFY(game.board.pictures().seats[1].badge);
        QCOMPARE(int(game.state().winner), first ? 1 : 3);
        // The centre and emblem pictures show seat 1 only when it is the first finisher; otherwise
        // both read 0.
        QCOMPARE(game.board.pictures().centreSeat, first ? 1 : 0);
        QCOMPARE(game.board.pictures().emblemSeat, first ? 1 : 0);
        // Even after a six, the finisher does not roll again: seat 2 gets the button exactly when
        // the pause ends.
        game.clock.advance(pauseMs - 1);
        QVERIFY(!game.board.pictures().seats[2].button);
        game.clock.advance(1);
        QCOMPARE(game.state().currentPlayer, Byte(2));
        QVERIFY(game.board.pictures().seats[2].button);
        QVERIFY(!game.board.pictures().seats[1].button);
    }

    void lastPlayerPlaysAloneThenTheGameEnds()
    {
        Game game(2);
        // Two players, seats 1 and 3, each with one piece short of finishing.
        game.place({{1, 1, 50}, {1, 2, 51}, {1, 3, 52}, {1, 4, 44}});
        game.place({{3, 1, 49}, {3, 2, 50}, {3, 3, 51}, {3, 4, 21}});
        game.board.roll(1, 5); // 44 + 5 reaches slot 1: seat 1 wins
        game.board.movePiece(1, 4);
        game.clock.runUntilIdle();
        QCOMPARE(game.state().winner, Byte(1));
        // After the pause, seat 3, the only unfinished seat, is on turn.
        QCOMPARE(game.state().currentPlayer, Byte(3));
        game.board.roll(3, 1); // 22, not home: seat 3 keeps the turn
        game.board.movePiece(3, 4);
        game.clock.runUntilIdle();
        // With no other seat to hand on to, seat 3 keeps the turn and its button after the pause.
        QCOMPARE(game.state().currentPlayer, Byte(3));
        QVERIFY(game.board.pictures().seats[3].button);
        game.board.roll(3, 6); // 22 + 6 = 28 passes 24: slot 4
        game.board.movePiece(3, 4);
        // The board is over as soon as the last seat finishes, before any timer runs.
        QVERIFY(game.board.over());
        QCOMPARE(game.state().finishedCount, Byte(2));
        QCOMPARE(game.records.seats[3].badge, Byte(BadgeFinished));
        // The gameOver call comes at 818 ms, not at 817, and never a second time.
        game.clock.advance(817);
        QCOMPARE(game.counter.gameOvers, 0);
        game.clock.advance(1);
        QCOMPARE(game.counter.gameOvers, 1);
        game.clock.runUntilIdle();
        QCOMPARE(game.counter.gameOvers, 1);
        for (int s = 1; s <= 4; ++s)
            QVERIFY(!game.board.pictures().seats[s].button);
        game.board.roll(3, 6); // nothing acts once the game is over
        // The roll is ignored: the die still reads the 6 of the last move, and no timer is
        // started.
        QCOMPARE(game.state().diceValue, Byte(6));
        QVERIFY(game.clock.idle());
    }

    void networkRolesShowOnlyTheirOwnButton()
    {
        // A host board at seat 1 and a guest board at seat 3 of the same two-player game each show
        // only their own seat's button.
        Game host(2, {BoardKind::Host, 1});
        Game guest(2, {BoardKind::Guest, 3});
        QVERIFY(host.board.pictures().seats[1].button);
        QVERIFY(!guest.board.pictures().seats[1].button);
        for (Game *g : {&host, &guest}) {
            // Both boards get the same roll; a two moves nothing from the yard, so the turn passes
            // to seat 3.
            g->board.roll(1, 2);
            g->clock.runUntilIdle();
        }
        QVERIFY(!host.board.pictures().seats[3].button);
        QVERIFY(guest.board.pictures().seats[3].button);
        QVERIFY(host.board.pictures().seats[1].badge); // badges stay shown
        QVERIFY(guest.board.pictures().seats[3].badge);
        // Hiding buttons does not touch the shared records: both copies still agree.
        QCOMPARE(host.records, guest.records);
    }

    void stepsPostedDuringAPauseRunInOrder()
    {
        Game game(4);
        game.board.roll(1, 2); // nothing movable: a 313 ms pause
        QVERIFY(game.board.busy());
        // While busy, the board accepts no input; post queues work to run later instead.
        QVERIFY(!game.board.acceptsInput());
        std::vector<int> ran;
        // Each posted closure runs only once the pause running at its turn has ended, in posting
        // order.
        game.board.post([&] {
            ran.push_back(1);
            game.board.roll(2, 3);
        });
        game.board.post([&] {
            ran.push_back(2);
            game.board.roll(3, 4);
        });
        QVERIFY(ran.empty());
        game.clock.advance(313);
        // The first posted roll starts a pause of its own; the second waits.
        QCOMPARE(ran, (std::vector<int>{1}));
        // Seat 2's three also moves nothing and starts its own 313 ms pause, during which the
        // second closure waits.
        QCOMPARE(game.state().diceValue, Byte(3));
        game.clock.advance(313);
        QCOMPARE(ran, (std::vector<int>{1, 2}));
        QCOMPARE(game.state().diceValue, Byte(4));
        game.clock.runUntilIdle();
        // Seat 3's four passes as well, so the turn reaches seat 4, and input is accepted again.
        QVERIFY(game.board.acceptsInput());
        QCOMPARE(game.state().currentPlayer, Byte(4));
    }

    void simulatedGamesEndWithEverySeatFinished_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
        QTest::newRow("four") << 4;
    }
    void simulatedGamesEndWithEverySeatFinished()
    {
        QFETCH(int, count);
        // Sixty seeded games per player count; the pick varies with seed and step, so different
        // pieces get chosen.
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            Game game(count);
            RandomDice dice(seed);
            int steps = 0;
            while (!game.board.over()) {
                // A bound on the steps, so a game that never ends fails instead of hanging.
                QVERIFY2(++steps < 20000, "a game that never ends");
                const Action a = nextAction(game.records, game.board, dice, int(seed + steps));
                game.board.apply(a);
                // Every pause is run to its end before the next action, so each action nextAction
                // builds is due.
                game.clock.runUntilIdle();
                const QString fault = invariantFault(game.records, game.board.tables(), game.board.pictures());
                QVERIFY2(fault.isEmpty(),
                         qPrintable(QStringLiteral("seed %1 step %2: %3").arg(seed).arg(steps).arg(fault)));
            }
            // The end is reported once, every seat in play has finished, and no seat out of play
            // is marked finished.
            QCOMPARE(game.counter.gameOvers, 1);
            QCOMPARE(int(game.state().finishedCount), count);
            for (int s = 1; s <= 4; ++s)
                QCOMPARE(game.records.seats[s].finished, seatInGame(count, s));
        }
    }

    void backgroundTimersDoNotKeepTheClockBusy()
    {
        VirtualScheduler clock;
        std::vector<int> ran;
        // A background timer alone leaves the clock idle, and nextDue reports -1 while only
        // background timers are pending.
        clock.background(100, [&] { ran.push_back(100); });
        QVERIFY(clock.idle());
        QCOMPARE(clock.nextDue(), std::int64_t(-1));
        clock.after(250, [&] { ran.push_back(250); });
        // background returns a handle that cancel accepts.
        const auto watch = clock.background(200, [&] { ran.push_back(200); });
        clock.background(400, [&] { ran.push_back(400); });
        // nextDue reports the ordinary 250 ms timer and ignores the background ones.
        QCOMPARE(clock.nextDue(), std::int64_t(250));
        // Until the last step: the watchers due before it run in time order.
        QVERIFY(clock.runUntilIdle());
        QCOMPARE(ran, (std::vector<int>{100, 200, 250}));
        // The clock stops at 250, and the background timer due at 400 is still pending.
        QCOMPARE(clock.now(), std::int64_t(250));
        clock.cancel(watch); // harmless after it ran
        // Advancing to 450 runs that last background timer; after it, nothing is pending.
        clock.advance(200);
        QCOMPARE(ran, (std::vector<int>{100, 200, 250, 400}));
        QVERIFY(clock.idle());
    }

    // A copy that replays the record of a game at any point between two
    // actions holds exactly the game of the copy that played it live.
    void replayRebuildsTheGame_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ownSeat");
        QTest::newRow("two, seat 3") << 2 << 3;
        QTest::newRow("four, seat 2") << 4 << 2;
        QTest::newRow("four, seat 4") << 4 << 4;
    }
    void replayRebuildsTheGame()
    {
        QFETCH(int, count);
        QFETCH(int, ownSeat);
        // The live game and each late copy are guest boards at the same seat, built the same way.
        const BoardRole role{BoardKind::Guest, ownSeat};
        NetworkGame live(count, role);
        // The seed differs with the seat, so each row plays a different game.
        RandomDice dice(7 + ownSeat);
        int effective = 0, step = 0;
        while (!live.board.over()) {
            QVERIFY(++step < 20000);
            const Action a = nextAction(live.records, live.board, dice, step);
            live.board.apply(a);
            // Refused picks and hovers are not part of the record.
            live.board.movePiece(live.records.game.currentPlayer % 4 + 1, 1);
            live.board.previewMove(live.records.game.currentPlayer, 2);
            ++effective;
            // One history entry per applied action shows that neither the extra click nor the
            // hover was recorded.
            QCOMPARE(live.board.history().size(), std::size_t(effective));
            QCOMPARE(live.board.history().back(), a);
            // A late copy is rebuilt every 37 steps and once more when the game ends.
            if (step % 37 == 0 || live.board.over()) {
                // Rebuilt right after the action, while its pause still runs
                // on the live board, and again once the pause is over.
                NetworkGame late(count, role);
                late.records.seats[ownSeat].present = false; // a field of its own
                late.board.roll(1, 6);                       // a game of its own to be replaced
                late.board.replayGame(live.start(), live.board.history());
                live.clock.runUntilIdle();
                QCOMPARE(late.board.tables(), live.board.tables());
                QCOMPARE(late.board.history(), live.board.history());
                QCOMPARE(late.board.over(), live.board.over());
                // After the replay the late board is not busy, unless the game is over.
                QVERIFY(!late.board.busy() || late.board.over());
                Records expected = live.records;
                expected.seats[ownSeat].present = false;
                QCOMPARE(late.records, expected);
                QCOMPARE(late.board.pictures().seats, live.board.pictures().seats);
                // Both copies must give the same digest.
                QCOMPARE(gameDigest(late.records, late.board.tables()), gameDigest(live.records, live.board.tables()));
                // Its own roll button is announced as the live board's was.
                const bool ownTurn = live.board.pictures().seats[ownSeat].button;
                // The late copy's last focus announcement is for its own seat exactly when the
                // live board shows that seat's button.
                QCOMPARE(!late.counter.focused.empty() && late.counter.focused.back() == ownSeat, ownTurn);
                late.clock.runUntilIdle();
                // The late copy announces the end once, and only when the game it rebuilt has
                // ended.
                QCOMPARE(late.counter.gameOvers, live.board.over() ? 1 : 0);
            }
            live.clock.runUntilIdle();
        }
    }

    void turnEndHookComesOncePerHandOverAndAtTheEnd()
    {
        // A host board at seat 1 in a three-player game.
        NetworkGame game(3, {BoardKind::Host, 1});
        std::vector<std::size_t> at; // the record's length at each call
        // The hook must run only after a pause has ended; it logs the history length at each call.
        game.board.setTurnEndHook([&] {
            QVERIFY(!game.board.busy()); // the pause is over
            at.push_back(game.board.history().size());
        });
        game.board.roll(1, 2); // nothing movable: handed on after the pause
        QVERIFY(at.empty());
        // Nothing is called before the pause unit has passed; then the hook runs once, with a
        // one-entry record, and seat 2 is on turn.
        game.clock.advance(TurnPauseUnit);
        QCOMPARE(at, (std::vector<std::size_t>{1}));
        QCOMPARE(game.records.game.currentPlayer, Byte(2));
        RandomDice dice(5);
        for (int step = 0; !game.board.over(); ++step) {
            QVERIFY(step < 20000);
            game.board.apply(nextAction(game.records, game.board, dice, step));
            game.clock.runUntilIdle();
        }
        // Every call saw a longer record than the one before; the last one
        // came with the last action.
        QVERIFY(at.size() > 20);
        for (std::size_t i = 1; i < at.size(); ++i)
            QVERIFY(at[i] > at[i - 1]);
        // The last call comes at the game's end, with the whole record.
        QCOMPARE(at.back(), game.board.history().size());
    }

    // The digest changes with every field every copy must agree on, and
    // with none of the fields in which copies differ by design.
    void digestCoversTheGameOnly_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("differs");
        // Game fields every copy must share.
        for (const char *c : {"dice", "winner", "waiting", "current", "finishedCount", "count", "badge", "finished",
                              "inGame", "name", "position", "movable", "square", "home"})
            QTest::newRow(c) << QString::fromLatin1(c) << true;
        // Link and presence fields, the join record, the name of seat 4 (out of play with three
        // players) and trailing blanks in a name must all leave the digest alone.
        for (const char *c : {"present", "socketState", "linkPhase", "connectedCount", "activeCount", "joinRecord",
                              "nameOfASeatOutOfPlay", "trailingBlanks"})
            QTest::newRow(c) << QString::fromLatin1(c) << false;
    }
    void digestCoversTheGameOnly()
    {
        QFETCH(QString, change);
        QFETCH(bool, differs);
        NetworkGame game(3, {BoardKind::Host, 1});
        // After a six a pick is due, so the movable flags are set.
        game.board.roll(1, 6);
        // Changes go to copies, so the board itself stays as it was; the untouched copies must
        // hash the same as the board.
        Records r = game.records;
        BoardTables t = game.board.tables();
        const std::uint64_t before = gameDigest(r, t);
        QCOMPARE(gameDigest(game.records, game.board.tables()), before);
        const std::map<QString, std::function<void()>> changes{
            {"dice", [&] { r.game.diceValue = 5; }},
            {"winner", [&] { r.game.winner = 2; }},
            {"waiting", [&] { r.game.waitingForRoll = !r.game.waitingForRoll; }},
            {"current", [&] { r.game.currentPlayer = 2; }},
            {"finishedCount", [&] { r.game.finishedCount = 1; }},
            {"count", [&] { r.game.playerCount = 4; }},
            {"badge", [&] { r.seats[2].badge = 3; }},
            {"finished", [&] { r.seats[3].finished = true; }},
            {"inGame", [&] { r.seats[4].inGame = true; }},
            {"name", [&] { r.seats[2].name.store(QStringLiteral("guest9")); }},
            {"position", [&] { t.position[2][1] = 13; }},
            {"movable", [&] { t.movable[1][2] = !t.movable[1][2]; }},
            {"square", [&] { t.squareTaken[20] = true; }},
            {"home", [&] { t.homeTaken[3][1] = true; }},
            {"present", [&] { r.seats[2].present = !r.seats[2].present; }},
            {"socketState", [&] { r.seats[3].socketState = 7; }},
            {"linkPhase", [&] { r.game.linkPhase = LinkPhase::Started; }},
            {"connectedCount", [&] { r.game.connectedCount = 3; }},
            {"activeCount", [&] { r.game.activeCount = 3; }},
            {"joinRecord", [&] { r.join.port = 4; }},
            {"nameOfASeatOutOfPlay", [&] { r.seats[4].name.store(QStringLiteral("x")); }},
            {"trailingBlanks", [&] { r.seats[1].name.store(QStringLiteral("host  ")); }},
        };
        // at throws for a row name with no entry, so every data row needs a matching lambda.
        changes.at(change)();
        // Each change on its own must alter the digest exactly when the row is marked differs.
        QCOMPARE(gameDigest(r, t) != before, differs);
    }

    void sameActionsGiveTheSameGame()
    {
        // Two identical hot-seat games with four players.
        Game a(4), b(4);
        RandomDice dice(99);
        std::vector<Action> log;
        while (!a.board.over()) {
            // Actions come from board a, with the log length as the pick.
            const Action action = nextAction(a.records, a.board, dice, int(log.size()));
            log.push_back(action);
            a.board.apply(action);
            b.board.apply(action);
            // Hovers change nothing that matters and may come in between.
            b.board.previewMove(b.state().currentPlayer, 1);
            a.clock.runUntilIdle();
            b.clock.runUntilIdle();
            // After every step both boards agree in records and tables, despite the hovers on b.
            QCOMPARE(a.records, b.records);
            QCOMPARE(a.board.tables(), b.board.tables());
        }
        // Replaying the log into a fresh board gives the same end.
        Game c(4);
        // Board c receives the logged actions alone, with no hovers in between.
        for (const Action &action : log) {
            c.board.apply(action);
            c.clock.runUntilIdle();
        }
        QCOMPARE(c.records, a.records);
        QCOMPARE(c.board.tables(), a.board.tables());
    }
};

QTEST_GUILESS_MAIN(TestBoard)
#include "test_board.moc"
