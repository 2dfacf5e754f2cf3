// Checking and keeping the dice links of one game.
#include "fair_dice_ledger.h"

#include "fair_dice.h"
#include "records.h"

#include <vector>

namespace tavrin {

bool rollComesNext(const Board &board)
{
    const Records &r = board.records();
    const GameRecord &g = r.game;
    if (board.over() || g.linkPhase != LinkPhase::Started || !g.waitingForRoll)
        return false;
    const int s = g.currentPlayer;
    if (s < 1 || s > SeatCount || r.seats[s].finished)
        return false; // the turn passes on from a seat that has finished
    // The board shows a roll's die before it asks for the pick: a roll that
    // moves a piece is followed by that pick, not by the next roll.
    const std::vector<Action> &history = board.history();
    if (!history.empty() && history.back().kind == Action::Roll)
        for (int j = 1; j <= PieceCount; ++j)
            if (board.tables().movable[history.back().seat][j])
                return false;
    // A seat that has just brought its last piece home rolls no more: the
    // next roll is known once the turn has passed on (or the game ended).
    for (int k = 1; k <= HomeSlots; ++k)
        if (!board.tables().homeTaken[s][k])
            return true;
    return false;
}

void FairDiceLedger::reset()
{
    commitments_ = {};
    last_ = {};
    lastRoll_ = {};
    rolls_.clear();
}

void FairDiceLedger::setCommitment(int seat, const QByteArray &commitment)
{
    const auto s = std::size_t(seat);
    commitments_.at(s) = commitment;
    last_.at(s) = commitment;
    lastRoll_.at(s) = 0;
}

FairDiceLedger::Take FairDiceLedger::take(int seat, int roll, const QByteArray &link)
{
    const auto s = std::size_t(seat);
    if (!chained(seat) || roll < 1 || roll > fairdice::ChainLength || link.size() != fairdice::LinkBytes)
        return Take::Wrong;
    if (roll <= lastRoll_[s]) {
        // A roll already revealed: the same link again changes nothing.
        const QByteArray kept = roll == lastRoll_[s] ? last_[s] : this->link(seat, roll);
        return kept == link ? Take::Known : Take::Wrong;
    }
    if (link == last_[s])
        return Take::Reused;
    // Each hash costs well under a microsecond, and a seat's last roll only
    // goes up: a whole game hashes each chain at most once.
    if (!fairdice::reaches(link, roll - lastRoll_[s], last_[s]))
        return Take::Wrong;
    last_[s] = link;
    lastRoll_[s] = roll;
    rolls_[roll][s] = link;
    while (rolls_.size() > KeptRolls)
        rolls_.erase(rolls_.begin());
    return Take::Fresh;
}

QByteArray FairDiceLedger::link(int seat, int roll) const
{
    const auto it = rolls_.find(roll);
    return it == rolls_.end() ? QByteArray() : it->second.at(std::size_t(seat));
}

int FairDiceLedger::derive(int roll, const std::array<bool, 5> &seats) const
{
    std::vector<QByteArray> links;
    for (int s = 1; s <= 4; ++s) {
        if (!seats[std::size_t(s)])
            continue;
        QByteArray l = link(s, roll);
        if (l.isEmpty())
            return 0;
        links.push_back(std::move(l));
    }
    return links.empty() ? 0 : fairdice::deriveRoll(roll, links);
}

} // namespace tavrin
