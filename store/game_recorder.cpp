// Saving a network board's game.
#include "game_recorder.h"

#include "saved_seat_input.h"

namespace tavrin {

GameRecorder::GameRecorder(const Board &board, const GameLibrary &library, GameKind kind, SeatDescriber describe)
    : board_(board), library_(library), kind_(kind), describe_(std::move(describe))
{
    // Registering makes the board call picturesChanged and gameOver, both of which run follow();
    // the destructor removes the listener, which is why the board must outlive the recorder.
    board_.addListener(this);
}

GameRecorder::~GameRecorder()
{
    board_.removeListener(this);
}

void GameRecorder::resume(const QString &path, GameFile game)
{
    // The seats that had finished, in their order.
    order_ = checkPlay(game).finishingOrder;
    finished_ = {};
    for (int s : order_)
        finished_.at(s) = true;
    saver_ = std::make_unique<GameSaver>(path, std::move(game));
    // The board's history starts with the file's actions, so this appends only what the board
    // holds beyond them.
    follow();
}

void GameRecorder::setRejoinHash(int seat, const QByteArray &hash)
{
    // Reaches the file only through a saver that already exists; unlike the dice, a hash told
    // before the file is made is not kept here.
    if (saver_)
        saver_->setRejoinHash(seat, hash);
}

void GameRecorder::setFairDice(int seat, const QByteArray &commitment)
{
    const EarlyDice told{seat, EarlyDice::Commitment, commitment};
    // Before the file exists the fact is queued in earlyDice_; follow() replays the queue in
    // order, so each seat's links keep their roll order.
    saver_ ? tellDice(*saver_, told) : earlyDice_.push_back(told);
}

void GameRecorder::addDiceLink(int seat, const QByteArray &link)
{
    const EarlyDice told{seat, EarlyDice::Link, link};
    saver_ ? tellDice(*saver_, told) : earlyDice_.push_back(told);
}

void GameRecorder::setDiceSeed(int seat, const QByteArray &seed)
{
    const EarlyDice told{seat, EarlyDice::Seed, seed};
    saver_ ? tellDice(*saver_, told) : earlyDice_.push_back(told);
}

// The saver's dice setters ask for no write of their own; what is told here reaches the disk with
// the next append or finish.
void GameRecorder::tellDice(GameSaver &saver, const EarlyDice &told)
{
    switch (told.what) {
    case EarlyDice::Commitment:
        saver.setFairDice(told.seat, told.bytes);
        break;
    case EarlyDice::Link:
        saver.addDiceLink(told.seat, told.bytes);
        break;
    case EarlyDice::Seed:
        saver.setDiceSeed(told.seat, told.bytes);
        break;
    }
}

void GameRecorder::follow()
{
    const std::vector<Action> &history = board_.history();
    // An empty history means no action yet, so there is nothing to save and no file is made.
    if (history.empty())
        return;
    const Records &records = board_.records();
    if (!saver_) {
        GameFile game = newGameFile(kind_, records, QDateTime::currentDateTimeUtc());
        game.ownSeat = board_.role().ownSeat;
        game.port = kind_ == GameKind::Host ? records.host.port : records.join.port;
        // This copy's seat is played here; the others by the other copies,
        // unless the session tells more.
        for (GameSeat &seat : game.seats) {
            seat.player = seat.seat == game.ownSeat ? SeatPlayer::Person : SeatPlayer::Guest;
            if (describe_)
                describe_(seat);
        }
        const QString path = library_.newPath(game);
        // newPath is empty when the folder cannot be made: no saver exists, the early dice stay
        // queued, and the next follow() tries again.
        if (path.isEmpty())
            return;
        saver_ = std::make_unique<GameSaver>(path, std::move(game));
        for (const EarlyDice &told : earlyDice_)
            tellDice(*saver_, told);
        earlyDice_.clear();
    }
    // A game rebuilt from the host's record (a rejoin) only grows.
    for (std::size_t i = saver_->game().actions.size(); i < history.size(); ++i)
        saver_->append(history[i]);
    // A seat newly seen finished is added to order_, so order_ follows the order in which follow()
    // calls saw the seats finish.
    for (int s = 1; s <= SeatCount; ++s)
        if (records.seats[s].inGame && records.seats[s].finished && !finished_[s]) {
            finished_[s] = true;
            order_.push_back(s);
        }
    // The finished() check makes the result written once, however many later changes call
    // follow().
    if (board_.over() && !saver_->game().finished())
        saver_->finish(order_);
}

} // namespace tavrin
