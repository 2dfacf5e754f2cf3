// The host's sockets, seating, handshake, message dispatch and forwarding.
#include "host_session.h"

#include "board.h"
#include "dice.h"
#include "records.h"
#include "scheduler.h"

#include <QPointer>

namespace tavrin {

namespace {

bool isGuestSeat(int seat)
{
    return seat >= 2 && seat <= 4;
}

} // namespace

HostSession::HostSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board, QObject *parent)
    : QObject(parent), records_(records), scheduler_(scheduler), dice_(dice), board_(board)
{
    for (int i = 1; i <= 4; ++i) {
        auto *socket = new SocketLink(this);
        sockets_[i] = socket;
        connect(socket, &SocketLink::connectionRequested, this,
                [this, i](int requestId) { onConnectionRequest(i, requestId); });
        connect(socket, &SocketLink::dataArrived, this, [this, i](qint64) { onDataArrival(i); });
        connect(socket, &SocketLink::peerClosed, this, [this, i] { onClosed(i); });
        connect(socket, &SocketLink::errorOccurred, this,
                [this, i](int number, const QString &description) { onError(i, number, description); });
    }
    linkShown_[1] = true;
}

HostSession::~HostSession()
{
    shutDown();
}

void HostSession::shutDown()
{
    scheduler_.cancel(listenTask_);
    scheduler_.cancel(refreshTask_);
    listenTask_ = 0;
    refreshTask_ = 0;
    listenWaiting_ = false;
    listenDone_ = nullptr;
    for (int i = 1; i <= 4; ++i) {
        sockets_[i]->disconnect(this);
        sockets_[i]->close();
    }
}

bool HostSession::started() const
{
    return records_.game.linkPhase == LinkPhase::Started;
}

// --- Listening -------------------------------------------------------------

void HostSession::listen(std::function<void(bool)> done)
{
    scheduler_.cancel(listenTask_);
    listenTask_ = 0;
    listenDone_ = std::move(done);
    // A failure shows in the state that the looks below read; while the
    // wait runs, the listener's Error event shows no message box.
    listenWaiting_ = true;
    SocketLink &listener = socket(1);
    listener.close();
    listener.listen(records_.host.port);
    pollListen(1);
}

void HostSession::pollListen(int look)
{
    listenTask_ = scheduler_.after(ListenPollMs, [this, look] {
        listenTask_ = 0;
        if (socket(1).state() == SocketLink::StateListening) {
            finishListen(true);
        } else if (look >= ListenPolls) {
            finishListen(false);
        } else {
            pollListen(look + 1);
        }
    });
}

void HostSession::finishListen(bool listening)
{
    listenWaiting_ = false;
    auto done = std::move(listenDone_);
    listenDone_ = nullptr;
    if (done)
        done(listening);
}

void HostSession::showSeats()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.seats[s].inGame)
            linkShown_[s] = true;
    emit seatLinksChanged();
    requestRefresh();
}

// --- Seating and receiving -------------------------------------------------

void HostSession::onConnectionRequest(int index, int requestId)
{
    if (index != 1)
        return;
    const int count = records_.game.playerCount;
    int seat = 0;
    if (count == 2) {
        seat = 3;
    } else {
        for (int s = 2; s <= count && s <= 4; ++s) {
            if (socket(s).state() == SocketLink::StateClosed) {
                seat = s;
                break;
            }
        }
    }
    if (seat == 0 || socket(seat).state() != SocketLink::StateClosed)
        return; // no free seat: the request is left unanswered
    SocketLink &s = socket(seat);
    s.close();
    framers_[seat].clear();
    introduced_[seat] = false;
    confirmed_[seat] = false;
    s.accept(socket(1), requestId);
    records_.seats[seat].present = true;
}

void HostSession::onDataArrival(int index)
{
    if (!isGuestSeat(index))
        return;
    noteReaders();
    const QByteArray bytes = socket(index).takeData();
    const bool kept = framers_[index].feed(bytes, [this, index](QByteArrayView bytes) {
        if (const auto message = wire::readGuestMessage(bytes))
            handleMessage(index, *message);
    });
    if (!kept)
        dropGuest(index); // an endless message: dropped like a closed connection
}

void HostSession::handleMessage(int seat, const wire::GuestMessage &message)
{
    if (!isGuestSeat(seat))
        return;
    std::visit(wire::Overloaded{
                   [&](const wire::Introduce &m) { handleIntroduction(seat, m.name); },
                   [&](const wire::Activate &) { handleActive(seat); },
                   [&](const wire::Roll &m) {
                       if (m.seat != seat)
                           return; // a guest rolls for its own seat only
                       QPointer<HostSession> self(this);
                       board_.post([self, seat, value = m.value] {
                           if (self)
                               self->playGuestRoll(seat, value);
                       });
                   },
                   [&](const wire::Pick &m) {
                       if (m.sender != seat)
                           return;
                       QPointer<HostSession> self(this);
                       board_.post([self, m] {
                           if (self)
                               self->playGuestPick(m);
                       });
                   },
                   [&](const wire::Hover &m) {
                       // Hovers queued behind a pause are capped; they only
                       // move the marker.
                       if (m.sender != seat || queuedMoves_ >= MaxQueuedMoves)
                           return;
                       ++queuedMoves_;
                       QPointer<HostSession> self(this);
                       board_.post([self, m] {
                           if (!self)
                               return;
                           --self->queuedMoves_;
                           self->playGuestHover(m);
                       });
                   },
               },
               message);
}

void HostSession::handleIntroduction(int seat, const QString &sentName)
{
    GameRecord &g = records_.game;
    const QString name = wire::cleanName(sentName);
    records_.seats[seat].name.store(name);
    setName(seat, records_.seats[seat].name.trimmed());
    send(seat, wire::encode(wire::SeatAssigned{seat, g.playerCount}));
    requestRefresh();
    // Each connection counts once, however often it introduces itself.
    if (introduced_[seat])
        return;
    introduced_[seat] = true;
    ++g.connectedCount;
    if (g.connectedCount == g.playerCount && g.linkPhase == LinkPhase::Connecting) {
        send(AllGuests, seatListMessage());
        send(AllGuests, wire::encode(wire::Activate{}));
        g.linkPhase = LinkPhase::Activating;
        requestRefresh();
        socket(1).close(); // nothing listens any more
    }
}

void HostSession::handleActive(int seat)
{
    GameRecord &g = records_.game;
    // Only a guest that introduced itself confirms, once, after the activation.
    if (g.linkPhase != LinkPhase::Activating || !introduced_[seat] || confirmed_[seat])
        return;
    confirmed_[seat] = true;
    ++g.activeCount;
    if (g.activeCount != g.playerCount)
        return;
    send(AllGuests, wire::encode(wire::Start{}));
    g.linkPhase = LinkPhase::Started;
    requestRefresh();
    board_.startGame();
    emit gameStarted();
}

void HostSession::playGuestRoll(int seat, int value)
{
    const GameRecord &g = records_.game;
    // A roll counts only from the seat on turn while it is to roll.
    if (!started() || board_.over() || g.currentPlayer != seat || !g.waitingForRoll)
        return;
    sendToGuests(wire::encode(wire::Roll{seat, value}), false, seat);
    board_.roll(seat, value);
}

void HostSession::playGuestPick(const wire::Pick &m)
{
    const GameRecord &g = records_.game;
    // Only the seat on turn picks, and a pick that may not be made now
    // changes nothing anywhere: it is not passed on, which keeps a flood of
    // picks from piling up.
    if (g.currentPlayer != m.sender || g.waitingForRoll || m.seat != m.sender
        || !board_.tables().movable[m.seat][m.piece])
        return;
    sendToGuests(wire::encode(m), false, m.sender);
    board_.movePiece(m.seat, m.piece);
}

void HostSession::playGuestHover(const wire::Hover &m)
{
    // Only the seat on turn points; anything else would change nothing on
    // any board.
    if (records_.game.currentPlayer != m.sender)
        return;
    sendToGuests(wire::encode(m), true, m.sender);
    board_.previewMove(m.seat, m.piece);
}

// --- Closing and errors ----------------------------------------------------

void HostSession::onClosed(int index)
{
    if (index == 1) {
        socket(1).close();
        send(AllGuests, seatListMessage());
        requestRefresh();
        return;
    }
    dropGuest(index);
}

void HostSession::dropGuest(int seat)
{
    socket(seat).close();
    framers_[seat].clear();
    GameRecord &g = records_.game;
    // Only a guest that introduced itself was counted.
    if (introduced_[seat] && g.connectedCount > 0)
        --g.connectedCount;
    introduced_[seat] = false;
    records_.seats[seat].present = false;
    send(AllGuests, seatListMessage());
    requestRefresh();
}

void HostSession::onError(int index, int number, const QString &description)
{
    if (index == 1 && listenPending())
        return; // the listening wait reports its own result
    emit socketError(index, number, description);
}

// --- Sending ---------------------------------------------------------------

QByteArray HostSession::seatListMessage()
{
    // The seat list carries every seat's connection state as it is now.
    syncSocketStates();
    wire::SeatList list;
    for (int s = 1; s <= SeatCount; ++s) {
        const SeatRecord &p = records_.seats[s];
        list.seats[std::size_t(s - 1)] = {p.present, p.inGame, p.name.trimmed(), p.badge, p.socketState, p.finished};
    }
    return wire::encode(list);
}

QByteArray HostSession::linkStatesMessage() const
{
    wire::LinkStates states;
    for (int s = 1; s <= SeatCount; ++s)
        states.codes[std::size_t(s - 1)] = records_.seats[s].socketState;
    return wire::encode(states);
}

void HostSession::send(int target, const QByteArray &bytes)
{
    if (isGuestSeat(target))
        sendTo(target, bytes, false);
    else if (target == AllGuests)
        sendToGuests(bytes, false);
}

void HostSession::syncSocketStates()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.seats[s].inGame)
            records_.seats[s].socketState = Byte(socket(s).state());
}

void HostSession::noteReaders()
{
    for (int s = 2; s <= 4; ++s)
        reading_[s] = socket(s).pendingSendBytes() < pendingAfterSend_[s];
}

void HostSession::sendTo(int seat, const QByteArray &bytes, bool droppable)
{
    SocketLink &link = socket(seat);
    if (link.state() != SocketLink::StateConnected)
        return; // the connection is gone: nothing to send on
    if (droppable) {
        const qint64 bound = reading_[seat] ? MaxPendingSendBytesBurst : MaxPendingSendBytes;
        if (link.pendingSendBytes() > bound) {
            ++dropped_[seat];
            return;
        }
    }
    link.send(bytes);
    pendingAfterSend_[seat] = link.pendingSendBytes();
}

void HostSession::sendToGuests(const QByteArray &bytes, bool droppable, int except)
{
    for (int s = 2; s <= 4; ++s)
        if (s != except && records_.seats[s].present)
            sendTo(s, bytes, droppable);
}

// --- Connection states -----------------------------------------------------

void HostSession::requestRefresh()
{
    if (refreshTask_ != 0)
        return;
    refreshTask_ = scheduler_.after(StateRefreshMs, [this] {
        refreshTask_ = 0;
        refreshAllLinks();
    });
}

void HostSession::refreshAllLinks()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.seats[s].inGame)
            refreshSeatLink(s);
}

void HostSession::refreshSeatLink(int seat)
{
    if (seat < 1 || seat > SeatCount)
        return;
    SeatRecord &p = records_.seats[seat];
    SocketLink &link = socket(seat);
    const SeatLink shown{link.state(), p.present};
    if (shown.code == SocketLink::StateClosed && !p.present)
        setName(seat, QString());
    // A broken connection is closed; its label shows the error until the
    // next refresh, while the record already holds the closed state.
    if (shown.code == SocketLink::StateError)
        link.close();
    p.socketState = Byte(link.state());
    if (!(links_[seat] == shown)) {
        links_[seat] = shown;
        emit seatLinksChanged();
    }
    send(AllGuests, linkStatesMessage());
}

void HostSession::setName(int seat, const QString &name)
{
    if (names_[seat] == name)
        return;
    names_[seat] = name;
    emit nameChanged(seat, name);
}

// --- The host player's input -----------------------------------------------

void HostSession::rollClicked()
{
    const GameRecord &g = records_.game;
    if (!board_.acceptsInput() || !started() || board_.over())
        return;
    if (g.currentPlayer != 1 || !g.waitingForRoll || !board_.pictures().seats[1].button)
        return;
    const int value = dice_.draw();
    send(AllGuests, wire::encode(wire::Roll{1, value}));
    board_.roll(1, value);
}

void HostSession::pieceClicked(int seat, int piece)
{
    if (!board_.acceptsInput() || records_.game.currentPlayer != 1)
        return;
    send(AllGuests, wire::encode(wire::Pick{1, seat, piece}));
    board_.movePiece(seat, piece);
}

void HostSession::pieceHovered(int seat, int piece)
{
    if (!board_.acceptsInput() || records_.game.currentPlayer != 1)
        return;
    noteReaders();
    sendToGuests(wire::encode(wire::Hover{1, seat, piece}), true);
    board_.previewMove(seat, piece);
}

} // namespace tavrin
