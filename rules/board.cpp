#include "rules.h"

namespace tavrin {

namespace {
bool validSeat(int seat) { return seat >= 1 && seat <= SeatCount; }
bool validPiece(int piece) { return piece >= 1 && piece <= PieceCount; }
} // namespace

Board::Board(Records &records, Scheduler &scheduler, BoardRole role)
    : records_(records), scheduler_(scheduler), role_(role)
{
    tables_.load();
}

Board::~Board()
{
    scheduler_.cancel(pendingStep_);
}

void Board::placeChanged()
{
    if (observer_)
        observer_->picturesChanged();
}

void Board::SetPlayer()
{
    for (int s = 1; s <= SeatCount; ++s) {
        if (!records_.Players[s].InGame)
            continue;
        pictures_.seats[s].shown = true;
        pictures_.seats[s].badge = true;
    }
    // Seat 1's corner is part of every layout.
    pictures_.seats[1].shown = true;
    placeChanged();
}

void Board::StartGame()
{
    GameStateRecord &g = records_.GameState;
    if (role_.kind == BoardKind::Local)
        g.CurrentPlayer = 1;
    g.WaitingForRoll = true;
    if (role_.showsButtonFor(1)) {
        pictures_.seats[1].button = true;
        placeChanged();
        if (observer_)
            observer_->rollButtonFocused(1);
    }
}

bool Board::mayMove(int s, int j, int d) const
{
    const int a = tables_.PiecePos[j][s];
    if (a == 0 && d < 6)
        return false;
    const Target t = tables_.targetOf(s, j, d);
    if (t.home)
        return t.value <= HomeSlots && !tables_.HomeTaken[t.value][s];
    if (!tables_.SquareTaken[t.value])
        return true;
    for (int m = 1; m <= PieceCount; ++m)
        if (tables_.PiecePos[m][s] == t.value)
            return false;
    return true;
}

void Board::Roll(int s, int value)
{
    if (actionLog_)
        actionLog_({Action::Roll, s, 0, value});
    GameStateRecord &g = records_.GameState;
    if (over_ || !validSeat(s) || value < 1 || value > 6)
        return;
    const PlayerRecord &p = records_.Players[s];
    if (!p.InGame || p.Finished)
        return;

    g.DiceValue = Byte(value);
    pictures_.seats[s].button = false;
    bool any = false;
    for (int j = 1; j <= PieceCount; ++j) {
        tables_.Movable[j][s] = mayMove(s, j, value);
        any = any || tables_.Movable[j][s];
    }
    pictures_.seats[s].die = value;
    placeChanged();
    if (!any) {
        NextTurn(1);
        return;
    }
    g.WaitingForRoll = false;
}

void Board::MovePiece(int s, int j)
{
    if (actionLog_)
        actionLog_({Action::Click, s, j, 0});
    GameStateRecord &g = records_.GameState;
    if (!validSeat(s) || !validPiece(j))
        return;
    const PlayerRecord &p = records_.Players[s];
    if (p.Finished || !p.InGame)
        return;
    if (g.WaitingForRoll || s != g.CurrentPlayer || !tables_.Movable[j][s])
        return;

    const int a = tables_.PiecePos[j][s];
    const Target t = tables_.targetOf(s, j, g.DiceValue);
    if (t.home) {
        if (a > TrackLength)
            tables_.HomeTaken[a - TrackLength][s] = false;
        else
            tables_.SquareTaken[a] = false;
        tables_.HomeTaken[t.value][s] = true;
        tables_.PiecePos[j][s] = Byte(TrackLength + t.value);
    } else {
        const int b = t.value;
        if (a != 0)
            tables_.SquareTaken[a] = false;
        if (tables_.SquareTaken[b]) {
            // Capture: whatever stands on b goes back to its own yard spot.
            for (int i = 1; i <= SeatCount; ++i)
                for (int m = 1; m <= PieceCount; ++m)
                    if (tables_.PiecePos[m][i] == b)
                        tables_.PiecePos[m][i] = 0;
        }
        tables_.SquareTaken[b] = true;
        tables_.PiecePos[j][s] = Byte(b);
    }
    g.WaitingForRoll = true;
    placeChanged();
    CheckFinished();
}

bool Board::PreviewMove(int s, int j)
{
    if (actionLog_)
        actionLog_({Action::Hover, s, j, 0});
    const GameStateRecord &g = records_.GameState;
    if (!validSeat(s) || !validPiece(j))
        return false;
    const PlayerRecord &p = records_.Players[s];
    if (p.Finished || !p.InGame)
        return false;
    if (g.WaitingForRoll || s != g.CurrentPlayer || !tables_.Movable[j][s])
        return false;
    const Spot spot = tables_.spotOf(s, tables_.targetOf(s, j, g.DiceValue));
    if (!pictures_.marker || !(pictures_.markerSpot == spot)) {
        pictures_.marker = true;
        pictures_.markerSpot = spot;
        placeChanged();
    }
    return true;
}

void Board::HideMarker()
{
    if (!pictures_.marker)
        return;
    pictures_.marker = false;
    placeChanged();
}

void Board::setPosition(int seat, int piece, int pos)
{
    if (!validSeat(seat) || !validPiece(piece) || pos < 0 || pos > TrackLength + HomeSlots)
        return;
    const int old = tables_.PiecePos[piece][seat];
    if (old > TrackLength)
        tables_.HomeTaken[old - TrackLength][seat] = false;
    else if (old > 0)
        tables_.SquareTaken[old] = false;
    tables_.PiecePos[piece][seat] = Byte(pos);
    if (pos > TrackLength)
        tables_.HomeTaken[pos - TrackLength][seat] = true;
    else if (pos > 0)
        tables_.SquareTaken[pos] = true;
    placeChanged();
}

void Board::apply(const Action &action)
{
    switch (action.kind) {
    case Action::Roll:
        Roll(action.seat, action.value);
        break;
    case Action::Click:
        MovePiece(action.seat, action.piece);
        break;
    case Action::Hover:
        PreviewMove(action.seat, action.piece);
        break;
    }
}

void Board::CheckFinished()
{
    GameStateRecord &g = records_.GameState;
    const int s = g.CurrentPlayer;
    PlayerRecord &p = records_.Players[s];
    int h = 0;
    for (int k = 1; k <= HomeSlots; ++k)
        h += tables_.HomeTaken[k][s] ? 1 : 0;

    if (h < HomeSlots) {
        p.Badge = Byte(HomeSlots - h);
        UpdateBadge(s);
        NextTurn(0);
        return;
    }

    p.Finished = true;
    ++g.FinishedCount;
    p.Badge = g.FinishedCount == 1 ? BadgeWinner : BadgeFinished;
    UpdateBadge(s);
    pictures_.seats[s].die = 0;
    pictures_.seats[s].badge = true;
    if (g.FinishedCount == 1) {
        g.Winner = Byte(s);
        pictures_.centreSeat = s;
        if (role_.takesFinisherEmblem())
            pictures_.emblemSeat = s;
        placeChanged();
        NextTurn(6);
        return;
    }
    placeChanged();
    if (g.FinishedCount >= g.PlayerCount) {
        ShowGameOver();
        return;
    }
    NextTurn(4);
}

void Board::NextTurn(int factor)
{
    pause(factor * TurnPauseUnit, [this] {
        GameStateRecord &g = records_.GameState;
        const int a = g.CurrentPlayer;
        if (!validSeat(a))
            return;
        for (int j = 1; j <= PieceCount; ++j)
            tables_.Movable[j][a] = false;
        if (records_.Players[a].Finished || g.DiceValue < 6) {
            // The next seat in play that has not finished; a full cycle at most.
            int c = a;
            for (int step = 0; step < SeatCount; ++step) {
                c = c % SeatCount + 1;
                if (records_.Players[c].InGame && !records_.Players[c].Finished)
                    break;
            }
            g.CurrentPlayer = Byte(c);
        }
        pictures_.seats[a].die = 0;
        if (role_.togglesBadges())
            pictures_.seats[a].badge = true;
        placeChanged();
        if (g.CurrentPlayer == a)
            pause(TurnPauseUnit, [this, a] { finishTurn(a); });
        else
            finishTurn(a);
    });
}

void Board::finishTurn(int /*previous*/)
{
    const int c = records_.GameState.CurrentPlayer;
    if (records_.Players[c].Finished)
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
    if (observer_)
        observer_->rollButtonFocused(seat);
}

void Board::UpdateBadge(int s)
{
    const int b = records_.Players[s].Badge;
    if (pictures_.seats[s].badgePicture == b)
        return;
    pictures_.seats[s].badgePicture = b;
    placeChanged();
}

void Board::ShowGameOver()
{
    over_ = true;
    pause(GameOverPause1, [this] {
        pause(GameOverPause2, [this] {
            if (observer_)
                observer_->gameOver();
        });
    });
}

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

void Board::post(std::function<void()> step)
{
    queue_.push_back(std::move(step));
    drain();
}

void Board::drain()
{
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
