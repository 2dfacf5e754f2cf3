// A place in a saved game.
#include "replay_cursor.h"

#include <algorithm>

namespace tavrin {

ReplayCursor::ReplayCursor(GameFile game) : game_(std::move(game)), start_(startRecords(game_))
{
    // The start is always a turn start. The end is added only for a non-empty game, so an empty
    // one has just {0}.
    turnStarts_.push_back(0);
    for (int i = 1; i < length(); ++i) {
        const Action &a = game_.actions[i];
        // This is the same turn rule GameStats uses.
        if (a.kind == Action::Roll && a.seat != game_.actions[i - 1].seat)
            turnStarts_.push_back(i);
    }
    if (length() > 0)
        turnStarts_.push_back(length());
}

bool ReplayCursor::setPosition(int position)
{
    position = std::clamp(position, 0, length());
    if (position == position_)
        return false;
    position_ = position;
    return true;
}

bool ReplayCursor::stepAction(int steps)
{
    return setPosition(position_ + steps);
}

bool ReplayCursor::stepTurn(int turns)
{
    if (turns > 0) {
        // First start after the position, then turns-1 more, capped at the end. With starts
        // {0,3,7,10}, position 3 and 2 turns: upper_bound finds 7 and one step more gives 10.
        auto it = std::upper_bound(turnStarts_.begin(), turnStarts_.end(), position_);
        it += std::min<std::ptrdiff_t>(turns - 1, turnStarts_.end() - it);
        return setPosition(it == turnStarts_.end() ? length() : *it);
    }
    if (turns < 0) {
        // Position 5 with -1: lower_bound finds 7 and one step back gives 3. Position 3 with -1:
        // lower_bound finds 3 itself and one step back gives 0.
        auto it = std::lower_bound(turnStarts_.begin(), turnStarts_.end(), position_); // first start >= position
        const std::ptrdiff_t back = std::min<std::ptrdiff_t>(-turns, it - turnStarts_.begin());
        return setPosition(back == 0 ? 0 : *(it - back));
    }
    return false;
}

int ReplayCursor::turn() const
{
    const auto it = std::upper_bound(turnStarts_.begin(), turnStarts_.end(), position_);
    // Counts the starts at or before the position, minus one. With {0,3,7,10}, position 5 is turn
    // 1.
    return std::max(0, int(it - turnStarts_.begin()) - 1);
}

void ReplayCursor::show(Board &board) const
{
    // Every call replays from the start records, so moving backwards needs no undo.
    const std::vector<Action> played(game_.actions.begin(), game_.actions.begin() + position_);
    board.replayGame(start_, played);
}

} // namespace tavrin
