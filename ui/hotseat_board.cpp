// The hot-seat board: every person's input counts for the seats people
// play, the computer players act for theirs, and a roll is drawn here.
#include "hotseat_board.h"

#include "game_setup.h"
#include "language.h"
#include "saved_games.h"
#include "saved_seat_input.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRandomGenerator>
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
    endListener_.board = this;
    board().addListener(&endListener_);
}

HotSeatBoard::~HotSeatBoard()
{
    board().removeListener(&endListener_);
    delete picture_.data();
    // The computers act through the saved input; they go before it.
    for (auto &computer : computers_)
        computer.reset();
}

void HotSeatBoard::playByComputer(int seat, Strength strength, std::uint64_t seed)
{
    if (seat < 1 || seat > SeatCount)
        return;
    computerSeats_[seat] = ComputerSeat{strength, seed};
    QPushButton *button = rollButton(seat);
    button->setEnabled(false);
    button->setToolTip(QCoreApplication::translate("HotseatBoard", "رايانه"));
    // It takes no input, but it is the computer's button, not a dead one:
    // it keeps the lettering of a live button, and the turn marks say who
    // plays.
    QPalette palette = button->palette();
    for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Button, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    button->setPalette(palette);
    button->setAccessibleDescription(QCoreApplication::translate(
        "HotseatBoard", "رايانه براي اين جايگاه تاس مي‌اندازد"));
}

void HotSeatBoard::startGame()
{
    setEndsProgramOnClose(true);
    if (GameLibrary *library = savedGames(); library && library->enabled()) {
        library->pruneFinished();
        GameFile game = newGameFile(GameKind::HotSeat, board().records(), QDateTime::currentDateTimeUtc());
        for (GameSeat &seat : game.seats)
            if (isComputer(seat.seat)) {
                seat.player = SeatPlayer::Computer;
                seat.strength = computerSeats_[seat.seat]->strength;
            }
        if (const QString path = library->newPath(game); !path.isEmpty())
            keepGame(path, std::move(game));
    }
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

void HotSeatBoard::resume(const GameLibrary::Entry &saved)
{
    const GameFile &game = saved.game;
    QStringList names;
    for (const GameSeat &seat : game.seats)
        names << seat.name;
    setUpHotSeatGame(records(), names);
    for (const GameSeat &seat : game.seats)
        if (seat.player == SeatPlayer::Computer)
            playByComputer(seat.seat, seat.strength, QRandomGenerator::global()->generate64());
    showSeats();
    setEndsProgramOnClose(true);
    board().replayGame(startRecords(game), game.actions);
    if (GameLibrary *library = savedGames())
        library->makeFolder(); // a folder left open by hand is closed again
    keepGame(saved.path, game);
}

QString HotSeatBoard::savedPath() const
{
    return saver_ ? saver_->path() : QString();
}

void HotSeatBoard::keepGame(const QString &path, GameFile game)
{
    saver_ = std::make_unique<GameSaver>(path, std::move(game));
    savedInput_ = std::make_unique<SavedHotSeatInput>(board(), dice_, *saver_);
    // The game goes on in memory; the player learns once that it is not
    // being kept.
    connect(saver_.get(), &GameSaver::writeFailed, this, [this](const QString &reason) {
        windowServices().messageBox(
            this,
            QCoreApplication::translate("HotseatBoard", "این بازی ذخیره نمی‌شود: %1").arg(reason),
            WindowServices::Icon::Warning);
    });
}

void HotSeatBoard::showPicture()
{
    if (picture_)
        return;
    GameFile game;
    if (saver_) {
        game = saver_->game();
    } else {
        game = newGameFile(GameKind::HotSeat, records(), QDateTime::currentDateTimeUtc());
        game.actions = board().history();
    }
    picture_ = new GamePicture(game);
    picture_->setAttribute(Qt::WA_DeleteOnClose);
    picture_->setLayoutDirection(textDirection());
    picture_->setWindowTitle(QCoreApplication::translate("HotseatBoard", "نمودار بازی"));
    picture_->setWindowIcon(windowIcon());
    picture_->resize(picture_->sizeHint());
    picture_->show();
}

SeatInput &HotSeatBoard::input()
{
    if (savedInput_)
        return *savedInput_;
    return input_;
}

void HotSeatBoard::showEvent(QShowEvent *event)
{
    BoardWindow::showEvent(event);
    for (int s = 1; s <= SeatCount; ++s)
        if (computerSeats_[s] && !computers_[s])
            computers_[s] = std::make_unique<ComputerPlayer>(input(), scheduler_, s, computerSeats_[s]->strength,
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
        input().roll(seat);
}

void HotSeatBoard::pick(int seat, int piece)
{
    if (personMayAct(seat))
        input().pick(seat, piece);
}

void HotSeatBoard::point(int seat, int piece)
{
    if (personMayAct(seat))
        input().point(seat, piece);
}

} // namespace tavrin
