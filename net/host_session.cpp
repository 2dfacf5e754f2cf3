// The host's sockets, seating, handshake, message dispatch and forwarding.
#include "host_session.h"

#include "dice.h"
#include "records.h"
#include "rules.h"
#include "scheduler.h"
#include "window_services.h"

#include <QWidget>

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

void setUpHostGame(Records &records, int count, const QString &playerName, int port)
{
    records.HostSettings.PlayerName.store(playerName);
    records.HostSettings.Port = port;
    for (int seat = 1; seat <= SeatCount; ++seat) {
        PlayerRecord &p = records.Players[seat];
        p = PlayerRecord{};
        if (!seatInGame(count, seat))
            continue;
        p.InGame = true;
        p.SocketState = 0;
        p.Finished = false;
        if (seat == 1) {
            p.Present = true;
            p.Name = records.HostSettings.PlayerName;
            p.Badge = BadgeHost;
        } else {
            p.Present = false;
            p.Name.store(QString());
            p.Badge = BadgeGuest;
        }
    }
    GameStateRecord &g = records.GameState;
    g.PlayerCount = Byte(count);
    g.DiceValue = 0;
    g.Winner = 0;
    g.WaitingForRoll = false;
    g.CurrentPlayer = 1;
    g.FinishedCount = 0;
    g.LinkState.store(QStringLiteral("c"));
    g.ConnectedCount = 1;
    g.ActiveCount = 1;
}

QString HostSession::errorTitle(int number, int socket)
{
    // The number takes the place of its sign: a blank when not negative.
    const QString n = number < 0 ? QString::number(number) : QStringLiteral(" ") + QString::number(number);
    return QStringLiteral("Error") + n + QStringLiteral(" from tcp") + QString::number(socket);
}

HostSession::HostSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board,
                         QObject *parent)
    : QObject(parent), records_(records), scheduler_(scheduler), dice_(dice), board_(board)
{
    for (int i = 1; i <= 4; ++i) {
        auto *socket = new SocketControl(this);
        sockets_[i] = socket;
        connect(socket, &SocketControl::ConnectionRequest, this,
                [this, i](int requestId) { onConnectionRequest(i, requestId); });
        connect(socket, &SocketControl::DataArrival, this, [this, i](qint64) { onDataArrival(i); });
        connect(socket, &SocketControl::CloseEvent, this, [this, i] { onClosed(i); });
        connect(socket, &SocketControl::Error, this,
                [this, i](int number, const QString &description) { onError(i, number, description); });
        labels_[i] = labelFor(SocketControl::StateClosed, false);
    }
    labelShown_[1] = true;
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
        sockets_[i]->Close();
    }
}

void HostSession::setDialogParent(QWidget *parent)
{
    dialogParent_ = parent;
}

bool HostSession::started() const
{
    return records_.GameState.LinkState.value() == QStringLiteral("s");
}

// --- Listening -------------------------------------------------------------

void HostSession::ListenGame(std::function<void(bool)> done)
{
    scheduler_.cancel(listenTask_);
    listenTask_ = 0;
    listenDone_ = std::move(done);
    // A failure shows in the state that the looks below read; while the
    // wait runs, the listener's Error event shows no message box.
    listenWaiting_ = true;
    SocketControl &listener = tcpServer(1);
    listener.Close();
    listener.LocalPort = records_.HostSettings.Port;
    listener.Listen();
    pollListen(1);
}

void HostSession::pollListen(int look)
{
    listenTask_ = scheduler_.after(ListenPollMs, [this, look] {
        listenTask_ = 0;
        if (tcpServer(1).State() == SocketControl::StateListening) {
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

void HostSession::SetPlayer()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.Players[s].InGame)
            labelShown_[s] = true;
    emit labelsChanged();
    requestRefresh();
}

// --- Seating and receiving -------------------------------------------------

void HostSession::onConnectionRequest(int socket, int requestId)
{
    if (socket != 1)
        return;
    const int count = records_.GameState.PlayerCount;
    int seat = 0;
    if (count == 2) {
        seat = 3;
    } else {
        for (int s = 2; s <= count && s <= 4; ++s) {
            if (tcpServer(s).State() == SocketControl::StateClosed) {
                seat = s;
                break;
            }
        }
    }
    if (seat == 0 || tcpServer(seat).State() != SocketControl::StateClosed)
        return; // no free seat: the request is left unanswered
    SocketControl &s = tcpServer(seat);
    s.Close();
    s.LocalPort = 0;
    framers_[seat].clear();
    introduced_[seat] = false;
    confirmed_[seat] = false;
    s.Accept(tcpServer(1), requestId);
    records_.Players[seat].Present = true;
}

void HostSession::onDataArrival(int socket)
{
    if (!isGuestSeat(socket))
        return;
    noteReaders();
    const QByteArray bytes = tcpServer(socket).GetData();
    auto messages = framers_[socket].feed(bytes);
    if (!messages) {
        // An endless message: the peer is dropped like a closed connection.
        dropGuest(socket);
        return;
    }
    for (const wire::Message &m : *messages)
        HandleMessage(socket, m);
}

void HostSession::HandleMessage(int seat, const wire::Message &m)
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
    GameStateRecord &g = records_.GameState;
    const QString name = wire::cleanName(m.fields.at(0));
    records_.Players[seat].Name.store(name);
    setName(seat, records_.Players[seat].Name.trimmed());
    SendMessage(seat, QStringLiteral("Connect"));
    requestRefresh();
    // Each connection counts once, however often it introduces itself.
    if (introduced_[seat])
        return;
    introduced_[seat] = true;
    ++g.ConnectedCount;
    if (g.ConnectedCount == g.PlayerCount && g.LinkState.value() == QStringLiteral("c")) {
        SendMessage(AllGuests, QStringLiteral("Property"));
        SendMessage(AllGuests, QStringLiteral("Active"));
        g.LinkState.store(QStringLiteral("a"));
        requestRefresh();
        tcpServer(1).Close(); // nothing listens any more
    }
}

void HostSession::handleActive(int seat)
{
    GameStateRecord &g = records_.GameState;
    // Only a guest that introduced itself confirms, once, after the activation.
    if (g.LinkState.value() != QStringLiteral("a") || !introduced_[seat] || confirmed_[seat])
        return;
    confirmed_[seat] = true;
    ++g.ActiveCount;
    if (g.ActiveCount != g.PlayerCount)
        return;
    SendMessage(AllGuests, QStringLiteral("Start"));
    g.LinkState.store(QStringLiteral("s"));
    requestRefresh();
    board_.StartGame();
    emit gameStarted();
}

void HostSession::playGuestRoll(int seat, int value)
{
    const GameStateRecord &g = records_.GameState;
    // A roll counts only from the seat on turn while it is to roll.
    if (!started() || board_.over() || g.CurrentPlayer != seat || !g.WaitingForRoll)
        return;
    forward(seat, wire::build(QStringLiteral("Dice"), {QString::number(seat), QString::number(value)}),
            false);
    board_.Roll(seat, value);
}

void HostSession::playGuestPiece(const QString &keyword, const wire::PieceMsg &m)
{
    const GameStateRecord &g = records_.GameState;
    // Only the seat on turn picks or points; anything else would change
    // nothing on any board.
    if (g.CurrentPlayer != m.sender)
        return;
    const QByteArray bytes = wire::build(
        keyword, {QString::number(m.sender), QString::number(m.seat), QString::number(m.piece)});
    if (keyword == QStringLiteral("Click")) {
        // A pick that may not be made now changes nothing anywhere: it is
        // not passed on, which keeps a flood of picks from piling up.
        if (g.WaitingForRoll || m.seat != m.sender || !board_.tables().Movable[m.piece][m.seat])
            return;
        forward(m.sender, bytes, false);
        board_.MovePiece(m.seat, m.piece);
    } else {
        forward(m.sender, bytes, true);
        board_.PreviewMove(m.seat, m.piece);
    }
}

// --- Closing and errors ----------------------------------------------------

void HostSession::onClosed(int socket)
{
    if (socket == 1) {
        tcpServer(1).Close();
        SendMessage(AllGuests, QStringLiteral("Property"));
        requestRefresh();
        return;
    }
    dropGuest(socket);
}

void HostSession::dropGuest(int seat)
{
    tcpServer(seat).Close();
    framers_[seat].clear();
    GameStateRecord &g = records_.GameState;
    // Only a guest that introduced itself was counted.
    if (introduced_[seat] && g.ConnectedCount > 0)
        --g.ConnectedCount;
    introduced_[seat] = false;
    records_.Players[seat].Present = false;
    SendMessage(AllGuests, QStringLiteral("Property"));
    requestRefresh();
}

void HostSession::onError(int socket, int number, const QString &description)
{
    if (socket == 1 && listenPending())
        return; // the listening wait reports its own result
    windowServices().messageBox(dialogParent_, description, WindowServices::Icon::Information,
                                errorTitle(number, socket));
}

// --- Sending ---------------------------------------------------------------

QByteArray HostSession::buildMessage(int target, const wire::Message &m) const
{
    if (!m.fields.isEmpty())
        return wire::build(m.keyword, m.fields);
    const GameStateRecord &g = records_.GameState;
    QStringList fields;
    if (m.keyword == QStringLiteral("Connect")) {
        fields << QString::number(target) << QString::number(g.PlayerCount);
    } else if (m.keyword == QStringLiteral("State")) {
        for (int s = 1; s <= SeatCount; ++s)
            fields << QString::number(records_.Players[s].SocketState);
    } else if (m.keyword == QStringLiteral("Property")) {
        for (int s = 1; s <= SeatCount; ++s) {
            const PlayerRecord &p = records_.Players[s];
            fields << boolWord(p.Present) << boolWord(p.InGame) << p.Name.trimmed()
                   << QString::number(p.Badge) << QString::number(p.SocketState)
                   << boolWord(p.Finished);
        }
    }
    return wire::build(m.keyword, fields);
}

void HostSession::SendMessage(int target, const wire::Message &message)
{
    if (message.keyword == QStringLiteral("Property") && message.fields.isEmpty())
        syncSocketStates();
    const QByteArray bytes = buildMessage(target, message);
    const bool droppable = message.keyword == QStringLiteral("Move");
    if (isGuestSeat(target)) {
        sendTo(target, bytes, droppable);
    } else if (target == AllGuests) {
        for (int s = 2; s <= 4; ++s)
            if (records_.Players[s].Present)
                sendTo(s, bytes, droppable);
    }
}

void HostSession::syncSocketStates()
{
    // The seat list carries every seat's connection state as it is now.
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.Players[s].InGame)
            records_.Players[s].SocketState = Byte(tcpServer(s).State());
}

void HostSession::noteReaders()
{
    for (int s = 2; s <= 4; ++s)
        reading_[s] = tcpServer(s).PendingSendBytes() < pendingAfterSend_[s];
}

void HostSession::sendTo(int seat, const QByteArray &bytes, bool droppable)
{
    SocketControl &socket = tcpServer(seat);
    if (socket.State() != SocketControl::StateConnected)
        return; // the connection is gone: nothing to send on
    if (droppable) {
        const qint64 bound = reading_[seat] ? MaxPendingSendBytesBurst : MaxPendingSendBytes;
        if (socket.PendingSendBytes() > bound) {
            ++dropped_[seat];
            return;
        }
    }
    socket.SendData(bytes);
    pendingAfterSend_[seat] = socket.PendingSendBytes();
}

void HostSession::forward(int sender, const QByteArray &bytes, bool droppable)
{
    for (int s = 2; s <= 4; ++s)
        if (s != sender && records_.Players[s].Present)
            sendTo(s, bytes, droppable);
}

// --- Labels ----------------------------------------------------------------

void HostSession::requestRefresh()
{
    if (refreshTask_ != 0)
        return;
    refreshTask_ = scheduler_.after(StateRefreshMs, [this] {
        refreshTask_ = 0;
        ShowAllStates();
    });
}

void HostSession::ShowAllStates()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.Players[s].InGame)
            ShowSeatState(s);
}

void HostSession::ShowSeatState(int seat)
{
    if (seat < 1 || seat > SeatCount)
        return;
    PlayerRecord &p = records_.Players[seat];
    SocketControl &socket = tcpServer(seat);
    const int code = socket.State();
    const Label label = labelFor(code, p.Present);
    if (code == SocketControl::StateClosed && !p.Present)
        setName(seat, QString());
    if (code == SocketControl::StateError)
        socket.Close();
    p.SocketState = Byte(socket.State());
    if (!(labels_[seat] == label)) {
        labels_[seat] = label;
        emit labelsChanged();
    }
    SendMessage(AllGuests, QStringLiteral("State"));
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
    const GameStateRecord &g = records_.GameState;
    if (!board_.acceptsInput() || !started() || board_.over())
        return;
    if (g.CurrentPlayer != 1 || !g.WaitingForRoll || !board_.pictures().seats[1].button)
        return;
    const int value = dice_.draw();
    SendMessage(AllGuests, wire::Message{QStringLiteral("Dice"), {QStringLiteral("1"), QString::number(value)}});
    board_.Roll(1, value);
}

void HostSession::pieceClicked(int seat, int piece)
{
    if (!board_.acceptsInput() || records_.GameState.CurrentPlayer != 1)
        return;
    SendMessage(AllGuests, wire::Message{QStringLiteral("Click"),
                                         {QStringLiteral("1"), QString::number(seat), QString::number(piece)}});
    board_.MovePiece(seat, piece);
}

void HostSession::pieceHovered(int seat, int piece)
{
    if (!board_.acceptsInput() || records_.GameState.CurrentPlayer != 1)
        return;
    noteReaders();
    SendMessage(AllGuests, wire::Message{QStringLiteral("Move"),
                                         {QStringLiteral("1"), QString::number(seat), QString::number(piece)}});
    board_.PreviewMove(seat, piece);
}

} // namespace tavrin
