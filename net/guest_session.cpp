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

GuestSession::GuestSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board, QObject *parent)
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
    send(wire::encode(wire::Introduce{wire::cleanName(records_.join.playerName.trimmed())}));
}

void GuestSession::onDataArrival()
{
    const bool kept = framer_.feed(socket_.takeData(), [this](QByteArrayView bytes) {
        const auto message = wire::readHostMessage(bytes);
        if (!message)
            return;
        QPointer<GuestSession> self(this);
        board_.post([self, m = *message] {
            if (self)
                self->handleMessage(m);
        });
    });
    if (!kept)
        onClosed(); // an endless message: the host is not speaking the protocol
}

void GuestSession::onClosed()
{
    socket_.close();
    framer_.clear();
    const LinkPhase phase = linkPhase();
    if (phase != LinkPhase::None)
        emit connectionLost(phase);
}

void GuestSession::handleMessage(const wire::HostMessage &message)
{
    const LinkPhase phase = linkPhase();
    const bool started = phase == LinkPhase::Started;
    const bool beforeStart = phase == LinkPhase::Connecting || phase == LinkPhase::Activating;
    std::visit(wire::Overloaded{
                   [&](const wire::SeatAssigned &m) { takeSeat(m); },
                   [&](const wire::Activate &) {
                       // Activation belongs to the start-up; after the start
                       // it would only change how a lost connection is reported.
                       if (!beforeStart)
                           return;
                       send(wire::encode(wire::Activate{}));
                       records_.game.linkPhase = LinkPhase::Activating;
                   },
                   [&](const wire::Start &) {
                       // Once only, and only for a guest that knows its seat.
                       if (!beforeStart || ownSeat_ == 0)
                           return;
                       emit startReceived();
                       records_.game.linkPhase = LinkPhase::Started;
                   },
                   [&](const wire::LinkStates &m) {
                       for (int s = 1; s <= SeatCount; ++s)
                           records_.seats[s].socketState = Byte(m.codes[std::size_t(s - 1)]);
                       refreshAllLinks();
                   },
                   [&](const wire::SeatList &m) { takeSeatList(m); },
                   [&](const wire::Roll &m) {
                       if (started)
                           board_.roll(m.seat, m.value);
                   },
                   [&](const wire::Pick &m) {
                       if (started)
                           board_.movePiece(m.seat, m.piece);
                   },
                   [&](const wire::Hover &m) {
                       if (started)
                           board_.previewMove(m.seat, m.piece);
                   },
               },
               message);
}

void GuestSession::takeSeat(const wire::SeatAssigned &m)
{
    // The host's answer comes while connecting; a seat handed out later
    // would move this guest in the middle of a game.
    if (linkPhase() != LinkPhase::Connecting || !seatInGame(m.playerCount, m.seat))
        return;
    ownSeat_ = m.seat;
    board_.setOwnSeat(ownSeat_);
    records_.game.playerCount = Byte(m.playerCount);
    emit seatAssigned(ownSeat_);
}

void GuestSession::takeSeatList(const wire::SeatList &m)
{
    for (int s = 1; s <= SeatCount; ++s) {
        const wire::SeatInfo &info = m.seats[std::size_t(s - 1)];
        SeatRecord &p = records_.seats[s];
        p.present = info.present;
        p.inGame = info.inGame;
        p.name.store(info.name);
        p.badge = Byte(info.badge);
        p.socketState = Byte(info.socketState);
        p.finished = info.finished;
    }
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
    send(wire::encode(wire::Roll{ownSeat_, value}));
    board_.roll(ownSeat_, value);
}

void GuestSession::pieceClicked(int seat, int piece)
{
    if (linkPhase() != LinkPhase::Started || ownSeat_ == 0 || records_.game.currentPlayer != ownSeat_)
        return;
    if (seat < 1 || seat > SeatCount || piece < 1 || piece > PieceCount)
        return;
    send(wire::encode(wire::Pick{ownSeat_, seat, piece}));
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
    send(wire::encode(wire::Hover{ownSeat_, seat, piece}));
    QPointer<GuestSession> self(this);
    board_.post([self, seat, piece] {
        if (self)
            self->board_.previewMove(seat, piece);
    });
}

} // namespace tavrin
