// The host's fair dice: chains, the links of each roll, the deadline.
#include "host_fair_dice.h"

#include "records.h"

#include <QDebug>

namespace tavrin {

namespace {

std::array<bool, 4> seatFlags(const std::array<bool, 5> &seats)
{
    return {seats[1], seats[2], seats[3], seats[4]};
}

} // namespace

HostFairDice::HostFairDice(Board &board, Scheduler &scheduler, Hooks hooks)
    : board_(board), scheduler_(scheduler), hooks_(std::move(hooks))
{
    board_.addListener(this);
}

HostFairDice::~HostFairDice()
{
    scheduler_.cancel(deadlineTask_);
    scheduler_.cancel(lookTask_);
    board_.removeListener(this);
}

void HostFairDice::takeCommitment(int seat, const QByteArray &commitment)
{
    if (!on_ && seat >= 2 && seat <= 4)
        ledger_.setCommitment(seat, commitment);
}

void HostFairDice::forgetSeat(int seat)
{
    if (!on_ && seat >= 2 && seat <= 4)
        ledger_.setCommitment(seat, {});
}

bool HostFairDice::begin(const std::array<bool, 5> &hostSeats, const std::array<bool, 5> &inGame)
{
    if (on_)
        return true;
    for (int s = 1; s <= 4; ++s) {
        if (!inGame[std::size_t(s)]) {
            ledger_.setCommitment(s, {});
            continue;
        }
        if (s != 1 && !hostSeats[std::size_t(s)] && !ledger_.chained(s))
            return false; // a seat without a chain: the dice stay as they were // a seat without a chain: the dice stay as they were
    }
    for (int s = 1; s <= 4; ++s) {
        if (!inGame[std::size_t(s)] || (s != 1 && !hostSeats[std::size_t(s)]))
            continue;
        chains_[std::size_t(s)] = std::make_unique<fairdice::HashChain>(seedSource_());
        ledger_.setCommitment(s, chains_[std::size_t(s)]->commitment());
    }
    on_ = true;
    std::array<QByteArray, 5> heads;
    for (int s = 1; s <= 4; ++s)
        heads[std::size_t(s)] = ledger_.commitment(s);
    emit started(heads);
    return true;
}

bool HostFairDice::restore(const std::array<QByteArray, 5> &commitments,
                           const std::array<std::vector<QByteArray>, 5> &links, const std::array<QByteArray, 5> &seeds)
{
    ledger_.reset();
    for (int s = 1; s <= 4; ++s) {
        const auto i = std::size_t(s);
        ledger_.setCommitment(s, commitments[i]);
        if (!seeds[i].isEmpty()) {
            chains_[i] = std::make_unique<fairdice::HashChain>(seeds[i]);
            if (chains_[i]->commitment() != commitments[i])
                return false;
        }
        // The last link the file kept: every later one is checked from it.
        for (int k = int(links[i].size()); k >= 1; --k) {
            const QByteArray &link = links[i][std::size_t(k - 1)];
            if (link.isEmpty())
                continue;
            if (ledger_.take(s, k, link) != FairDiceLedger::Take::Fresh)
                return false;
            break;
        }
    }
    on_ = chains_[1] != nullptr;
    // A roll drawn before the file was last written and not rolled yet
    // stays as it was drawn: its links are the file's last ones.
    std::size_t recorded = 0;
    for (const auto &l : links)
        recorded = std::max(recorded, l.size());
    if (on_ && recorded > 0 && int(recorded) == nextRoll()) {
        due_ = drawn_ = int(recorded);
        for (int s = 1; s <= 4; ++s) {
            const auto i = std::size_t(s);
            set_[i] = links[i].size() == recorded && !links[i].back().isEmpty();
        }
        value_ = ledger_.derive(due_, set_);
        if (value_ == 0)
            return false;
    }
    if (on_) {
        std::array<QByteArray, 5> heads;
        for (int s = 1; s <= 4; ++s)
            heads[std::size_t(s)] = ledger_.commitment(s);
        emit started(heads);
    }
    // The board may wait for a roll already: its links are gathered once
    // the resumed game is all set up (its file's recorder back in place).
    scheduler_.cancel(lookTask_);
    lookTask_ = scheduler_.after(0, [this] {
        lookTask_ = 0;
        picturesChanged();
    });
    return on_;
}

wire::FairDice HostFairDice::announcement() const
{
    wire::FairDice m;
    for (int s = 1; s <= 4; ++s) {
        m.commitments[std::size_t(s - 1)] = out_[std::size_t(s)] ? QByteArray() : ledger_.commitment(s);
        m.hostHeld[std::size_t(s - 1)] = chains_[std::size_t(s)] != nullptr;
    }
    return m;
}

std::vector<QByteArray> HostFairDice::stateMessages() const
{
    // Each seat's last link, from which its next one is checked; and when
    // the next roll is drawn already, its links and seats, since the guest
    // coming back may be the one to roll it.
    const bool drawn = due_ != 0 && drawn_ == due_;
    std::vector<QByteArray> out{wire::encode(announcement())};
    for (int s = 1; s <= 4; ++s) {
        if (out_[std::size_t(s)])
            continue;
        int sent = 0;
        if (drawn && set_[std::size_t(s)]) {
            out.push_back(wire::encode(wire::DiceLink{s, due_, ledger_.link(s, due_)}));
            sent = due_;
        }
        if (ledger_.lastRoll(s) > sent)
            out.push_back(wire::encode(wire::DiceLink{s, ledger_.lastRoll(s), ledger_.lastLink(s)}));
    }
    if (drawn)
        out.push_back(wire::encode(wire::DiceLinked{due_, seatFlags(set_)}));
    return out;
}

std::array<QByteArray, 5> HostFairDice::seeds() const
{
    std::array<QByteArray, 5> out;
    for (int s = 1; s <= 4; ++s)
        if (chains_[std::size_t(s)])
            out[std::size_t(s)] = chains_[std::size_t(s)]->seed();
    return out;
}

int HostFairDice::nextRoll()
{
    return counter_.next(board_.history());
}

void HostFairDice::picturesChanged()
{
    if (!on_ || !rollComesNext(board_))
        return;
    const int k = nextRoll();
    if (k > due_)
        due(k);
}

void HostFairDice::due(int roll)
{
    due_ = roll;
    set_ = {};
    for (int s = 1; s <= 4; ++s) {
        const auto i = std::size_t(s);
        if (chains_[i])
            set_[i] = ledger_.take(s, roll, chains_[i]->link(roll)) != FairDiceLedger::Take::Wrong;
        else
            set_[i] = ledger_.chained(s) && !out_[i] && hooks_.contributes(s);
    }
    scheduler_.cancel(deadlineTask_);
    deadlineTask_ = scheduler_.background(WithheldDeadlineMs, [this] {
        deadlineTask_ = 0;
        deadline();
    });
    tryDraw();
}

void HostFairDice::takeLink(int seat, const wire::DiceLink &m)
{
    const auto i = std::size_t(seat);
    if (!on_ || m.seat != seat || out_[i] || chains_[i] || !ledger_.chained(seat))
        return;
    // A guest's board is at most one roll ahead of the host's (its own
    // roll, on its way here); anything further is not due from it.
    if (m.roll > nextRoll() + 1)
        return;
    switch (ledger_.take(seat, m.roll, m.link)) {
    case FairDiceLedger::Take::Wrong:
        hooks_.caught(seat, DiceCheatKind::WrongLink, m.roll);
        return;
    case FairDiceLedger::Take::Reused:
        hooks_.caught(seat, DiceCheatKind::ReusedLink, m.roll);
        return;
    case FairDiceLedger::Take::Known:
        return;
    case FairDiceLedger::Take::Fresh:
        if (m.roll == due_)
            tryDraw();
        return;
    }
}

void HostFairDice::tryDraw()
{
    if (!on_ || due_ == 0 || drawn_ == due_)
        return;
    for (int s = 1; s <= 4; ++s)
        if (set_[std::size_t(s)] && ledger_.link(s, due_).isEmpty())
            return;
    scheduler_.cancel(deadlineTask_);
    deadlineTask_ = 0;
    std::array<QByteArray, 5> links;
    QByteArray bytes;
    for (int s = 1; s <= 4; ++s) {
        if (!set_[std::size_t(s)])
            continue;
        links[std::size_t(s)] = ledger_.link(s, due_);
        bytes += wire::encode(wire::DiceLink{s, due_, links[std::size_t(s)]});
    }
    bytes += wire::encode(wire::DiceLinked{due_, seatFlags(set_)});
    hooks_.sendToGuests(bytes);
    value_ = ledger_.derive(due_, set_);
    drawn_ = due_;
    emit drawn(drawn_, links);
    for (auto &then : std::exchange(waiting_, {}))
        then();
}

void HostFairDice::deadline()
{
    if (drawn_ == due_)
        return;
    bool waitMore = false;
    for (int s = 2; s <= 4; ++s) {
        if (!set_[std::size_t(s)] || !ledger_.link(s, due_).isEmpty())
            continue;
        if (!hooks_.lively(s)) {
            // Not heard from at all: the connection is failing, which its
            // own watch will tell before long; then the seat is away.
            waitMore = true;
            continue;
        }
        qWarning("the guest of seat %d did not send its dice link for roll %d within %d s", s, due_,
                 WithheldDeadlineMs / 1000);
        hooks_.caught(s, DiceCheatKind::Withheld, due_);
    }
    if (waitMore && drawn_ != due_)
        deadlineTask_ = scheduler_.background(1000, [this] {
            deadlineTask_ = 0;
            deadline();
        });
}

void HostFairDice::seatLost(int seat)
{
    const auto i = std::size_t(seat);
    if (!on_ || !set_[i] || drawn_ == due_ || !ledger_.link(seat, due_).isEmpty())
        return;
    set_[i] = false;
    tryDraw();
}

void HostFairDice::seatOut(int seat)
{
    const auto i = std::size_t(seat);
    out_[i] = true;
    if (drawn_ != due_) {
        set_[i] = false;
        tryDraw();
    }
}

void HostFairDice::whenDrawn(std::function<void()> then)
{
    waiting_.push_back(std::move(then));
}

bool HostFairDice::checkGuestRoll(int seat, int value)
{
    const int k = nextRoll();
    if (value != 0 && value == this->value(k))
        return true;
    hooks_.caught(seat, DiceCheatKind::WrongValue, k);
    return false;
}

} // namespace tavrin
