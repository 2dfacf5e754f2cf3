// The hot-seat board: every seat's input counts, and a roll is drawn here.
#include "hotseat_board.h"

#include "dice.h"

namespace tavrin {

HotSeatBoard::HotSeatBoard(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent)
    : BoardWindow(records, scheduler, BoardRole{BoardKind::HotSeat, 0}, parent), dice_(dice)
{
    connect(this, &BoardWindow::rollClicked, this, &HotSeatBoard::roll);
    connect(this, &BoardWindow::pieceClicked, this, &HotSeatBoard::pick);
    connect(this, &BoardWindow::pieceHovered, this, &HotSeatBoard::point);
}

HotSeatBoard::~HotSeatBoard() = default;

void HotSeatBoard::startGame()
{
    setEndsProgramOnClose(true);
    board().startGame();
}

// No game input acts during a pause. A roll counts only from the button
// that is on show, so a click or key press queued behind the one that hid
// it cannot roll a second time.
void HotSeatBoard::roll(int seat)
{
    if (!board().acceptsInput() || seat < 1 || seat > SeatCount || !board().pictures().seats[seat].button)
        return;
    board().roll(seat, dice_.draw());
}

void HotSeatBoard::pick(int seat, int piece)
{
    if (board().acceptsInput())
        board().movePiece(seat, piece);
}

void HotSeatBoard::point(int seat, int piece)
{
    if (board().acceptsInput())
        board().previewMove(seat, piece);
}

} // namespace tavrin
