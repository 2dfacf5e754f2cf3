// The game records shared by every window of one copy of the program:
// the running game, the four seats, the network settings and the title.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tavrin {

using Byte = std::uint8_t;

// Removes blanks (U+0020 only) at both ends; other characters stay.
QString trimBlanks(const QString &text);

// A text field of exactly N characters. Storing pads with blanks or cuts to
// N; a field never stored into, or reset, holds N NUL characters.
template <int N>
class FixedText {
public:
    static constexpr int Length = N;

    FixedText() { reset(); }

    void store(const QString &value)
    {
        for (int i = 0; i < N; ++i)
            chars_[i] = i < value.size() ? value.at(i) : QChar(u' ');
    }
    void reset() { chars_.fill(QChar(u'\0')); }

    // All N characters, NULs and padding included.
    QString value() const { return QString(chars_.data(), N); }
    // The value without blanks at either end; NUL characters stay.
    QString trimmed() const { return trimBlanks(value()); }

    bool operator==(const FixedText &) const = default;

private:
    std::array<QChar, N> chars_;
};

struct GameStateRecord {
    Byte PlayerCount = 0;
    Byte DiceValue = 0;
    Byte Winner = 0;
    bool WaitingForRoll = false;
    Byte CurrentPlayer = 0;
    Byte FinishedCount = 0;
    FixedText<1> LinkState;
    Byte ConnectedCount = 0;
    Byte ActiveCount = 0;

    bool operator==(const GameStateRecord &) const = default;
};

struct PlayerRecord {
    bool InGame = false;
    FixedText<10> Name;
    Byte Badge = 0;
    bool Finished = false;
    bool Present = false;
    Byte SocketState = 0;

    bool operator==(const PlayerRecord &) const = default;
};

struct HostSettingsRecord {
    FixedText<10> PlayerName;
    std::int32_t Port = 0;
    bool operator==(const HostSettingsRecord &) const = default;
};

struct JoinSettingsRecord {
    FixedText<63> HostAddress;
    FixedText<10> PlayerName;
    std::int32_t Port = 0;
    bool operator==(const JoinSettingsRecord &) const = default;
};

// Badge picture numbers.
enum BadgeNumber : Byte {
    BadgeWinner = 6,      // finished first
    BadgeFinished = 5,    // finished, not first
    BadgeGuest = 7,       // network guest's seat before its first move
    BadgeHost = 8,        // network host's seat before its first move
};

// One copy's records. The program holds exactly one (module1()); tests may
// build several to stand for several copies in one process.
struct Records {
    GameStateRecord GameState;
    std::array<PlayerRecord, 5> Players; // indexed by seat 1..4; [0] unused
    HostSettingsRecord HostSettings;
    JoinSettingsRecord JoinSettings;
    QString AppTitle;

    // What every board does when it closes without ending the program.
    void resetGame();
    // What the network boards clear in addition.
    void resetLink();
    void resetHostSettings();
    void resetJoinSettings();

    bool operator==(const Records &) const = default;
};

// "Tavrin " followed by major.minor.revision of this build.
QString composeAppTitle();

// The seats in play for a game of `count` players (2: 1 and 3; 3: 1..3; 4: 1..4).
bool seatInGame(int count, int seat);
// The seat of the k-th player (1-based) in a game of `count`.
int seatOfPlayer(int count, int k);

Records &module1();

} // namespace tavrin
