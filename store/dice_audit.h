// The audit of a game's dice: whether every roll in a game file follows
// from the seats' hash chains (docs/fair-dice.md), as `tavrin --audit FILE`
// and the replay viewer report it.
#pragma once

#include "game_file.h"

#include <QString>

namespace tavrin {

struct DiceAudit {
    enum Verdict {
        NotProvable, // a hot-seat game, or one with ordinary dice
        Fair,        // every roll follows: `rolls` rolls checked
        Broken,      // roll `roll` (from 1) does not follow; `seat` is responsible
    };
    // Why a roll does not follow.
    enum Fault {
        None,
        LinkDoesNotLeadBack, // the seat's link does not hash back along its chain
        LinkMissing,         // the file has no entry for the seat's link (not even an empty one)
        ValueDoesNotFollow,  // the roll's value is not the one its links give (`seat` rolled it)
        NoLink,              // no seat gave a link for the roll (`seat` rolled it)
    };
    Verdict verdict = NotProvable;
    int rolls = 0;
    int roll = 0;
    int seat = 0;
    Fault fault = None;
    bool hotSeat = false; // NotProvable: a hot-seat game rather than ordinary dice
    bool operator==(const DiceAudit &) const = default;
};

// Walks each seat's links from its commitment (one hash per roll; a link
// after an absence hashes over the rolls it skipped), derives every roll
// from the links revealed for it and compares it with the roll the file
// records. Links revealed for a roll not yet made are checked too.
DiceAudit auditDice(const GameFile &game);

// The verdict in one line: "fair: N rolls checked", "roll K does not
// follow: seat S (why)" or "dice not provable: ...".
QString diceAuditLine(const DiceAudit &audit);

// Two copies' files of the same game side by side. During play every
// message passes the host, so a host could show two guests different
// chains for a seat; each copy's file records what it was shown.
struct DiceComparison {
    enum Outcome {
        Agree,         // every seat's chain and every roll the same in both
        OtherGame,     // no seat's commitment in common: not the same game
        Differ,        // seat `seat`'s chain (or roll) differs at roll `roll` (0: its commitment)
        NotComparable, // one of them has no fair dice
    };
    Outcome outcome = Agree;
    int seat = 0;
    int roll = 0;
    bool operator==(const DiceComparison &) const = default;
};

// Compares the seats' commitments, the links both files hold for each roll
// (where one copy holds none, as it was away, there is nothing to compare)
// and the rolls both files hold. Each file's own audit is separate.
DiceComparison compareDice(const GameFile &a, const GameFile &b);

// The comparison in one line.
QString diceComparisonLine(const DiceComparison &comparison);

} // namespace tavrin
