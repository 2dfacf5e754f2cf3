// The host's board window: wiring between the board, its labels and the session.
#include "frm_host.h"

#include "records.h"

#include <QLabel>

namespace tavrin {

frmHost::frmHost(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent)
    : BoardWindow(records, scheduler, BoardRole{BoardKind::Host, 1}, BoardPictureKind::Host, parent),
      session_(records, scheduler, dice, board())
{
    session_.setDialogParent(this);
    // Seat 1's emblem stays in the side panel for the whole game.
    setBaseEmblem(1);
    for (int s = 1; s <= SeatCount; ++s)
        addStateLabel(s);
    showLabels();

    connect(this, &BoardWindow::rollClicked, &session_, [this](int seat) {
        if (seat == 1)
            session_.rollClicked();
    });
    connect(this, &BoardWindow::pieceClicked, &session_, &HostSession::pieceClicked);
    connect(this, &BoardWindow::pieceHovered, &session_, &HostSession::pieceHovered);
    connect(&session_, &HostSession::labelsChanged, this, &frmHost::showLabels);
    connect(&session_, &HostSession::nameChanged, this, &frmHost::showName);
    // From the start of play on, closing the window ends the program.
    connect(&session_, &HostSession::gameStarted, this, [this] { EndOnUnload = true; });
}

frmHost::~frmHost() = default;

void frmHost::ListenGame(std::function<void(bool)> done)
{
    session_.ListenGame(std::move(done));
}

void frmHost::SetPlayer()
{
    BoardWindow::SetPlayer();
    session_.SetPlayer();
}

void frmHost::showLabels()
{
    for (int s = 1; s <= SeatCount; ++s) {
        QLabel *label = lblState(s);
        const HostSession::Label &shown = session_.label(s);
        label->setText(shown.text);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, shown.color);
        label->setPalette(palette);
        label->setVisible(session_.labelVisible(s));
    }
}

void frmHost::showName(int seat, const QString &name)
{
    if (QLabel *label = lblPlayer(seat))
        label->setText(name);
}

void frmHost::unloadWithoutEnding()
{
    records().resetHostSettings();
    records().resetLink();
    session_.shutDown();
}

} // namespace tavrin
