// Saved games at the program's start.
#include "saved_game_start.h"

#include "host_board.h"
#include "hotseat_board.h"
#include "main_menu.h"
#include "replay_viewer.h"
#include "resume_offer.h"
#include "window_services.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tavrin {

SavedGameStart::SavedGameStart(MenuServices &services, const GameLibrary &library, QObject *parent)
    : QObject(parent), services_(services), library_(library)
{
}

bool SavedGameStart::openFromArguments(const QStringList &arguments)
{
    // The parser only looks for --resume and a file name; it does not open anything itself.
    QCommandLineParser parser;
    const QCommandLineOption resumeOption(QStringLiteral("resume"));
    parser.addOption(resumeOption);
    // The language is the program's to choose, before any window.
    parser.addOption(QCommandLineOption(QStringLiteral("lang"), {}, QStringLiteral("code")));
    // Declaring --lang lets parse accept it and keeps its value from being taken as the file.
    parser.addPositionalArgument(QStringLiteral("file"), {});
    // An option the parser does not know makes parse fail, and the program starts as usual through
    // the splash.
    if (!parser.parse(arguments))
        return false;
    // With --resume set, any file name is ignored; if no unfinished hot-seat or hosted game
    // exists, false lets the splash run.
    if (parser.isSet(resumeOption)) {
        if (auto entry = library_.newestUnfinished({GameKind::HotSeat, GameKind::Host}))
            return resume(*entry) != nullptr;
        return false;
    }
    if (parser.positionalArguments().isEmpty())
        return false;
    const QString path = parser.positionalArguments().constFirst();
    GameFileRead read = readGameFileAt(path);
    if (const auto *error = std::get_if<GameFileError>(&read)) {
        windowServices().messageBox(
            nullptr, QCoreApplication::translate("SavedGameStart", "پروندهٔ «%1» باز نشد: %2").arg(path, error->message),
            WindowServices::Icon::Warning);
        return false;
    }
    GameFile &game = std::get<GameFile>(read);
    // Any other game, finished or of another kind, goes to the replay viewer below.
    if ((game.kind == GameKind::HotSeat || game.kind == GameKind::Host) && !game.finished())
        return resume({path, std::move(game)}) != nullptr;
    openViewer(game);
    return true;
}

void SavedGameStart::offerOver(MainMenu *menu)
{
    // A null menu, or an offer still on screen, means nothing new is shown.
    if (!menu || offer_)
        return;
    auto entry = library_.newestUnfinished({GameKind::HotSeat, GameKind::Host});
    if (!entry)
        return;
    // A window of no owner (the program's end deletes each window once),
    // modal over the whole program so that the answer comes first.
    auto *offer = new ResumeOffer(entry->game);
    offer->setWindowModality(Qt::ApplicationModal);
    offer->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MainMenu> over(menu);
    // The entry is copied into the handler because the optional dies with this call, and the menu
    // is held by QPointer since it may be gone when the player answers; the board is handed to the
    // menu only if both still exist.
    connect(offer, &ResumeOffer::continueChosen, this, [this, over, entry = *entry] {
        BoardWindow *board = resume(entry);
        if (over && board)
            over->handOver(board);
    });
    connect(offer, &ResumeOffer::discardChosen, this, [this, path = entry->path] { library_.discard(path); });
    // The QPointer clears itself when the offer deletes itself on close, so a later offerOver can
    // show a new one.
    offer_ = offer;
    offer->placeBeside(menu);
    offer->show();
}

ReplayViewer *SavedGameStart::openViewer(const GameFile &game)
{
    auto *viewer = new ReplayViewer(game, services_.scheduler());
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
    return viewer;
}

BoardWindow *SavedGameStart::resume(const GameLibrary::Entry &entry)
{
    // Only hosted games go to a host board; every other kind resumes on a hot-seat board.
    if (entry.game.kind == GameKind::Host) {
        auto *board = new HostBoard(services_.records(), services_.scheduler(), services_.dice());
        board->setAttribute(Qt::WA_DeleteOnClose);
        if (const QString error = board->resume(entry); !error.isEmpty()) {
            // The failed board is deleted before the message, and nullptr tells openFromArguments
            // to fall back to the splash.
            delete board;
            windowServices().messageBox(
                nullptr,
                QCoreApplication::translate("SavedGameStart", "بازی «%1» ادامه نیافت: %2").arg(entry.path, error),
                WindowServices::Icon::Warning);
            return nullptr;
        }
        board->show();
        return board;
    }
    auto *board = new HotSeatBoard(services_.records(), services_.scheduler(), services_.dice());
    board->setAttribute(Qt::WA_DeleteOnClose);
    // The hot-seat resume gives no result to check, so this path always returns the shown board.
    board->resume(entry);
    board->show();
    return board;
}

} // namespace tavrin
