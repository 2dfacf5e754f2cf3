// The host without a window: one game's set-up, its events in the log, and
// the next game once it is over.
#include "headless_host.h"

#include "board.h"
#include "computer_player.h"
#include "fair_dice_recording.h"
#include "game_setup.h"
#include "host_player_input.h"
#include "host_resume.h"
#include "hosted_game.h"
#include "server_options.h"

#include <QPointer>
#include <QRandomGenerator>

namespace tavrin {

namespace {

// The computer's name, as HostComputers names the guest seats it plays.
const QString ComputerName = QStringLiteral("رايانه");

} // namespace

QString logSafe(const QString &text, int limit)
{
    // Truncates to `limit` characters and then replaces control, format, line and paragraph
    // separator characters with spaces, so that a name cannot split a log line or hide text in it;
    // the length does not change.
    QString out = text.left(limit);
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    return out;
}

// Hears the end of the game from the board.
struct HeadlessHost::OverWatch final : BoardObserver {
    // Registered on each game's board and removed in tearDownGame() before the board is destroyed.
    explicit OverWatch(HeadlessHost &host) : host(host) {}
    void gameOver() override { host.onGameOver(); }
    HeadlessHost &host;
};

// An empty name falls back to the computer's name with " 1" after it; nothing is built until
// start().
HeadlessHost::HeadlessHost(const ServerOptions &options, Scheduler &scheduler, Dice &dice,
                           std::function<void(const QString &)> log, QObject *parent)
    : QObject(parent), port_(options.port), players_(options.players), computers_(options.computers),
      strength_(options.strength), name_(options.name.isEmpty() ? ComputerName + QStringLiteral(" 1") : options.name),
      scheduler_(scheduler), dice_(dice), log_(std::move(log))
{
}

HeadlessHost::~HeadlessHost()
{
    // The pending next-game task is cancelled first so that it cannot run on a destroyed host.
    scheduler_.cancel(nextTask_);
    tearDownGame();
}

HostSession *HeadlessHost::session()
{
    return game_ ? &game_->session() : nullptr;
}

void HeadlessHost::start()
{
    setUpGame();
}

void HeadlessHost::stop(const QString &why)
{
    // Repeated calls do nothing and log nothing.
    if (stopped_)
        return;
    stopped_ = true;
    scheduler_.cancel(nextTask_);
    nextTask_ = 0;
    // Worked out before the tear-down, which destroys the board and the game it reads.
    const bool playing = game_ && records_.game.linkPhase == LinkPhase::Started && board_ && !board_->over();
    tearDownGame();
    log_(QStringLiteral("stopped by %1%2")
             .arg(why, playing ? QStringLiteral(" during game %1").arg(gameNumber_) : QString()));
}

void HeadlessHost::setUpGame()
{
    ++gameNumber_;
    // Each game starts from fresh records; the board and the game built next work on them.
    records_ = Records{};
    setUpHostGame(records_, players_, name_, port_);
    board_ = std::make_unique<Board>(records_, scheduler_, BoardRole{BoardKind::Host, 1});
    game_ = std::make_unique<HostedGame>(records_, scheduler_, dice_, *board_);
    overWatch_ = std::make_unique<OverWatch>(*this);
    board_->addListener(overWatch_.get());

    HostSession &session = game_->session();
    HostComputers &computers = game_->computers();
    computers.setStrength(strength_);
    computers.seatComputers(computers_);
    hostInput_ = std::make_unique<HostPlayerInput>(session, *board_);
    // Recording happens only with a library that is enabled; the lambdas passed to
    // recordFairDice() read the current recorder and seeds when they are called, and give empty
    // seeds once no game is left.
    if (library_ && library_->enabled()) {
        HostedGame *hosted = game_.get();
        recorder_ = std::make_unique<GameRecorder>(*board_, *library_, GameKind::Host, [hosted](GameSeat &seat) {
            HostResume::describe(hosted->session(), hosted->computers(), seat);
        });
        connect(&session, &HostSession::secretIssued, this, [this](int seat) {
            if (recorder_ && game_)
                recorder_->setRejoinHash(seat, game_->session().secretHash(seat));
        });
        recordFairDice(
            session.fairDice(), this, [this] { return recorder_.get(); },
            [this] { return game_ ? game_->session().fairDice().seeds() : std::array<QByteArray, 5>{}; });
    }
    // Seat 1 is played by the computer at the chosen strength, with a fresh random seed for each
    // game.
    hostPlayer_ = std::make_unique<ComputerPlayer>(*hostInput_, scheduler_, 1, strength_,
                                                   QRandomGenerator::global()->generate64());

    // Cleared so that noteSeats() reports the seats of the new game from scratch.
    present_ = {};
    connect(&session, &HostSession::seatLinksChanged, this, &HeadlessHost::noteSeats);
    connect(&session, &HostSession::nameChanged, this, &HeadlessHost::noteSeats);
    connect(&session, &HostSession::gameStarted, this,
            [this] { log_(QStringLiteral("started game %1 with %2 players").arg(gameNumber_).arg(players_)); });
    connect(&session, &HostSession::seatAway, this, [this](int seat) {
        log_(QStringLiteral("dropped seat %1 (%2) during game %3, the computer plays it")
                 .arg(seat)
                 .arg(seatName(seat))
                 .arg(gameNumber_));
    });
    connect(&session, &HostSession::seatBack, this, [this](int seat) {
        log_(QStringLiteral("seated seat %1 (%2) again in game %3").arg(seat).arg(seatName(seat)).arg(gameNumber_));
    });
    QPointer<HeadlessHost> self(this);
    // Listening is started last, once every connection is made; the QPointer makes a reply that
    // arrives after the host is gone do nothing.
    session.listen([self](bool ok) {
        if (self)
            self->listened(ok);
    });
}

void HeadlessHost::tearDownGame()
{
    // Without a game there is nothing to do, so stop() followed by the destructor tears down only
    // once.
    if (!game_)
        return;
    // The computer players go first: they act through the session.
    hostPlayer_.reset();
    hostInput_.reset();
    // The file is complete up to the last action the board took.
    recorder_.reset();
    // Disconnecting before shutDown() keeps any signal that the session emits while closing from
    // reaching this host's handlers.
    game_->session().disconnect(this);
    game_->session().shutDown();
    // The observer is removed while the board still exists, before the game and the board are
    // destroyed.
    board_->removeListener(overWatch_.get());
    game_.reset();
    overWatch_.reset();
    board_.reset();
}

void HeadlessHost::listened(bool ok)
{
    if (stopped_)
        return;
    // On failure the game is torn down and listenFailed is emitted; no second attempt is made
    // here.
    if (!ok) {
        log_(QStringLiteral("cannot listen on port %1").arg(port_));
        tearDownGame();
        emit listenFailed();
        return;
    }
    int guests = 0;
    // Seat 1 is the host's own; guest seats that are in the game but not yet present count as
    // open.
    for (int s = 2; s <= SeatCount; ++s)
        guests += records_.seats[s].inGame && !records_.seats[s].present;
    log_(QStringLiteral("listening on port %1 for game %2 of %3 players, %4 guest seats open")
             .arg(port_)
             .arg(gameNumber_)
             .arg(players_)
             .arg(guests));
    emit listening(port_);
    // What the host board does once it listens: the seats shown, the
    // states refreshed, and the game activated if nobody is awaited.
    board_->showSeats();
    game_->session().showSeats();
}

QString HeadlessHost::seatName(int seat) const
{
    return logSafe(records_.seats[seat].name.trimmed(), MaxServerNameLength);
}

void HeadlessHost::noteSeats()
{
    if (!game_)
        return;
    const HostSession &session = game_->session();
    for (int s = 2; s <= SeatCount; ++s) {
        const bool present = records_.seats[s].present && records_.seats[s].inGame;
        // Only changes from the last call are logged, and present_ is updated even when nothing is
        // logged, so a seat is not reported twice.
        if (present == present_[s])
            continue;
        present_[s] = present;
        // Seats the session marks away are logged by its own signals.
        if (session.away(s) || records_.game.linkPhase == LinkPhase::Started)
            continue;
        if (present)
            log_(QStringLiteral("seated seat %1 (%2)%3 in game %4")
                     .arg(s)
                     .arg(seatName(s))
                     .arg(session.playedHere(s) ? QStringLiteral(", played by the computer") : QString())
                     .arg(gameNumber_));
        else
            log_(QStringLiteral("dropped seat %1 before game %2 started").arg(s).arg(gameNumber_));
    }
}

void HeadlessHost::onGameOver()
{
    // A winner outside 1..SeatCount is logged with an empty name.
    const int winner = records_.game.winner;
    log_(QStringLiteral("finished game %1, seat %2 (%3) finished first")
             .arg(gameNumber_)
             .arg(winner)
             .arg(winner >= 1 && winner <= SeatCount ? seatName(winner) : QString()));
    scheduler_.cancel(nextTask_);
    // The tear-down and the next set-up run in the scheduled task, not inside the board's
    // gameOver() call; the task clears nextTask_ first and does not set up another game after
    // stop().
    nextTask_ = scheduler_.after(NextGameDelayMs, [this] {
        nextTask_ = 0;
        tearDownGame();
        if (!stopped_)
            setUpGame();
    });
}

} // namespace tavrin
