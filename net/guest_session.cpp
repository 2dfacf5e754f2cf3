// The guest's connection, message dispatch, link phases and own input.
//
// Every received message enters the board's ordered stream (Board::post):
// while the board pauses between turns, later messages wait, so the guest
// applies the host's actions in exactly the order the host sent them. The
// guest's own actions are sent first and then posted to the same stream.
#include "guest_session.h"

#include "board.h"
#include "dice.h"
#include "game_digest.h"
#include "game_setup.h"
#include "rejoin_store.h"
#include "scheduler.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace tavrin {

GuestSession::GuestSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board, QObject *parent)
    : QObject(parent), records_(records), scheduler_(scheduler), dice_(dice), board_(board),
      fair_(board, scheduler,
            GuestFairDice::Hooks{
                [this](const QByteArray &bytes) { send(bytes); },
                [this](int seat) { return computer_.at(std::size_t(seat)); },
                [this](const DiceCheatReport &report) { hostCheat(report); },
            })
{
    linkShown_[1] = true;
    connect(&socket_, &SocketLink::connected, this, &GuestSession::onConnected);
    connect(&socket_, &SocketLink::dataArrived, this, &GuestSession::onDataArrival);
    connect(&socket_, &SocketLink::peerClosed, this, &GuestSession::onClosed);
    connect(&socket_, &SocketLink::errorOccurred, this, [this](int number, const QString &description) {
        // A connection made again on its own reports only its outcome.
        if (!retrying_)
            emit socketError(number, description);
    });
    board_.setTurnEndHook([this] { onTurnEnd(); });
}

GuestSession::~GuestSession()
{
    scheduler_.cancel(pollTask_);
    scheduler_.cancel(retryTask_);
    stopWatching();
    board_.setTurnEndHook({});
}

LinkPhase GuestSession::linkPhase() const
{
    return records_.game.linkPhase;
}

void GuestSession::connectToHost(std::function<void(bool)> done)
{
    scheduler_.cancel(pollTask_);
    pollTask_ = 0;
    scheduler_.cancel(retryTask_);
    retryTask_ = 0;
    retrying_ = false;
    rejoinRetries_ = 0;
    socket_.close();
    framer_.clear();
    forgetHost();
    broken_ = false;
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
    scheduler_.cancel(retryTask_);
    retryTask_ = 0;
    retrying_ = false;
    connectDone_ = {};
    socket_.close();
    framer_.clear();
    forgetHost();
    fair_.clear();
}

void GuestSession::forgetHost()
{
    fair_.newConnection();
    stopWatching();
    hostOurs_ = false;
    rejoining_ = false;
    refused_ = false;
    resyncPending_ = false;
    rebuilt_ = false;
    differenceKept_ = false;
    tokenDue_ = false;
    replay_.clear();
    replayTotal_ = -1;
    digests_.clear();
    computer_ = {};
}

void GuestSession::send(const QByteArray &bytes)
{
    socket_.send(bytes);
    lastSent_ = scheduler_.now();
}

void GuestSession::onConnected()
{
    if (retrying_) {
        // A connection made again: no look at the socket is due any more.
        scheduler_.cancel(pollTask_);
        pollTask_ = 0;
        connectDone_ = {};
    }
    // The introduction, and in the same breath the greeting of a copy of
    // this program, which a host that does not know it ignores.
    send(wire::encode(wire::Introduce{wire::cleanName(records_.join.playerName.trimmed())})
         + wire::encode(wire::Greeting{}));
}

void GuestSession::onDataArrival()
{
    lastHeard_ = scheduler_.now();
    const bool kept = framer_.feed(socket_.takeData(), [this](QByteArrayView bytes) {
        const auto message = wire::readHostMessage(bytes);
        if (!message || std::holds_alternative<wire::Beat>(*message))
            return; // a beat says only what its arrival said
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
    // Closed while the seat was asked for, without a refusal: the host may
    // still hold the seat for this secret.
    const bool askAgain = (rejoining_ || retrying_) && !refused_ && store_ && rejoinRetries_ < RejoinRetries;
    forgetHost();
    if (askAgain) {
        retryRejoin();
        return;
    }
    retrying_ = false;
    const LinkPhase phase = linkPhase();
    if (phase != LinkPhase::None)
        emit connectionLost(phase);
}

void GuestSession::retryRejoin()
{
    const int wait = RejoinRetryMs << rejoinRetries_;
    ++rejoinRetries_;
    retrying_ = true;
    qInfo("the connection closed while this seat was asked back: asking again in %d s", wait / 1000);
    retryTask_ = scheduler_.background(wait, [this] {
        retryTask_ = 0;
        socket_.close();
        framer_.clear();
        ownSeat_ = 0; // the host gives it again with the seat
        socket_.connectTo(records_.join.address.trimmed(), records_.join.port);
        // The introduction and the request follow as on the first connection.
        connectDone_ = [this](bool connected) {
            if (!connected)
                onClosed();
        };
        poll(ConnectPolls);
    });
}

void GuestSession::handleMessage(const wire::HostMessage &message)
{
    if (broken_)
        return; // what it sent before it was found out counts no more
    const LinkPhase phase = linkPhase();
    const bool started = phase == LinkPhase::Started;
    const bool beforeStart = phase == LinkPhase::Connecting || phase == LinkPhase::Activating;
    // Extensions count only from a host that greeted.
    if (wire::isExtension(message) && !std::holds_alternative<wire::Greeting>(message) && !hostOurs_)
        return;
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
                       fair_.look();
                   },
                   [&](const wire::LinkStates &m) {
                       for (int s = 1; s <= SeatCount; ++s)
                           records_.seats[s].socketState = Byte(m.codes[std::size_t(s - 1)]);
                       refreshAllLinks();
                   },
                   [&](const wire::SeatList &m) { takeSeatList(m); },
                   [&](const wire::Roll &m) {
                       // With fair dice a roll is taken only when it follows
                       // from the links of every seat.
                       if (started && fair_.on() && !resyncPending_ && !fair_.follows(m))
                           return;
                       // The host passes on only rolls that were due on its
                       // board, which holds the same game as this one. While
                       // the record is awaited this game may differ.
                       if (started && !board_.roll(m.seat, m.value) && !resyncPending_)
                           hostFault("a roll that is not due");
                   },
                   [&](const wire::Pick &m) {
                       // A pick that does not fit is ignored, as on every board.
                       if (started)
                           board_.movePiece(m.seat, m.piece);
                   },
                   [&](const wire::Hover &m) {
                       if (started)
                           board_.previewMove(m.seat, m.piece);
                   },
                   [&](const wire::Greeting &) { takeGreeting(); },
                   [&](const wire::SeatToken &m) { takeToken(m); },
                   [&](const wire::ReplayPart &m) { takeReplay(m); },
                   [&](const wire::GameDigest &m) { takeDigest(m); },
                   [&](const wire::RejoinRefused &) {
                       if (!rejoining_)
                           return;
                       // The host says the secret is of no use: the close that
                       // follows ends the attempt.
                       refused_ = true;
                       if (store_)
                           store_->forget();
                   },
                   [&](const wire::ComputerSeats &m) {
                       for (int s = 1; s <= SeatCount; ++s)
                           computer_[s] = m.seats[std::size_t(s - 1)];
                       refreshAllLinks();
                   },
                   [&](const wire::Beat &) {},
                   [&](const wire::FairDice &m) {
                       if (beforeStart || rejoining_)
                           fair_.takeAnnouncement(m);
                   },
                   [&](const wire::DiceLink &m) { fair_.takeLink(m); },
                   [&](const wire::DiceLinked &m) { fair_.takeLinked(m); },
                   [&](const wire::DiceCheat &m) {
                       if (fair_.on() && !cheaters_[std::size_t(m.seat)]) {
                           cheaters_[std::size_t(m.seat)] = true;
                           emit seatCheated(m.seat);
                       }
                   },
               },
               message);
}

// --- A host of ours --------------------------------------------------------

void GuestSession::takeGreeting()
{
    if (hostOurs_)
        return;
    hostOurs_ = true;
    startWatching();
    commitIfDue();
    if (ownSeat_ != 0 || linkPhase() != LinkPhase::Connecting)
        return;
    // Our host answers an introduction at once while it seats guests; no
    // seat before its greeting means the game is already running, and
    // only a guest that held a seat in it may come back.
    const std::optional<RejoinTicket> ticket =
        store_ ? store_->find(records_.join.address.trimmed(), records_.join.port) : std::nullopt;
    if (!ticket) {
        onClosed();
        return;
    }
    rejoining_ = true;
    // The seat's dice chain goes on where it was; a copy started again
    // takes it from the kept seed.
    if (!ticket->diceSeed.isEmpty() && fair_.seed() != ticket->diceSeed)
        fair_.startChain(ticket->seat, ticket->diceSeed);
    send(wire::encode(wire::Rejoin{ticket->seat, ticket->token}));
}

void GuestSession::commitIfDue()
{
    // A seat given in a game being set up, by a host of ours: the head of
    // a fresh chain for the fair dice, which the host uses when every seat
    // has one.
    const LinkPhase phase = linkPhase();
    if (!hostOurs_ || ownSeat_ == 0 || rejoining_ || committed_
        || (phase != LinkPhase::Connecting && phase != LinkPhase::Activating))
        return;
    committed_ = true;
    const QByteArray head = fair_.startChain(ownSeat_);
    send(wire::encode(wire::DiceCommitment{ownSeat_, head}));
}

void GuestSession::takeToken(const wire::SeatToken &m)
{
    // One secret per seat given (at the seating, or with a seat taken
    // back): any further one would cost a write to the disk for nothing.
    if (!tokenDue_ || m.seat != ownSeat_)
        return;
    tokenDue_ = false;
    if (!store_ || store_->folder().isEmpty())
        return;
    if (!store_->keep({records_.join.address.trimmed(), records_.join.port, m.seat, m.token, fair_.seed()}))
        qWarning("could not keep this seat's secret in %s: a drop cannot be recovered from after a restart",
                 qPrintable(store_->folder()));
}

void GuestSession::takeReplay(const wire::ReplayPart &m)
{
    const bool awaited = (rejoining_ && ownSeat_ != 0 && linkPhase() == LinkPhase::Connecting) || resyncPending_;
    if (!awaited)
        return;
    if (m.from == 0) {
        replay_.clear();
        replayTotal_ = m.total;
    }
    if (m.total != replayTotal_ || m.from != int(replay_.size())) {
        // Parts out of order: not from a host of ours; start over.
        replay_.clear();
        replayTotal_ = -1;
        return;
    }
    replay_.insert(replay_.end(), m.actions.begin(), m.actions.end());
    if (int(replay_.size()) == replayTotal_)
        rebuild();
}

void GuestSession::rebuild()
{
    Records start = records_;
    resetToNetworkStart(start);
    const std::vector<Action> record = std::move(replay_);
    replay_.clear();
    replayTotal_ = -1;
    digests_.clear();
    if (!board_.replayGame(start, record)) {
        hostFault("a record that does not play");
        return;
    }
    rebuilt_ = true;
    fair_.rebuilt();
    if (rejoining_) {
        rejoining_ = false;
        retrying_ = false;
        rejoinRetries_ = 0;
        records_.game.linkPhase = LinkPhase::Started;
        fair_.look();
        emit rejoined();
        return;
    }
    resyncPending_ = false;
    qInfo("rebuilt the game from the host's record of %d actions", int(record.size()));
}

void GuestSession::hostFault(const char *what)
{
    qWarning("the host sent %s: its game cannot be trusted and is left", what);
    leave();
    emit hostBroken();
}

void GuestSession::hostCheat(const DiceCheatReport &report)
{
    if (report.host)
        qWarning("the host cheated with the dice at roll %d: the game is left", report.roll);
    else
        qWarning("seat %d or the host cheated with the dice at roll %d: the game is left", report.seat, report.roll);
    leave();
    fair_.clear();
    emit hostCheated(report);
}

void GuestSession::leave()
{
    broken_ = true;
    scheduler_.cancel(retryTask_);
    retryTask_ = 0;
    retrying_ = false;
    socket_.close();
    framer_.clear();
    forgetHost();
    if (store_)
        store_->forget(); // nothing to come back to
}

void GuestSession::takeDigest(const wire::GameDigest &m)
{
    if (linkPhase() != LinkPhase::Started || resyncPending_ || differenceKept_)
        return;
    std::optional<quint64> own;
    const auto it = std::find_if(digests_.begin(), digests_.end(), [&](const auto &d) { return d.first == m.actions; });
    if (it != digests_.end())
        own = it->second;
    else if (int(board_.history().size()) == m.actions)
        own = gameDigest(records_, board_.tables());
    else if (int(board_.history().size()) < m.actions)
        own = ~m.digest; // actions the host played never reached this board
    if (!own)
        return;
    const bool afterRebuild = rebuilt_;
    rebuilt_ = false;
    if (*own == m.digest)
        return;
    if (afterRebuild) {
        // The host's own record gives a game that differs from the host's
        // digest: asking again would only loop.
        qWarning("this copy's game still differs from the host's after %d actions, rebuilt from its record: "
                 "no more records are asked for",
                 m.actions);
        differenceKept_ = true;
        emit gameStillDiffers();
        return;
    }
    qWarning("this copy's game differs from the host's after %d actions: asking for the host's record", m.actions);
    if (fair_.on())
        emit gameDiffers(m.actions); // with fair dice a difference is never healed in silence
    resyncPending_ = true;
    send(wire::encode(wire::ResyncRequest{}));
}

void GuestSession::onTurnEnd()
{
    // Kept to compare with the host's digest of the same moment, which may
    // come after this board has gone on with its own next roll.
    digests_.emplace_back(int(board_.history().size()), gameDigest(records_, board_.tables()));
    if (digests_.size() > 8)
        digests_.pop_front();
    if (board_.over() && store_ && linkPhase() == LinkPhase::Started)
        store_->forget(); // the game has ended: nothing to come back to
}

void GuestSession::startWatching()
{
    stopWatching();
    lastHeard_ = lastSent_ = scheduler_.now();
    beatTask_ = scheduler_.background(wire::HeartbeatMs, [this] { beat(); });
    watchTask_ = scheduler_.background(wire::SilenceTimeoutMs, [this] { watch(); });
}

void GuestSession::stopWatching()
{
    scheduler_.cancel(beatTask_);
    scheduler_.cancel(watchTask_);
    beatTask_ = watchTask_ = 0;
}

void GuestSession::beat()
{
    beatTask_ = 0;
    if (scheduler_.now() - lastSent_ >= wire::HeartbeatMs)
        send(wire::encode(wire::Beat{}));
    socket_.flush();
    const std::int64_t next = lastSent_ + wire::HeartbeatMs - scheduler_.now();
    beatTask_ = scheduler_.background(int(std::max<std::int64_t>(next, 1)), [this] { beat(); });
}

void GuestSession::watch()
{
    watchTask_ = 0;
    if (scheduler_.now() - lastHeard_ >= wire::SilenceTimeoutMs) {
        // Bytes that came in time but have not been read yet count.
        socket_.pollArrivals();
        if (!hostOurs_ || watchTask_ != 0)
            return; // the look brought news that settled the connection
        if (scheduler_.now() - lastHeard_ >= wire::SilenceTimeoutMs) {
            qInfo("the host has not been heard from for %d s: the connection is lost", wire::SilenceTimeoutMs / 1000);
            onClosed();
            return;
        }
    }
    const std::int64_t next = lastHeard_ + wire::SilenceTimeoutMs - scheduler_.now();
    watchTask_ = scheduler_.background(int(std::max<std::int64_t>(next, 1)), [this] { watch(); });
}

void GuestSession::takeSeat(const wire::SeatAssigned &m)
{
    // The host's answer comes while connecting; a seat handed out later
    // would move this guest in the middle of a game.
    if (linkPhase() != LinkPhase::Connecting || !seatInGame(m.playerCount, m.seat))
        return;
    // A seat given in a game being set up: any secret kept for this host
    // belonged to an earlier game.
    if (!rejoining_ && store_ && store_->find(records_.join.address.trimmed(), records_.join.port))
        store_->forget();
    ownSeat_ = m.seat;
    tokenDue_ = true;
    board_.setOwnSeat(ownSeat_);
    records_.game.playerCount = Byte(m.playerCount);
    if (!rejoining_) {
        fair_.clear();
        committed_ = false;
        cheaters_ = {};
        commitIfDue();
    }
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
    links_[seat] = {p.socketState, p.present, computer_[seat]};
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
    // A guest that left a host that broke the rules rolls no more.
    if (linkPhase() != LinkPhase::Started || ownSeat_ == 0 || !board_.acceptsInput() || resyncPending_ || broken_)
        return;
    if (!board_.pictures().seats[ownSeat_].button)
        return;
    int value = 0;
    if (fair_.on()) {
        // The roll is the one the seats' links give; until the host has sent
        // them (a click faster than a round trip) it waits for them.
        value = fair_.value(fair_.nextRoll());
        if (value == 0) {
            if (!rollWaiting_) {
                rollWaiting_ = true;
                fair_.whenDrawn([this] {
                    rollWaiting_ = false;
                    rollClicked();
                });
            }
            return;
        }
    } else {
        value = dice_.draw();
    }
    send(wire::encode(wire::Roll{ownSeat_, value}));
    board_.roll(ownSeat_, value);
}

void GuestSession::pieceClicked(int seat, int piece)
{
    if (linkPhase() != LinkPhase::Started || ownSeat_ == 0 || records_.game.currentPlayer != ownSeat_ || resyncPending_)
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
