// The guest's board window.
#include "frm_join.h"

#include "records.h"

#include <QLabel>
#include <QPushButton>

namespace tavrin {

frmJoin::frmJoin(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent)
    : BoardWindow(records, scheduler, BoardRole{BoardKind::Guest, 0}, BoardPictureKind::Guest, parent),
      session_(records, scheduler, dice, board(), this)
{
    for (int s = 1; s <= SeatCount; ++s)
        addStateLabel(s);
    session_.setDialogParent(this);
    syncLabels();

    connect(&session_, &GuestSession::labelsChanged, this, &frmJoin::syncLabels);
    connect(&session_, &GuestSession::ownSeatChanged, this, [this](int seat) { setBaseEmblem(seat); });
    connect(&session_, &GuestSession::startRequested, this, &frmJoin::StartGame);
    connect(&session_, &GuestSession::leaving, this, [this] { EndOnUnload = false; });
    connect(this, &BoardWindow::rollClicked, this, [this](int seat) {
        if (seat == session_.OwnSeat())
            session_.rollClicked();
    });
    connect(this, &BoardWindow::pieceClicked, &session_, &GuestSession::pieceClicked);
    connect(this, &BoardWindow::pieceHovered, &session_, &GuestSession::pieceHovered);
}

frmJoin::~frmJoin() = default;

void frmJoin::SetPlayer()
{
    BoardWindow::SetPlayer();
    session_.showStateLabels();
}

void frmJoin::StartGame()
{
    EndOnUnload = true;
    board().StartGame();
}

void frmJoin::unloadWithoutEnding()
{
    session_.disconnect();
    records().resetLink();
    records().resetJoinSettings();
}

void frmJoin::syncLabels()
{
    for (int s = 1; s <= SeatCount; ++s) {
        QLabel *label = lblState(s);
        if (!label)
            continue;
        const SeatStateLabel &shown = session_.label(s);
        label->setText(shown.text);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, shown.color);
        label->setPalette(palette);
        label->setVisible(session_.labelVisible(s));
    }
}

} // namespace tavrin
