// The host's side of the fair dice: its own chains (its seat's and its
// computer's seats'), the guests' chain heads, the links each roll is drawn
// from, the deadline for a guest's link, and what it tells its guests.
//
// At the start of play the dice are fair when every seat in play has a
// chain: the host's own and its computer's seats get one then, a guest of
// ours sent its head when it was seated. Any seat played by a copy that
// speaks only the base protocol leaves the dice as they were, and nothing
// is sent.
//
// Roll k. Once the action before roll k is final on the host's board (the
// board waits for a roll and has k - 1 in its history), the seats whose
// links roll k takes are fixed: the host's chains, and every guest of ours
// present with a chain. The host reveals its own links; each guest sends
// its own as soon as the same action is final on its board. A guest's link
// is checked against its seat's last one on arrival. When the host holds
// every link of the set, it sends them all to its guests, then which seats
// they are (wire::DiceLinked), and the roll's value is known: only then
// may the seat on turn roll, on any copy, and every copy checks the "Dice"
// message against it. Nobody sees a guest's link before every link of the
// roll is in, so nobody can react to the others'.
//
// A guest whose link does not follow, or that sends its last link again, or
// that rolls a value that does not follow, is reported at once; one that is
// connected and heard from and does not send its link within
// WithheldDeadlineMs is reported as withholding it. A guest whose
// connection is lost before it sends its link is away: the roll is drawn
// without it.
#pragma once

#include "board.h"
#include "fair_dice.h"
#include "fair_dice_ledger.h"
#include "protocol.h"
#include "scheduler.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

// How long a seat's link may be owed before its copy counts as withholding it.
constexpr int WithheldDeadlineMs = 10000;

class HostFairDice : public QObject, private BoardObserver {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QByteArray &bytes)> sendToGuests; // every present guest of ours
        std::function<bool(int seat)> contributes; // a guest of ours is present at its seat, with its connection
        std::function<bool(int seat)> lively;      // its copy was heard from lately
        std::function<void(int seat, DiceCheatKind kind, int roll)> caught; // a guest cheated
    };

    HostFairDice(Board &board, Scheduler &scheduler, Hooks hooks);
    ~HostFairDice() override;

    // Where the seeds of new chains come from: the system's CSPRNG, unless
    // set (a test that plays the same game again).
    void setSeedSource(std::function<QByteArray()> source) { seedSource_ = std::move(source); }

    // While the seats fill: the chain head a guest of ours sent for its
    // seat, and a seat that was given up again.
    void takeCommitment(int seat, const QByteArray &commitment);
    void forgetSeat(int seat);
    bool hasCommitment(int seat) const { return ledger_.chained(seat); }

    // At the start of play: `hostSeats` ([s]) are played by the host (its
    // own seat 1, its computer's), `inGame` the seats in play. Gives the
    // host's seats their chains and returns whether the dice are fair.
    bool begin(const std::array<bool, 5> &hostSeats, const std::array<bool, 5> &inGame);
    bool on() const { return on_; }
    // What the guests are told before "Start".
    wire::FairDice announcement() const;
    // What a guest taking its seat back is told before the record: the
    // announcement and each seat's last link.
    std::vector<QByteArray> stateMessages() const;

    // Puts the fair dice of a resumed game back: each seat's chain head and
    // links as its file kept them (links[i] for roll i + 1, empty where the
    // seat was away), and the seeds of the chains the host holds. False
    // when they do not hold together (a seed that does not give its head,
    // a link that does not follow, no chain of the host's own).
    bool restore(const std::array<QByteArray, 5> &commitments, const std::array<std::vector<QByteArray>, 5> &links,
                 const std::array<QByteArray, 5> &seeds);

    // A guest's own link.
    void takeLink(int seat, const wire::DiceLink &link);
    // The guest of `seat` was lost: it owes no link any more.
    void seatLost(int seat);
    // The guest of `seat` cheated: its seat contributes nothing from now on.
    void seatOut(int seat);
    bool out(int seat) const { return out_.at(std::size_t(seat)); }

    // The number of the game's next roll, and its value once every link of
    // it is in (0 before).
    int nextRoll();
    int value(int roll) const { return roll == drawn_ ? value_ : 0; }
    // Runs `then` once the value of the next roll is known.
    void whenDrawn(std::function<void()> then);
    // Whether a guest's roll of `value` for the next roll follows; reports
    // it otherwise.
    bool checkGuestRoll(int seat, int value);

    // The seeds of the chains the host holds ([s]; empty elsewhere).
    std::array<QByteArray, 5> seeds() const;

signals:
    // The dice are fair from now on, with these chain heads ([s]).
    void started(const std::array<QByteArray, 5> &commitments);
    // Roll `roll` is drawn from `links` ([s], empty for a seat without a
    // chain or away), as every copy records it.
    void drawn(int roll, const std::array<QByteArray, 5> &links);

private:
    void picturesChanged() override;
    void due(int roll);
    void tryDraw();
    void deadline();

    Board &board_;
    Scheduler &scheduler_;
    Hooks hooks_;
    FairDiceLedger ledger_;
    RollCounter counter_;
    std::array<std::unique_ptr<fairdice::HashChain>, 5> chains_; // the host's own
    std::array<bool, 5> out_{};
    std::array<bool, 5> set_{}; // the seats the pending roll takes
    bool on_ = false;
    int due_ = 0;   // the roll whose links are being gathered
    int drawn_ = 0; // the roll whose value is known
    int value_ = 0;
    Scheduler::TaskId deadlineTask_ = 0;
    Scheduler::TaskId lookTask_ = 0;
    std::vector<std::function<void()>> waiting_;
    std::function<QByteArray()> seedSource_ = &fairdice::HashChain::freshSeed;
};

} // namespace tavrin
