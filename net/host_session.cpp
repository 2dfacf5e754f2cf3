// The host's sockets, seating, handshake, message dispatch and forwarding.
#include "host_session.h"

#include "board.h"
#include "dice.h"
#include "records.h"
#include "scheduler.h"

#include <QPointer>

namespace tavrin {

namespace {

QString boolWord(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool isGuestSeat(int seat)
{
    return seat >= 2 && seat <= 4;
}

} // namespace

HostSession::HostSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board,
                         QObject *parent)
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
    auto messages = framers_[index].feed(bytes);
    if (!messages) {
        // An endless message: the peer is dropped like a closed connection.
        dropGuest(index);
        return;
    }
    for (const wire::Message &m : *messages)
        handleMessage(index, m);
}

void HostSession::handleMessage(int seat, const wire::Message &m)
{
    if (!isGuestSeat(seat))
        return;
    if (m.keyword == QStringLiteral("Connect")) {
        handleConnect(seat, m);
    } else if (m.keyword == QStringLiteral("Active")) {
        handleActive(seat);
    } else if (m.keyword == QStringLiteral("Dice")) {
        const auto dice = wire::readDice(m);
        if (!dice || dice->seat != seat)
            return;
        QPointer<HostSession> self(this);
        board_.post([self, seat, value = dice->value] {
            if (self)
                self->playGuestRoll(seat, value);
        });
    } else if (m.keyword == QStringLiteral("Click") || m.keyword == QStringLiteral("Move")) {
        const auto piece = wire::readPiece(m);
        if (!piece || piece->sender != seat)
            return;
        const bool hover = m.keyword == QStringLiteral("Move");
        if (hover) {
            // Hovers queued behind a pause are capped; they only move the marker.
            if (queuedMoves_ >= MaxQueuedMoves)
                return;
            ++queuedMoves_;
        }
        QPointer<HostSession> self(this);
        board_.post([self, keyword = m.keyword, msg = *piece, hover] {
            if (!self)
                return;
            if (hover)
                --self->queuedMoves_;
            self->playGuestPiece(keyword, msg);
        });
    }
    // Any other keyword, "Start", "State" and "Property" included, is ignored.
}

void HostSession::handleConnect(int seat, const wire::Message &m)
{
    if (m.fields.isEmpty())
        return;
    GameRecord &g = records_.game;
    const QString name = wire::cleanName(m.fields.at(0));
    records_.seats[seat].name.store(name);
    setName(seat, records_.seats[seat].name.trimmed());
    send(seat, wire::build(QStringLiteral("Connect"), {QString::number(seat), QString::number(g.playerCount)}));
    requestRefresh();
    // Each connection counts once, however often it introduces itself.
    if (introduced_[seat])
        return;
    introduced_[seat] = true;
    ++g.connectedCount;
    if (g.connectedCount == g.playerCount && g.linkPhase == LinkPhase::Connecting) {
        send(AllGuests, seatListMessage());
        send(AllGuests, wire::build(QStringLiteral("Active")));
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
    send(AllGuests, wire::build(QStringLiteral("Start")));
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
    sendToGuests(wire::build(QStringLiteral("Dice"), {QString::number(seat), QString::number(value)}), false,
                 seat);
    board_.roll(seat, value);
}

void HostSession::playGuestPiece(const QString &keyword, const wire::PieceMsg &m)
{
    const GameRecord &g = records_.game;
    // Only the seat on turn picks or points; anything else would change
    // nothing on any board.
    if (g.currentPlayer != m.sender)
        return;
    const QByteArray bytes = wire::build(
        keyword, {QString::number(m.sender), QString::number(m.seat), QString::number(m.piece)});
    if (keyword == QStringLiteral("Click")) {
        // A pick that may not be made now changes nothing anywhere: it is
        // not passed on, which keeps a flood of picks from piling up.
        if (g.waitingForRoll || m.seat != m.sender || !board_.tables().movable[m.seat][m.piece])
            return;
        sendToGuests(bytes, false, m.sender);
        board_.movePiece(m.seat, m.piece);
    } else {
        sendToGuests(bytes, true, m.sender);
        board_.previewMove(m.seat, m.piece);
    }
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
    QStringList fields;
    for (int s = 1; s <= SeatCount; ++s) {
        const SeatRecord &p = records_.seats[s];
        fields << boolWord(p.present) << boolWord(p.inGame) << p.name.trimmed() << QString::number(p.badge)
               << QString::number(p.socketState) << boolWord(p.finished);
    }
    return wire::build(QStringLiteral("Property"), fields);
}

QByteArray HostSession::linkStatesMessage() const
{
    QStringList fields;
    for (int s = 1; s <= SeatCount; ++s)
        fields << QString::number(records_.seats[s].socketState);
    return wire::build(QStringLiteral("State"), fields);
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
    send(AllGuests, wire::build(QStringLiteral("Dice"), {QStringLiteral("1"), QString::number(value)}));
    board_.roll(1, value);
}

void HostSession::pieceClicked(int seat, int piece)
{
    if (!board_.acceptsInput() || records_.game.currentPlayer != 1)
        return;
    send(AllGuests, wire::build(QStringLiteral("Click"), {QStringLiteral("1"), QString::number(seat), QString::number(piece)}));
    board_.movePiece(seat, piece);
}

void HostSession::pieceHovered(int seat, int piece)
{
    if (!board_.acceptsInput() || records_.game.currentPlayer != 1)
        return;
    noteReaders();
    sendToGuests(wire::build(QStringLiteral("Move"), {QStringLiteral("1"), QString::number(seat), QString::number(piece)}),
                 true);
    board_.previewMove(seat, piece);
}

} // namespace tavrin
