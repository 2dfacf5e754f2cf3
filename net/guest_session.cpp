// The guest's connection, message dispatch, link phases and own input.
//
// Every received message enters the board's ordered stream (Board::post):
// while the board pauses between turns, later messages wait, so the guest
// applies the host's actions in exactly the order the host sent them. The
// guest's own actions are sent first and then posted to the same stream.
#include "guest_session.h"

#include "dice.h"
#include "records.h"
#include "rules.h"
#include "scheduler.h"
#include "window_services.h"

namespace tavrin {

namespace {

const QString LostText = QStringLiteral(".ارتباط با سرور قطع شد");

constexpr int PropertyFields = 24;
constexpr int MaxBadge = BadgeHost; // the highest badge picture there is

} // namespace

QString errorTitle(int number)
{
    // A negative number's minus sign takes the place of the blank.
    return number < 0 ? QStringLiteral("Error%1").arg(number) : QStringLiteral("Error %1").arg(number);
}

GuestSession::GuestSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board,
                           QObject *parent)
    : QObject(parent), records_(records), scheduler_(scheduler), dice_(dice), board_(board)
{
    labels_.fill(idleSeatLabel());
    labelShown_[1] = true;
    connect(&tcpClient_, &SocketControl::ConnectEvent, this, &GuestSession::onConnected);
    connect(&tcpClient_, &SocketControl::DataArrival, this, &GuestSession::onDataArrival);
    connect(&tcpClient_, &SocketControl::CloseEvent, this, &GuestSession::onClosed);
    connect(&tcpClient_, &SocketControl::Error, this, &GuestSession::onError);
}

GuestSession::~GuestSession()
{
    scheduler_.cancel(pollTask_);
}

QChar GuestSession::linkState() const
{
    return records_.GameState.LinkState.value().at(0);
}

void GuestSession::setLinkState(QChar state)
{
    records_.GameState.LinkState.store(QString(state));
}

JoinReports *GuestSession::reports() const
{
    return reports_ ? reports_() : nullptr;
}

void GuestSession::ConnectGame(std::function<void(bool)> done)
{
    scheduler_.cancel(pollTask_);
    pollTask_ = 0;
    tcpClient_.Close();
    framer_.clear();
    tcpClient_.RemoteHost = records_.JoinSettings.HostAddress.trimmed();
    tcpClient_.RemotePort = records_.JoinSettings.Port;
    tcpClient_.Connect();
    connectDone_ = std::move(done);
    poll(ConnectPolls);
}

void GuestSession::poll(int remaining)
{
    pollTask_ = scheduler_.after(ConnectPollMs, [this, remaining] {
        pollTask_ = 0;
        const bool connected = tcpClient_.State() == SocketControl::StateConnected;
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
    tcpClient_.Close();
    framer_.clear();
}

void GuestSession::SendMessage(const QString &keyword, const QStringList &fields)
{
    if (keyword == QLatin1String("Connect") && fields.isEmpty()) {
        tcpClient_.SendData(wire::build(keyword, {wire::cleanName(records_.JoinSettings.PlayerName.trimmed())}));
        return;
    }
    tcpClient_.SendData(wire::build(keyword, fields));
}

void GuestSession::onConnected()
{
    SendMessage(QStringLiteral("Connect"));
}

void GuestSession::onDataArrival()
{
    const auto messages = framer_.feed(tcpClient_.GetData());
    if (!messages) {
        // An endless message: the host is not speaking the protocol.
        onClosed();
        return;
    }
    for (const wire::Message &m : *messages) {
        QPointer<GuestSession> self(this);
        board_.post([self, m] {
            if (self)
                self->HandleMessage(m);
        });
    }
}

void GuestSession::onClosed()
{
    tcpClient_.Close();
    framer_.clear();
    const QChar state = linkState();
    if (state == u'c') {
        if (JoinReports *menu = reports())
            menu->ConnectJoin(false);
        return;
    }
    if (state != u'a' && state != u's')
        return;
    QPointer<GuestSession> self(this);
    windowServices().messageBox(dialogParent_, LostText, WindowServices::Icon::Critical,
                                QStringLiteral("Disconnect ") + state, [self] {
                                    if (!self)
                                        return;
                                    emit self->leaving();
                                    if (JoinReports *menu = self->reports())
                                        menu->cmdJCancel_Click(); // closes this board
                                });
}

void GuestSession::onError(int number, const QString &description)
{
    windowServices().messageBox(dialogParent_, description, WindowServices::Icon::Information,
                                errorTitle(number));
}

void GuestSession::HandleMessage(const wire::Message &m)
{
    const QString &kind = m.keyword;
    const QChar state = linkState();
    const bool started = state == u's';
    if (kind == QLatin1String("Connect")) {
        handleConnect(m);
    } else if (kind == QLatin1String("Active")) {
        // Activation belongs to the start-up; after the start it would only
        // change how a lost connection is reported.
        if (state != u'c' && state != u'a')
            return;
        SendMessage(QStringLiteral("Active"));
        setLinkState(u'a');
    } else if (kind == QLatin1String("Start")) {
        // Once only, and only for a guest that knows its seat.
        if (started || (state != u'c' && state != u'a') || ownSeat_ == 0)
            return;
        if (JoinReports *menu = reports())
            menu->StartJoin();
        emit startRequested();
        setLinkState(u's');
    } else if (kind == QLatin1String("State")) {
        handleState(m);
    } else if (kind == QLatin1String("Property")) {
        handleProperty(m);
    } else if (kind == QLatin1String("Dice")) {
        const auto dice = wire::readDice(m);
        if (!started || !dice)
            return;
        board_.Roll(dice->seat, dice->value);
    } else if (kind == QLatin1String("Click")) {
        const auto piece = wire::readPiece(m);
        if (!started || !piece)
            return;
        board_.MovePiece(piece->seat, piece->piece);
    } else if (kind == QLatin1String("Move")) {
        const auto piece = wire::readPiece(m);
        if (!started || !piece)
            return;
        board_.PreviewMove(piece->seat, piece->piece);
    }
}

void GuestSession::handleConnect(const wire::Message &m)
{
    // The host's answer comes while connecting; a seat handed out later
    // would move this guest in the middle of a game.
    if (linkState() != u'c' || m.fields.size() < 2)
        return;
    const auto count = wire::readNumber(m.fields.at(1), 2, 4);
    const auto seat = wire::readNumber(m.fields.at(0), 2, 4);
    if (!count || !seat || !seatInGame(*count, *seat))
        return;
    ownSeat_ = *seat;
    board_.setOwnSeat(ownSeat_);
    records_.GameState.PlayerCount = Byte(*count);
    emit ownSeatChanged(ownSeat_);
    if (JoinReports *menu = reports())
        menu->ConnectJoin(true);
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
        records_.Players[s].SocketState = Byte(codes[s]);
    ShowAllStates();
}

void GuestSession::handleProperty(const wire::Message &m)
{
    if (m.fields.size() < PropertyFields)
        return;
    // Read everything first: a malformed list changes no record.
    std::array<PlayerRecord, 5> players = records_.Players;
    for (int s = 1; s <= SeatCount; ++s) {
        const int f = 6 * (s - 1);
        const auto present = wire::readBoolean(m.fields.at(f));
        const auto inGame = wire::readBoolean(m.fields.at(f + 1));
        const auto badge = wire::readNumber(m.fields.at(f + 3), 0, MaxBadge);
        const auto socketState = wire::readNumber(m.fields.at(f + 4), 0, 255);
        const auto finished = wire::readBoolean(m.fields.at(f + 5));
        if (!present || !inGame || !badge || !socketState || !finished)
            return;
        PlayerRecord &p = players[s];
        p.Present = *present;
        p.InGame = *inGame;
        p.Name.store(m.fields.at(f + 2));
        p.Badge = Byte(*badge);
        p.SocketState = Byte(*socketState);
        p.Finished = *finished;
    }
    records_.Players = players;
    ShowAllStates();
}

void GuestSession::showStateLabels()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.Players[s].InGame)
            labelShown_[s] = true;
    emit labelsChanged();
    ShowAllStates();
}

void GuestSession::ShowSeatState(int seat)
{
    if (seat < 1 || seat > SeatCount)
        return;
    const PlayerRecord &p = records_.Players[seat];
    labels_[seat] = seatStateLabel(p.SocketState, p.Present);
}

void GuestSession::ShowAllStates()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.Players[s].InGame)
            ShowSeatState(s);
    emit labelsChanged();
}

void GuestSession::rollClicked()
{
    if (linkState() != u's' || ownSeat_ == 0 || !board_.acceptsInput())
        return;
    if (!board_.pictures().seats[ownSeat_].button)
        return;
    const int value = dice_.draw();
    SendMessage(QStringLiteral("Dice"), {QString::number(ownSeat_), QString::number(value)});
    board_.Roll(ownSeat_, value);
}

void GuestSession::pieceClicked(int seat, int piece)
{
    if (linkState() != u's' || ownSeat_ == 0 || records_.GameState.CurrentPlayer != ownSeat_)
        return;
    if (seat < 1 || seat > SeatCount || piece < 1 || piece > PieceCount)
        return;
    SendMessage(QStringLiteral("Click"), {QString::number(ownSeat_), QString::number(seat), QString::number(piece)});
    QPointer<GuestSession> self(this);
    board_.post([self, seat, piece] {
        if (self)
            self->board_.MovePiece(seat, piece);
    });
}

void GuestSession::pieceHovered(int seat, int piece)
{
    if (linkState() != u's' || ownSeat_ == 0 || records_.GameState.CurrentPlayer != ownSeat_)
        return;
    if (seat < 1 || seat > SeatCount || piece < 1 || piece > PieceCount)
        return;
    SendMessage(QStringLiteral("Move"), {QString::number(ownSeat_), QString::number(seat), QString::number(piece)});
    QPointer<GuestSession> self(this);
    board_.post([self, seat, piece] {
        if (self)
            self->board_.PreviewMove(seat, piece);
    });
}

} // namespace tavrin
