// A guest's side of the fair dice: its own seat's chain, what the host
// announced (every seat's chain head, which chains the host holds), every
// link the host passes on, checked against its seat's last one, and the
// value of each roll, checked against the "Dice" message before the roll is
// applied.
//
// The guest reveals its own link for roll k as soon as the action before it
// is final on its board (the board waits for a roll and has k - 1 in its
// history). The host then sends every link of roll k and which seats they
// are; the guest checks that the host's own chains are among them, and its
// own seat too once it has revealed the roll before on this connection (a
// guest that is connected is never away), derives the value, and only then
// rolls, or takes the seat on turn's roll. Whatever does not follow is
// reported, naming the host, or "seat N or the host" for another guest's
// contribution, which passed through the host. The host not sending the
// links of a roll within twice the host's own deadline counts as the host
// withholding them.
#pragma once

#include "board.h"
#include "fair_dice.h"
#include "fair_dice_ledger.h"
#include "protocol.h"
#include "scheduler.h"

#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tavrin {

class GuestFairDice : public QObject, private BoardObserver {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QByteArray &bytes)> send;         // to the host
        std::function<bool(int seat)> hostPlays;                   // the host's computer plays the seat now
        std::function<void(const DiceCheatReport &report)> caught; // what does not follow
    };

    GuestFairDice(Board &board, Scheduler &scheduler, Hooks hooks);
    ~GuestFairDice() override;

    // Where the seeds of new chains come from: the system's CSPRNG, unless
    // set (a test that plays the same game again).
    void setSeedSource(std::function<QByteArray()> source) { seedSource_ = std::move(source); }

    // Gives this copy's seat a chain from `seed` (kept for a seat taken
    // back) or from a fresh seed, and returns its head.
    QByteArray startChain(int seat, const QByteArray &seed = {});
    const QByteArray &seed() const;
    // A new connection: what the host said is forgotten; the own chain
    // stays for a seat taken back.
    void newConnection();
    // A game ended or left for good: the own chain goes too.
    void clear();

    bool on() const { return on_; }
    void takeAnnouncement(const wire::FairDice &m);
    void takeLink(const wire::DiceLink &m);
    void takeLinked(const wire::DiceLinked &m);

    // The next roll's number and, once the host sent its links, its value
    // (0 before).
    int nextRoll();
    int value(int roll) const;
    // Runs `then` once the value of the next roll is known.
    void whenDrawn(std::function<void()> then);
    // Whether the host's "Dice" for the next roll follows; reports it
    // otherwise.
    bool follows(const wire::Roll &roll);
    // The history was rebuilt from the host's record.
    void rebuilt() { counter_.reset(); }
    // Reveals the own link when it is due (the board tells of most changes;
    // the start of play on a guest's board is not one of them).
    void look();

signals:
    // The dice are fair, with these chain heads ([s]).
    void started(const std::array<QByteArray, 5> &commitments);
    // Roll `roll` is drawn from `links` ([s]; empty for a seat without a
    // chain or away).
    void drawn(int roll, const std::array<QByteArray, 5> &links);

private:
    void picturesChanged() override;
    void reveal(int roll);
    void report(int seat, DiceCheatKind kind, int roll);
    bool hostHeld(int seat) const;

    Board &board_;
    Scheduler &scheduler_;
    Hooks hooks_;
    FairDiceLedger ledger_;
    RollCounter counter_;
    std::unique_ptr<fairdice::HashChain> own_;
    int ownSeat_ = 0;
    bool on_ = false;
    bool broken_ = false;
    std::array<bool, 5> hostHeld_{};
    int revealed_ = 0;          // the last roll this copy revealed its link for
    int firstRevealed_ = 0;     // the first it revealed on this connection
    std::map<int, int> values_; // recent rolls' values
    Scheduler::TaskId deadlineTask_ = 0;
    std::vector<std::function<void()>> waiting_;
    std::function<QByteArray()> seedSource_ = &fairdice::HashChain::freshSeed;
};

} // namespace tavrin
