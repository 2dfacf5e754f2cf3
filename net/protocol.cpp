// Wire protocol codec: reading and writing typed messages, and the text of
// names.
//
// Bytes on the wire, every character one Windows-1256 byte:
//   message   = keyword *( SEP field ) TERM
//   SEP       = %x5C.30                  ; "\0"
//   TERM      = %x5C.31                  ; "\1"
//   field     = *OCTET                   ; holds no SEP, a message no TERM
// There is no escaping: names are cleaned before sending so that they never
// hold SEP or TERM. Framing and field splitting take the first backslash
// followed by the digit, so a field ending in a backslash still ends where
// its sender meant ("\\" is not a delimiter). Keywords are case-sensitive.
//
//   number    = "0" / %x31-39 *9DIGIT    ; plain decimal: no sign, no blank,
//                                        ; no leading zero
//   bool      = "True" / "False"
//   name      = field                    ; any text
//   seat      = number 1..4              piece   = number 1..4
//   die       = number 1..6              badge   = number 0..8
//   guestseat = number 2..4              count   = number 2..4
//   code      = number 0..255            ; a socket state
//   rest      = *( SEP field )           ; ignored
//
// Guest -> host (readGuestMessage):
//   Introduce    = "Connect" SEP name rest
//   Activate     = "Active" rest                   confirms the activation
//   Roll         = "Dice" SEP seat SEP die
//   Pick         = "Click" SEP seat SEP seat SEP piece    sender, seat, piece
//   Hover        = "Move" SEP seat SEP seat SEP piece     sender, seat, piece
//
// Host -> guest (readHostMessage):
//   SeatAssigned = "Connect" SEP guestseat SEP count rest
//   SeatList     = "Property" 4seat-info rest     seats 1..4 in order
//   seat-info    = SEP bool SEP bool SEP name SEP badge SEP code SEP bool
//                                    ; present, in game, name, badge, socket
//                                    ; state, finished
//   Activate     = "Active" rest
//   Start        = "Start" rest
//   LinkStates   = "State" 4( SEP code ) rest     seats 1..4 in order
//   Roll, Pick, Hover as above
//
// Extensions, exchanged only by copies of this program. Our guest greets
// after its introduction; the host greets back and from then on each side
// may send the others. A host never sends one to a guest that has not
// greeted, so a peer that speaks only the messages above never receives
// one (it would ignore it anyway):
//   version   = number 1..65535
//   token     = 32( %x30-39 / %x61-66 )  ; 128 bits, lowercase hexadecimal
//   hash      = 16( %x30-39 / %x61-66 )  ; 64 bits, lowercase hexadecimal
//   total     = number 0..65535          ; actions in a game's record
//   moves     = *1000( roll-code / pick-code )
//   roll-code = %x61-64 %x31-36          ; "a".."d": seat 1..4 rolled 1..6
//   pick-code = %x65-68 %x31-34          ; "e".."h": seat 1..4 picked piece 1..4
//   link      = 64( %x30-39 / %x61-66 )  ; 32 bytes of a dice chain, lowercase hex
//   roll      = number 1..65535          ; the game's rolls, counted from 1
//
// Guest -> host:
//   Greeting      = "Tavrin" SEP version rest
//   Beat          = "TavrinBeat" rest        nothing else was sent for 2 s
//   Rejoin        = "TavrinRejoin" SEP guestseat SEP token
//   ResyncRequest = "TavrinResync" rest      my game differs from yours
//   DiceCommitment= "TavrinCommit" SEP guestseat SEP link
//                   ; the head of the guest's own dice chain, once seated
//   DiceLink      = "TavrinLink" SEP seat SEP roll SEP link
//                   ; the guest's own link for roll `roll`
//
// Host -> guest:
//   Greeting      = "Tavrin" SEP version rest
//   Beat          = "TavrinBeat" rest
//   SeatToken     = "TavrinToken" SEP guestseat SEP token
//   ReplayPart    = "TavrinReplay" SEP total SEP from SEP moves
//                   ; from = number, from + the moves' count <= total
//   GameDigest    = "TavrinDigest" SEP total SEP hash
//                   ; the game after its first `total` actions
//   RejoinRefused = "TavrinRefuse" rest      your secret is of no use
//   ComputerSeats = "TavrinComputer" SEP "False" 3( SEP bool )
//                   ; seats 1..4 in order: True where the host's computer
//                   ; plays the seat now (seat 1 is the host's own player);
//                   ; exactly these four fields
//   FairDice      = "TavrinFair" 4( SEP [ link ] ) 4( SEP bool )
//                   ; fair dice: seats 1..4's chain heads (empty: no chain),
//                   ; then True where the host holds the seat's chain;
//                   ; seat 1 has a head and is the host's; a seat the host
//                   ; holds has a head; exactly these eight fields
//   DiceLink      = "TavrinLink" SEP seat SEP roll SEP link
//                   ; seat's link for roll `roll` (the host's own, its
//                   ; computer's, or a guest's passed on)
//   DiceLinked    = "TavrinLinked" SEP roll 4( SEP bool )
//                   ; roll `roll` is drawn from the links of the seats that
//                   ; are True (seat 1 always); exactly these five fields
//   DiceCheat     = "TavrinCheat" SEP guestseat
//                   ; that seat's guest cheated with the dice and is out
//
// Any other message, or one that breaks these rules, is ignored by its
// receiver. Whether a seat may act is the sessions' business, not the
// codec's.
#include "protocol.h"

#include "codepage1256.h"

#include <QRandomGenerator>

#include <charconv>

namespace tavrin::wire {

namespace {

constexpr int SeatCount = 4;
constexpr int PieceCount = 4;
constexpr int DieFaces = 6;

// The readers run once per message received; their small helpers are
// inlined into them.
#if defined(__GNUC__)
#define TAVRIN_INLINE inline __attribute__((always_inline))
#else
#define TAVRIN_INLINE inline
#endif

template <qsizetype N>
TAVRIN_INLINE bool is(QByteArrayView bytes, const char (&text)[N])
{
    return bytes.size() == N - 1 && std::memcmp(bytes.data(), text, N - 1) == 0;
}

enum class Kind {
    Other,
    Connect,
    Property,
    Active,
    Start,
    State,
    Dice,
    Click,
    Move,
    Greeting,
    Beat,
    Token,
    Rejoin,
    Resync,
    Replay,
    Digest,
    Computer,
    Refuse,
    Commit,
    Fair,
    Link,
    Linked,
    Cheat
};

// The extensions' keywords, all beginning with "Tavrin".
TAVRIN_INLINE Kind extensionKindOf(QByteArrayView k)
{
    switch (k.size()) {
    case 6:
        return is(k, keyword::Greeting) ? Kind::Greeting : Kind::Other;
    case 10:
        return is(k, keyword::Beat)   ? Kind::Beat
               : is(k, keyword::Link) ? Kind::Link
               : is(k, keyword::Fair) ? Kind::Fair
                                      : Kind::Other;
    case 11:
        return is(k, keyword::Token) ? Kind::Token : is(k, keyword::Cheat) ? Kind::Cheat : Kind::Other;
    case 12:
        return is(k, keyword::Rejoin)   ? Kind::Rejoin
               : is(k, keyword::Resync) ? Kind::Resync
               : is(k, keyword::Replay) ? Kind::Replay
               : is(k, keyword::Digest) ? Kind::Digest
               : is(k, keyword::Refuse) ? Kind::Refuse
               : is(k, keyword::Commit) ? Kind::Commit
               : is(k, keyword::Linked) ? Kind::Linked
                                        : Kind::Other;
    case 14:
        return is(k, keyword::Computer) ? Kind::Computer : Kind::Other;
    default:
        return Kind::Other;
    }
}

TAVRIN_INLINE Kind kindOf(QByteArrayView k)
{
    if (k.size() >= 6 && k[0] == 'T')
        return extensionKindOf(k);
    switch (k.size()) {
    case 4:
        return is(k, keyword::Move) ? Kind::Move : is(k, keyword::Dice) ? Kind::Dice : Kind::Other;
    case 5:
        return is(k, keyword::Click)   ? Kind::Click
               : is(k, keyword::State) ? Kind::State
               : is(k, keyword::Start) ? Kind::Start
                                       : Kind::Other;
    case 6:
        return is(k, keyword::Active) ? Kind::Active : Kind::Other;
    case 7:
        return is(k, keyword::Connect) ? Kind::Connect : Kind::Other;
    case 8:
        return is(k, keyword::Property) ? Kind::Property : Kind::Other;
    default:
        return Kind::Other;
    }
}

TAVRIN_INLINE bool number(QByteArrayView field, int low, int high, int &out)
{
    // Ten digits cover every int, so longer text is refused before it could
    // overflow.
    const qsizetype size = field.size();
    if (size == 0 || size > 10 || (size > 1 && field[0] == '0'))
        return false;
    qint64 value = 0;
    for (const char c : field) {
        const unsigned digit = unsigned(static_cast<unsigned char>(c)) - '0';
        if (digit > 9)
            return false;
        value = value * 10 + digit;
    }
    if (value < low || value > high)
        return false;
    out = int(value);
    return true;
}

TAVRIN_INLINE bool boolean(QByteArrayView field, bool &out)
{
    if (is(field, "True"))
        out = true;
    else if (is(field, "False"))
        out = false;
    else
        return false;
    return true;
}

// The next field as a number within [low, high].
TAVRIN_INLINE bool nextNumber(Fields &fields, int low, int high, int &out)
{
    QByteArrayView field;
    return fields.next(field) && number(field, low, high, out);
}

TAVRIN_INLINE bool nextBoolean(Fields &fields, bool &out)
{
    QByteArrayView field;
    return fields.next(field) && boolean(field, out);
}

// "Dice", "Click" and "Move", which both sides send alike: exactly their
// fields, each in range.
template <class Message>
std::optional<Message> readAction(Kind kind, Fields &fields)
{
    if (kind == Kind::Dice) {
        Roll roll;
        if (!nextNumber(fields, 1, SeatCount, roll.seat) || !nextNumber(fields, 1, DieFaces, roll.value)
            || !fields.atEnd())
            return std::nullopt;
        return roll;
    }
    int sender, seat, piece;
    if (!nextNumber(fields, 1, SeatCount, sender) || !nextNumber(fields, 1, SeatCount, seat)
        || !nextNumber(fields, 1, PieceCount, piece) || !fields.atEnd())
        return std::nullopt;
    if (kind == Kind::Click)
        return Pick{sender, seat, piece};
    return Hover{sender, seat, piece};
}

std::optional<SeatList> readSeatList(Fields &fields)
{
    // Names are decoded only once the whole list has been found good.
    SeatList list;
    std::array<QByteArrayView, SeatCount> names;
    for (int s = 0; s < SeatCount; ++s) {
        SeatInfo &seat = list.seats[size_t(s)];
        if (!nextBoolean(fields, seat.present) || !nextBoolean(fields, seat.inGame) || !fields.next(names[size_t(s)])
            || !nextNumber(fields, 0, MaxBadge, seat.badge) || !nextNumber(fields, 0, 255, seat.socketState)
            || !nextBoolean(fields, seat.finished))
            return std::nullopt;
    }
    for (int s = 0; s < SeatCount; ++s)
        list.seats[size_t(s)].name = cp1256::decode(names[size_t(s)].data(), names[size_t(s)].size());
    return list;
}

// Lowercase hexadecimal digits, exactly `length` of them.
bool hex(QByteArrayView field, qsizetype length)
{
    if (field.size() != length)
        return false;
    for (const char c : field)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// "TavrinToken" and "TavrinRejoin": a guest seat and its secret, nothing more.
template <class Message>
std::optional<Message> readSeatSecret(Fields &fields)
{
    Message m;
    QByteArrayView token;
    if (!nextNumber(fields, 2, SeatCount, m.seat) || !fields.next(token) || !hex(token, TokenLength) || !fields.atEnd())
        return std::nullopt;
    m.token = token.toByteArray();
    return m;
}

std::optional<Greeting> readGreeting(Fields &fields)
{
    Greeting greeting;
    if (!nextNumber(fields, 1, 65535, greeting.version))
        return std::nullopt;
    return greeting;
}

std::optional<ReplayPart> readReplay(Fields &fields)
{
    ReplayPart part;
    QByteArrayView moves;
    if (!nextNumber(fields, 0, MaxReplayActions, part.total) || !nextNumber(fields, 0, MaxReplayActions, part.from)
        || !fields.next(moves) || !fields.atEnd())
        return std::nullopt;
    const qsizetype count = moves.size() / 2;
    if (moves.size() % 2 != 0 || count > ReplayActionsPerMessage || part.from + count > part.total)
        return std::nullopt;
    part.actions.reserve(std::size_t(count));
    for (qsizetype i = 0; i < moves.size(); i += 2) {
        const char code = moves[i];
        const int number = moves[i + 1] - '0';
        if (code >= 'a' && code <= 'd' && number >= 1 && number <= DieFaces)
            part.actions.push_back({Action::Roll, code - 'a' + 1, 0, number});
        else if (code >= 'e' && code <= 'h' && number >= 1 && number <= PieceCount)
            part.actions.push_back({Action::Click, code - 'e' + 1, number, 0});
        else
            return std::nullopt;
    }
    return part;
}

std::optional<GameDigest> readDigest(Fields &fields)
{
    GameDigest d;
    QByteArrayView hash;
    if (!nextNumber(fields, 0, MaxReplayActions, d.actions) || !fields.next(hash) || !hex(hash, 16) || !fields.atEnd())
        return std::nullopt;
    bool ok = false;
    d.digest = hash.toByteArray().toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    return d;
}

// Exactly four Booleans, the first (the host's own seat) false.
std::optional<ComputerSeats> readComputerSeats(Fields &fields)
{
    ComputerSeats m;
    for (bool &seat : m.seats)
        if (!nextBoolean(fields, seat))
            return std::nullopt;
    if (m.seats[0] || !fields.atEnd())
        return std::nullopt;
    return m;
}

// A dice link's field: exactly DiceLinkLength lowercase hexadecimal digits,
// as its raw bytes.
bool nextLink(Fields &fields, QByteArray &out)
{
    QByteArrayView field;
    if (!fields.next(field) || !hex(field, DiceLinkLength))
        return false;
    out = QByteArray::fromHex(field.toByteArray());
    return true;
}

std::optional<DiceCommitment> readCommitment(Fields &fields)
{
    DiceCommitment m;
    if (!nextNumber(fields, 2, SeatCount, m.seat) || !nextLink(fields, m.commitment) || !fields.atEnd())
        return std::nullopt;
    return m;
}

std::optional<DiceLink> readLink(Fields &fields)
{
    DiceLink m;
    if (!nextNumber(fields, 1, SeatCount, m.seat) || !nextNumber(fields, 1, MaxDiceRoll, m.roll)
        || !nextLink(fields, m.link) || !fields.atEnd())
        return std::nullopt;
    return m;
}

std::optional<FairDice> readFairDice(Fields &fields)
{
    FairDice m;
    for (QByteArray &commitment : m.commitments) {
        QByteArrayView field;
        if (!fields.next(field))
            return std::nullopt;
        if (field.isEmpty())
            continue;
        if (!hex(field, DiceLinkLength))
            return std::nullopt;
        commitment = QByteArray::fromHex(field.toByteArray());
    }
    for (bool &held : m.hostHeld)
        if (!nextBoolean(fields, held))
            return std::nullopt;
    if (!fields.atEnd() || m.commitments[0].isEmpty() || !m.hostHeld[0])
        return std::nullopt;
    for (int s = 0; s < SeatCount; ++s)
        if (m.hostHeld[std::size_t(s)] && m.commitments[std::size_t(s)].isEmpty())
            return std::nullopt;
    return m;
}

std::optional<DiceLinked> readLinked(Fields &fields)
{
    DiceLinked m;
    if (!nextNumber(fields, 1, MaxDiceRoll, m.roll))
        return std::nullopt;
    for (bool &seat : m.seats)
        if (!nextBoolean(fields, seat))
            return std::nullopt;
    if (!fields.atEnd() || !m.seats[0])
        return std::nullopt;
    return m;
}

std::optional<DiceCheat> readCheat(Fields &fields)
{
    DiceCheat m;
    if (!nextNumber(fields, 2, SeatCount, m.seat) || !fields.atEnd())
        return std::nullopt;
    return m;
}

// A message one of the readers above took, as either side's variant.
template <class Variant, class Message>
std::optional<Variant> as(std::optional<Message> message)
{
    if (!message)
        return std::nullopt;
    return Variant{std::move(*message)};
}

std::optional<LinkStates> readLinkStates(Fields &fields)
{
    LinkStates states;
    for (int &code : states.codes)
        if (!nextNumber(fields, 0, 255, code))
            return std::nullopt;
    return states;
}

// Messages that hold only a keyword and numbers are written to the stack
// and copied out once.
class ShortMessage {
public:
    template <qsizetype N>
    explicit ShortMessage(const char (&keyword)[N])
    {
        put(keyword, N - 1);
    }
    ShortMessage &operator<<(int value)
    {
        put(Separator, 2);
        size_ = int(std::to_chars(data_ + size_, data_ + sizeof data_, value).ptr - data_);
        return *this;
    }
    QByteArray done()
    {
        put(Terminator, 2);
        return QByteArray(data_, size_);
    }

private:
    void put(const char *bytes, int n)
    {
        std::memcpy(data_ + size_, bytes, size_t(n));
        size_ += n;
    }

    // The longest: "State" and four ints of up to eleven characters.
    char data_[5 + 4 * (2 + 11) + 2];
    int size_ = 0;
};

void appendField(QByteArray &out, QByteArrayView bytes)
{
    out.append(Separator, 2);
    out.append(bytes);
}

void appendNumber(QByteArray &out, int value)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    appendField(out, QByteArrayView(digits, end - digits));
}

void appendBoolean(QByteArray &out, bool value)
{
    appendField(out, value ? QByteArrayView("True") : QByteArrayView("False"));
}

// Whether a character goes on the wire as the digit of a separator or
// terminator pair ('0' and '1', and the Persian and Arabic-Indic digits that
// are sent as them).
bool isPairDigit(QChar c)
{
    const int b = cp1256::byteOf(c.unicode());
    return b == '0' || b == '1';
}

} // namespace

// --- Reading -----------------------------------------------------------------

std::optional<int> parseNumber(QByteArrayView field, int low, int high)
{
    int value;
    if (!number(field, low, high, value))
        return std::nullopt;
    return value;
}

std::optional<bool> parseBoolean(QByteArrayView field)
{
    bool value;
    if (!boolean(field, value))
        return std::nullopt;
    return value;
}

std::optional<GuestMessage> readGuestMessage(QByteArrayView message)
{
    Fields fields(message);
    switch (const Kind kind = kindOf(fields.keyword())) {
    case Kind::Dice:
    case Kind::Click:
    case Kind::Move:
        return readAction<GuestMessage>(kind, fields);
    case Kind::Connect: {
        QByteArrayView name;
        if (!fields.next(name))
            return std::nullopt;
        return Introduce{cp1256::decode(name.data(), name.size())};
    }
    case Kind::Active:
        return Activate{};
    case Kind::Greeting:
        return as<GuestMessage>(readGreeting(fields));
    case Kind::Beat:
        return Beat{};
    case Kind::Rejoin:
        return as<GuestMessage>(readSeatSecret<Rejoin>(fields));
    case Kind::Resync:
        return ResyncRequest{};
    case Kind::Commit:
        return as<GuestMessage>(readCommitment(fields));
    case Kind::Link:
        return as<GuestMessage>(readLink(fields));
    default:
        return std::nullopt;
    }
}

std::optional<HostMessage> readHostMessage(QByteArrayView message)
{
    Fields fields(message);
    switch (const Kind kind = kindOf(fields.keyword())) {
    case Kind::Dice:
    case Kind::Click:
    case Kind::Move:
        return readAction<HostMessage>(kind, fields);
    case Kind::Connect: {
        SeatAssigned seat;
        if (!nextNumber(fields, 2, SeatCount, seat.seat) || !nextNumber(fields, 2, SeatCount, seat.playerCount))
            return std::nullopt;
        return seat;
    }
    case Kind::Property:
        return as<HostMessage>(readSeatList(fields));
    case Kind::State:
        return as<HostMessage>(readLinkStates(fields));
    case Kind::Active:
        return Activate{};
    case Kind::Start:
        return Start{};
    case Kind::Greeting:
        return as<HostMessage>(readGreeting(fields));
    case Kind::Beat:
        return Beat{};
    case Kind::Token:
        return as<HostMessage>(readSeatSecret<SeatToken>(fields));
    case Kind::Replay:
        return as<HostMessage>(readReplay(fields));
    case Kind::Digest:
        return as<HostMessage>(readDigest(fields));
    case Kind::Computer:
        return as<HostMessage>(readComputerSeats(fields));
    case Kind::Refuse:
        return RejoinRefused{};
    case Kind::Fair:
        return as<HostMessage>(readFairDice(fields));
    case Kind::Link:
        return as<HostMessage>(readLink(fields));
    case Kind::Linked:
        return as<HostMessage>(readLinked(fields));
    case Kind::Cheat:
        return as<HostMessage>(readCheat(fields));
    case Kind::Rejoin:
    case Kind::Resync:
    case Kind::Commit:
    case Kind::Other:
        break;
    }
    return std::nullopt;
}

bool isExtension(const GuestMessage &message)
{
    // Everything after the base protocol's five messages.
    return message.index() >= 5;
}

bool isExtension(const HostMessage &message)
{
    // Everything after the base protocol's eight messages.
    return message.index() >= 8;
}

// --- Writing -----------------------------------------------------------------

QByteArray encode(const Introduce &message)
{
    const QByteArray name = cp1256::encode(message.name);
    QByteArray out;
    out.reserve(qsizetype(sizeof keyword::Connect) + 3 + name.size());
    out.append(keyword::Connect);
    appendField(out, name);
    out.append(Terminator, 2);
    return out;
}

QByteArray encode(const SeatAssigned &message)
{
    return (ShortMessage(keyword::Connect) << message.seat << message.playerCount).done();
}

QByteArray encode(const SeatList &message)
{
    QByteArray out;
    // Booleans and numbers take at most 14 bytes each with their separator.
    out.reserve(qsizetype(sizeof keyword::Property) + 2 + 24 * 14 + SeatCount * 2 * 12);
    out.append(keyword::Property);
    for (const SeatInfo &seat : message.seats) {
        appendBoolean(out, seat.present);
        appendBoolean(out, seat.inGame);
        appendField(out, cp1256::encode(seat.name));
        appendNumber(out, seat.badge);
        appendNumber(out, seat.socketState);
        appendBoolean(out, seat.finished);
    }
    out.append(Terminator, 2);
    return out;
}

QByteArray encode(const Activate &)
{
    return ShortMessage(keyword::Active).done();
}

QByteArray encode(const Start &)
{
    return ShortMessage(keyword::Start).done();
}

QByteArray encode(const LinkStates &message)
{
    ShortMessage out(keyword::State);
    for (const int code : message.codes)
        out << code;
    return out.done();
}

QByteArray encode(const Roll &message)
{
    return (ShortMessage(keyword::Dice) << message.seat << message.value).done();
}

QByteArray encode(const Pick &message)
{
    return (ShortMessage(keyword::Click) << message.sender << message.seat << message.piece).done();
}

QByteArray encode(const Hover &message)
{
    return (ShortMessage(keyword::Move) << message.sender << message.seat << message.piece).done();
}

QByteArray encode(const Greeting &message)
{
    return (ShortMessage(keyword::Greeting) << message.version).done();
}

QByteArray encode(const Beat &)
{
    return ShortMessage(keyword::Beat).done();
}

namespace {

template <qsizetype N>
QByteArray seatSecret(const char (&keyword)[N], int seat, const QByteArray &token)
{
    QByteArray out;
    out.reserve(N - 1 + 2 + 1 + 2 + token.size() + 2);
    out.append(keyword, N - 1);
    appendNumber(out, seat);
    appendField(out, token);
    out.append(Terminator, 2);
    return out;
}

} // namespace

QByteArray encode(const SeatToken &message)
{
    return seatSecret(keyword::Token, message.seat, message.token);
}

QByteArray encode(const Rejoin &message)
{
    return seatSecret(keyword::Rejoin, message.seat, message.token);
}

QByteArray encode(const RejoinRefused &)
{
    return ShortMessage(keyword::Refuse).done();
}

QByteArray encode(const ResyncRequest &)
{
    return ShortMessage(keyword::Resync).done();
}

QByteArray encode(const ReplayPart &message)
{
    QByteArray moves;
    moves.reserve(qsizetype(message.actions.size()) * 2);
    for (const Action &a : message.actions) {
        if (a.kind == Action::Roll) {
            moves.append(char('a' + a.seat - 1));
            moves.append(char('0' + a.value));
        } else {
            moves.append(char('e' + a.seat - 1));
            moves.append(char('0' + a.piece));
        }
    }
    QByteArray out;
    out.reserve(qsizetype(sizeof keyword::Replay) + 2 * 13 + 2 + moves.size() + 2);
    out.append(keyword::Replay);
    appendNumber(out, message.total);
    appendNumber(out, message.from);
    appendField(out, moves);
    out.append(Terminator, 2);
    return out;
}

QByteArray encode(const GameDigest &message)
{
    QByteArray out(keyword::Digest);
    appendNumber(out, message.actions);
    appendField(out, QByteArray::number(message.digest, 16).rightJustified(16, '0'));
    out.append(Terminator, 2);
    return out;
}

QByteArray encode(const ComputerSeats &message)
{
    QByteArray out(keyword::Computer);
    for (const bool seat : message.seats)
        appendBoolean(out, seat);
    out.append(Terminator, 2);
    return out;
}

namespace {

void appendLink(QByteArray &out, const QByteArray &link)
{
    appendField(out, link.toHex());
}

} // namespace

QByteArray encode(const DiceCommitment &message)
{
    QByteArray out(keyword::Commit);
    appendNumber(out, message.seat);
    appendLink(out, message.commitment);
    out.append(Terminator, 2);
    return out;
}

QByteArray encode(const FairDice &message)
{
    QByteArray out(keyword::Fair);
    for (const QByteArray &commitment : message.commitments)
        appendLink(out, commitment);
    for (const bool held : message.hostHeld)
        appendBoolean(out, held);
    out.append(Terminator, 2);
    return out;
}

QByteArray encode(const DiceLink &message)
{
    QByteArray out;
    out.reserve(qsizetype(sizeof keyword::Link) + 2 * 13 + 2 + DiceLinkLength + 2);
    out.append(keyword::Link);
    appendNumber(out, message.seat);
    appendNumber(out, message.roll);
    appendLink(out, message.link);
    out.append(Terminator, 2);
    return out;
}

QByteArray encode(const DiceLinked &message)
{
    QByteArray out(keyword::Linked);
    appendNumber(out, message.roll);
    for (const bool seat : message.seats)
        appendBoolean(out, seat);
    out.append(Terminator, 2);
    return out;
}

QByteArray encode(const DiceCheat &message)
{
    return (ShortMessage(keyword::Cheat) << message.seat).done();
}

QByteArray encode(const GuestMessage &message)
{
    return std::visit([](const auto &m) { return encode(m); }, message);
}

QByteArray encode(const HostMessage &message)
{
    return std::visit([](const auto &m) { return encode(m); }, message);
}

// --- Text --------------------------------------------------------------------

QByteArray encode(const QString &text)
{
    return cp1256::encode(text);
}

QString decode(const QByteArray &bytes)
{
    return cp1256::decode(bytes);
}

QString cleanName(const QString &name)
{
    // Taking a pair out can bring a backslash next to a digit ("\\01" holds
    // two nested pairs), so pairs are cancelled as on a stack: a digit that
    // follows a kept backslash removes both. This is the same as removing
    // pairs again and again until none is left. Control characters go
    // first, so that none can keep a backslash and its digit apart.
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            continue;
        if (!kept.isEmpty() && kept.back() == u'\\' && isPairDigit(c))
            kept.chop(1);
        else
            kept.append(c);
    }
    return kept.trimmed();
}

QString travelName(const QString &name)
{
    return decode(encode(cleanName(name))).trimmed();
}

QByteArray newToken()
{
    quint32 words[TokenLength / 8];
    QRandomGenerator::system()->fillRange(words);
    QByteArray token;
    token.reserve(TokenLength);
    for (const quint32 w : words)
        token.append(QByteArray::number(w, 16).rightJustified(8, '0'));
    return token;
}

bool sameToken(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    unsigned char differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

// --- Framing -----------------------------------------------------------------

Framer &Framer::operator=(const Framer &other)
{
    if (this == &other)
        return *this;
    if (other.kept_ > 0) {
        if (!rest_)
            rest_.reset(new char[Capacity]);
        std::memcpy(rest_.get(), other.rest_.get(), size_t(other.kept_));
    }
    kept_ = other.kept_;
    clears_ = other.clears_;
    return *this;
}

} // namespace tavrin::wire
