// The hot-seat board's saved seat input.
#include "saved_seat_input.h"

#include "dice.h"
#include "version.h"

namespace tavrin {

SavedHotSeatInput::SavedHotSeatInput(Board &board, Dice &dice, GameSaver &saver)
    : board_(board), dice_(dice), saver_(saver), order_(checkPlay(saver.game()).finishingOrder)
{
    for (int s = 1; s <= SeatCount; ++s)
        finished_[s] = board_.records().seats[s].finished;
}

bool SavedHotSeatInput::rollDue(int seat) const
{
    // A roll waiting for the disk blocks another roll.
    return !rollInFlight_ && board_.acceptsInput() && seat >= 1 && seat <= SeatCount
           && board_.pictures().seats[seat].button;
}

void SavedHotSeatInput::roll(int seat)
{
    if (!rollDue(seat))
        return;
    // The drawn value goes to the file before the board learns it.
    const int value = dice_.draw();
    rollInFlight_ = true;
    // Whatever the write's outcome the game goes on: the saver reports a
    // failing disk, and the roll stays in memory either way.
    saver_.append({Action::Roll, seat, 0, value}, [this, seat, value](bool) {
        rollInFlight_ = false;
        board_.roll(seat, value);
        applied();
    });
}

void SavedHotSeatInput::point(int seat, int piece)
{
    // Previews are also held back while a roll is on its way.
    if (!rollInFlight_ && board_.acceptsInput())
        board_.previewMove(seat, piece);
}

void SavedHotSeatInput::pick(int seat, int piece)
{
    if (rollInFlight_ || !board_.acceptsInput())
        return;
    const std::size_t before = board_.history().size();
    board_.movePiece(seat, piece);
    // An unchanged history length means the board refused the move, so nothing is written.
    if (board_.history().size() == before)
        return; // refused: not part of the game
    saver_.append({Action::Click, seat, piece, 0});
    applied();
}

void SavedHotSeatInput::applied()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (board_.records().seats[s].finished && !finished_[s]) {
            finished_[s] = true;
            order_.push_back(s);
        }
    // The result is written once, when the board first reports the game over.
    if (board_.over() && !saver_.game().finished())
        saver_.finish(order_);
}

GameFile newGameFile(GameKind kind, const Records &records, const QDateTime &started)
{
    GameFile game;
    game.program =
        QStringLiteral("%1.%2.%3").arg(build::VersionMajor).arg(build::VersionMinor).arg(build::VersionRevision);
    game.kind = kind;
    game.started = started.toUTC();
    // Only the seats in play are listed, each with its trimmed name, as a person of normal
    // strength.
    for (int s = 1; s <= SeatCount; ++s)
        if (records.seats[s].inGame)
            game.seats.push_back(
                GameSeat{s, records.seats[s].name.trimmed(), SeatPlayer::Person, Strength::Normal, {}});
    return game;
}

} // namespace tavrin
