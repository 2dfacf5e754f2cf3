// A hosted game resumed from its file.
#include "host_resume.h"

#include "game_setup.h"
#include "hosted_game.h"
#include "records.h"

#include <QCoreApplication>

#include <algorithm>

namespace tavrin {

QString HostResume::resume(HostedGame &hosted, const GameFile &game)
{
    if (game.kind != GameKind::Host || game.finished() || game.ownSeat != 1)
        return QCoreApplication::translate(
            "HostResume", "این پرونده بازی نیمه‌تمام یک میزبان نیست");
    const int count = int(game.seats.size());
    if (count < 2 || count > SeatCount || game.port < 1 || game.port > 65535)
        return QCoreApplication::translate("HostResume",
                                           "صندلی‌ها یا درگاه این بازی درست نیست");
    for (const GameSeat &seat : game.seats)
        if (!seatInGame(count, seat.seat) || (seat.seat == 1) != (seat.player == SeatPlayer::Person))
            return QCoreApplication::translate("HostResume",
                                               "صندلی‌ها یا درگاه این بازی درست نیست");

    HostSession &session = hosted.session();
    HostComputers &computers = hosted.computers();
    Records &records = session.records_;
    setUpHostGame(records, count, game.seat(1)->name, game.port);

    // The computer's seats of the set-up: it gives the highest guest seats,
    // as it did then.
    std::vector<int> computerSeats;
    for (const GameSeat &seat : game.seats)
        if (seat.player == SeatPlayer::Computer) {
            computerSeats.push_back(seat.seat);
            computers.setStrength(seat.strength);
        }
    std::vector<int> given = computers.seatComputers(int(computerSeats.size()));
    std::sort(given.begin(), given.end());
    if (given != computerSeats)
        return QCoreApplication::translate("HostResume",
                                           "صندلی‌های رایانه در این بازی درست نیست");

    // Every guest's seat is away, as if its guest had dropped during play.
    for (const GameSeat &seat : game.seats) {
        SeatRecord &p = records.seats[seat.seat];
        p.name.store(wire::travelName(seat.name));
        if (seat.player != SeatPlayer::Guest && seat.player != SeatPlayer::BaseGuest)
            continue;
        p.present = false;
        session.roster_.setAway(seat.seat, true);
        session.roster_.confirm(seat.seat);
        if (seat.player == SeatPlayer::Guest)
            session.rejoin_.restore(seat.seat, seat.rejoinHash);
    }
    GameRecord &g = records.game;
    g.linkPhase = LinkPhase::Started;
    g.activeCount = Byte(count);
    session.recount();

    session.board_.showSeats();
    if (!session.board_.replayGame(startRecords(game), game.actions))
        return QCoreApplication::translate("HostResume", "کارهای این بازی بازی نمی‌شوند");
    session.showSeats();
    if (game.fairDice) {
        // The dice go on fair: every seat's chain from its head and the
        // links the file kept, the host's own chains from their seeds.
        std::array<QByteArray, 5> commitments, seeds;
        std::array<std::vector<QByteArray>, 5> links;
        for (const GameSeat &seat : game.seats) {
            commitments[std::size_t(seat.seat)] = seat.commitment;
            links[std::size_t(seat.seat)] = seat.links;
        }
        for (const auto &[seat, seed] : game.diceSeeds)
            if (seat >= 1 && seat <= SeatCount)
                seeds[std::size_t(seat)] = seed;
        if (!session.fair_.restore(commitments, links, seeds))
            return QCoreApplication::translate("HostResume", "تاس‌هاي اين بازي درست نيست");
    }
    for (const GameSeat &seat : game.seats)
        if (session.roster_.away(seat.seat))
            emit session.seatAway(seat.seat); // the computer plays it meanwhile
    emit session.gameStarted();
    if (!session.recordFits()) {
        // Too long a game to be sent to a guest coming back.
        session.recordOutgrown_ = true;
        session.rejoin_.withdrawAll();
    }
    session.updateListening();
    return {};
}

void HostResume::describe(const HostSession &session, const HostComputers &computers, GameSeat &seat)
{
    const int s = seat.seat;
    seat.rejoinHash.clear();
    if (s == 1) {
        seat.player = SeatPlayer::Person;
    } else if (session.playedHere(s) && !session.away(s)) {
        seat.player = SeatPlayer::Computer;
        seat.strength = computers.strength();
    } else if (session.isOurs(s) || !session.secretHash(s).isEmpty()) {
        // A guest of ours, there or away with its secret.
        seat.player = SeatPlayer::Guest;
        seat.rejoinHash = session.secretHash(s);
    } else {
        seat.player = SeatPlayer::BaseGuest;
    }
}

} // namespace tavrin
