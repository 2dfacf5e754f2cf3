// The game file's reader and writer, on Qt's JSON classes. The reader checks
// the shape first (format, version, seats, each action's fields) and then
// plays the actions on a fresh board, so a file it accepts is a game the
// rules allow, action for action.
#include "game_file.h"

#include "board.h"
#include "game_setup.h"
#include "scheduler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>

namespace tavrin {

namespace {

// The reader refuses any file whose "format" field is not exactly this text, and the writer puts
// it in every file.
const QString FormatName = QStringLiteral("tavrin-game");

// One JSON spelling paired with the enum value it stands for. The tables below serve both the
// reader and the writer, so a value is written with the same spelling it is read back from.
struct Names {
    const char *text;
    int value;
};

// gameKindName also uses this table, so the kind names in a file match the names used elsewhere.
constexpr Names KindNames[] = {
    {"hot-seat", int(GameKind::HotSeat)}, {"host", int(GameKind::Host)}, {"guest", int(GameKind::Guest)}};
constexpr Names PlayerNames[] = {{"person", int(SeatPlayer::Person)},
                                 {"computer", int(SeatPlayer::Computer)},
                                 {"guest", int(SeatPlayer::Guest)},
                                 {"base-guest", int(SeatPlayer::BaseGuest)}};
constexpr Names StrengthNames[] = {
    {"easy", int(Strength::Easy)}, {"normal", int(Strength::Normal)}, {"hard", int(Strength::Hard)}};

// A linear search of the table. A value that no entry lists gives an empty string, and valueOf
// never maps an empty string back to a value.
template <std::size_t N>
QString nameOf(const Names (&table)[N], int value)
{
    for (const Names &n : table)
        if (n.value == value)
            return QString::fromLatin1(n.text);
    return {};
}

// Matches the whole text exactly and is case-sensitive, so "Host" is refused where "host" is
// accepted. A JSON value that is not a string gives nullopt, just as an unknown name does.
template <std::size_t N>
std::optional<int> valueOf(const Names (&table)[N], const QJsonValue &name)
{
    if (!name.isString())
        return std::nullopt;
    const QString text = name.toString();
    for (const Names &n : table)
        if (text == QLatin1String(n.text))
            return n.value;
    return std::nullopt;
}

// A JSON number that is a whole number in [low, high].
std::optional<int> wholeIn(const QJsonValue &v, int low, int high)
{
    // A JSON number is always read as a double, so whole numbers are checked here rather than
    // trusted.
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The range test comes before the cast, so int(d) is only taken for a value already in [low,
    // high]. Written as a negation, it also fails for NaN. For example, 3.0 gives 3, while 2.5
    // casts to 2, and 2.0 != 2.5 refuses it.
    if (!(d >= low && d <= high) || d != double(int(d)))
        return std::nullopt;
    return int(d);
}

// An action index of -1 means the fault is not in any one action. The result converts into the
// error side of every variant the readers return.
GameFileError fail(QString message, int action = -1)
{
    return GameFileError{std::move(message), action};
}

// 32 bytes written as 64 lowercase hexadecimal digits, the one spelling the
// writer gives them (Qt's own decoder would pass over any other character).
std::optional<QByteArray> lowercaseHex32(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    const QString text = v.toString();
    if (text.size() != 64)
        return std::nullopt;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    // After the check above, the text is exactly 64 hex digits, so the decode always yields 32
    // bytes.
    return QByteArray::fromHex(text.toLatin1());
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Checks one entry's fields in turn and returns the first fault, prefixed with the entry's 0-based
// position in the list. Whether the seat numbers follow the player count is checked later, by
// readGameFile.
std::variant<GameSeat, GameFileError> readSeat(const QJsonValue &value, int index)
{
    const QString where = QStringLiteral("seat entry %1: ").arg(index);
    if (!value.isObject())
        return fail(where + QStringLiteral("not an object"));
    const QJsonObject o = value.toObject();
    GameSeat e;
    const auto seat = wholeIn(o.value(u"seat"), 1, SeatCount);
    if (!seat)
        return fail(where + QStringLiteral("\"seat\" is not a seat number 1 to 4"));
    e.seat = *seat;
    const QJsonValue name = o.value(u"name");
    // The length is counted in QString units, the same measure used for FixedText<10>.
    if (!name.isString() || name.toString().size() > FixedText<10>::Length)
        return fail(where + QStringLiteral("\"name\" is missing or longer than 10 characters"));
    e.name = name.toString();
    const auto player = valueOf(PlayerNames, o.value(u"player"));
    if (!player)
        return fail(where + QStringLiteral("\"player\" is not person, computer, guest or base-guest"));
    e.player = SeatPlayer(*player);
    // Only a computer seat reads "strength". Any other seat keeps the default Normal, and a
    // "strength" field on it is ignored.
    if (e.player == SeatPlayer::Computer) {
        const auto strength = valueOf(StrengthNames, o.value(u"strength"));
        if (!strength)
            return fail(where + QStringLiteral("a computer seat needs \"strength\": easy, normal or hard"));
        e.strength = Strength(*strength);
    }
    if (o.contains(u"rejoin")) {
        e.rejoinHash = QByteArray::fromHex(o.value(u"rejoin").toString().toLatin1());
        if (e.rejoinHash.size() != 32)
            return fail(where + QStringLiteral("\"rejoin\" is not a SHA-256 in hexadecimal"));
    }
    if (o.contains(u"commitment")) {
        const auto commitment = lowercaseHex32(o.value(u"commitment"));
        if (!commitment)
            return fail(where + QStringLiteral("\"commitment\" is not 32 bytes in lowercase hexadecimal"));
        e.commitment = *commitment;
    }
    // A seat can have no more links than a game can have actions, which bounds the list before
    // anything is reserved.
    if (o.contains(u"links")) {
        const QJsonValue links = o.value(u"links");
        if (!links.isArray())
            return fail(where + QStringLiteral("\"links\" is not a list"));
        const QJsonArray list = links.toArray();
        if (list.size() > GameFileMaxActions)
            return fail(where + QStringLiteral("\"links\" holds more links than any game has rolls"));
        e.links.reserve(list.size());
        for (int i = 0; i < int(list.size()); ++i) {
            const QJsonValue link = list.at(i);
            // An empty string marks a roll the seat was away for. It is kept as an empty entry, so
            // entry i still belongs to roll i + 1.
            if (link.isString() && link.toString().isEmpty()) {
                e.links.emplace_back();
                continue;
            }
            const auto bytes = lowercaseHex32(link);
            if (!bytes)
                return fail(where
                            + QStringLiteral("link %1 is neither empty nor 32 bytes in lowercase hexadecimal").arg(i));
            e.links.push_back(*bytes);
        }
    }
    return e;
}

// The fair dice fields, once the seats are read: the kind of dice, each
// seat's chain (all seats have one, or none) and the seeds this copy holds.
std::optional<GameFileError> readFairDice(const QJsonObject &o, GameFile &game)
{
    // Without a "dice" field, fairDice keeps its default of false, which means ordinary dice.
    if (o.contains(u"dice")) {
        const QJsonValue dice = o.value(u"dice");
        if (dice != QJsonValue(QStringLiteral("fair")) && dice != QJsonValue(QStringLiteral("ordinary")))
            return fail(QStringLiteral("\"dice\" is neither fair nor ordinary"));
        game.fairDice = dice == QJsonValue(QStringLiteral("fair"));
    }
    // Both fields have been read at this point, so the combination can be refused whatever order
    // they appear in the file.
    if (game.fairDice && game.kind == GameKind::HotSeat)
        return fail(QStringLiteral("a hot-seat game has no fair dice"));
    // With fair dice every seat must have a commitment. With ordinary dice no seat may have a
    // commitment or links.
    for (int i = 0; i < int(game.seats.size()); ++i) {
        const GameSeat &e = game.seats[i];
        if (game.fairDice && e.commitment.isEmpty())
            return fail(QStringLiteral("seat entry %1: a game with fair dice needs the seat's \"commitment\"").arg(i));
        if (!game.fairDice && (!e.commitment.isEmpty() || !e.links.empty()))
            return fail(
                QStringLiteral("seat entry %1: \"commitment\" and \"links\" belong to games with fair dice").arg(i));
    }
    // The seeds are optional, as a finished game or a copy that holds none has no "diceSeeds"
    // field.
    if (!o.contains(u"diceSeeds"))
        return std::nullopt;
    const QJsonValue seeds = o.value(u"diceSeeds");
    // There is at most one seed per seat, so a list longer than SeatCount cannot be right.
    if (!game.fairDice || !seeds.isArray() || seeds.toArray().size() > SeatCount)
        return fail(QStringLiteral("\"diceSeeds\" is not a list of seeds of a game with fair dice"));
    for (const QJsonValue &v : seeds.toArray()) {
        // An entry that is not an object becomes an empty object, so its seat and seed both fail
        // the check below.
        const QJsonObject entry = v.toObject();
        const auto seat = wholeIn(entry.value(u"seat"), 1, SeatCount);
        const auto seed = lowercaseHex32(entry.value(u"seed"));
        // Looks only at the seeds accepted so far, so a second entry for the same seat is refused.
        const auto known = [&](int s) {
            return std::any_of(game.diceSeeds.begin(), game.diceSeeds.end(),
                               [s](const auto &d) { return d.first == s; });
        };
        // game.seat() finds a seat in play by its number, so a seed for a seat the game does not
        // use is refused.
        if (!seat || !game.seat(*seat) || known(*seat) || !seed)
            return fail(QStringLiteral("\"diceSeeds\" holds an entry that is not a seat in play with a 32-byte seed "
                                       "in lowercase hexadecimal"));
        game.diceSeeds.emplace_back(*seat, *seed);
    }
    return std::nullopt;
}

// In the file a pick is spelled "pick" and is read as Action::Click. A roll's value must be 1 to 6
// and a pick's piece 1 to PieceCount. The seat field is required for both.
std::variant<Action, GameFileError> readAction(const QJsonValue &value, int index)
{
    const auto where = [index] { return QStringLiteral("action %1: ").arg(index); };
    if (!value.isObject())
        return fail(where() + QStringLiteral("not an object"), index);
    const QJsonObject o = value.toObject();
    Action a;
    const auto seat = wholeIn(o.value(u"seat"), 1, SeatCount);
    if (!seat)
        return fail(where() + QStringLiteral("\"seat\" is not a seat number 1 to 4"), index);
    a.seat = *seat;
    // A missing or non-string "kind" reads as an empty string and falls through to the error
    // below.
    const QString kind = o.value(u"kind").toString();
    if (kind == QLatin1String("roll")) {
        const auto v = wholeIn(o.value(u"value"), 1, 6);
        if (!v)
            return fail(where() + QStringLiteral("a roll's \"value\" is not 1 to 6"), index);
        a.kind = Action::Roll;
        a.value = *v;
    } else if (kind == QLatin1String("pick")) {
        const auto p = wholeIn(o.value(u"piece"), 1, PieceCount);
        if (!p)
            return fail(where() + QStringLiteral("a pick's \"piece\" is not 1 to 4"), index);
        a.kind = Action::Click;
        a.piece = *p;
    } else {
        return fail(where() + QStringLiteral("\"kind\" is neither roll nor pick"), index);
    }
    return a;
}

} // namespace

// Searches by seat number, not by position in the list, and gives nullptr for a seat that is not
// in play. The pointer lasts only as long as the seats vector is left unchanged.
const GameSeat *GameFile::seat(int number) const
{
    for (const GameSeat &e : seats)
        if (e.seat == number)
            return &e;
    return nullptr;
}

QString gameKindName(GameKind kind)
{
    return nameOf(KindNames, int(kind));
}

// The checks run from cheap to costly: size, JSON, format and version, then the header fields,
// seats, dice, actions, and finally a replay of every action on a fresh board.
GameFileRead readGameFile(const QByteArray &bytes)
{
    // Checked before parsing, so a huge file is never handed to the JSON parser.
    if (bytes.size() > GameFileMaxBytes)
        return fail(QStringLiteral("the file is larger than any game (%1 bytes)").arg(bytes.size()));
    // A file that holds only whitespace counts as empty rather than as damaged JSON.
    if (bytes.trimmed().isEmpty())
        return fail(QStringLiteral("the file is empty"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // A game file cut short is the common case (a full disk, a copy
        // interrupted); say so rather than quoting the parser.
        if (error.error == QJsonParseError::UnterminatedObject || error.error == QJsonParseError::UnterminatedArray
            || error.error == QJsonParseError::UnterminatedString || error.error == QJsonParseError::IllegalValue
            || error.offset >= bytes.trimmed().size())
            if (bytes.trimmed().startsWith('{') && !bytes.trimmed().endsWith('}'))
                return fail(QStringLiteral("the file is cut short (it ends at byte %1)").arg(bytes.size()));
        // Any other parse fault is reported with the parser's own words and the byte offset where
        // it stopped.
        return fail(QStringLiteral("the file is damaged: %1 at byte %2").arg(error.errorString()).arg(error.offset));
    }
    if (!doc.isObject())
        return fail(QStringLiteral("this is not a Tavrin game file"));
    const QJsonObject o = doc.object();
    if (o.value(u"format").toString() != FormatName)
        return fail(QStringLiteral("this is not a Tavrin game file"));
    // The upper bound only keeps the number inside int. Versions above GameFileVersion are refused
    // by name just below.
    const auto version = wholeIn(o.value(u"version"), 1, 1 << 30);
    if (!version)
        return fail(QStringLiteral("the game file has no valid \"version\""));
    if (*version > GameFileVersion)
        return fail(QStringLiteral("the game file is of version %1, made by a newer Tavrin; this one reads up to "
                                   "version %2")
                        .arg(*version)
                        .arg(GameFileVersion));

    GameFile game;
    game.version = *version;
    // The program field is taken as written, and an absent one reads as an empty string.
    game.program = o.value(u"program").toString();
    const auto kind = valueOf(KindNames, o.value(u"kind"));
    if (!kind)
        return fail(QStringLiteral("\"kind\" is not hot-seat, host or guest"));
    game.kind = GameKind(*kind);
    // The time may carry any offset. It is kept in UTC, which is how the writer writes it back.
    game.started = QDateTime::fromString(o.value(u"started").toString(), Qt::ISODate);
    if (!game.started.isValid())
        return fail(QStringLiteral("\"started\" is not a date and time"));
    game.started = game.started.toUTC();
    // A missing or out-of-range port or own seat reads as 0 instead of refusing the file. A
    // hot-seat game ignores both fields.
    if (game.kind != GameKind::HotSeat) {
        game.port = wholeIn(o.value(u"port"), 0, 65535).value_or(0);
        game.ownSeat = wholeIn(o.value(u"ownSeat"), 1, SeatCount).value_or(0);
    }

    // A missing "seats" field or one that is not a list reads as an empty list, so it fails the
    // count check.
    const QJsonArray seats = o.value(u"seats").toArray();
    const int count = int(seats.size());
    if (count < 2 || count > SeatCount)
        return fail(QStringLiteral("\"seats\" must list 2 to 4 seats"));
    for (int i = 0; i < count; ++i) {
        auto seat = readSeat(seats.at(i), i);
        if (auto *e = std::get_if<GameFileError>(&seat))
            return *e;
        game.seats.push_back(std::get<GameSeat>(seat));
    }
    // The seats must be the ones seatOfPlayer gives for the player count, in order. For example,
    // with 2 players the entries must be seats 1 and 3, and a file listing 1 then 2 is refused.
    for (int i = 0; i < count; ++i)
        if (game.seats[i].seat != seatOfPlayer(count, i + 1))
            return fail(QStringLiteral("a game of %1 is played on seats %2, in that order")
                            .arg(count)
                            .arg(count == 2   ? QStringLiteral("1 and 3")
                                 : count == 3 ? QStringLiteral("1, 2 and 3")
                                              : QStringLiteral("1, 2, 3 and 4")));

    // This needs the seats already read, because it checks each seat's commitment and looks up the
    // seats that seeds belong to.
    if (auto error = readFairDice(o, game))
        return *error;

    const QJsonValue actionsValue = o.value(u"actions");
    if (!actionsValue.isArray())
        return fail(QStringLiteral("\"actions\" is missing"));
    const QJsonArray actions = actionsValue.toArray();
    // Checked before reserving space, so a huge actions list allocates nothing.
    if (actions.size() > GameFileMaxActions)
        return fail(QStringLiteral("the game has more actions than any game (%1)").arg(actions.size()));
    game.actions.reserve(actions.size());
    for (int i = 0; i < int(actions.size()); ++i) {
        auto action = readAction(actions.at(i), i);
        if (auto *e = std::get_if<GameFileError>(&action))
            return *e;
        game.actions.push_back(std::get<Action>(action));
    }

    // The replay catches both a roll by the wrong seat and a pick the board does not take. The
    // error carries the index of the first refused action.
    const PlayCheck play = checkPlay(game);
    if (play.refused >= 0)
        return fail(QStringLiteral("action %1 cannot be played by the rules").arg(play.refused), play.refused);
    // Result entries that are not seat numbers become 0, which never matches the replay's order.
    // The stated result must be exactly the finishing order the replay produced.
    if (o.contains(u"result")) {
        const QJsonArray result = o.value(u"result").toArray();
        for (const QJsonValue &v : result)
            game.result.push_back(wholeIn(v, 1, SeatCount).value_or(0));
        if (!play.over || game.result != play.finishingOrder)
            return fail(QStringLiteral("the result does not agree with the actions"));
    } else if (play.over) {
        // A copy that stopped between the last action and the result's write.
        game.result = play.finishingOrder;
    }
    // A finished game's seeds are of no use; they are never kept.
    if (game.finished())
        game.diceSeeds.clear();
    // The game returned here has been both shape-checked and played through.
    return game;
}

GameFileRead readGameFileAt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the file cannot be read: %1").arg(file.errorString()));
    // Reads one byte past the limit, so an oversized file still arrives oversized and is refused,
    // instead of arriving cut off and reported as damaged.
    const QByteArray bytes = file.read(GameFileMaxBytes + 1);
    return readGameFile(bytes);
}

// A fresh encoder has nothing cached, so this encodes the whole game at once.
QByteArray writeGameFile(const GameFile &game)
{
    return GameFileEncoder().encode(game);
}

template <typename Item>
void GameFileEncoder::Tail<Item>::keepPrefixOf(const std::vector<Item> &all)
{
    // Items only ever join the end; anything else starts afresh.
    if (items.size() > all.size() || !std::equal(items.begin(), items.end(), all.begin())) {
        // Clears the items and the bytes together, so the bytes always encode exactly the items.
        items.clear();
        bytes.clear();
    }
}

QByteArray GameFileEncoder::encode(const GameFile &game)
{
    // If the game's actions no longer begin with the cached ones, as with a different game, the
    // cache is dropped and everything is encoded again.
    actions_.keepPrefixOf(game.actions);
    // Encodes only the actions beyond the cached ones, so each write encodes just the actions
    // added since the last one.
    for (std::size_t i = actions_.items.size(); i < game.actions.size(); ++i) {
        const Action &a = game.actions[i];
        QJsonObject o;
        if (a.kind == Action::Roll)
            o = {{QStringLiteral("kind"), QStringLiteral("roll")},
                 {QStringLiteral("seat"), a.seat},
                 {QStringLiteral("value"), a.value}};
        else if (a.kind == Action::Click)
            o = {{QStringLiteral("kind"), QStringLiteral("pick")},
                 {QStringLiteral("seat"), a.seat},
                 {QStringLiteral("piece"), a.piece}};
        else
            continue; // hovers are not part of a game's record
        // A comma goes before every item except the first.
        if (!actions_.bytes.isEmpty())
            actions_.bytes += ',';
        actions_.bytes += QJsonDocument(o).toJson(QJsonDocument::Compact);
        actions_.items.push_back(a);
    }

    // Each seat's object, its links (which grow with every roll) encoded
    // once each and joined as its last field.
    QByteArray seats = "[";
    for (const GameSeat &e : game.seats) {
        // Compact JSON for the fixed fields. Strength and rejoin are added only when they apply,
        // matching what the reader accepts.
        QJsonObject s{{QStringLiteral("seat"), e.seat},
                      {QStringLiteral("name"), e.name},
                      {QStringLiteral("player"), nameOf(PlayerNames, int(e.player))}};
        if (e.player == SeatPlayer::Computer)
            s.insert(QStringLiteral("strength"), nameOf(StrengthNames, int(e.strength)));
        if (!e.rejoinHash.isEmpty())
            s.insert(QStringLiteral("rejoin"), hexText(e.rejoinHash));
        // With fair dice every seat's commitment is written, because the reader refuses a fair
        // game that is missing one.
        if (game.fairDice)
            s.insert(QStringLiteral("commitment"), hexText(e.commitment));
        QByteArray seat = QJsonDocument(s).toJson(QJsonDocument::Compact);
        if (game.fairDice) {
            // The cache has one entry per seat number, 0 to 4. The clamp keeps any seat number
            // inside the array's five entries.
            Tail<QByteArray> &links = links_.at(std::clamp(e.seat, 0, SeatCount));
            links.keepPrefixOf(e.links);
            for (std::size_t i = links.items.size(); i < e.links.size(); ++i) {
                if (!links.items.empty())
                    links.bytes += ',';
                // An empty link is written as "", which the reader turns back into an empty entry
                // at the same position.
                links.bytes += '"' + e.links[i].toHex() + '"';
                links.items.push_back(e.links[i]);
            }
            // Drops the object's closing brace so that the links can be added as its last field
            // and the brace restored. For example, {"seat":1,...} becomes
            // {"seat":1,...,"links":[...]}.
            seat.chop(1);
            seat += ",\"links\":[" + links.bytes + "]}";
        }
        // A size above 1 means a seat already follows the opening bracket, so this one needs a
        // comma.
        if (seats.size() > 1)
            seats += ',';
        seats += seat;
    }
    seats += ']';

    // The header fields. The seats and actions are added after them as raw bytes below.
    QJsonObject o{{QStringLiteral("format"), FormatName},
                  {QStringLiteral("version"), GameFileVersion},
                  {QStringLiteral("program"), game.program},
                  {QStringLiteral("kind"), gameKindName(game.kind)},
                  {QStringLiteral("started"), game.started.toUTC().toString(Qt::ISODate)}};
    // Port and own seat are written only for network games, and the reader reads them only for
    // those games.
    if (game.kind != GameKind::HotSeat) {
        o.insert(QStringLiteral("port"), game.port);
        o.insert(QStringLiteral("ownSeat"), game.ownSeat);
    }
    if (game.fairDice) {
        o.insert(QStringLiteral("dice"), QStringLiteral("fair"));
        // The seeds are of no use once the game is over, and would let
        // anyone who reads the file forge the rest of the chain.
        if (!game.finished() && !game.diceSeeds.empty()) {
            // Each seed is written as its seat and its seed in hex, which lowercaseHex32 reads
            // back.
            QJsonArray seeds;
            for (const auto &[seat, seed] : game.diceSeeds)
                seeds.append(QJsonObject{{QStringLiteral("seat"), seat}, {QStringLiteral("seed"), hexText(seed)}});
            o.insert(QStringLiteral("diceSeeds"), seeds);
        }
    }
    // The result is written only once the game is over, since finished() is exactly a non-empty
    // result.
    if (!game.result.empty()) {
        QJsonArray result;
        for (int s : game.result)
            result.append(s);
        o.insert(QStringLiteral("result"), result);
    }
    // The object's other fields, then the seats and the actions as the last
    // fields: the object's closing brace gives way to them.
    QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // Drops the closing brace so the seats and actions become the last fields. The header fields
    // therefore come first in the file, where GameLibrary's glance looks for the kind and the
    // result.
    bytes.chop(1);
    // The 32 spare bytes cover the literal separators added below.
    bytes.reserve(bytes.size() + seats.size() + actions_.bytes.size() + 32);
    bytes += ",\"seats\":";
    bytes += seats;
    bytes += ",\"actions\":[";
    bytes += actions_.bytes;
    bytes += "]}";
    return bytes;
}

Records startRecords(const GameFile &game)
{
    // Begins from a hot-seat setup with the seats' names, in seat order.
    Records records;
    QStringList names;
    for (const GameSeat &e : game.seats)
        names << e.name;
    setUpHotSeatGame(records, names);
    // A network game's seats show whose they are until their first move.
    if (game.kind != GameKind::HotSeat)
        for (int s = 1; s <= SeatCount; ++s)
            if (records.seats[s].inGame)
                records.seats[s].badge = s == 1 ? BadgeHost : BadgeGuest;
    return records;
}

// Replays the actions on a board whose timers run on a virtual clock, so a whole game can be
// checked without waiting on real time.
PlayCheck checkPlay(const GameFile &game)
{
    PlayCheck check;
    Records records = startRecords(game);
    VirtualScheduler clock;
    Board board(records, clock);
    // The seats are shown before the game starts, which is the same order a played game follows.
    board.showSeats();
    board.startGame();
    for (int i = 0; i < int(game.actions.size()); ++i) {
        const Action &a = game.actions[i];
        const GameRecord &g = records.game;
        // The board refuses an action by leaving its history unchanged, so comparing the history's
        // size shows whether the action was taken.
        const std::size_t before = board.history().size();
        // A roll counts only from the seat whose roll is due; a pick only
        // when the board takes it (the board refuses the rest itself).
        if (board.over() || (a.kind == Action::Roll && (!g.waitingForRoll || g.currentPlayer != a.seat))) {
            // The index of the first action that cannot be played. Nothing after it is replayed.
            check.refused = i;
            return check;
        }
        // A snapshot of which seats had finished, indexed by seat number 1 to 4 with index 0
        // unused, so the seats this action finishes can be found.
        std::array<bool, 5> was{};
        for (int s = 1; s <= SeatCount; ++s)
            was[s] = records.seats[s].finished;
        board.apply(a);
        if (board.history().size() == before) {
            check.refused = i;
            return check;
        }
        // The seats this action finished are added in seat number order.
        for (int s = 1; s <= SeatCount; ++s)
            if (records.seats[s].finished && !was[s])
                check.finishingOrder.push_back(s);
        // Lets the board's scheduled steps finish before the next action is applied, so that
        // action meets the state it was played in.
        clock.runUntilIdle();
    }
    // Tells whether the actions reach the end of the game. The reader compares this with the
    // file's stated result.
    check.over = board.over();
    return check;
}

} // namespace tavrin
