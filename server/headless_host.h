// A host without any window: one network game after another on one port,
// with seat 1 and the chosen guest seats played by the computer.
//
// Each game is a fresh set of records, a bare Board in the host's role and a
// HostedGame over it, exactly what a host board window builds, so guests of
// any kind play against it as against a person's host. Once a game is over
// the host waits NextGameDelayMs (so the guests see the last move and the
// end), closes every connection and listens again for the next game.
//
// Every event goes to the log as one line of plain text. Names come from
// peers: they are cut to what a seat holds and stripped of control
// characters before they are written. Seats' secrets are never logged.
#pragma once

#include "game_library.h"
#include "game_recorder.h"
#include "records.h"
#include "strategy.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace tavrin {

class Board;
class ComputerPlayer;
class Dice;
class HostedGame;
class HostPlayerInput;
class Scheduler;
class HostSession;

struct ServerOptions;

class HeadlessHost : public QObject {
    Q_OBJECT
public:
    // The pause between the end of one game and listening for the next.
    static constexpr int NextGameDelayMs = 3000;

    // Hosts with `options`, drawing every roll from `dice`; each event's line
    // goes to `log`.
    HeadlessHost(const ServerOptions &options, Scheduler &scheduler, Dice &dice,
                 std::function<void(const QString &)> log, QObject *parent = nullptr);
    ~HeadlessHost() override;

    // Saves each game into `library` from its first action on; without a
    // call, or with a library that is not enabled, nothing is saved.
    void saveGamesTo(const GameLibrary *library) { library_ = library; }
    // Sets up the first game and listens for it.
    void start();
    // Closes every connection and stops hosting; nothing more is logged
    // after the line that says why.
    void stop(const QString &why);

    // Games set up so far, the running one included.
    int gameNumber() const { return gameNumber_; }
    // The running game, while there is one.
    const Board *board() const { return board_.get(); }
    HostSession *session();
    const Records &records() const { return records_; }

signals:
    // The listening socket of a game is open on the port (each game): the
    // moment a port mapping would be asked for, if it is not held yet.
    void listening(int port);
    // The port could not be opened: nothing is hosted any more.
    void listenFailed();

private:
    void setUpGame();
    void tearDownGame();
    void listened(bool ok);
    void noteSeats();
    void onGameOver();
    QString seatName(int seat) const;

    struct OverWatch;

    const int port_;
    const int players_;
    const int computers_;
    const Strength strength_;
    const QString name_;
    Scheduler &scheduler_;
    Dice &dice_;
    std::function<void(const QString &)> log_;
    Records records_;
    std::unique_ptr<Board> board_;
    std::unique_ptr<HostedGame> game_;
    std::unique_ptr<HostPlayerInput> hostInput_;
    std::unique_ptr<ComputerPlayer> hostPlayer_;
    std::unique_ptr<OverWatch> overWatch_;
    const GameLibrary *library_ = nullptr;
    std::unique_ptr<GameRecorder> recorder_;
    std::array<bool, 5> present_{};
    std::uint64_t nextTask_ = 0;
    int gameNumber_ = 0;
    bool stopped_ = false;
};

// One line of text fit for the log: control characters become blanks and
// the text is cut to `limit` characters.
QString logSafe(const QString &text, int limit);

} // namespace tavrin
