// Checking and keeping the dice links of one game.
#include "fair_dice_ledger.h"

#include "fair_dice.h"

#include <vector>

namespace tavrin {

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
