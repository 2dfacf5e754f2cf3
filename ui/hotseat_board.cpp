// The hot-seat board: every seat's input counts, and a roll is drawn here.
#include "frm_kolvash.h"

#include "dice.h"

namespace tavrin {

frmKolvash::frmKolvash(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent)
    : BoardWindow(records, scheduler, BoardRole{BoardKind::Local, 0}, BoardPictureKind::Local, parent),
      dice_(dice)
{
    connect(this, &BoardWindow::rollClicked, this, &frmKolvash::roll);
    connect(this, &BoardWindow::pieceClicked, this, &frmKolvash::pick);
    connect(this, &BoardWindow::pieceHovered, this, &frmKolvash::point);
}

frmKolvash::~frmKolvash() = default;

void frmKolvash::StartGame()
{
    EndOnUnload = true;
    board().StartGame();
}

// No game input acts during a pause. A roll counts only from the button
// that is on show, so a click or key press queued behind the one that hid
// it cannot roll a second time.
void frmKolvash::roll(int seat)
{
    if (!board().acceptsInput() || seat < 1 || seat > SeatCount || !board().pictures().seats[seat].button)
        return;
    board().Roll(seat, dice_.draw());
}

void frmKolvash::pick(int seat, int piece)
{
    if (board().acceptsInput())
        board().MovePiece(seat, piece);
}

void frmKolvash::point(int seat, int piece)
{
    if (board().acceptsInput())
        board().PreviewMove(seat, piece);
}

} // namespace tavrin
