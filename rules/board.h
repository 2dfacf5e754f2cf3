// The rules of play as a plain engine: the roll and the movable pieces,
// moving and capturing, turns, finishing and the end of the game.
//
// The engine owns one board's tables and works on one copy's records. It
// never draws: what the board's pictures show (roll buttons, die faces,
// badges, the target marker, the centre piece and the side emblem) is kept in
// `pictures()` and every change is reported to the observer, so a window only
// draws. Pauses are timed steps through the injected scheduler; while one is
// pending the board is busy, and steps posted meanwhile run in the order they
// were posted once it ends. The three kinds of board (hot-seat, host, guest)
// differ only through their `BoardRole`.
#pragma once

#include "action.h"
#include "geometry.h"
#include "records.h"
#include "scheduler.h"

#include <deque>
#include <functional>
#include <vector>

namespace tavrin {

// Pause lengths, in milliseconds.
constexpr int TurnPauseUnit = 313;
constexpr int GameOverPause1 = 713;
constexpr int GameOverPause2 = 105;

enum class BoardKind { HotSeat, Host, Guest };

// What sets one kind of board apart from the others.
struct BoardRole {
    BoardKind kind = BoardKind::HotSeat;
    int ownSeat = 0; // the host's seat 1, or the guest's seat once known

    // Whether this board shows the roll button when `seat` is to roll.
    bool showsButtonFor(int seat) const { return kind == BoardKind::HotSeat || seat == ownSeat; }
    // The hot-seat board shows a seat's badge only while it is not on turn;
    // the network boards keep every badge shown.
    bool togglesBadges() const { return kind == BoardKind::HotSeat; }
    // Only the hot-seat board puts the first finisher's emblem in the side panel.
    bool takesFinisherEmblem() const { return kind == BoardKind::HotSeat; }
};

// What each seat's dice area shows.
struct SeatPictures {
    bool shown = false;   // the seat is in play: name, frames, pieces
    bool button = false;  // the roll button
    int die = 0;          // the die face 1..6, 0 when hidden
    bool badge = false;   // the badge picture
    int badgePicture = 4; // the badge picture shown (the image's tag)
    bool operator==(const SeatPictures &) const = default;
};

struct BoardPictures {
    std::array<SeatPictures, 5> seats; // [seat]
    bool marker = false;               // the target marker is shown
    Place markerPlace;                 // where it stands (kept while hidden)
    int centreSeat = 0;                // the piece on the centre: 0 the pale blue one
    int emblemSeat = 0;                // the side panel's emblem: 0 the grey one
    bool operator==(const BoardPictures &) const = default;
};

class BoardObserver {
public:
    virtual ~BoardObserver() = default;
    // Something in pictures() or a piece's position changed.
    virtual void picturesChanged() {}
    // The roll button of `seat` has just been shown and takes the focus.
    virtual void rollButtonFocused(int /*seat*/) {}
    // The game is over: show the end message.
    virtual void gameOver() {}
};

class Board {
public:
    Board(Records &records, Scheduler &scheduler, BoardRole role = {});
    ~Board();
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    void setObserver(BoardObserver *observer) { observer_ = observer; }
    // Further listeners, told everything the observer is told, after it (a
    // computer player follows the game this way). Listening changes nothing
    // in the game, so whoever may read the board may listen to it.
    void addListener(BoardObserver *listener) const;
    void removeListener(BoardObserver *listener) const;
    // Called with every roll, pick and hover as it enters the board, before
    // it is applied (refused ones included): an action log from which a
    // fresh board replays the same game.
    void setActionLog(std::function<void(const Action &)> log) { actionLog_ = std::move(log); }
    // Called each time a turn has been handed on, after its pause, and once
    // when the game is over: the moments at which every copy of a network
    // game holds the same game whatever its timing.
    void setTurnEndHook(std::function<void()> hook) { turnEndHook_ = std::move(hook); }
    const BoardRole &role() const { return role_; }
    void setOwnSeat(int seat) { role_.ownSeat = seat; }

    const Records &records() const { return records_; }
    const BoardTables &tables() const { return tables_; }
    const BoardPictures &pictures() const { return pictures_; }

    // Shows the seats in play with their badges (the board's set-up).
    void showSeats();
    // Opens play: seat 1 to roll.
    void startGame();
    // Whether `seat` is to roll now: it is on turn, in play and not
    // finished, the game waits for its roll, and no pause of a turn's
    // hand-over runs.
    bool rollDue(int seat) const;
    // The roll of `seat` with `value` (drawn here or received): shows the
    // die face and works out the movable pieces, or passes the turn when
    // none can move. A roll that is not due (see rollDue) or a value outside
    // 1..6 is refused and changes nothing. Returns whether it was taken.
    bool roll(int seat, int value);
    // Moves piece j of seat s if it may move now with the roll taken;
    // otherwise changes nothing. Returns whether it moved.
    bool movePiece(int seat, int piece);
    // Puts the target marker on the place where piece j of seat s would go,
    // if it may move now; otherwise leaves the marker as it is. Returns
    // whether it was shown.
    bool previewMove(int seat, int piece);
    // The pointer left the pieces: hides the marker.
    void hideMarker();

    // Puts piece j of seat s on position `pos` directly, keeping the
    // occupancy tables true (for setting up a position to study or test).
    // Whatever stood on a track square is not moved away: callers set up
    // positions that the rules could reach.
    void setPosition(int seat, int piece, int pos);

    // Applies one action through the procedures above; returns whether it
    // was taken (for a hover: whether the marker shows).
    bool apply(const Action &action);

    // Whether piece j of seat s may move with roll d on the present board.
    bool mayMove(int seat, int piece, int d) const;

    // The rolls and picks that changed the game since the start, in order
    // (refused ones and hovers left out): the game's record, from which
    // replayGame rebuilds it.
    const std::vector<Action> &history() const { return history_; }
    // Replaces the game on this board by `history` played from `start` (the
    // records as play began, before startGame) on a board of the same role,
    // without pauses. Afterwards the game fields of the records, the seats'
    // game fields and the tables are exactly those of a board that played it
    // live and let every pause end; the network fields of the records are
    // kept. Steps already posted stay queued. The observer hears of the new
    // pictures, of a roll button this board now shows, and of the end.
    // A record that does not play (an action in it refused, or a hover in
    // it) leaves this board as it was; returns whether the record played.
    bool replayGame(const Records &start, const std::vector<Action> &history);

    // A timed step (a pause) is pending.
    bool busy() const { return pendingStep_ != 0; }
    // The board takes a player's input now: no pause pending, nothing queued.
    bool acceptsInput() const { return !busy() && queue_.empty(); }
    // Steps posted and waiting for a pause to end.
    std::size_t queuedSteps() const { return queue_.size(); }
    bool over() const { return over_; }
    // Runs `step` now when the board is idle, otherwise once every earlier
    // step and pause has finished, in posting order.
    void post(std::function<void()> step);

private:
    void checkFinished();
    void nextTurn(int factor);
    void updateBadge(int seat);
    void showGameOver();
    void finishTurn(int previous);
    void showButton(int seat);
    void placeChanged();
    void pause(int ms, std::function<void()> then);
    void drain();
    template <class Call>
    void tell(Call call);

    Records &records_;
    Scheduler &scheduler_;
    BoardRole role_;
    BoardObserver *observer_ = nullptr;
    mutable std::vector<BoardObserver *> listeners_;
    std::function<void(const Action &)> actionLog_;
    std::function<void()> turnEndHook_;
    std::vector<Action> history_;
    BoardTables tables_;
    BoardPictures pictures_;
    std::deque<std::function<void()>> queue_;
    Scheduler::TaskId pendingStep_ = 0;
    bool draining_ = false;
    bool over_ = false;
};

} // namespace tavrin
