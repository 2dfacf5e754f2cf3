// The game records: fixed-length text, the title, and which seats play.
#include "records.h"

#include "version.h"

namespace tavrin {

QString trimBlanks(const QString &text)
{
    // An all-blank text gives begin == end, so an empty string is returned.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString composeAppTitle()
{
    return QStringLiteral("Tavrin %1.%2.%3")
        .arg(build::VersionMajor)
        .arg(build::VersionMinor)
        .arg(build::VersionRevision);
}

bool seatInGame(int count, int seat)
{
    if (seat < 1 || seat > 4)
        return false;
    // In two-player games the seats are 1 and 3; a count of 3 or 4 takes seats 1..count.
    if (count == 2)
        return seat == 1 || seat == 3;
    return seat <= count;
}

int seatOfPlayer(int count, int k)
{
    // Only player 2 of a two-player game moves, to seat 3, matching seatInGame(); every other k is
    // its own seat.
    return (count == 2 && k == 2) ? 3 : k;
}

} // namespace tavrin
