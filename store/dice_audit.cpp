// Checking a game file's rolls against the seats' hash chains.
#include "dice_audit.h"

#include "fair_dice.h"

#include <algorithm>

namespace tavrin {

namespace {

DiceAudit broken(int roll, int seat, DiceAudit::Fault fault)
{
    DiceAudit audit;
    audit.verdict = DiceAudit::Broken;
    audit.roll = roll;
    audit.seat = seat;
    audit.fault = fault;
    return audit;
}

// Each seat's last link that led back to its commitment, and its roll.
struct ChainWalk {
    QByteArray last;
    int lastRoll = 0;

    // Whether `link`, the seat's link for roll `roll`, leads back to the
    // last one; an empty link (the seat away) leaves the walk where it is.
    bool take(int roll, const QByteArray &link)
    {
        if (link.isEmpty())
            return true;
        if (!fairdice::reaches(link, roll - lastRoll, last))
            return false;
        last = link;
        lastRoll = roll;
        return true;
    }
};

} // namespace

DiceAudit auditDice(const GameFile &game)
{
    if (game.kind == GameKind::HotSeat || !game.fairDice) {
        DiceAudit audit;
        audit.hotSeat = game.kind == GameKind::HotSeat;
        return audit;
    }
    std::vector<ChainWalk> walks;
    for (const GameSeat &seat : game.seats)
        walks.push_back({seat.commitment, 0});

    int roll = 0;
    for (const Action &action : game.actions) {
        if (action.kind != Action::Roll)
            continue;
        ++roll;
        std::vector<QByteArray> links;
        for (std::size_t i = 0; i < game.seats.size(); ++i) {
            const GameSeat &seat = game.seats[i];
            // A seat's entry is there for every roll, empty when it was away.
            if (std::size_t(roll) > seat.links.size())
                return broken(roll, seat.seat, DiceAudit::LinkMissing);
            if (!walks[i].take(roll, seat.links[roll - 1]))
                return broken(roll, seat.seat, DiceAudit::LinkDoesNotLeadBack);
            links.push_back(seat.links[roll - 1]);
        }
        if (std::all_of(links.begin(), links.end(), [](const QByteArray &l) { return l.isEmpty(); }))
            return broken(roll, action.seat, DiceAudit::NoLink);
        if (fairdice::deriveRoll(roll, links) != action.value)
            return broken(roll, action.seat, DiceAudit::ValueDoesNotFollow);
    }
    // Links revealed ahead of a roll that has not come yet.
    for (std::size_t i = 0; i < game.seats.size(); ++i) {
        const GameSeat &seat = game.seats[i];
        for (int k = roll + 1; k <= int(seat.links.size()); ++k)
            if (!walks[i].take(k, seat.links[k - 1]))
                return broken(k, seat.seat, DiceAudit::LinkDoesNotLeadBack);
    }
    DiceAudit audit;
    audit.verdict = DiceAudit::Fair;
    audit.rolls = roll;
    return audit;
}

QString diceAuditLine(const DiceAudit &audit)
{
    switch (audit.verdict) {
    case DiceAudit::NotProvable:
        return audit.hotSeat ? QStringLiteral("dice not provable: a hot-seat game")
                             : QStringLiteral("dice not provable: the game used ordinary dice");
    case DiceAudit::Fair:
        return QStringLiteral("fair: %1 rolls checked").arg(audit.rolls);
    case DiceAudit::Broken:
        break;
    }
    QString why;
    switch (audit.fault) {
    case DiceAudit::LinkDoesNotLeadBack:
        why = QStringLiteral("its link does not lead back to its commitment");
        break;
    case DiceAudit::LinkMissing:
        why = QStringLiteral("its link is missing");
        break;
    case DiceAudit::NoLink:
        why = QStringLiteral("it rolled with no seat's link");
        break;
    case DiceAudit::ValueDoesNotFollow:
    case DiceAudit::None:
        why = QStringLiteral("it rolled a value the links do not give");
        break;
    }
    return QStringLiteral("roll %1 does not follow: seat %2 (%3)").arg(audit.roll).arg(audit.seat).arg(why);
}

DiceComparison compareDice(const GameFile &a, const GameFile &b)
{
    DiceComparison c;
    if (!a.fairDice || !b.fairDice) {
        c.outcome = DiceComparison::NotComparable;
        return c;
    }
    const auto differ = [&c](int seat, int roll) {
        c.outcome = DiceComparison::Differ;
        c.seat = seat;
        c.roll = roll;
        return c;
    };
    bool common = false;
    for (const GameSeat &seat : a.seats)
        if (const GameSeat *other = b.seat(seat.seat); other && other->commitment == seat.commitment)
            common = true;
    if (!common || a.seats.size() != b.seats.size()) {
        c.outcome = DiceComparison::OtherGame;
        return c;
    }
    for (const GameSeat &seat : a.seats) {
        const GameSeat *other = b.seat(seat.seat);
        if (!other || other->commitment != seat.commitment)
            return differ(seat.seat, 0);
    }
    // Roll by roll, so that the first roll where they part is named.
    std::vector<const Action *> rollsA, rollsB;
    for (const Action &x : a.actions)
        if (x.kind == Action::Roll)
            rollsA.push_back(&x);
    for (const Action &x : b.actions)
        if (x.kind == Action::Roll)
            rollsB.push_back(&x);
    std::size_t longest = 0;
    for (const GameSeat &seat : a.seats)
        longest = std::max({longest, seat.links.size(), b.seat(seat.seat)->links.size()});
    for (std::size_t k = 0; k < longest; ++k) {
        for (const GameSeat &seat : a.seats) {
            const std::vector<QByteArray> &other = b.seat(seat.seat)->links;
            // A copy that was away may hold no link where the other has one.
            if (k < seat.links.size() && k < other.size() && !seat.links[k].isEmpty() && !other[k].isEmpty()
                && seat.links[k] != other[k])
                return differ(seat.seat, int(k) + 1);
        }
        // Both files' rolls follow from their links (each file's audit says
        // so), so a roll that differs was derived from different sets of
        // links: a seat shown away to one copy and present to the other.
        if (k < rollsA.size() && k < rollsB.size() && *rollsA[k] != *rollsB[k])
            return differ(rollsA[k]->seat, int(k) + 1);
    }
    return c;
}

QString diceComparisonLine(const DiceComparison &comparison)
{
    switch (comparison.outcome) {
    case DiceComparison::Agree:
        return QStringLiteral("the files agree: every seat's chain and every roll are the same in both");
    case DiceComparison::OtherGame:
        return QStringLiteral("the files are not of the same game");
    case DiceComparison::NotComparable:
        return QStringLiteral("the files cannot be compared: a game without fair dice");
    case DiceComparison::Differ:
        break;
    }
    const QString where = comparison.roll == 0
                              ? QStringLiteral("seat %1's commitment").arg(comparison.seat)
                              : QStringLiteral("roll %1, seat %2").arg(comparison.roll).arg(comparison.seat);
    return QStringLiteral("the files differ at %1: the host showed the copies different dice").arg(where);
}

} // namespace tavrin
