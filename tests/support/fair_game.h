// A hosted game with fair dice played to its end (or for `limit` actions)
// on a virtual clock, as the game file of an honest host records it: every
// seat's chain from a fixed seed, each roll derived from the links of the
// seats present for it, each seat moving its lowest movable piece. `away`
// lists (seat, roll) pairs for which the seat was away and gave no link;
// `seedGames` gives a seat the seed it has in another game (seat -> game),
// as a host that showed one copy a chain of its own for that seat would.
#pragma once

#include "board.h"
#include "fair_dice.h"
#include "game_file.h"
#include "local_game.h"
#include "scheduler.h"

#include <QDateTime>

#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

inline QByteArray fairGameSeed(int game, int seat)
{
    return QByteArray(tavrin::fairdice::LinkBytes, char(game * 16 + seat));
}

inline tavrin::GameFile playFairGame(int count, int game = 1,
                                     std::size_t limit = std::numeric_limits<std::size_t>::max(),
                                     const std::set<std::pair<int, int>> &away = {},
                                     const std::map<int, int> &seedGames = {})
{
    using namespace tavrin;
    Records records;
    VirtualScheduler clock;
    Board board(records, clock);
    fillLocalGame(records, count, QStringLiteral("p%1"));
    board.showSeats();
    board.startGame();

    GameFile file;
    file.program = QStringLiteral("1.2.43");
    file.kind = GameKind::Host;
    file.started = QDateTime(QDate(2026, 3, 1), QTime(20, 15, 7), Qt::UTC);
    file.port = 31863;
    file.ownSeat = 1;
    file.fairDice = true;
    std::vector<fairdice::HashChain> chains;
    for (int k = 1; k <= count; ++k) {
        const int seat = seatOfPlayer(count, k);
        chains.emplace_back(fairGameSeed(seedGames.count(seat) ? seedGames.at(seat) : game, seat));
        GameSeat entry;
        entry.seat = seat;
        entry.name = QStringLiteral("p%1").arg(seat);
        entry.player = seat == 1 ? SeatPlayer::Person : SeatPlayer::Guest;
        entry.commitment = chains.back().commitment();
        file.seats.push_back(entry);
    }
    file.diceSeeds.emplace_back(1, chains.front().seed());

    int roll = 0;
    while (!board.over() && board.history().size() < limit) {
        const GameRecord &g = records.game;
        const int s = g.currentPlayer;
        if (g.waitingForRoll) {
            ++roll;
            std::vector<QByteArray> links;
            for (std::size_t i = 0; i < file.seats.size(); ++i) {
                GameSeat &entry = file.seats[i];
                const bool present = !away.count({entry.seat, roll});
                entry.links.push_back(present ? chains[i].link(roll) : QByteArray());
                links.push_back(entry.links.back());
            }
            board.roll(s, fairdice::deriveRoll(roll, links));
        } else {
            for (int j = 1; j <= PieceCount; ++j)
                if (board.tables().movable[s][j]) {
                    board.movePiece(s, j);
                    break;
                }
        }
        clock.runUntilIdle();
    }
    file.actions = board.history();
    const PlayCheck play = checkPlay(file);
    if (play.over)
        file.result = play.finishingOrder;
    return file;
}
