// The host's board window: wiring between the board, its labels and the session.
#include "host_board.h"

#include "fair_dice_recording.h"
#include "game_setup.h"
#include "host_reach_panel.h"
#include "host_resume.h"
#include "language.h"
#include "preferences.h"
#include "saved_games.h"
#include "socket_link.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QLabel>

namespace tavrin {

namespace {
QString seatCheatedText(int seat)
{
    return QCoreApplication::translate(
               "HostBoard", ".بازيكن صندلي %1 در تاس تقلب كرد؛ ارتباطش قطع شد و رايانه به جاي او بازي مي‌كند")
        .arg(localNumber(seat));
}
} // namespace

HostBoard::HostBoard(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent)
    : BoardWindow(records, scheduler, BoardRole{BoardKind::Host, 1}, parent), game_(records, scheduler, dice, board())
{
    // Seat 1's emblem stays in the side panel for the whole game.
    setBaseEmblem(1);
    for (int s = 1; s <= SeatCount; ++s)
        addStateLabel(s);
    showLinks();
    recorder_ = newRecorder();
    reach_ = new HostReachPanel(board(), scheduler, this);

    connect(this, &BoardWindow::rollClicked, &session_, [this](int seat) {
        if (seat == 1)
            session_.rollClicked();
    });
    connect(this, &BoardWindow::pieceClicked, &session_, &HostSession::pieceClicked);
    connect(this, &BoardWindow::pieceHovered, &session_, &HostSession::pieceHovered);
    connect(&session_, &HostSession::seatLinksChanged, this, &HostBoard::showLinks);
    connect(&session_, &HostSession::secretIssued, this, [this](int seat) {
        if (recorder_)
            recorder_->setRejoinHash(seat, session_.secretHash(seat));
    });
    connect(&session_, &HostSession::nameChanged, this, [this](int seat, const QString &name) {
        if (QLabel *label = nameLabel(seat))
            label->setText(name);
    });
    // From the start of play on, closing the window ends the program.
    connect(&session_, &HostSession::gameStarted, this, [this] {
        setEndsProgramOnClose(true);
        showDiceKind(session_.fairDice().on());
        reach_->hide(); // the mapping stays for the guests' rejoins
    });
    recordFairDice(
        session_.fairDice(), this, [this] { return recorder_.get(); }, [this] { return session_.fairDice().seeds(); });
    connect(&session_, &HostSession::seatCheated, this, [this](int seat) {
        windowServices().messageBox(this, seatCheatedText(seat), WindowServices::Icon::Warning);
    });
    connect(&session_, &HostSession::socketError, this, [this](int socket, int number, const QString &text) {
        windowServices().messageBox(this, text, WindowServices::Icon::Information, errorTitle(number, socket));
    });
}

HostBoard::~HostBoard()
{
    // The reach panel follows the board, which the base window destroys
    // before Qt deletes the window's children: it goes first.
    delete reach_;
}

QString HostBoard::errorTitle(int number, int socket)
{
    // The number takes the place of its sign: a blank when not negative.
    const QString n = number < 0 ? QString::number(number) : QStringLiteral(" ") + QString::number(number);
    return QStringLiteral("Error") + n + QStringLiteral(" from tcp") + QString::number(socket);
}

void HostBoard::showSeats()
{
    BoardWindow::showSeats();
    session_.showSeats();
    // The port listened on: the record's, or the one the system chose for 0.
    reach_->start(quint16(session_.socket(1).localPort()), SocketLink::localAddress(), preferences().portMapping(),
                  preferences().router());
    // A game of the host's computers alone has started already: the panel
    // of the guests' way in stays out of sight, as once play starts.
    if (records().game.linkPhase == LinkPhase::Started)
        reach_->hide();
}

std::unique_ptr<GameRecorder> HostBoard::newRecorder()
{
    GameLibrary *library = savedGames();
    if (!library || !library->enabled())
        return nullptr;
    return std::make_unique<GameRecorder>(board(), *library, GameKind::Host, [this](GameSeat &seat) {
        HostResume::describe(session_, game_.computers(), seat);
    });
}

QString HostBoard::resume(const GameLibrary::Entry &saved)
{
    // The board replays the game first: a recorder following it would
    // start a new file.
    recorder_.reset();
    const QString error = HostResume::resume(game_, saved.game);
    if (!error.isEmpty())
        return error;
    BoardWindow::showSeats();
    if (GameLibrary *library = savedGames())
        library->makeFolder(); // a folder left open by hand is closed again
    recorder_ = newRecorder();
    if (recorder_)
        recorder_->resume(saved.path, saved.game);
    return {};
}

void HostBoard::showLinks()
{
    for (int s = 1; s <= SeatCount; ++s) {
        showLinkLabel(s, linkLabel(session_.seatLink(s)), session_.linkShown(s));
    }
}

void HostBoard::unloadWithoutEnding()
{
    clearHostRecord(records());
    clearLink(records());
    session_.shutDown();
    reach_->stop();
}

} // namespace tavrin
