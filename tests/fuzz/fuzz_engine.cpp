// Fuzzes the rules engine's one door: arbitrary streams of rolls, picks and
// hovers from any seat, with any values, at any moment (also while a pause
// runs), as a hostile peer or a confused caller could send them. Every
// action is either taken or refused; a refused one changes nothing at all.
// Between any two actions the tables agree with the pieces, no piece stands
// outside the board or its home column, only the seat on turn has movable
// pieces and only with the die shown, and the game's record, replayed on a
// fresh board, plays to exactly the same game.
//
// Input layout: byte 0 picks the player count (2..4) and the board's kind
// (hot-seat, host, or guest at one of the seats in play); then records of
// three bytes [op] [a] [b]:
//   op % 8 = 0..2  roll of seat a % 6 (0..5) with value b % 9 - 1 (-1..7)
//          = 3, 4  pick of piece b % 6 (0..5) of seat a % 6
//          = 5     hover over piece b % 6 of seat a % 6
//          = 6     the clock moves a * 8 ms
//          = 7     the action due now: a roll of b % 6 + 1 for the seat on
//                  turn, or a pick of its a-th movable piece, after every
//                  pause has ended (so that streams reach every stage of a
//                  game, its end included)
#include "board.h"
#include "game_setup.h"
#include "local_game.h"
#include "records.h"
#include "scheduler.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace tavrin;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkBoard(const Board &board)
{
    const BoardTables &t = board.tables();
    const Records &r = board.records();
    const GameRecord &g = r.game;
    for (int q = 1; q <= TrackLength; ++q) {
        int on = 0;
        for (int s = 1; s <= SeatCount; ++s)
            for (int j = 1; j <= PieceCount; ++j)
                on += t.position[s][j] == q;
        check(on <= 1 && t.squareTaken[q] == (on == 1));
    }
    int finished = 0;
    for (int s = 1; s <= SeatCount; ++s) {
        for (int k = 1; k <= HomeSlots; ++k) {
            int on = 0;
            for (int j = 1; j <= PieceCount; ++j)
                on += t.position[s][j] == TrackLength + k;
            check(on <= 1 && t.homeTaken[s][k] == (on == 1));
        }
        for (int j = 1; j <= PieceCount; ++j) {
            check(t.position[s][j] <= TrackLength + HomeSlots);
            check(r.seats[s].inGame || t.position[s][j] == 0);
            // Only the seat on turn holds movable pieces, and only such as
            // may move with the die it rolled.
            if (t.movable[s][j])
                check(s == g.currentPlayer && g.diceValue >= 1 && g.diceValue <= 6
                      && (board.busy() || board.over() || board.mayMove(s, j, g.diceValue)));
        }
        finished += r.seats[s].finished;
    }
    check(g.finishedCount == finished);
    check(g.currentPlayer >= 1 && g.currentPlayer <= SeatCount && r.seats[g.currentPlayer].inGame);
    check(g.diceValue <= 6);
}

struct Copy {
    Records records;
    VirtualScheduler clock;
    Board board;
    Copy(int count, BoardRole role) : board(records, clock, role)
    {
        if (role.kind == BoardKind::HotSeat) {
            fillLocalGame(records, count, QStringLiteral("p%1"));
        } else {
            setUpHostGame(records, count, QStringLiteral("host"), 31863);
            records.game.linkPhase = LinkPhase::Started;
        }
        board.showSeats();
        board.startGame();
    }
};

// The action due now on `board` (after its pauses), or a hover when none is.
Action dueAction(const Board &board, int a, int b)
{
    const GameRecord &g = board.records().game;
    const int s = g.currentPlayer;
    if (g.waitingForRoll)
        return {Action::Roll, s, 0, b % 6 + 1};
    std::vector<int> movable;
    for (int j = 1; j <= PieceCount; ++j)
        if (board.tables().movable[s][j])
            movable.push_back(j);
    if (movable.empty())
        return {Action::Hover, s, 1, 0};
    return {Action::Click, s, movable[std::size_t(a) % movable.size()], 0};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int count = 2 + data[0] % 3;
    BoardRole role;
    switch ((data[0] / 3) % 3) {
    case 0:
        break;
    case 1:
        role = {BoardKind::Host, 1};
        break;
    default: {
        std::vector<int> guests;
        for (int s = 2; s <= SeatCount; ++s)
            if (seatInGame(count, s))
                guests.push_back(s);
        role = {BoardKind::Guest, guests[std::size_t(data[0] / 9) % guests.size()]};
    }
    }
    Copy copy(count, role);
    Board &board = copy.board;
    const Records start = [&] {
        Records r = copy.records;
        if (role.kind != BoardKind::HotSeat)
            resetToNetworkStart(r);
        return r;
    }();
    checkBoard(board);

    for (std::size_t at = 1; at + 3 <= size; at += 3) {
        const int op = data[at] % 8, a = data[at + 1], b = data[at + 2];
        Action action;
        switch (op) {
        case 0:
        case 1:
        case 2:
            action = {Action::Roll, a % 6, 0, b % 9 - 1};
            break;
        case 3:
        case 4:
            action = {Action::Click, a % 6, b % 6, 0};
            break;
        case 5:
            action = {Action::Hover, a % 6, b % 6, 0};
            break;
        case 6:
            copy.clock.advance(a * 8);
            checkBoard(board);
            continue;
        default:
            copy.clock.runUntilIdle();
            action = dueAction(board, a, b);
            break;
        }
        const Records records = copy.records;
        const BoardTables tables = board.tables();
        const std::size_t recorded = board.history().size();
        const bool over = board.over();
        const bool taken = board.apply(action);
        if (action.kind == Action::Hover) {
            check(board.history().size() == recorded);
            check(copy.records == records && board.tables() == tables);
        } else if (!taken) {
            check(board.history().size() == recorded);
            check(copy.records == records && board.tables() == tables);
        } else {
            check(board.history().size() == recorded + 1 && board.history().back() == action);
        }
        if (op == 7 && action.kind != Action::Hover && !over)
            check(taken); // what was due is taken
        checkBoard(board);
    }

    // The record of what was taken plays again, to the same game.
    copy.clock.runUntilIdle();
    Copy replica(count, role);
    check(replica.board.replayGame(start, board.history()));
    check(replica.board.tables() == board.tables());
    check(replica.board.history() == board.history());
    check(replica.records.game.currentPlayer == copy.records.game.currentPlayer);
    check(replica.board.over() == board.over());
    return 0;
}
