// The game records shared by every window of one copy of the program: the
// running game, the four seats, what the set-up panels hand to the network
// boards, and the title.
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

// The network phase of a game, as the host and each guest follow it.
enum class LinkPhase : char {
    None = 0,         // no network game (or its records were cleared)
    Connecting = 'c', // seats are being filled
    Activating = 'a', // every seat is in; the activation exchange runs
    Started = 's',    // play has begun
};

// The running game.
struct GameRecord {
    Byte playerCount = 0;                  // seats taking part, 2..4
    Byte diceValue = 0;                    // the last roll, 0 before the first
    Byte winner = 0;                       // the first seat to finish, 0 until then
    bool waitingForRoll = false;           // the current seat has to roll (no piece can be picked)
    Byte currentPlayer = 0;                // the seat whose turn it is
    Byte finishedCount = 0;                // seats whose four pieces are all home
    LinkPhase linkPhase = LinkPhase::None; // network games only
    Byte connectedCount = 0;               // host only: seats whose player introduced itself, the host's included
    Byte activeCount = 0;                  // host only: seats that confirmed the activation, the host's included

    bool operator==(const GameRecord &) const = default;
};

// One seat: a corner of the board and its player.
struct SeatRecord {
    bool inGame = false;   // the seat takes part; a seat out of play never gets a turn
    FixedText<10> name;    // a guest's seat holds blanks until its player joins
    Byte badge = 0;        // the badge picture, see Badge
    bool finished = false; // all four pieces are home
    bool present = false;  // network games: held by the host or a connected guest
    Byte socketState = 0;  // network games: the seat connection's last state code 0..9

    bool operator==(const SeatRecord &) const = default;
};

// What the host panel hands to the host's board.
struct HostRecord {
    FixedText<10> playerName;
    std::int32_t port = 0;
    bool operator==(const HostRecord &) const = default;
};

// What the join panel hands to the guest's board.
struct JoinRecord {
    FixedText<63> address; // name or address of the host, as typed
    FixedText<10> playerName;
    std::int32_t port = 0;
    bool operator==(const JoinRecord &) const = default;
};

// Badge picture numbers: 1..4 count the pieces not yet home.
enum BadgeNumber : Byte {
    BadgeFinished = 5, // finished, not first
    BadgeWinner = 6,   // finished first
    BadgeGuest = 7,    // network guest's seat before its first move
    BadgeHost = 8,     // network host's seat before its first move
};

// One copy's records: everything more than one window needs to know about the
// game being set up or played. The application holds one; tests may build
// several to stand for several copies in one process.
struct Records {
    GameRecord game;
    std::array<SeatRecord, 5> seats; // indexed by seat 1..4; [0] unused
    HostRecord host;
    JoinRecord join;
    QString appTitle;

    bool operator==(const Records &) const = default;
};

// "Tavrin " followed by major.minor.revision of this build.
QString composeAppTitle();

// The seats in play for a game of `count` players (2: 1 and 3; 3: 1..3; 4: 1..4).
bool seatInGame(int count, int seat);
// The seat of the k-th player (1-based) in a game of `count`.
int seatOfPlayer(int count, int k);

} // namespace tavrin
