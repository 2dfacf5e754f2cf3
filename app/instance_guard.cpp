// The program's entry procedure and the single-instance guard.
#include "module1.h"

#include "dice.h"
#include "frm_start.h"
#include "pictures.h"
#include "records.h"
#include "scheduler.h"
#include "window_services.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

namespace tavrin {

const QString AlreadyRunningText = QStringLiteral(".بازي درحال اجرا است");

InstanceGuard::InstanceGuard(const QString &directory)
{
    QString dir = directory;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    path_ = QDir(dir).filePath(QStringLiteral("tavrin.lock"));
}

bool InstanceGuard::acquire()
{
    if (lock_ && lock_->isLocked())
        return true;
    lock_ = std::make_unique<QLockFile>(path_);
    // A running copy may hold its lock for days: never call a lock stale for
    // its age, only when the process that wrote it is gone.
    lock_->setStaleLockTime(0);
    return lock_->tryLock(0);
}

frmStart *startProgram(Records &records, Scheduler &scheduler, Dice &dice)
{
    records.AppTitle = composeAppTitle();
    auto *splash = new frmStart(records, scheduler, dice);
    splash->Load();
    return splash;
}

int Main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerBundledFonts();

    InstanceGuard guard;
    if (!guard.acquire()) {
        if (qEnvironmentVariable(HeadlessGuardVariable) == QLatin1String("1")) {
            std::fprintf(stderr, "%s\n", AlreadyRunningText.toUtf8().constData());
            return AlreadyRunningExitCode;
        }
        windowServices().messageBox(nullptr, AlreadyRunningText, WindowServices::Icon::Warning,
                                    ProgramName, [] { windowServices().endProgram(); });
        return app.exec();
    }

    QtScheduler scheduler;
    RandomDice dice;
    startProgram(module1(), scheduler, dice);
    const int code = app.exec();
    // Windows still open when the program ends go before the services they use.
    qDeleteAll(QApplication::topLevelWidgets());
    return code;
}

} // namespace tavrin
