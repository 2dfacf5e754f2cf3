// The rules engine: rolls, moves, captures, turns, finishing and the end.
#include "board.h"

#include <algorithm>

namespace tavrin {

namespace {
bool validSeat(int seat)
{
    return seat >= 1 && seat <= SeatCount;
}
bool validPiece(int piece)
{
    return piece >= 1 && piece <= PieceCount;
}
} // namespace

Board::Board(Records &records, Scheduler &scheduler, BoardRole role)
    : records_(records), scheduler_(scheduler), role_(role)
{
}

// Cancels the pending pause, because its step captures this board and would otherwise run after
// the board is gone.
Board::~Board()
{
    scheduler_.cancel(pendingStep_);
}

// A null pointer or one already listed is ignored, so each listener hears each event once; the
// list is mutable so that a const board can be listened to.
void Board::addListener(BoardObserver *listener) const
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void Board::removeListener(BoardObserver *listener) const
{
    std::erase(listeners_, listener);
}

// Tells the observer, then every listener. A listener may leave while it is
// told: the list is read afresh at every step, never through a stale pointer.
template <class Call>
void Board::tell(Call call)
{
    if (observer_)
        call(*observer_);
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        call(*listeners_[i]);
}

void Board::placeChanged()
{
    tell([](BoardObserver &o) { o.picturesChanged(); });
}

// Only seats in the game get their corner and badge; seat 1 is shown even when it is not in the
// game.
void Board::showSeats()
{
    for (int s = 1; s <= SeatCount; ++s) {
        if (!records_.seats[s].inGame)
            continue;
        pictures_.seats[s].shown = true;
        pictures_.seats[s].badge = true;
    }
    // Seat 1's corner is part of every layout.
    pictures_.seats[1].shown = true;
    placeChanged();
}

// On a hot-seat board seat 1 opens; network boards keep the current player the records already
// hold, and only a board that shows seat 1's button gives it the focus.
void Board::startGame()
{
    GameRecord &g = records_.game;
    if (role_.kind == BoardKind::HotSeat)
        g.currentPlayer = 1;
    g.waitingForRoll = true;
    if (role_.showsButtonFor(1)) {
        pictures_.seats[1].button = true;
        placeChanged();
        tell([](BoardObserver &o) { o.rollButtonFocused(1); });
    }
}

// Positions are coded 0 for the yard, 1..TrackLength for track squares and TrackLength+k for home
// slot k. A yard piece needs a 6, so a=0 with d=5 is refused. A home target must exist and be
// free. A taken track square is allowed only when no piece of the same seat stands there, since
// that move captures.
bool Board::mayMove(int s, int j, int d) const
{
    const int a = tables_.position[s][j];
    if (a == 0 && d < 6)
        return false;
    const Place t = tables_.targetOf(s, j, d);
    if (t.kind == Place::Home)
        return t.number <= HomeSlots && !tables_.homeTaken[s][t.number];
    if (!tables_.squareTaken[t.number])
        return true;
    for (int m = 1; m <= PieceCount; ++m)
        if (tables_.position[s][m] == t.number)
            return false;
    return true;
}

bool Board::rollDue(int s) const
{
    const GameRecord &g = records_.game;
    if (over_ || busy() || !validSeat(s) || !g.waitingForRoll || s != g.currentPlayer)
        return false;
    const SeatRecord &p = records_.seats[s];
    return p.inGame && !p.finished;
}

// The roll is logged before it is checked, so the log holds refused rolls too. When no piece can
// move, waitingForRoll stays true and the turn is handed on after one pause unit (313 ms); after a
// 6 nextTurn keeps the same seat on turn, so it rolls again.
bool Board::roll(int s, int value)
{
    if (actionLog_)
        actionLog_({Action::Roll, s, 0, value});
    // A roll out of turn, or a second one before the pick, would leave the
    // movable table of an earlier roll standing beside a new die value.
    if (!rollDue(s) || value < 1 || value > 6)
        return false;
    GameRecord &g = records_.game;

    history_.push_back({Action::Roll, s, 0, value});
    g.diceValue = Byte(value);
    pictures_.seats[s].button = false;
    bool any = false;
    for (int j = 1; j <= PieceCount; ++j) {
        tables_.movable[s][j] = mayMove(s, j, value);
        any = any || tables_.movable[s][j];
    }
    pictures_.seats[s].die = value;
    placeChanged();
    if (!any) {
        nextTurn(1);
        return true;
    }
    // Only now does the board wait for a pick, which movePiece requires.
    g.waitingForRoll = false;
    return true;
}

bool Board::movePiece(int s, int j)
{
    if (actionLog_)
        actionLog_({Action::Click, s, j, 0});
    GameRecord &g = records_.game;
    if (!validSeat(s) || !validPiece(j))
        return false;
    const SeatRecord &p = records_.seats[s];
    if (p.finished || !p.inGame)
        return false;
    if (g.waitingForRoll || s != g.currentPlayer || !tables_.movable[s][j])
        return false;
    // The movable table belongs to the roll taken; the move is checked
    // against the die once more so that no table is ever written outside.
    if (g.diceValue < 1 || g.diceValue > 6 || !mayMove(s, j, g.diceValue))
        return false;

    history_.push_back({Action::Click, s, j, 0});
    // A piece entering home frees either its old home slot (a above TrackLength) or its track
    // square; a yard piece (a=0) only ever reaches a track square, because mayMove refuses
    // anything but a 6 from the yard.
    const int a = tables_.position[s][j];
    const Place t = tables_.targetOf(s, j, g.diceValue);
    if (t.kind == Place::Home) {
        if (a > TrackLength)
            tables_.homeTaken[s][a - TrackLength] = false;
        else
            tables_.squareTaken[a] = false;
        tables_.homeTaken[s][t.number] = true;
        tables_.position[s][j] = Byte(TrackLength + t.number);
    } else {
        const int b = t.number;
        if (a != 0)
            tables_.squareTaken[a] = false;
        // mayMove has ruled out the mover's own pieces on b, so only pieces of other seats are
        // sent back to the yard.
        if (tables_.squareTaken[b]) {
            // Capture: whatever stands on b goes back to its own yard spot.
            for (int i = 1; i <= SeatCount; ++i)
                for (int m = 1; m <= PieceCount; ++m)
                    if (tables_.position[i][m] == b)
                        tables_.position[i][m] = 0;
        }
        tables_.squareTaken[b] = true;
        tables_.position[s][j] = Byte(b);
    }
    // checkFinished always hands the turn on, either through nextTurn or by ending the game.
    g.waitingForRoll = true;
    placeChanged();
    checkFinished();
    return true;
}

bool Board::previewMove(int s, int j)
{
    if (actionLog_)
        actionLog_({Action::Hover, s, j, 0});
    const GameRecord &g = records_.game;
    if (!validSeat(s) || !validPiece(j))
        return false;
    const SeatRecord &p = records_.seats[s];
    if (p.finished || !p.inGame)
        return false;
    if (g.waitingForRoll || s != g.currentPlayer || !tables_.movable[s][j])
        return false;
    const Place target = tables_.targetOf(s, j, g.diceValue);
    // The pictures change, and the observer hears of it, only when the marker was hidden or stood
    // elsewhere, so repeated hovers over one piece cause no redraw.
    if (!pictures_.marker || !(pictures_.markerPlace == target)) {
        pictures_.marker = true;
        pictures_.markerPlace = target;
        placeChanged();
    }
    return true;
}

void Board::hideMarker()
{
    if (!pictures_.marker)
        return;
    pictures_.marker = false;
    placeChanged();
}

void Board::setPosition(int seat, int piece, int pos)
{
    // The old place is released before the new one is marked, so the occupancy tables stay in step
    // with position even when pos equals the old value.
    if (!validSeat(seat) || !validPiece(piece) || pos < 0 || pos > TrackLength + HomeSlots)
        return;
    const int old = tables_.position[seat][piece];
    if (old > TrackLength)
        tables_.homeTaken[seat][old - TrackLength] = false;
    else if (old > 0)
        tables_.squareTaken[old] = false;
    tables_.position[seat][piece] = Byte(pos);
    if (pos > TrackLength)
        tables_.homeTaken[seat][pos - TrackLength] = true;
    else if (pos > 0)
        tables_.squareTaken[pos] = true;
    placeChanged();
}

bool Board::apply(const Action &action)
{
    switch (action.kind) {
    case Action::Roll:
        return roll(action.seat, action.value);
    case Action::Click:
        return movePiece(action.seat, action.piece);
    case Action::Hover:
        return previewMove(action.seat, action.piece);
    }
    return false;
}

// Counts the filled home slots of the seat on turn. Short of HomeSlots, the badge shows how many
// are missing and the turn is handed on with no pause. The first finisher becomes the winner and
// the hand-over waits 6 units (1878 ms); later finishers wait 4 units (1252 ms) unless every
// player has finished, which ends the game.
void Board::checkFinished()
{
    GameRecord &g = records_.game;
    const int s = g.currentPlayer;
    SeatRecord &p = records_.seats[s];
    int h = 0;
    for (int k = 1; k <= HomeSlots; ++k)
        h += tables_.homeTaken[s][k] ? 1 : 0;

    if (h < HomeSlots) {
        p.badge = Byte(HomeSlots - h);
        updateBadge(s);
        nextTurn(0);
        return;
    }

    p.finished = true;
    ++g.finishedCount;
    p.badge = g.finishedCount == 1 ? BadgeWinner : BadgeFinished;
    updateBadge(s);
    pictures_.seats[s].die = 0;
    pictures_.seats[s].badge = true;
    if (g.finishedCount == 1) {
        g.winner = Byte(s);
        pictures_.centreSeat = s;
        if (role_.takesFinisherEmblem())
            pictures_.emblemSeat = s;
        placeChanged();
        nextTurn(6);
        return;
    }
    placeChanged();
    if (g.finishedCount >= g.playerCount) {
        showGameOver();
        return;
    }
    nextTurn(4);
}

// After factor × 313 ms the seat that played loses its movable pieces. It keeps the turn only with
// a 6 while still playing. Otherwise the search steps around the seats, for example 4 to 1 when
// SeatCount is 4. After SeatCount steps without a match it is back at the same seat. A seat that
// keeps the turn waits one more unit before finishTurn.
void Board::nextTurn(int factor)
{
    pause(factor * TurnPauseUnit, [this] {
        GameRecord &g = records_.game;
        const int a = g.currentPlayer;
        if (!validSeat(a))
            return;
        for (int j = 1; j <= PieceCount; ++j)
            tables_.movable[a][j] = false;
        if (records_.seats[a].finished || g.diceValue < 6) {
            // The next seat in play that has not finished; a full cycle at most.
            int c = a;
            for (int step = 0; step < SeatCount; ++step) {
                c = c % SeatCount + 1;
                if (records_.seats[c].inGame && !records_.seats[c].finished)
                    break;
            }
            g.currentPlayer = Byte(c);
        }
        pictures_.seats[a].die = 0;
        if (role_.togglesBadges())
            pictures_.seats[a].badge = true;
        placeChanged();
        if (g.currentPlayer == a)
            pause(TurnPauseUnit, [this, a] { finishTurn(a); });
        else
            finishTurn(a);
    });
}

// The hook runs before the new seat's button appears. A current seat that has finished means the
// search found no one else, so no button is shown.
void Board::finishTurn(int /*previous*/)
{
    if (turnEndHook_)
        turnEndHook_();
    const int c = records_.game.currentPlayer;
    if (records_.seats[c].finished)
        return; // nobody is left to play
    if (role_.togglesBadges())
        pictures_.seats[c].badge = false;
    if (role_.showsButtonFor(c))
        showButton(c);
    else
        placeChanged();
}

void Board::showButton(int seat)
{
    pictures_.seats[seat].button = true;
    placeChanged();
    tell([seat](BoardObserver &o) { o.rollButtonFocused(seat); });
}

// Redraws only when the badge count or mark differs from the picture already shown.
void Board::updateBadge(int s)
{
    const int b = records_.seats[s].badge;
    if (pictures_.seats[s].badgePicture == b)
        return;
    pictures_.seats[s].badgePicture = b;
    placeChanged();
}

// over_ is set first so that rollDue refuses every later roll; the end message follows after 713
// ms and then 105 ms more.
void Board::showGameOver()
{
    over_ = true;
    if (turnEndHook_)
        turnEndHook_();
    pause(GameOverPause1, [this] { pause(GameOverPause2, [this] { tell([](BoardObserver &o) { o.gameOver(); }); }); });
}

// The record is played on a private copy with a virtual clock and no observer. runUntilIdle ends
// each pause before the next action, so rollDue holds exactly as it did live. A refused action
// returns before this board is touched.
bool Board::replayGame(const Records &start, const std::vector<Action> &history)
{
    Records played = start;
    VirtualScheduler clock;
    Board replica(played, clock, role_);
    replica.showSeats();
    replica.startGame();
    for (const Action &action : history) {
        // A record holds only rolls and picks, each of which played.
        if (action.kind == Action::Hover || !replica.apply(action))
            return false;
        clock.runUntilIdle();
    }

    // The game fields go over; the network fields stay this copy's own.
    GameRecord &g = records_.game;
    const GameRecord &p = played.game;
    g.playerCount = p.playerCount;
    g.diceValue = p.diceValue;
    g.winner = p.winner;
    g.waitingForRoll = p.waitingForRoll;
    g.currentPlayer = p.currentPlayer;
    g.finishedCount = p.finishedCount;
    for (int s = 1; s <= SeatCount; ++s) {
        SeatRecord &seat = records_.seats[s];
        seat.inGame = played.seats[s].inGame;
        seat.name = played.seats[s].name;
        seat.badge = played.seats[s].badge;
        seat.finished = played.seats[s].finished;
    }
    // The pending pause belonged to the game being replaced; left running, its step would act on
    // the copied tables.
    scheduler_.cancel(pendingStep_);
    pendingStep_ = 0;
    tables_ = replica.tables_;
    pictures_ = replica.pictures_;
    history_ = replica.history_;
    // The end message is sent only when the replayed game ended and this board had not, as a
    // single pause equal to the two live ones (818 ms); a board that was already over is not told
    // again.
    const bool ended = replica.over_ && !over_;
    over_ = replica.over_;
    placeChanged();
    if (over_) {
        if (ended) // the replica's final pauses ran without an observer
            pause(GameOverPause1 + GameOverPause2, [this] { tell([](BoardObserver &o) { o.gameOver(); }); });
        return true;
    }
    const int c = g.currentPlayer;
    if (validSeat(c) && pictures_.seats[c].button)
        tell([c](BoardObserver &o) { o.rollButtonFocused(c); });
    return true;
}

// A zero or negative length runs the step at once without making the board busy, which is how
// nextTurn(0) hands on immediately. pendingStep_ is cleared before the step runs, so the step may
// start a nested pause, and drain then waits for that pause.
void Board::pause(int ms, std::function<void()> then)
{
    if (ms <= 0) {
        then();
        return;
    }
    pendingStep_ = scheduler_.after(ms, [this, then = std::move(then)] {
        pendingStep_ = 0;
        then();
        drain();
    });
}

// Steps run in posting order once the board is idle.
void Board::post(std::function<void()> step)
{
    queue_.push_back(std::move(step));
    drain();
}

void Board::drain()
{
    // A step that posts another lands here while draining; the outer loop picks the new step up.
    // The loop stops as soon as a step starts a pause, and that pause's end calls drain again.
    if (draining_)
        return;
    draining_ = true;
    while (!busy() && !queue_.empty()) {
        auto step = std::move(queue_.front());
        queue_.pop_front();
        step();
    }
    draining_ = false;
}

} // namespace tavrin
