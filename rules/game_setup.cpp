// Setting up and clearing the records of a game.
#include "game_setup.h"

namespace tavrin {

namespace {

// The start of every game: nobody has rolled, finished or won, seat 1 plays first.
void startFresh(GameRecord &game)
{
    game.diceValue = 0;
    game.winner = 0;
    game.waitingForRoll = false;
    game.currentPlayer = 1;
    game.finishedCount = 0;
}

} // namespace

// Player k goes to seatOfPlayer(count, k), not necessarily seat k; seats with no player, and the
// link fields, are left as they were.
void setUpHotSeatGame(Records &records, const QStringList &names)
{
    const int count = int(names.size());
    for (int k = 1; k <= count; ++k) {
        SeatRecord &seat = records.seats[seatOfPlayer(count, k)];
        seat.name.store(names.at(k - 1));
        seat.inGame = true;
        seat.badge = 4;
        seat.finished = false;
    }
    records.game.playerCount = Byte(count);
    startFresh(records.game);
}

// Each seat record is emptied first so nothing of an earlier game remains; seat 1, present, takes
// the host record's name, and other seats in play start unnamed as guests.
void setUpHostGame(Records &records, int count, const QString &playerName, int port)
{
    records.host.playerName.store(playerName);
    records.host.port = port;
    for (int s = 1; s <= 4; ++s) {
        SeatRecord &seat = records.seats[s];
        seat = SeatRecord{};
        if (!seatInGame(count, s))
            continue;
        seat.inGame = true;
        if (s == 1) {
            seat.present = true;
            seat.name = records.host.playerName;
            seat.badge = BadgeHost;
        } else {
            seat.name.store(QString());
            seat.badge = BadgeGuest;
        }
    }
    GameRecord &game = records.game;
    game.playerCount = Byte(count);
    startFresh(game);
    game.linkPhase = LinkPhase::Connecting;
    game.connectedCount = 1;
    game.activeCount = 1;
}

// The seats and the player count are not set here; only the join port, the fresh game fields and
// the link fields are.
void setUpGuestGame(Records &records, int port)
{
    records.join.port = port;
    GameRecord &game = records.game;
    startFresh(game);
    game.linkPhase = LinkPhase::Connecting;
    game.connectedCount = 1;
    game.activeCount = 1;
}

// Names, presence and seats in play are kept; only results, the turn and the badges return to
// their start.
void resetToNetworkStart(Records &records)
{
    startFresh(records.game);
    for (int s = 1; s <= 4; ++s) {
        SeatRecord &seat = records.seats[s];
        seat.finished = false;
        seat.badge = !seat.inGame ? 0 : s == 1 ? BadgeHost : BadgeGuest;
    }
}

// Unlike startFresh, currentPlayer becomes 0, so no seat is on turn; the link fields stay for
// clearLink to clear.
void clearGame(Records &records)
{
    GameRecord &game = records.game;
    game.playerCount = 0;
    game.diceValue = 0;
    game.winner = 0;
    game.currentPlayer = 0;
    game.finishedCount = 0;
    game.waitingForRoll = false;
    records.seats = {};
}

void clearLink(Records &records)
{
    records.game.linkPhase = LinkPhase::None;
    records.game.connectedCount = 0;
    records.game.activeCount = 0;
}

void clearHostRecord(Records &records)
{
    records.host.playerName.store(QString());
    records.host.port = 0;
}

void clearJoinRecord(Records &records)
{
    records.join.address.store(QString());
    records.join.playerName.store(QString());
    records.join.port = 0;
}

} // namespace tavrin
