// The application object and the program's entry.
#include "application.h"

#include "dice.h"
#include "guest_board.h"
#include "instance_guard.h"
#include "join_setup_panel.h"
#include "language.h"
#include "local_setup_panel.h"
#include "main_menu.h"
#include "pictures.h"
#include "preferences.h"
#include "saved_game_start.h"
#include "saved_games.h"
#include "scheduler.h"
#include "sound_service.h"
#include "splash.h"
#include "window_services.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

namespace tavrin {

Application::Application(Scheduler &scheduler, Dice &dice, QObject *parent)
    : QObject(parent), scheduler_(scheduler), dice_(dice)
{
    records_.appTitle = composeAppTitle();
    setBoardExits(this);
}

Application::~Application()
{
    setBoardExits(nullptr);
    // Windows go before the records and services they use.
    delete menu_.data();
    delete guestBoard_.data();
}

Splash *Application::start()
{
    auto *splash = new Splash(records_.appTitle, scheduler_);
    connect(splash, &Splash::finished, this, [this] { emit startedMenu(openMenu()); });
    splash->load();
    return splash;
}

MainMenu *Application::openMenu()
{
    if (!menu_) {
        menu_ = new MainMenu(*this);
        menu_->load();
    }
    return menu_;
}

GuestBoard &Application::guestBoard()
{
    if (guestBoard_)
        return *guestBoard_;
    auto *board = new GuestBoard(records_, scheduler_, dice_);
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->session().setRejoinStore(&rejoinStore_);
    // The board reports to the join panel of the menu that is open; after
    // the hand-over there is none until a lost connection brings one back.
    connect(board, &GuestBoard::seatAssigned, this, [this] {
        if (menu_)
            menu_->joinPanel()->connectJoin(true);
    });
    connect(board, &GuestBoard::lostWhileConnecting, this, [this] {
        if (menu_)
            menu_->joinPanel()->connectJoin(false);
    });
    connect(board, &GuestBoard::starting, this, [this] {
        if (menu_)
            menu_->joinPanel()->startJoin();
    });
    connect(board, &GuestBoard::leftGame, this, &Application::guestLeftGame);
    guestBoard_ = board;
    return *board;
}

void Application::dropGuestBoard()
{
    GuestBoard *board = guestBoard_;
    guestBoard_ = nullptr;
    if (board)
        board->close();
}

void Application::backToMenu()
{
    openMenu();
}

void Application::newGame()
{
    // As if the player had picked the local game's entry by keyboard: the
    // panel takes the focus, and Esc on it comes back to that entry.
    openMenu()->openEntry(LocalSetupPanel::Index, true);
}

void Application::guestLeftGame()
{
    // The join panel's Cancel closes the guest board and leaves the menu on
    // its picture with the panel reset.
    openMenu()->joinPanel()->cancel();
}

int runProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The desktop entry's name: Wayland ties the program's windows to the
    // entry (its icon and name in the dock) by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tavrin.Tavrin"));
    // The language comes before any text: the guard's message speaks it too.
    SettingsPreferences settings;
    bool unknownLanguage = false;
    languageArgument(QCoreApplication::arguments(), &unknownLanguage);
    if (unknownLanguage)
        std::fputs("tavrin: --lang takes fa or en\n", stderr);
    applyLanguage(startLanguage(QCoreApplication::arguments(), settings.language(), QLocale::system().uiLanguages()));

    InstanceGuard guard;
    if (!guard.acquire()) {
        registerBundledFonts();
        if (qEnvironmentVariable(HeadlessGuardVariable) == QLatin1String("1")) {
            std::fprintf(stderr, "%s\n", alreadyRunningText().toUtf8().constData());
            return AlreadyRunningExitCode;
        }
        windowServices().messageBox(nullptr, alreadyRunningText(), WindowServices::Icon::Warning, ProgramName,
                                    [] { windowServices().endProgram(); });
        return app.exec();
    }

    QtScheduler scheduler;
    RandomDice dice;
    // The player's preferences live in the settings file; sound comes from
    // the plug-in, loaded when the first board is built.
    PluginSoundService sounds;
    setPreferences(&settings);
    setSoundService(&sounds);
    // Every game is saved as it is played, in the per-user data folder.
    GameLibrary games(GameLibrary::defaultFolder());
    setSavedGames(&games);
    int code = 0;
    {
        Application application(scheduler, dice);
        application.setRejoinFolder(RejoinStore::defaultFolder());
        SavedGameStart saved(application, games);
        QObject::connect(&application, &Application::startedMenu, &saved, &SavedGameStart::offerOver);
        if (!saved.openFromArguments(QCoreApplication::arguments()))
            application.start();
        code = app.exec();
        // Windows still open when the program ends go before the services they use.
        qDeleteAll(QApplication::topLevelWidgets());
    }
    setSavedGames(nullptr);
    setSoundService(nullptr);
    setPreferences(nullptr);
    return code;
}

} // namespace tavrin
