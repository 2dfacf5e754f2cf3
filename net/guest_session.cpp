// The guest's connection, message dispatch, link phases and own input.
//
// Every received message enters the board's ordered stream (Board::post):
// while the board pauses between turns, later messages wait, so the guest
// applies the host's actions in exactly the order the host sent them. The
// guest's own actions are sent first and then posted to the same stream.
#include "guest_session.h"

#include "board.h"
#include "dice.h"
#include "scheduler.h"

#include <QPointer>

namespace tavrin {

namespace {

constexpr int PropertyFields = 24;
constexpr int MaxBadge = BadgeHost; // the highest badge picture there is

} // namespace

GuestSession::GuestSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board,
                           QObject *parent)
    : QObject(parent), records_(records), scheduler_(scheduler), dice_(dice), board_(board)
{
    linkShown_[1] = true;
    connect(&socket_, &SocketLink::connected, this, &GuestSession::onConnected);
    connect(&socket_, &SocketLink::dataArrived, this, &GuestSession::onDataArrival);
    connect(&socket_, &SocketLink::peerClosed, this, &GuestSession::onClosed);
    connect(&socket_, &SocketLink::errorOccurred, this, &GuestSession::socketError);
}

GuestSession::~GuestSession()
{
    scheduler_.cancel(pollTask_);
}

LinkPhase GuestSession::linkPhase() const
{
    return records_.game.linkPhase;
}

void GuestSession::connectToHost(std::function<void(bool)> done)
{
    scheduler_.cancel(pollTask_);
    pollTask_ = 0;
    socket_.close();
    framer_.clear();
    socket_.connectTo(records_.join.address.trimmed(), records_.join.port);
    connectDone_ = std::move(done);
    poll(ConnectPolls);
}

void GuestSession::poll(int remaining)
{
    pollTask_ = scheduler_.after(ConnectPollMs, [this, remaining] {
        pollTask_ = 0;
        const bool connected = socket_.state() == SocketLink::StateConnected;
        if (!connected && remaining > 1) {
            poll(remaining - 1);
            return;
        }
        auto done = std::move(connectDone_);
        connectDone_ = {};
        if (done)
            done(connected);
    });
}

void GuestSession::disconnect()
{
    scheduler_.cancel(pollTask_);
    pollTask_ = 0;
    connectDone_ = {};
    socket_.close();
    framer_.clear();
}

void GuestSession::send(const QByteArray &bytes)
{
    socket_.send(bytes);
}

void GuestSession::onConnected()
{
    send(wire::build(QStringLiteral("Connect"), {wire::cleanName(records_.join.playerName.trimmed())}));
}

void GuestSession::onDataArrival()
{
    const auto messages = framer_.feed(socket_.takeData());
    if (!messages) {
        // An endless message: the host is not speaking the protocol.
        onClosed();
        return;
    }
    for (const wire::Message &m : *messages) {
        QPointer<GuestSession> self(this);
        board_.post([self, m] {
            if (self)
                self->handleMessage(m);
        });
    }
}

void GuestSession::onClosed()
{
    socket_.close();
    framer_.clear();
    const LinkPhase phase = linkPhase();
    if (phase != LinkPhase::None)
        emit connectionLost(phase);
}

void GuestSession::handleMessage(const wire::Message &m)
{
    const QString &kind = m.keyword;
    const LinkPhase phase = linkPhase();
    const bool started = phase == LinkPhase::Started;
    const bool beforeStart = phase == LinkPhase::Connecting || phase == LinkPhase::Activating;
    if (kind == QLatin1String("Connect")) {
        handleConnect(m);
    } else if (kind == QLatin1String("Active")) {
        // Activation belongs to the start-up; after the start it would only
        // change how a lost connection is reported.
        if (!beforeStart)
            return;
        send(wire::build(QStringLiteral("Active")));
        records_.game.linkPhase = LinkPhase::Activating;
    } else if (kind == QLatin1String("Start")) {
        // Once only, and only for a guest that knows its seat.
        if (!beforeStart || ownSeat_ == 0)
            return;
        emit startReceived();
        records_.game.linkPhase = LinkPhase::Started;
    } else if (kind == QLatin1String("State")) {
        handleState(m);
    } else if (kind == QLatin1String("Property")) {
        handleProperty(m);
    } else if (kind == QLatin1String("Dice")) {
        const auto dice = wire::readDice(m);
        if (!started || !dice)
            return;
        board_.roll(dice->seat, dice->value);
    } else if (kind == QLatin1String("Click")) {
        const auto piece = wire::readPiece(m);
        if (!started || !piece)
            return;
        board_.movePiece(piece->seat, piece->piece);
    } else if (kind == QLatin1String("Move")) {
        const auto piece = wire::readPiece(m);
        if (!started || !piece)
            return;
        board_.previewMove(piece->seat, piece->piece);
    }
}

void GuestSession::handleConnect(const wire::Message &m)
{
    // The host's answer comes while connecting; a seat handed out later
    // would move this guest in the middle of a game.
    if (linkPhase() != LinkPhase::Connecting || m.fields.size() < 2)
        return;
    const auto count = wire::readNumber(m.fields.at(1), 2, 4);
    const auto seat = wire::readNumber(m.fields.at(0), 2, 4);
    if (!count || !seat || !seatInGame(*count, *seat))
        return;
    ownSeat_ = *seat;
    board_.setOwnSeat(ownSeat_);
    records_.game.playerCount = Byte(*count);
    emit seatAssigned(ownSeat_);
}

void GuestSession::handleState(const wire::Message &m)
{
    if (m.fields.size() < SeatCount)
        return;
    std::array<int, 5> codes{};
    for (int s = 1; s <= SeatCount; ++s) {
        const auto code = wire::readNumber(m.fields.at(s - 1), 0, 255);
        if (!code)
            return;
        codes[s] = *code;
    }
    for (int s = 1; s <= SeatCount; ++s)
        records_.seats[s].socketState = Byte(codes[s]);
    refreshAllLinks();
}

void GuestSession::handleProperty(const wire::Message &m)
{
    if (m.fields.size() < PropertyFields)
        return;
    // Read everything first: a malformed list changes no record.
    std::array<SeatRecord, 5> players = records_.seats;
    for (int s = 1; s <= SeatCount; ++s) {
        const int f = 6 * (s - 1);
        const auto present = wire::readBoolean(m.fields.at(f));
        const auto inGame = wire::readBoolean(m.fields.at(f + 1));
        const auto badge = wire::readNumber(m.fields.at(f + 3), 0, MaxBadge);
        const auto socketState = wire::readNumber(m.fields.at(f + 4), 0, 255);
        const auto finished = wire::readBoolean(m.fields.at(f + 5));
        if (!present || !inGame || !badge || !socketState || !finished)
            return;
        SeatRecord &p = players[s];
        p.present = *present;
        p.inGame = *inGame;
        p.name.store(m.fields.at(f + 2));
        p.badge = Byte(*badge);
        p.socketState = Byte(*socketState);
        p.finished = *finished;
    }
    records_.seats = players;
    refreshAllLinks();
}

void GuestSession::showSeats()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.seats[s].inGame)
            linkShown_[s] = true;
    emit seatLinksChanged();
    refreshAllLinks();
}

void GuestSession::refreshSeatLink(int seat)
{
    if (seat < 1 || seat > SeatCount)
        return;
    const SeatRecord &p = records_.seats[seat];
    links_[seat] = {p.socketState, p.present};
}

void GuestSession::refreshAllLinks()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.seats[s].inGame)
            refreshSeatLink(s);
    emit seatLinksChanged();
}

void GuestSession::rollClicked()
{
    if (linkPhase() != LinkPhase::Started || ownSeat_ == 0 || !board_.acceptsInput())
        return;
    if (!board_.pictures().seats[ownSeat_].button)
        return;
    const int value = dice_.draw();
    send(wire::build(QStringLiteral("Dice"), {QString::number(ownSeat_), QString::number(value)}));
    board_.roll(ownSeat_, value);
}

void GuestSession::pieceClicked(int seat, int piece)
{
    if (linkPhase() != LinkPhase::Started || ownSeat_ == 0 || records_.game.currentPlayer != ownSeat_)
        return;
    if (seat < 1 || seat > SeatCount || piece < 1 || piece > PieceCount)
        return;
    send(wire::build(QStringLiteral("Click"), {QString::number(ownSeat_), QString::number(seat), QString::number(piece)}));
    QPointer<GuestSession> self(this);
    board_.post([self, seat, piece] {
        if (self)
            self->board_.movePiece(seat, piece);
    });
}

void GuestSession::pieceHovered(int seat, int piece)
{
    if (linkPhase() != LinkPhase::Started || ownSeat_ == 0 || records_.game.currentPlayer != ownSeat_)
        return;
    if (seat < 1 || seat > SeatCount || piece < 1 || piece > PieceCount)
        return;
    send(wire::build(QStringLiteral("Move"), {QString::number(ownSeat_), QString::number(seat), QString::number(piece)}));
    QPointer<GuestSession> self(this);
    board_.post([self, seat, piece] {
        if (self)
            self->board_.previewMove(seat, piece);
    });
}

} // namespace tavrin
