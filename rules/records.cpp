#include "records.h"

#include "version.h"

namespace tavrin {

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

void Records::resetGame()
{
    GameState.PlayerCount = 0;
    GameState.DiceValue = 0;
    GameState.Winner = 0;
    GameState.CurrentPlayer = 0;
    GameState.FinishedCount = 0;
    GameState.WaitingForRoll = false;
    Players = {};
}

void Records::resetLink()
{
    GameState.LinkState.store(QString());
    GameState.ConnectedCount = 0;
    GameState.ActiveCount = 0;
}

void Records::resetHostSettings()
{
    HostSettings.PlayerName.store(QString());
    HostSettings.Port = 0;
}

void Records::resetJoinSettings()
{
    JoinSettings.HostAddress.store(QString());
    JoinSettings.PlayerName.store(QString());
    JoinSettings.Port = 0;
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
    if (count == 2)
        return seat == 1 || seat == 3;
    return seat <= count;
}

int seatOfPlayer(int count, int k)
{
    return (count == 2 && k == 2) ? 3 : k;
}

Records &module1()
{
    static Records records;
    return records;
}

} // namespace tavrin
