// A game as a file: who played which seat and every roll and pick in order,
// so that a fresh board replays the game exactly. The format is described in
// docs/game-file.md; this is its one reader and its one writer.
#pragma once

#include "action.h"
#include "records.h"
#include "strategy.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tavrin {

// The format's present version. The reader takes this one and every older
// one; a file of a newer version is refused by name.
constexpr int GameFileVersion = 1;
// Whatever is larger is not one of ours: a long game is a few thousand
// actions, some 40 bytes each.
constexpr qsizetype GameFileMaxBytes = 4 * 1024 * 1024;
constexpr int GameFileMaxActions = 50000;

enum class GameKind { HotSeat, Host, Guest };

// Who plays a seat.
enum class SeatPlayer {
    Person,    // at this copy's mouse and keyboard (the host's own seat, a hot-seat person)
    Computer,  // this copy's computer player, at `strength`
    Guest,     // a guest that speaks our whole protocol and can rejoin
    BaseGuest, // a guest that speaks only the base protocol
};

struct GameSeat {
    int seat = 0; // 1..4
    QString name; // at most 10 characters, as the board shows it
    SeatPlayer player = SeatPlayer::Person;
    Strength strength = Strength::Normal; // Computer only
    QByteArray rejoinHash;                // a guest's rejoin secret as its SHA-256 (32 bytes), or empty
    // Fair dice (docs/fair-dice.md): the head of the seat's hash chain (32
    // bytes; empty when the game's dice are not fair) and the links it
    // revealed, the link for roll 1 first, each 32 bytes, or empty for a
    // roll the seat was away.
    QByteArray commitment{};
    std::vector<QByteArray> links{};
    bool operator==(const GameSeat &) const = default;
};

struct GameFile {
    int version = GameFileVersion; // as read; written always as the present one
    QString program;               // the version of the program that wrote it
    GameKind kind = GameKind::HotSeat;
    QDateTime started;           // UTC
    int port = 0;                // network games: the port played on
    int ownSeat = 0;             // network games: the seat this copy played
    std::vector<GameSeat> seats; // in seat order, the seats in play only
    std::vector<Action> actions; // rolls and picks, in the order played
    std::vector<int> result;     // finishing order, once the game is over
    // Whether the rolls are derived from the seats' hash chains.
    bool fairDice = false;
    // The chains' seeds this copy holds (its own seat; the host's computer
    // seats), by seat, so that a resumed or rejoining copy goes on with its
    // chain. Private to the user; never written once the game is over.
    std::vector<std::pair<int, QByteArray>> diceSeeds;

    const GameSeat *seat(int number) const;
    bool finished() const { return !result.empty(); }
    bool operator==(const GameFile &) const = default;
};

// Why a file was refused, in words a player understands. `action` is the
// 0-based index of the first action that cannot be played, when that is the
// reason, else -1.
struct GameFileError {
    QString message;
    int action = -1;
};

using GameFileRead = std::variant<GameFile, GameFileError>;

// Reads a game file's bytes. Never throws; anything that is not a sound
// game file of this or an older version gives an error that names the
// problem, down to the first action the rules refuse.
GameFileRead readGameFile(const QByteArray &bytes);
// Reads the file at `path` (at most GameFileMaxBytes).
GameFileRead readGameFileAt(const QString &path);

// The file's bytes: UTF-8 JSON, one object.
QByteArray writeGameFile(const GameFile &game);

// Writes the file again and again as the game grows: each action is
// encoded once, so a write costs the copy of the bytes, not the encoding
// of the whole game. Gives the same bytes as writeGameFile.
class GameFileEncoder {
public:
    QByteArray encode(const GameFile &game);

private:
    // A list of items encoded once each, comma-separated, as it grows.
    template <typename Item>
    struct Tail {
        std::vector<Item> items; // the items whose bytes are in bytes
        QByteArray bytes;
        // Drops what `all` does not start with.
        void keepPrefixOf(const std::vector<Item> &all);
    };
    Tail<Action> actions_;                  // the actions
    std::array<Tail<QByteArray>, 5> links_; // each seat's links, by seat number
};

// The records as play began: the seats' names and badges and the player
// count, for Board::replayGame or a fresh board that plays the actions.
Records startRecords(const GameFile &game);

// The seats in finishing order after `actions` (the whole finishing order
// once the game is over), or the index of the first action the rules
// refuse.
struct PlayCheck {
    std::vector<int> finishingOrder;
    bool over = false;
    int refused = -1;
};
PlayCheck checkPlay(const GameFile &game);

QString gameKindName(GameKind kind);

} // namespace tavrin
