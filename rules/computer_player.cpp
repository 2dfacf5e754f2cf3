// A computer at one seat: when to act, and the act.
//
// Every report from the board asks for one look on the next turn of the
// event loop, never inside the board's own step: the board reports a roll's
// die face before it has finished the roll. The look plans what is due (the
// plan stays when it is still what is due, so a pointer movement does not
// restart the wait), and the act looks once more before it goes through
// the seat's input.
#include "computer_player.h"

namespace tavrin {

ComputerPlayer::ComputerPlayer(SeatInput &input, Scheduler &scheduler, int seat, Strength strength, std::uint64_t seed)
    : input_(input), scheduler_(scheduler), seat_(seat), strength_(strength),
      strategy_(makeStrategy(policyOf(strength), seed))
{
    input_.board().addListener(this);
    lookSoon(); // the seat may be due already
}

ComputerPlayer::~ComputerPlayer()
{
    input_.board().removeListener(this);
    scheduler_.cancel(lookTask_);
    scheduler_.cancel(actTask_);
}

ComputerPlayer::Due ComputerPlayer::due() const
{
    const Board &board = input_.board();
    const Records &records = board.records();
    const GameRecord &g = records.game;
    if (board.over() || !board.acceptsInput() || g.currentPlayer != seat_ || records.seats[seat_].finished)
        return Due::Nothing;
    if (g.waitingForRoll)
        return input_.rollDue(seat_) ? Due::Roll : Due::Nothing;
    for (int j = 1; j <= PieceCount; ++j)
        if (board.tables().movable[seat_][j])
            return Due::Pick;
    return Due::Nothing;
}

void ComputerPlayer::lookSoon()
{
    if (lookTask_ == 0)
        lookTask_ = scheduler_.after(0, [this] {
            lookTask_ = 0;
            look();
        });
}

void ComputerPlayer::look()
{
    const Due now = due();
    if (now == planned_)
        return;
    scheduler_.cancel(actTask_);
    actTask_ = 0;
    planned_ = now;
    plannedPiece_ = 0;
    if (now == Due::Nothing)
        return;
    if (now == Due::Pick) {
        const Board &board = input_.board();
        const FastGame game = FastGame::fromBoard(board.records(), board.tables());
        plannedPiece_ = strategy_->choose(game, board.records().game.diceValue);
        input_.point(seat_, plannedPiece_);
    }
    actTask_ = scheduler_.after(ThinkingMs, [this] {
        actTask_ = 0;
        act();
    });
}

void ComputerPlayer::act()
{
    const Due planned = planned_;
    planned_ = Due::Nothing;
    if (due() != planned) {
        look();
        return;
    }
    if (planned == Due::Roll)
        input_.roll(seat_);
    else if (planned == Due::Pick)
        input_.pick(seat_, plannedPiece_);
}

} // namespace tavrin
