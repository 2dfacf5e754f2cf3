// The folder of saved games.
#include "game_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrin {

const QString GameLibrary::Suffix = QStringLiteral(".tavrin");

namespace {

QFileInfoList gameFiles(const QString &folder)
{
    // Newest first.
    return QDir(folder).entryInfoList({QStringLiteral("*") + GameLibrary::Suffix}, QDir::Files, QDir::Time);
}

} // namespace

QString GameLibrary::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("games"));
}

bool GameLibrary::makeFolder() const
{
    return enabled() && QDir().mkpath(folder_)
           && QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString GameLibrary::newPath(const GameFile &game) const
{
    if (!makeFolder())
        return {};
    const QString stem =
        game.started.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + u'-' + gameKindName(game.kind);
    QDir dir(folder_);
    QString path = dir.filePath(stem + Suffix);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + u'-' + QString::number(n) + Suffix);
    return path;
}

std::optional<GameLibrary::Entry> GameLibrary::newestUnfinished(GameKind kind) const
{
    if (!enabled())
        return std::nullopt;
    for (const QFileInfo &info : gameFiles(folder_)) {
        GameFileRead read = readGameFileAt(info.filePath());
        if (auto *game = std::get_if<GameFile>(&read); game && game->kind == kind && !game->finished())
            return Entry{info.filePath(), std::move(*game)};
    }
    return std::nullopt;
}

void GameLibrary::pruneFinished() const
{
    if (!enabled())
        return;
    int kept = 0;
    for (const QFileInfo &info : gameFiles(folder_)) {
        GameFileRead read = readGameFileAt(info.filePath());
        const auto *game = std::get_if<GameFile>(&read);
        if (!game || !game->finished())
            continue;
        if (++kept > KeptFinished)
            QFile::remove(info.filePath());
    }
}

bool GameLibrary::discard(const QString &path) const
{
    GameFileRead read = readGameFileAt(path);
    const auto *game = std::get_if<GameFile>(&read);
    return game && !game->finished() && QFile::remove(path);
}

} // namespace tavrin
