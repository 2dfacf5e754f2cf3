// The single-instance guard: one running copy of the program per user.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tavrin {

// Holds the per-user lock that lets one copy of the program run at a time.
// The lock file lives in the user's runtime directory, so two users (or
// two separate runtime directories) can each run a copy. A lock left by a
// copy that died is recognised as stale (its process is gone) and taken
// over.
class InstanceGuard {
public:
    // `directory` empty: the user's runtime directory.
    explicit InstanceGuard(const QString &directory = {});
    // True when this copy now holds the lock, false when another running
    // copy holds it.
    bool acquire();
    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// The text shown when another copy is already running.
QString alreadyRunningText();

// With this environment variable set to 1, a copy that finds another one
// running writes alreadyRunningText() to stderr and exits with code
// AlreadyRunningExitCode instead of showing its message box, so that the
// guard can be checked by scripts and tests without a display.
inline constexpr const char *HeadlessGuardVariable = "TAVRIN_HEADLESS_GUARD";
inline constexpr int AlreadyRunningExitCode = 3;

} // namespace tavrin
