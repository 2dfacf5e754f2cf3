// The host's sockets, seating, handshake, message dispatch and forwarding,
// and what it says to copies of this program beyond the base protocol.
#include "host_session.h"

#include "board.h"
#include "dice.h"
#include "game_digest.h"
#include "records.h"
#include "scheduler.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace tavrin {

namespace {

bool isGuestSeat(int seat)
{
    return seat >= 2 && seat <= 4;
}

} // namespace

HostSession::HostSession(Records &records, Scheduler &scheduler, Dice &dice, Board &board, QObject *parent)
    : QObject(parent), records_(records), scheduler_(scheduler), dice_(dice), board_(board),
      admission_(scheduler, HostAdmission::Desk{
                                [this] { return waitingBound(); },
                                [this] {
                                    return records_.game.linkPhase == LinkPhase::Connecting
                                               ? roster_.freeSeat(records_.game.playerCount)
                                               : 0;
                                },
                                [this] { return rejoinable(); },
                                [this](int seat, SocketLink &link, bool ours, const QString &name) {
                                    seatWaiting(seat, link, ours);
                                    handleIntroduction(seat, name);
                                },
                                [this](int seat, const QByteArray &token) { return mayTakeBack(seat, token); },
                                [this](int seat, SocketLink &link) { acceptRejoin(seat, link); },
                                [this](int seat, const wire::GuestMessage &message) { handleMessage(seat, message); },
                                [this](int seat, wire::Framer &framer, bool kept) {
                                    framers_[seat] = std::move(framer);
                                    if (!kept)
                                        dropGuest(seat);
                                },
                            }),
      rejoin_(scheduler),
      liveness_(scheduler, HostLiveness::Hooks{
                               [this](int seat) -> SocketLink & { return socket(seat); },
                               [this](int seat) { sendTo(seat, wire::encode(wire::Beat{}), false); },
                               [this](int seat) { return roster_.ours(seat); },
                               [this](int seat) { dropGuest(seat); },
                           }),
      fair_(board, scheduler,
            HostFairDice::Hooks{
                [this](const QByteArray &bytes) {
                    for (int s = 2; s <= 4; ++s)
                        if (roster_.ours(s) && records_.seats[s].present)
                            sendTo(s, bytes, false);
                },
                [this](int seat) {
                    return records_.seats[seat].present && roster_.ours(seat) && !roster_.away(seat)
                           && !held_.held(seat);
                },
                [this](int seat) { return scheduler_.now() - liveness_.lastHeard(seat) <= 2 * wire::HeartbeatMs; },
                [this](int seat, DiceCheatKind kind, int roll) { diceCheat(seat, kind, roll); },
            })
{
    for (int i = 1; i <= 4; ++i) {
        // Socket 1 is the admission's listener.
        auto *socket = i == 1 ? &admission_.listener() : new SocketLink(this);
        sockets_[i] = socket;
        connect(socket, &SocketLink::dataArrived, this, [this, i](qint64) { onDataArrival(i); });
        connect(socket, &SocketLink::peerClosed, this, [this, i] { onClosed(i); });
        connect(socket, &SocketLink::errorOccurred, this,
                [this, i](int number, const QString &description) { onError(i, number, description); });
    }
    linkShown_[1] = true;
    board_.setTurnEndHook([this] { onTurnEnd(); });
}

HostSession::~HostSession()
{
    shutDown();
    board_.setTurnEndHook({});
}

void HostSession::shutDown()
{
    scheduler_.cancel(refreshTask_);
    scheduler_.cancel(headsTask_);
    headsTask_ = 0;
    rejoin_.stopRetrying();
    refreshTask_ = 0;
    admission_.shutDown();
    for (int i = 1; i <= 4; ++i) {
        liveness_.stop(i);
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
    // The host's name travels in every seat list: it is kept free of
    // separators, terminators and control characters like any guest's, and
    // exactly as the guests will read it, since every copy's digest hashes it.
    SeatRecord &host = records_.seats[1];
    host.name.store(wire::travelName(host.name.trimmed()));
    admission_.listen(records_.host.port, std::move(done));
}

void HostSession::showSeats()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.seats[s].inGame)
            linkShown_[s] = true;
    emit seatLinksChanged();
    requestRefresh();
    // Every seat may be played here: then nobody is awaited.
    activateIfFull();
}

// --- Seats played here -------------------------------------------------------

bool HostSession::seatAtHost(int seat, const QString &name)
{
    GameRecord &g = records_.game;
    if (!isGuestSeat(seat) || !records_.seats[seat].inGame || roster_.introduced(seat)
        || g.linkPhase != LinkPhase::Connecting)
        return false;
    SeatRecord &p = records_.seats[seat];
    p.name.store(wire::travelName(name));
    p.present = true;
    roster_.holdHere(seat);
    held_.hold(seat, true);
    ++g.activeCount;
    recount();
    setName(seat, p.name.trimmed());
    return true;
}

void HostSession::clearHostSeats()
{
    if (records_.game.linkPhase != LinkPhase::Connecting)
        return;
    for (int s = 2; s <= 4; ++s) {
        if (!held_.held(s))
            continue;
        held_.hold(s, false);
        roster_.release(s);
        records_.seats[s].present = false;
        if (records_.game.activeCount > 1)
            --records_.game.activeCount;
        setComputerPlays(s, false);
    }
    recount();
}

bool HostSession::playedHere(int seat) const
{
    return isGuestSeat(seat) && (held_.held(seat) || roster_.away(seat));
}

void HostSession::setComputerPlays(int seat, bool on)
{
    if (!isGuestSeat(seat) || !held_.setComputer(seat, on))
        return;
    links_[seat].computer = on;
    emit seatLinksChanged();
    tellComputerSeats(AllGuests);
}

void HostSession::tellComputerSeats(int target)
{
    // Our guests only: a peer that follows the base protocol sees the
    // seat's ordinary state.
    const bool any = held_.anyComputer();
    const QByteArray bytes = wire::encode(held_.notice());
    for (int s = 2; s <= 4; ++s) {
        if (!roster_.ours(s) || !records_.seats[s].present || (target != AllGuests && target != s))
            continue;
        // A guest just seated knows of no computer yet; any other hears of
        // every change.
        if (target == AllGuests || any)
            sendTo(s, bytes, false);
    }
}

// --- Waiting connections ---------------------------------------------------

bool HostSession::rejoinable() const
{
    if (!started() || board_.over())
        return false;
    for (int s = 2; s <= 4; ++s)
        if (roster_.away(s) && rejoin_.holds(s))
            return true;
    return false;
}

std::size_t HostSession::waitingBound() const
{
    std::size_t free = 0;
    for (int s = 2; s <= 4; ++s) {
        if (!records_.seats[s].inGame)
            continue;
        if (records_.game.linkPhase == LinkPhase::Connecting ? !roster_.introduced(s)
                                                             : roster_.away(s) && rejoin_.holds(s))
            ++free;
    }
    return free + WaitingSlack;
}

bool HostSession::mayTakeBack(int seat, const QByteArray &token) const
{
    // The seat must be away, or held by a copy of ours whose connection
    // died unnoticed so far.
    const bool open = roster_.away(seat) || (roster_.introduced(seat) && roster_.ours(seat));
    return open && records_.seats[seat].inGame && rejoin_.proves(seat, token);
}

void HostSession::seatWaiting(int seat, SocketLink &link, bool ours)
{
    SocketLink &s = socket(seat);
    s.close();
    s.takeOver(link);
    framers_[seat].clear();
    roster_.seat(seat, ours); // it greeted while it waited
    rejoin_.forget(seat);
    records_.seats[seat].present = true;
    if (ours)
        liveness_.start(seat);
}

void HostSession::acceptRejoin(int seat, SocketLink &link)
{
    // The seat is taken over at once, so that the connection no longer
    // waits; it is shown present and hears of the game from the point at
    // which its record is sent, in the board's stream.
    liveness_.stop(seat);
    const QByteArray hash = rejoin_.hash(seat);
    seatWaiting(seat, link, true);
    rejoin_.restore(seat, hash);
    roster_.takeBack(seat);
    records_.seats[seat].present = false;
    rejoin_.beginReturn(seat);
    QPointer<HostSession> self(this);
    board_.post([self, seat] {
        if (self)
            self->finishRejoin(seat);
    });
}

void HostSession::finishRejoin(int seat)
{
    if (!rejoin_.finishReturn(seat))
        return;
    if (socket(seat).state() != SocketLink::StateConnected || !recordFits()) {
        dropGuest(seat);
        return;
    }
    const bool wasAway = roster_.away(seat);
    roster_.setAway(seat, false);
    records_.seats[seat].present = true;
    setName(seat, records_.seats[seat].name.trimmed()); // cleared while the seat stood empty
    send(seat, wire::encode(wire::SeatAssigned{seat, records_.game.playerCount}));
    giveToken(seat); // a fresh secret: the one just used is spent
    if (fair_.on())
        for (const QByteArray &bytes : fair_.stateMessages())
            send(seat, bytes);
    sendRecord(seat);
    sendToGuests(seatListMessage(), false, seat);
    recount();
    requestRefresh();
    if (wasAway)
        emit seatBack(seat); // the computer stops playing the seat
    tellComputerSeats(seat);
    updateListening();
}

void HostSession::updateListening()
{
    if (!started())
        return;
    SocketLink &listener = socket(1);
    const bool wanted = rejoinable();
    if (wanted && listener.state() != SocketLink::StateListening) {
        rejoin_.listenAgain(listener, records_.host.port, [this] { updateListening(); });
        requestRefresh();
    } else if (!wanted) {
        rejoin_.stopRetrying();
        if (listener.state() != SocketLink::StateClosed) {
            listener.close();
            admission_.retireAll();
            requestRefresh();
        }
    }
}

// --- Seats: receiving ------------------------------------------------------

void HostSession::onDataArrival(int index)
{
    if (!isGuestSeat(index))
        return;
    if (roster_.ours(index))
        liveness_.heard(index);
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
    // Extensions count only from a guest that greeted.
    if (wire::isExtension(message) && !std::holds_alternative<wire::Greeting>(message) && !roster_.ours(seat))
        return;
    std::visit(wire::Overloaded{
                   [&](const wire::Introduce &m) { handleIntroduction(seat, m.name); },
                   [&](const wire::Activate &) { handleActive(seat); },
                   [&](const wire::Roll &m) {
                       if (m.seat == seat) // a guest rolls for its own seat only
                           postRoll(seat, m.value, true);
                   },
                   [&](const wire::Pick &m) {
                       if (m.sender == seat)
                           postPick(seat, m, true);
                   },
                   [&](const wire::Hover &m) {
                       // Hovers queued behind a pause are capped; they only
                       // move the marker.
                       if (m.sender == seat)
                           postCounted(&queuedMoves_, MaxQueuedMoves, [this, m] { playGuestHover(m, true); });
                   },
                   [&](const wire::Greeting &) { handleGreeting(seat); },
                   [&](const wire::ResyncRequest &) { handleResync(seat); },
                   [&](const wire::DiceCommitment &m) {
                       // Sent once seated, before the guest confirms the
                       // activation: the start waits for that confirmation.
                       if (m.seat == seat && !started()) {
                           fair_.takeCommitment(seat, m.commitment);
                           startIfConfirmed();
                       }
                   },
                   [&](const wire::DiceLink &m) {
                       if (started())
                           fair_.takeLink(seat, m);
                   },
                   [&](const wire::Beat &) {},   // heard: the arrival itself counts
                   [&](const wire::Rejoin &) {}, // a seated guest has its seat
               },
               message);
}

void HostSession::handleIntroduction(int seat, const QString &sentName)
{
    // Each connection introduces itself once; a second "Connect" neither
    // renames the seat nor is answered.
    if (roster_.introduced(seat))
        return;
    GameRecord &g = records_.game;
    const QString name = wire::cleanName(sentName);
    records_.seats[seat].name.store(name);
    setName(seat, records_.seats[seat].name.trimmed());
    send(seat, wire::encode(wire::SeatAssigned{seat, g.playerCount}));
    requestRefresh();
    roster_.introduce(seat);
    recount();
    if (roster_.ours(seat)) {
        giveToken(seat);
        tellComputerSeats(seat);
    }
    activateIfFull();
}

void HostSession::activateIfFull()
{
    GameRecord &g = records_.game;
    if (g.connectedCount != g.playerCount || g.linkPhase != LinkPhase::Connecting)
        return;
    send(AllGuests, seatListMessage());
    send(AllGuests, wire::encode(wire::Activate{}));
    g.linkPhase = LinkPhase::Activating;
    requestRefresh();
    socket(1).close();      // nothing listens any more
    admission_.retireAll(); // and no seat is left for whoever still waits
    startIfConfirmed();     // no guest of flesh and blood to wait for
}

void HostSession::handleActive(int seat)
{
    GameRecord &g = records_.game;
    // Only a guest that introduced itself confirms, once, after the activation.
    if (g.linkPhase != LinkPhase::Activating || !roster_.introduced(seat) || !roster_.confirm(seat))
        return;
    ++g.activeCount;
    startIfConfirmed();
}

void HostSession::startIfConfirmed()
{
    GameRecord &g = records_.game;
    if (g.activeCount != g.playerCount || g.linkPhase != LinkPhase::Activating)
        return;
    // A guest of ours sends the head of its dice chain as soon as it knows
    // the host is ours, which may be just after its confirmation: the start
    // waits for it a little, and goes ahead with the dice of old without it.
    if (offerFair_ && awaitingChainHeads()) {
        if (headsTask_ == 0)
            headsTask_ = scheduler_.after(ChainHeadWaitMs, [this] {
                headsWaitOver_ = true;
                startIfConfirmed();
            });
        return;
    }
    scheduler_.cancel(headsTask_);
    headsTask_ = 0;
    beginFairDice();
    send(AllGuests, wire::encode(wire::Start{}));
    g.linkPhase = LinkPhase::Started;
    requestRefresh();
    board_.startGame();
    emit gameStarted();
    updateListening(); // a seat whose guest left before the start may be taken back
}

bool HostSession::awaitingChainHeads() const
{
    if (headsWaitOver_)
        return false;
    for (int s = 2; s <= SeatCount; ++s)
        if (records_.seats[s].inGame && records_.seats[s].present && roster_.ours(s) && !held_.held(s)
            && !fair_.hasCommitment(s))
            return true;
    return false;
}

void HostSession::beginFairDice()
{
    // Fair dice when every seat has a chain: the host's own seats get theirs
    // now, each guest of ours sent its head when it was seated. Guests that
    // speak only the base protocol hear nothing of it, and keep the dice of
    // old, as then does everyone.
    std::array<bool, 5> hostSeats{}, inGame{};
    for (int s = 1; s <= SeatCount; ++s) {
        hostSeats[std::size_t(s)] = s == 1 || held_.held(s);
        inGame[std::size_t(s)] = records_.seats[s].inGame;
    }
    if (!offerFair_ || !fair_.begin(hostSeats, inGame))
        return;
    const QByteArray bytes = wire::encode(fair_.announcement());
    for (int s = 2; s <= 4; ++s)
        if (roster_.ours(s) && records_.seats[s].present)
            sendTo(s, bytes, false);
}

void HostSession::diceCheat(int seat, DiceCheatKind kind, int roll)
{
    if (!isGuestSeat(seat) || fair_.out(seat))
        return;
    static const char *const ways[] = {"a link that does not follow", "its last link again",
                                       "a roll that does not follow", "no link in time"};
    qWarning("the guest of seat %d cheated with the dice at roll %d (%s): it is out of the game", seat, roll,
             ways[int(kind)]);
    fair_.seatOut(seat);
    rejoin_.forget(seat); // its secret takes the seat back no more, nor does the file's hash of it
    emit secretIssued(seat);
    sendToGuests(wire::encode(wire::DiceCheat{seat}), false, seat);
    emit seatCheated(seat, kind);
    // Closed as a guest lost during play: the seat is away for good and the
    // host's computer plays it.
    QPointer<HostSession> self(this);
    scheduler_.after(0, [self, seat] {
        if (self && self->records_.seats[seat].present && !self->held_.held(seat))
            self->dropGuest(seat);
    });
}

void HostSession::handleGreeting(int seat)
{
    if (!roster_.greet(seat))
        return;
    send(seat, wire::encode(wire::Greeting{}));
    if (roster_.introduced(seat)) {
        giveToken(seat);
        tellComputerSeats(seat);
    }
    liveness_.start(seat);
}

void HostSession::giveToken(int seat)
{
    if (!recordFits())
        return; // a seat could not be given back: see onTurnEnd
    send(seat, wire::encode(wire::SeatToken{seat, rejoin_.issue(seat)}));
    emit secretIssued(seat);
}

void HostSession::handleResync(int seat)
{
    // One record per digest at most: a guest asks only when a digest did
    // not match its own game.
    if (!roster_.ours(seat) || !resyncAllowed_[seat] || resyncQueued_[seat] || !started() || !recordFits())
        return;
    resyncAllowed_[seat] = false;
    resyncQueued_[seat] = true;
    QPointer<HostSession> self(this);
    board_.post([self, seat] {
        if (!self)
            return;
        self->resyncQueued_[seat] = false;
        if (self->records_.seats[seat].present)
            self->sendRecord(seat);
    });
}

// --- Actions of the guests -------------------------------------------------

void HostSession::playForSeat(int seat, const Action &action)
{
    if (!isGuestSeat(seat))
        return;
    if (action.kind == Action::Roll && action.seat == seat)
        postRoll(seat, action.value, false);
    else if (action.kind == Action::Click)
        postPick(seat, wire::Pick{seat, action.seat, action.piece}, false);
    else if (action.kind == Action::Hover && action.seat == seat)
        postCounted(&queuedMoves_, MaxQueuedMoves,
                    [this, m = wire::Hover{seat, seat, action.piece}] { playGuestHover(m, false); });
}

void HostSession::postCounted(int *queued, int limit, std::function<void()> step)
{
    if (*queued >= limit)
        return;
    ++*queued;
    QPointer<HostSession> self(this);
    board_.post([self, queued, step = std::move(step)] {
        if (!self)
            return;
        --*queued;
        step();
    });
}

void HostSession::postRoll(int seat, int value, bool fromGuest)
{
    // One roll of a seat may wait behind a pause; a second could not be valid.
    postCounted(&queuedRolls_[seat], 1, [this, seat, value, fromGuest] { playGuestRoll(seat, value, fromGuest); });
}

void HostSession::postPick(int seat, const wire::Pick &m, bool fromGuest)
{
    // A pick of another seat's piece can never be valid.
    if (m.seat == seat)
        postCounted(&queuedPicks_[seat], MaxQueuedPicks, [this, m, fromGuest] { playGuestPick(m, fromGuest); });
}

void HostSession::playGuestRoll(int seat, int value, bool fromGuest)
{
    const GameRecord &g = records_.game;
    // A roll counts only from the seat on turn while it is to roll, and
    // only from whoever plays the seat now.
    if (!started() || board_.over() || g.currentPlayer != seat || !g.waitingForRoll)
        return;
    if (!fromGuest && !playedHere(seat))
        return;
    if (fair_.on()) {
        if (fromGuest && (fair_.out(seat) || !fair_.checkGuestRoll(seat, value)))
            return; // a roll that does not follow is never applied
        if (!fromGuest) {
            // The host's computer rolls what the links give, once they are in.
            value = fair_.value(fair_.nextRoll());
            if (value == 0) {
                QPointer<HostSession> self(this);
                fair_.whenDrawn([self, seat] {
                    if (self)
                        self->postRoll(seat, 0, false);
                });
                return;
            }
        }
    }
    sendToGuests(wire::encode(wire::Roll{seat, value}), false, fromGuest ? seat : 0);
    board_.roll(seat, value);
}

void HostSession::playGuestPick(const wire::Pick &m, bool fromGuest)
{
    const GameRecord &g = records_.game;
    // Only the seat on turn picks, and a pick that may not be made now
    // changes nothing anywhere: it is not passed on, which keeps a flood of
    // picks from piling up.
    if (g.currentPlayer != m.sender || g.waitingForRoll || m.seat != m.sender
        || !board_.tables().movable[m.seat][m.piece])
        return;
    if (!fromGuest && !playedHere(m.sender))
        return;
    sendToGuests(wire::encode(m), false, fromGuest ? m.sender : 0);
    board_.movePiece(m.seat, m.piece);
}

void HostSession::playGuestHover(const wire::Hover &m, bool fromGuest)
{
    // Only the seat on turn points; anything else would change nothing on
    // any board.
    if (records_.game.currentPlayer != m.sender || (!fromGuest && !playedHere(m.sender)))
        return;
    sendToGuests(wire::encode(m), true, m.sender);
    board_.previewMove(m.seat, m.piece);
}

// --- The game's record and digest ------------------------------------------

void HostSession::sendRecord(int seat)
{
    // A record is sent whole or not at all: one cut short would rebuild
    // another game.
    if (!recordFits())
        return;
    send(seat, seatListMessage());
    const std::vector<Action> &history = board_.history();
    const int total = int(history.size());
    int from = 0;
    do {
        const int n = std::min(wire::ReplayActionsPerMessage, total - from);
        wire::ReplayPart part{total, from, {history.begin() + from, history.begin() + from + n}};
        send(seat, wire::encode(part));
        from += n;
    } while (from < total);
}

bool HostSession::recordFits() const
{
    return board_.history().size() <= std::size_t(wire::MaxReplayActions);
}

void HostSession::onTurnEnd()
{
    if (!started())
        return;
    if (!recordFits()) {
        // The game has outgrown the longest record our guests take: it goes
        // on as under the base protocol, without digests, records or seats
        // taken back, rather than with a record cut short.
        if (!recordOutgrown_) {
            recordOutgrown_ = true;
            qInfo("the game passed %d actions: no more digests, and no seat is given back", wire::MaxReplayActions);
            rejoin_.withdrawAll();
            updateListening();
        }
        return;
    }
    const QByteArray digest =
        wire::encode(wire::GameDigest{int(board_.history().size()), gameDigest(records_, board_.tables())});
    for (int s = 2; s <= 4; ++s) {
        if (!roster_.ours(s) || !records_.seats[s].present)
            continue;
        sendTo(s, digest, false);
        resyncAllowed_[s] = true;
    }
    if (board_.over()) {
        // Nobody takes a seat back once the game has ended.
        rejoin_.withdrawAll();
        updateListening();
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
    if (held_.held(seat))
        return; // played here: there is no connection to lose
    const bool held = roster_.introduced(seat);
    liveness_.stop(seat);
    if (records_.game.linkPhase == LinkPhase::Connecting)
        fair_.forgetSeat(seat);
    else
        fair_.seatLost(seat);
    socket(seat).close();
    framers_[seat].clear();
    roster_.leave(seat);
    rejoin_.cancelReturn(seat);
    records_.seats[seat].present = false;
    // During play the seat keeps its turns; its guest may come back. So it
    // does once the seats are all taken: the seat is away from then on,
    // counted as confirmed, and the game starts without waiting for it.
    const bool activating = records_.game.linkPhase == LinkPhase::Activating;
    if (held && (activating || (started() && !board_.over())) && !roster_.away(seat)) {
        roster_.setAway(seat, true);
        emit seatAway(seat);
    }
    recount();
    send(AllGuests, seatListMessage());
    requestRefresh();
    if (activating && held && roster_.confirm(seat))
        ++records_.game.activeCount;
    startIfConfirmed();
    updateListening();
}

void HostSession::recount()
{
    // By seat, whatever the path: each seat whose guest introduced itself
    // and is still there counts once.
    records_.game.connectedCount = Byte(roster_.connectedCount());
}

void HostSession::onError(int index, int number, const QString &description)
{
    if (index == 1) {
        // The listening wait reports its own result; listening again for a
        // seat taken back during play is no business of the player's.
        if (listenPending())
            return;
        if (started()) {
            if (rejoin_.firstFailure()) // once, not at every try
                qWarning("could not listen again for a guest coming back, trying on: %s", qPrintable(description));
            return;
        }
        emit socketError(index, number, description);
        return;
    }
    emit socketError(index, number, description);
    // A connection that broke is gone: its seat is freed, or during play
    // waits for its guest, exactly as if the guest had closed it.
    if (isGuestSeat(index) && roster_.introduced(index))
        dropGuest(index);
    else if (isGuestSeat(index))
        socket(index).close();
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
    if (roster_.ours(seat))
        liveness_.sent(seat);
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
    const SeatLink shown{link.state(), p.present, held_.computer(seat)};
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
    int value = 0;
    if (fair_.on()) {
        // The roll the links give; a click before they are all in waits.
        value = fair_.value(fair_.nextRoll());
        if (value == 0) {
            if (!hostRollWaiting_) {
                hostRollWaiting_ = true;
                fair_.whenDrawn([this] {
                    hostRollWaiting_ = false;
                    rollClicked();
                });
            }
            return;
        }
    } else {
        value = dice_.draw();
    }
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
