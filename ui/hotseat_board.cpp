// The hot-seat board: every person's input counts for the seats people
// play, the computer players act for theirs, and a roll is drawn here.
#include "hotseat_board.h"

#include "game_setup.h"

#include <QPushButton>
#include <QStringList>

namespace tavrin {

HotSeatBoard::HotSeatBoard(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent)
    : BoardWindow(records, scheduler, BoardRole{BoardKind::HotSeat, 0}, parent), scheduler_(scheduler), dice_(dice),
      input_(board(), dice)
{
    connect(this, &BoardWindow::rollClicked, this, &HotSeatBoard::roll);
    connect(this, &BoardWindow::pieceClicked, this, &HotSeatBoard::pick);
    connect(this, &BoardWindow::pieceHovered, this, &HotSeatBoard::point);
    connect(this, &BoardWindow::replayRequested, this, &HotSeatBoard::playAgain);
}

HotSeatBoard::~HotSeatBoard() = default;

void HotSeatBoard::playByComputer(int seat, Strength strength, std::uint64_t seed)
{
    if (seat < 1 || seat > SeatCount)
        return;
    computerSeats_[seat] = ComputerSeat{strength, seed};
    QPushButton *button = rollButton(seat);
    button->setEnabled(false);
    button->setToolTip(QStringLiteral("رايانه"));
    // It takes no input, but it is the computer's button, not a dead one:
    // it keeps the lettering of a live button, and the turn marks say who
    // plays.
    QPalette palette = button->palette();
    for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Button, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    button->setPalette(palette);
    button->setAccessibleDescription(QStringLiteral(u"رايانه براي اين جايگاه تاس مي\u200cاندازد"));
}

void HotSeatBoard::startGame()
{
    setEndsProgramOnClose(true);
    board().startGame();
}

HotSeatBoard *HotSeatBoard::playAgain()
{
    Records &r = records();
    const int count = r.game.playerCount;
    QStringList names;
    for (int k = 1; k <= count; ++k)
        names << r.seats[seatOfPlayer(count, k)].name.value();
    const auto computers = computerSeats_;
    // Closing clears the game records; the new game writes them afresh.
    setEndsProgramOnClose(false);
    close();
    setUpHotSeatGame(r, names);
    auto *next = new HotSeatBoard(r, scheduler_, dice_);
    next->setAttribute(Qt::WA_DeleteOnClose);
    for (int s = 1; s <= SeatCount; ++s)
        if (computers[s])
            next->playByComputer(s, computers[s]->strength, computers[s]->seed + 1);
    next->showSeats();
    next->startGame();
    next->show();
    next->activateWindow();
    return next;
}

void HotSeatBoard::showEvent(QShowEvent *event)
{
    BoardWindow::showEvent(event);
    for (int s = 1; s <= SeatCount; ++s)
        if (computerSeats_[s] && !computers_[s])
            computers_[s] = std::make_unique<ComputerPlayer>(input_, scheduler_, s, computerSeats_[s]->strength,
                                                             computerSeats_[s]->seed);
}

// People act for their own seats only: nothing they do counts while the
// seat on turn is the computer's, so the computer's pick and its target
// marker are its own.
bool HotSeatBoard::personMayAct(int seat) const
{
    return !isComputer(seat) && !isComputer(board().records().game.currentPlayer);
}

void HotSeatBoard::roll(int seat)
{
    if (personMayAct(seat))
        input_.roll(seat);
}

void HotSeatBoard::pick(int seat, int piece)
{
    if (personMayAct(seat))
        input_.pick(seat, piece);
}

void HotSeatBoard::point(int seat, int piece)
{
    if (personMayAct(seat))
        input_.point(seat, piece);
}

} // namespace tavrin
