// The guest's board window: wiring between the board, its labels and the session.
#include "guest_board.h"

#include "fair_dice_recording.h"
#include "game_setup.h"
#include "language.h"
#include "saved_games.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QPointer>

namespace tavrin {

namespace {
QString lostText()
{
    return QCoreApplication::translate("GuestBoard", ".ارتباط با سرور قطع شد");
}
QString brokenHostText()
{
    return QCoreApplication::translate("GuestBoard", ".ميزبان پيام نادرستي فرستاد و بازي قطع شد");
}
QString hostCheatedText()
{
    return QCoreApplication::translate("GuestBoard", ".ميزبان در تاس تقلب كرد و بازي قطع شد");
}
QString seatOrHostCheatedText(int seat)
{
    return QCoreApplication::translate("GuestBoard", ".بازيكن صندلي %1 يا ميزبان در تاس تقلب كرد و بازي قطع شد").arg(localNumber(seat));
}
QString seatCheatedText(int seat)
{
    return QCoreApplication::translate("GuestBoard", ".بازيكن صندلي %1 در تاس تقلب كرد و رايانه به جاي او بازي مي‌كند").arg(localNumber(seat));
}
QString ownSeatCheatedText()
{
    return QCoreApplication::translate("GuestBoard", ".ميزبان تاس اين بازيكن را نادرست يافت و ارتباط را قطع كرد");
}
QString gameDiffersText()
{
    return QCoreApplication::translate("GuestBoard", ".بازي شما با بازي ميزبان يكي نبود و دوباره از روي بازي ميزبان ساخته شد");
}
} // namespace

// The base window is built first, so board() already exists when the session is constructed on it.
GuestBoard::GuestBoard(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent)
    : BoardWindow(records, scheduler, BoardRole{BoardKind::Guest, 0}, parent),
      session_(records, scheduler, dice, board(), this)
{
    // One connection-state label is made for each seat, 1 to SeatCount.
    for (int s = 1; s <= SeatCount; ++s)
        addStateLabel(s);
    showLinks();
    // A recorder exists only when a saved-games library is present and enabled. Otherwise
    // recorder_ stays null, and the recording getter passed below returns null.
    if (GameLibrary *library = savedGames(); library && library->enabled())
        recorder_ = std::make_unique<GameRecorder>(board(), *library, GameKind::Guest);

    connect(&session_, &GuestSession::seatLinksChanged, this, &GuestBoard::showLinks);
    connect(&session_, &GuestSession::seatAssigned, this, [this](int seat) {
        setBaseEmblem(seat); // the side panel shows the guest's own colour
        emit seatAssigned(seat);
    });
    connect(&session_, &GuestSession::startReceived, this, [this] {
        // The dice kind is shown and starting() is emitted before startGame(), so listeners act
        // before the board starts.
        showDiceKind(session_.fairDiceOn());
        emit starting();
        startGame();
    });
    // A seat taken back during play: the game stands rebuilt as the host
    // has it, and the board is handed over like at a start, without
    // starting anew.
    connect(&session_, &GuestSession::rejoined, this, [this] {
        // Unlike a start, startGame() is not called. The close behaviour is set directly because
        // play is already under way.
        setEndsProgramOnClose(true);
        showDiceKind(session_.fairDiceOn());
        emit starting();
    });
    connect(&session_, &GuestSession::connectionLost, this, &GuestBoard::connectionLost);
    connect(&session_, &GuestSession::hostBroken, this, [this] { leaveWithMessage(brokenHostText(), ProgramName); });
    recordFairDice(
        session_.fairDice(), this, [this] { return recorder_.get(); },
        [this] {
            std::array<QByteArray, 5> seeds;
            // Only the guest's own seat gets a seed; the other entries, and index 0, stay empty.
            // Before a seat is assigned, ownSeat() is out of range and every entry stays empty.
            if (const int own = session_.ownSeat(); own >= 1 && own <= SeatCount)
                seeds[std::size_t(own)] = session_.fairDice().seed();
            return seeds;
        });
    connect(&session_, &GuestSession::hostCheated, this, [this](const DiceCheatReport &report) {
        // The report either blames the host, or one seat or the host together. Both cases end the
        // game.
        leaveWithMessage(report.host ? hostCheatedText() : seatOrHostCheatedText(report.seat), ProgramName);
    });
    connect(&session_, &GuestSession::seatCheated, this, [this](int seat) {
        // The message differs when the flagged seat is this guest's own.
        windowServices().messageBox(this, seat == session_.ownSeat() ? ownSeatCheatedText() : seatCheatedText(seat),
                                    WindowServices::Icon::Warning);
    });
    connect(&session_, &GuestSession::gameDiffers, this,
            [this] { windowServices().messageBox(this, gameDiffersText(), WindowServices::Icon::Warning); });
    connect(&session_, &GuestSession::socketError, this, [this](int number, const QString &text) {
        windowServices().messageBox(this, text, WindowServices::Icon::Information, errorTitle(number));
    });
    connect(this, &BoardWindow::rollClicked, this, [this](int seat) {
        // Clicks on other seats' dice are ignored; only the guest's own seat may roll.
        if (seat == session_.ownSeat())
            session_.rollClicked();
    });
    connect(this, &BoardWindow::pieceClicked, &session_, &GuestSession::pieceClicked);
    connect(this, &BoardWindow::pieceHovered, &session_, &GuestSession::pieceHovered);
}

GuestBoard::~GuestBoard() = default;

QString GuestBoard::errorTitle(int number)
{
    // A negative number's minus sign takes the place of the blank.
    return number < 0 ? QStringLiteral("Error%1").arg(number) : QStringLiteral("Error %1").arg(number);
}

void GuestBoard::showSeats()
{
    // The base lays out the seats first; the session then fills them as the host described.
    BoardWindow::showSeats();
    session_.showSeats();
}

void GuestBoard::startGame()
{
    setEndsProgramOnClose(true);
    board().startGame();
}

void GuestBoard::connectionLost(LinkPhase phase)
{
    // A loss while still connecting shows no message. Only lostWhileConnecting() is emitted, so
    // the join panel may retry.
    if (phase == LinkPhase::Connecting) {
        emit lostWhileConnecting();
        return;
    }
    // Losses in any phase other than Activating or Started are ignored.
    if (phase != LinkPhase::Activating && phase != LinkPhase::Started)
        return;
    // The box title carries the phase's underlying value as a single character.
    leaveWithMessage(lostText(), QStringLiteral("Disconnect ") + QChar(char(phase)));
}

void GuestBoard::leaveWithMessage(const QString &text, const QString &title)
{
    // The callback runs after the box is dismissed, when the window may already be deleted. The
    // QPointer lets it detect that.
    QPointer<GuestBoard> self(this);
    windowServices().messageBox(this, text, WindowServices::Icon::Critical, title, [self] {
        if (!self)
            return;
        // The program-ending close is turned off before leftGame(), so closing the board returns
        // to the menu instead.
        self->setEndsProgramOnClose(false);
        emit self->leftGame();
    });
}

void GuestBoard::unloadWithoutEnding()
{
    // The session is disconnected before the link and join records are cleared.
    session_.disconnect();
    clearLink(records());
    clearJoinRecord(records());
}

void GuestBoard::showLinks()
{
    // Every seat's link label is refreshed on each seatLinksChanged(), not just the seat that
    // changed.
    for (int s = 1; s <= SeatCount; ++s) {
        showLinkLabel(s, linkLabel(session_.seatLink(s)), session_.linkShown(s));
    }
}

} // namespace tavrin
