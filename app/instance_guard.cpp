// The single-instance guard: a per-user lock file.
#include "instance_guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace tavrin {

QString alreadyRunningText()
{
    return QCoreApplication::translate("InstanceGuard", ".بازي درحال اجرا است");
}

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

} // namespace tavrin
