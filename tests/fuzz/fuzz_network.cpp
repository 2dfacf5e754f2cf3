// Fuzzes what a peer can send: arbitrary byte chunks, cut at arbitrary
// points, go through the framer and the message dispatch of a host (on the
// connections of seats 2 to 4) and of a guest, each driving a live rules
// engine, with the clock moving in between. The extensions between copies
// of this program are fed alike: a greeting makes either side take the
// other as one of ours, after which beats, secrets, rejoins, digests,
// requests for the record and replays of it count (the seed corpus holds
// such exchanges). Neither side may crash, grow without bound, or leave its
// board's tables out of agreement with its pieces, also after rebuilding
// its game from a record.
//
// Input layout: byte 0 picks the player count (2..4), whether both sides
// start in play or in the handshake, and (for the handshake) whether the
// host gives its highest seat to the computer, which then plays it on the
// host's board among the fuzzed messages; then records of
//   [target] [clock] [length] [length bytes]
// where target % 4 is 0 for the guest and 1..3 for the host's seats 2..4,
// and clock is how far the virtual clock moves after the chunk (x 16 ms).
#include "board.h"
#include "dice.h"
#include "game_setup.h"
#include "guest_session.h"
#include "host_computers.h"
#include "host_session.h"
#include "protocol.h"
#include "records.h"
#include "scheduler.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace tavrin;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The board's occupancy tables agree with the pieces' positions.
void checkBoard(const Board &board)
{
    const BoardTables &t = board.tables();
    for (int q = 1; q <= TrackLength; ++q) {
        int on = 0;
        for (int s = 1; s <= SeatCount; ++s)
            for (int j = 1; j <= PieceCount; ++j)
                on += t.position[s][j] == q;
        check(on <= 1 && t.squareTaken[q] == (on == 1));
    }
    for (int s = 1; s <= SeatCount; ++s)
        for (int k = 1; k <= HomeSlots; ++k) {
            int on = 0;
            for (int j = 1; j <= PieceCount; ++j) {
                check(t.position[s][j] <= TrackLength + HomeSlots);
                on += t.position[s][j] == TrackLength + k;
            }
            check(on <= 1 && t.homeTaken[s][k] == (on == 1));
        }
    const GameRecord &g = board.records().game;
    check(g.currentPlayer <= SeatCount && g.diceValue <= 6 && g.finishedCount <= SeatCount);
}

// Puts both copies straight into play, as if every guest had confirmed.
void startPlay(Records &records, Board &board, int count)
{
    for (int s = 1; s <= SeatCount; ++s) {
        SeatRecord &p = records.seats[s];
        p = SeatRecord{};
        p.inGame = seatInGame(count, s);
        p.present = p.inGame;
        p.badge = p.inGame ? 4 : 0;
    }
    GameRecord &g = records.game;
    g.playerCount = Byte(count);
    g.currentPlayer = 1;
    g.linkPhase = LinkPhase::Started;
    g.connectedCount = g.activeCount = Byte(count);
    board.showSeats();
    board.startGame();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // What the sessions log about silent peers and games that differ is
    // their business, not the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int count = 2 + data[0] % 3;
    const bool inPlay = data[0] & 0x10;
    const bool computer = !inPlay && (data[0] & 0x20);

    VirtualScheduler clock;
    RandomDice dice(data[0]);

    Records hostRecords;
    setUpHostGame(hostRecords, count, QStringLiteral("host"), 31863);
    Board hostBoard(hostRecords, clock, {BoardKind::Host, 1});
    auto host = std::make_unique<HostSession>(hostRecords, clock, dice, hostBoard);
    auto computers = std::make_unique<HostComputers>(*host, hostBoard, clock, dice);
    computers->setSeed(data[0]);
    if (computer)
        computers->seatComputers(1);

    Records guestRecords;
    guestRecords.game.linkPhase = LinkPhase::Connecting;
    guestRecords.game.currentPlayer = 1;
    Board guestBoard(guestRecords, clock, {BoardKind::Guest, 0});
    auto guest = std::make_unique<GuestSession>(guestRecords, clock, dice, guestBoard);

    if (inPlay) {
        startPlay(hostRecords, hostBoard, count);
        startPlay(guestRecords, guestBoard, count);
    }

    wire::Framer framers[4];
    bool dropped[4] = {};
    std::size_t at = 1;
    while (at + 3 <= size) {
        const int target = data[at] % 4;
        const int advance = data[at + 1] * 16;
        const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
        const QByteArray chunk(reinterpret_cast<const char *>(data + at + 3), qsizetype(length));
        at += 3 + length;
        if (!dropped[target]) {
            const bool kept = framers[target].feed(chunk, [&](QByteArrayView bytes) {
                if (target == 0) {
                    if (const auto message = wire::readHostMessage(bytes))
                        guest->handleMessage(*message);
                } else if (const auto message = wire::readGuestMessage(bytes)) {
                    host->handleMessage(target + 1, *message);
                }
            });
            if (!kept)
                dropped[target] = true; // the peer would be dropped here
            // What waits for a terminator stays bounded (a trailing backslash
            // may begin one).
            check(framers[target].pendingBytes() <= wire::MaxPendingBytes + 1);
        }
        clock.advance(advance);
        checkBoard(hostBoard);
        checkBoard(guestBoard);
    }
    clock.runUntilIdle(60 * 1000);
    checkBoard(hostBoard);
    checkBoard(guestBoard);
    // The computers and the sessions go before the boards they drive.
    computers.reset();
    guest.reset();
    host.reset();
    return 0;
}
