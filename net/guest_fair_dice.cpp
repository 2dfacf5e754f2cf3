// A guest's fair dice: its chain, the host's links, each roll's value.
#include "guest_fair_dice.h"

#include "host_fair_dice.h"
#include "records.h"

#include <QDebug>

namespace tavrin {

// Registers as a board listener so that every board change reaches look() through picturesChanged;
// the destructor removes it again.
GuestFairDice::GuestFairDice(Board &board, Scheduler &scheduler, Hooks hooks)
    : board_(board), scheduler_(scheduler), hooks_(std::move(hooks))
{
    board_.addListener(this);
}

GuestFairDice::~GuestFairDice()
{
    // The deadline task's closure captures this, so it is cancelled before the object goes away.
    scheduler_.cancel(deadlineTask_);
    board_.removeListener(this);
}

QByteArray GuestFairDice::startChain(int seat, const QByteArray &seed)
{
    // A given seed rebuilds the same chain, so a seat taken back keeps the head the host already
    // announced; an empty one draws a fresh seed from seedSource_.
    own_ = std::make_unique<fairdice::HashChain>(seed.isEmpty() ? seedSource_() : seed);
    ownSeat_ = seat;
    return own_->commitment();
}

const QByteArray &GuestFairDice::seed() const
{
    // A static empty array keeps the returned reference valid while there is no chain.
    static const QByteArray none;
    return own_ ? own_->seed() : none;
}

void GuestFairDice::newConnection()
{
    scheduler_.cancel(deadlineTask_);
    deadlineTask_ = 0;
    ledger_.reset();
    on_ = false;
    broken_ = false;
    hostHeld_ = {};
    firstRevealed_ = 0;
    revealed_ = 0;
    values_.clear();
    waiting_.clear();
}

void GuestFairDice::clear()
{
    newConnection();
    own_.reset();
    ownSeat_ = 0;
}

bool GuestFairDice::hostHeld(int seat) const
{
    // Seat 1 always counts as the host's, as do the seats the announcement marked and the seats
    // the host's computer plays at this moment.
    return seat == 1 || hostHeld_[std::size_t(seat)] || hooks_.hostPlays(seat);
}

void GuestFairDice::report(int seat, DiceCheatKind kind, int roll)
{
    if (broken_)
        return;
    // Set before anything else, so only the first fault is reported and every later check stops.
    broken_ = true;
    scheduler_.cancel(deadlineTask_);
    deadlineTask_ = 0;
    // A wrong contribution of another guest's seat came through the host,
    // which checks every guest's link before passing it on: either cheated.
    const bool host = hostHeld(seat) || seat == ownSeat_;
    // A seat of the host's, or this copy's own seat, can only have been falsified by the host, so
    // seat 1 is named. For example, a wrong link of a seat 4 that another guest holds gives {4,
    // false, true}.
    hooks_.caught(DiceCheatReport{host ? 1 : seat, host, !host, kind, roll});
}

void GuestFairDice::takeAnnouncement(const wire::FairDice &m)
{
    if (on_)
        return;
    ledger_.reset();
    for (int s = 1; s <= 4; ++s) {
        // The wire's arrays hold seats 1..4 at indexes 0..3, while the ledger and hostHeld_ index
        // by seat.
        ledger_.setCommitment(s, m.commitments[std::size_t(s - 1)]);
        hostHeld_[std::size_t(s)] = m.hostHeld[std::size_t(s - 1)];
    }
    on_ = true;
    // The host telling the others another head for this seat than its own
    // would have them take this copy's links for a cheat.
    if (own_ && ownSeat_ >= 2 && ownSeat_ <= 4 && ledger_.chained(ownSeat_)
        && ledger_.commitment(ownSeat_) != own_->commitment()) {
        // Roll 0: the cheat comes before any roll.
        report(1, DiceCheatKind::WrongLink, 0);
        return;
    }
    std::array<QByteArray, 5> heads;
    for (int s = 1; s <= 4; ++s)
        heads[std::size_t(s)] = ledger_.commitment(s);
    emit started(heads);
    look(); // a seat taken back may owe its link already
}

void GuestFairDice::takeLink(const wire::DiceLink &m)
{
    if (!on_ || broken_)
        return;
    // Known and Fresh need nothing here: the value is derived once DiceLinked names the seats.
    switch (ledger_.take(m.seat, m.roll, m.link)) {
    case FairDiceLedger::Take::Wrong:
        report(m.seat, DiceCheatKind::WrongLink, m.roll);
        return;
    case FairDiceLedger::Take::Reused:
        report(m.seat, DiceCheatKind::ReusedLink, m.roll);
        return;
    case FairDiceLedger::Take::Known:
    case FairDiceLedger::Take::Fresh:
        return;
    }
}

void GuestFairDice::takeLinked(const wire::DiceLinked &m)
{
    // A roll already drawn is skipped, so drawn is never emitted twice for it.
    if (!on_ || broken_ || values_.count(m.roll))
        return;
    std::array<bool, 5> seats{};
    for (int s = 1; s <= 4; ++s)
        seats[std::size_t(s)] = m.seats[std::size_t(s - 1)];
    for (int s = 1; s <= 4; ++s) {
        // Example: firstRevealed_ 5 and revealed_ 7 make this copy's link owed for roll 6 but not
        // for roll 5 or 8.
        const bool owed = (hostHeld_[std::size_t(s)] && ledger_.chained(s))
                          || (s == ownSeat_ && own_ && ledger_.chained(s) && firstRevealed_ != 0
                              && m.roll > firstRevealed_ && revealed_ >= m.roll);
        // A link the host must count and left out, or one it counts and
        // never passed on.
        if ((owed && !seats[std::size_t(s)]) || (seats[std::size_t(s)] && ledger_.link(s, m.roll).isEmpty())) {
            report(1, DiceCheatKind::Withheld, m.roll);
            return;
        }
    }
    const int value = ledger_.derive(m.roll, seats);
    values_[m.roll] = value;
    // Keeps the 8 highest roll numbers, since the map erases from its smallest key.
    while (values_.size() > 8)
        values_.erase(values_.begin());
    if (m.roll == revealed_) {
        scheduler_.cancel(deadlineTask_);
        deadlineTask_ = 0;
    }
    std::array<QByteArray, 5> links;
    for (int s = 1; s <= 4; ++s)
        if (seats[std::size_t(s)])
            links[std::size_t(s)] = ledger_.link(s, m.roll);
    emit drawn(m.roll, links);
    // Swapping the list out first means a callback that calls whenDrawn again waits for a later
    // draw instead of running now.
    for (auto &then : std::exchange(waiting_, {}))
        then();
}

int GuestFairDice::nextRoll()
{
    return counter_.next(board_.history());
}

int GuestFairDice::value(int roll) const
{
    const auto it = values_.find(roll);
    return it == values_.end() ? 0 : it->second;
}

void GuestFairDice::whenDrawn(std::function<void()> then)
{
    waiting_.push_back(std::move(then));
}

bool GuestFairDice::follows(const wire::Roll &roll)
{
    if (broken_)
        return false;
    const int k = nextRoll();
    // value() is 0 until the links have come, so a Roll that arrives before its DiceLinked is
    // reported as a wrong value.
    if (roll.value == value(k))
        return true;
    report(roll.seat, DiceCheatKind::WrongValue, k);
    return false;
}

void GuestFairDice::picturesChanged()
{
    look();
}

void GuestFairDice::look()
{
    if (!on_ || broken_ || !own_ || !ledger_.chained(ownSeat_) || !rollComesNext(board_))
        return;
    const int k = nextRoll();
    // look runs on every board change; this comparison keeps each roll's link from being revealed
    // more than once.
    if (k > revealed_)
        reveal(k);
}

void GuestFairDice::reveal(int roll)
{
    revealed_ = roll;
    if (firstRevealed_ == 0)
        firstRevealed_ = roll;
    const QByteArray link = own_->link(roll);
    // The copy's own link goes into the ledger as well, so that derive finds it when DiceLinked
    // arrives.
    ledger_.take(ownSeat_, roll, link);
    hooks_.send(wire::encode(wire::DiceLink{ownSeat_, roll, link}));
    // The host gathers the others' links within its own deadline; twice
    // that without them is the host holding them back.
    scheduler_.cancel(deadlineTask_);
    deadlineTask_ = scheduler_.background(2 * WithheldDeadlineMs, [this, roll] {
        deadlineTask_ = 0;
        // It fires only if the value is still unknown, the board still waits for that same roll,
        // and the game is not over.
        if (!value(roll) && nextRoll() == roll && !board_.over())
            report(1, DiceCheatKind::Withheld, roll);
    });
}

} // namespace tavrin
