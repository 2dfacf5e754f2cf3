// The picture's numbers, from a replay of the game's actions.
#include "game_stats.h"

#include "board.h"
#include "scheduler.h"

namespace tavrin {

int squaresTravelled(int seat, int position)
{
    // Zero or below is the yard.
    if (position <= 0)
        return 0;
    // Past the ring the position code itself is the count.
    if (position > TrackLength)
        return position; // 49..52: the lap and the home slot
    // Distance from the seat's start square around the ring, plus one. The start square gives 1,
    // and the square just before it gives TrackLength.
    return (position - startSquare(seat) + TrackLength) % TrackLength + 1;
}

GameStats GameStats::of(const GameFile &game, int actions)
{
    GameStats stats;
    for (const GameSeat &seat : game.seats)
        stats.seats.push_back(seat.seat);
    Records records = startRecords(game);
    VirtualScheduler clock;
    // The game is rebuilt on a board driven by a virtual clock, so running it until idle ends
    // every pause at once.
    Board board(records, clock);
    board.showSeats();
    board.startGame();
    const auto progressNow = [&] {
        std::array<int, 5> p{};
        for (int s : stats.seats)
            for (int j = 1; j <= PieceCount; ++j)
                p[s] += squaresTravelled(s, board.tables().position[s][j]);
        return p;
    };
    std::array<int, 5> now{};
    stats.progress.push_back(now);
    const int n = actions < 0 ? int(game.actions.size()) : std::min(actions, int(game.actions.size()));
    for (int i = 0; i < n; ++i) {
        const Action &a = game.actions[i];
        // The first action, and a roll by another seat than the action
        // before, start a turn.
        if (i == 0 || (a.kind == Action::Roll && a.seat != game.actions[i - 1].seat))
            stats.progress.push_back(now);
        // Only rolls with a face from 1 to 6 and a seat in range are counted.
        if (a.kind == Action::Roll && a.value >= 1 && a.value <= 6 && a.seat >= 1 && a.seat <= SeatCount) {
            ++stats.faces[a.seat][a.value];
            ++stats.rolls[a.seat];
        }
        // A capture is a piece of another seat that was off its yard before the click and is in
        // the yard after it. Since progress[0] is the start, progress.size()-1 is the 1-based
        // turn.
        std::array<std::array<Byte, 5>, 5> before = board.tables().position;
        board.apply(a);
        clock.runUntilIdle();
        if (a.kind == Action::Click)
            for (int s : stats.seats)
                for (int j = 1; j <= PieceCount; ++j)
                    if (s != a.seat && before[s][j] != 0 && board.tables().position[s][j] == 0)
                        stats.captures.push_back({int(stats.progress.size()) - 1, a.seat, s});
        now = progressNow();
        stats.progress.back() = now;
    }
    return stats;
}

} // namespace tavrin
