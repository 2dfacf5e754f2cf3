// What one copy knows of a game's fair dice: each seat's chain head, the
// last link each seat revealed, the links of the latest rolls, and the rolls
// they give. Every link is checked as it comes in against the seat's last
// one; the host's and the guest's exchanges (host_fair_dice.h,
// guest_fair_dice.h) decide what to do with a link that does not follow.
#pragma once

#include "action.h"
#include "board.h"

#include <QByteArray>

#include <array>
#include <map>
#include <vector>

namespace tavrin {

// Whether the board waits for the game's next roll from the seat on turn:
// play runs, the game is not over, and that seat has not just brought its
// last piece home (the board tells of that move before it counts the seat
// as finished and passes the turn on, or ends the game).
bool rollComesNext(const Board &board);

// The number of the game's next roll (rolls count from 1) after the
// actions of `history`, kept up to date cheaply as the history grows.
class RollCounter {
public:
    // Counts afresh: the history was replaced.
    void reset()
    {
        seen_ = 0;
        rolls_ = 0;
    }
    int next(const std::vector<Action> &history)
    {
        if (history.size() < seen_) { // a history rebuilt from a record
            seen_ = 0;
            rolls_ = 0;
        }
        for (; seen_ < history.size(); ++seen_)
            rolls_ += history[seen_].kind == Action::Roll ? 1 : 0;
        return rolls_ + 1;
    }

private:
    std::size_t seen_ = 0;
    int rolls_ = 0;
};

// The ways a copy can cheat with the dice that the others catch.
enum class DiceCheatKind {
    WrongLink,  // a link that does not hash back to the seat's last one
    ReusedLink, // the seat's last link again, for a later roll
    WrongValue, // a "Dice" value that does not follow from the links
    Withheld,   // a link owed and not sent in time (or left out by the host)
};

// Who cheated, as a copy can tell: `seat` (1..4); `host` when it was the
// host for sure; `orHost` when a guest saw a wrong contribution of another
// guest's seat that passed through the host, which could have forged it.
struct DiceCheatReport {
    int seat = 0;
    bool host = false;
    bool orHost = false;
    DiceCheatKind kind = DiceCheatKind::WrongLink;
    int roll = 0;
    bool operator==(const DiceCheatReport &) const = default;
};

class FairDiceLedger {
public:
    enum class Take {
        Fresh,  // a new link that follows: kept
        Known,  // the link already kept for that roll
        Wrong,  // does not follow, or differs from the one kept for the roll
        Reused, // the seat's last link again, for a later roll
    };

    // Forgets everything: a new game.
    void reset();
    // The head of the chain of `seat` (1..4); empty: the seat has none.
    void setCommitment(int seat, const QByteArray &commitment);
    const QByteArray &commitment(int seat) const { return commitments_.at(std::size_t(seat)); }
    bool chained(int seat) const { return !commitment(seat).isEmpty(); }

    // Checks the link of `seat` for roll `roll` against the seat's last
    // link (hashing it forward over rolls the seat was away) and keeps it.
    Take take(int seat, int roll, const QByteArray &link);
    // The kept link of `seat` for `roll`, or an empty one.
    QByteArray link(int seat, int roll) const;
    int lastRoll(int seat) const { return lastRoll_.at(std::size_t(seat)); }
    const QByteArray &lastLink(int seat) const { return last_.at(std::size_t(seat)); }

    // Roll `roll` from the links of `seats` ([s] for seat s), which must all
    // be kept: 1..6, or 0 when one is missing.
    int derive(int roll, const std::array<bool, 5> &seats) const;

private:
    // The links of this many recent rolls are kept.
    static constexpr std::size_t KeptRolls = 8;

    std::array<QByteArray, 5> commitments_;
    std::array<QByteArray, 5> last_;
    std::array<int, 5> lastRoll_{};
    std::map<int, std::array<QByteArray, 5>> rolls_;
};

} // namespace tavrin
