// The host's seat input and its computer players: given seats at the
// set-up, a departed guest's seat taken over until its guest is back.
#include "host_computers.h"

#include "dice.h"
#include "host_session.h"
#include "records.h"

#include <QRandomGenerator>

namespace tavrin {

namespace {
const QString ComputerName = QStringLiteral("رايانه");
} // namespace

bool HostSeatInput::rollDue(int seat) const
{
    const GameRecord &g = board_.records().game;
    return session_.playedHere(seat) && g.linkPhase == LinkPhase::Started && !board_.over() && board_.acceptsInput()
           && g.currentPlayer == seat && g.waitingForRoll;
}

void HostSeatInput::roll(int seat)
{
    if (rollDue(seat))
        session_.playForSeat(seat, Action{Action::Roll, seat, 0, dice_.draw()});
}

void HostSeatInput::point(int seat, int piece)
{
    session_.playForSeat(seat, Action{Action::Hover, seat, piece, 0});
}

void HostSeatInput::pick(int seat, int piece)
{
    session_.playForSeat(seat, Action{Action::Click, seat, piece, 0});
}

HostComputers::HostComputers(HostSession &session, const Board &board, Scheduler &scheduler, Dice &dice,
                             QObject *parent)
    : QObject(parent), session_(session), scheduler_(scheduler), input_(session, board, dice),
      seed_(QRandomGenerator::global()->generate64())
{
    // A guest lost during play: the computer keeps its seat going from now
    // on; what it had already played stands, and the guest takes over from
    // the moment it is back.
    connect(&session_, &HostSession::seatAway, this, &HostComputers::play);
    connect(&session_, &HostSession::seatBack, this, &HostComputers::stop);
}

HostComputers::~HostComputers() = default;

std::vector<int> HostComputers::seatComputers(int count)
{
    for (int s = 2; s <= SeatCount; ++s)
        stop(s);
    session_.clearHostSeats();
    const int players = input_.board().records().game.playerCount;
    std::vector<int> given;
    for (int k = std::max(2, players - count + 1); k <= players; ++k) {
        const int seat = seatOfPlayer(players, k);
        if (session_.seatAtHost(seat, ComputerName + u' ' + QString::number(seat))) {
            play(seat);
            given.push_back(seat);
        }
    }
    return given;
}

const ComputerPlayer *HostComputers::player(int seat) const
{
    return seat >= 1 && seat <= SeatCount ? players_[seat].get() : nullptr;
}

void HostComputers::play(int seat)
{
    if (seat < 2 || seat > SeatCount || players_[seat])
        return;
    players_[seat] = std::make_unique<ComputerPlayer>(input_, scheduler_, seat, strength_, seed_ + std::uint64_t(seat));
    session_.setComputerPlays(seat, true);
}

void HostComputers::stop(int seat)
{
    if (seat < 2 || seat > SeatCount || !players_[seat])
        return;
    players_[seat].reset();
    session_.setComputerPlays(seat, false);
}

} // namespace tavrin
