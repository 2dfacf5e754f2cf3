// The folder of saved games.
#include "game_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace tavrin {

const QString GameLibrary::Suffix = QStringLiteral(".tavrin");

namespace {

QFileInfoList gameFiles(const QString &folder)
{
    // Newest first.
    return QDir(folder).entryInfoList({QStringLiteral("*") + GameLibrary::Suffix}, QDir::Files, QDir::Time);
}

// A quick look at a file's first bytes, enough to pass over most files
// without reading and replaying them: the writer puts every field but the
// actions first, so a file of ours shows its kind, and its result once it
// has one, at its start. Whatever the look cannot tell is read in full.
struct Glance {
    bool finished = false;        // a result is there
    std::optional<GameKind> kind; // the kind, when it shows
};

Glance glance(const QString &path)
{
    Glance g;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return g;
    const QByteArray head = file.read(2048);
    const qsizetype actions = head.indexOf("\"actions\"");
    const QByteArray fields = actions < 0 ? head : head.left(actions);
    g.finished = fields.contains("\"result\":[") && !fields.contains("\"result\":[]");
    for (GameKind kind : {GameKind::HotSeat, GameKind::Host, GameKind::Guest})
        if (fields.contains("\"kind\":\"" + gameKindName(kind).toLatin1() + '"'))
            g.kind = kind;
    return g;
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

std::optional<GameLibrary::Entry> GameLibrary::newestUnfinished(std::initializer_list<GameKind> kinds) const
{
    if (!enabled())
        return std::nullopt;
    const auto wanted = [&](GameKind kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
    for (const QFileInfo &info : gameFiles(folder_)) {
        const Glance g = glance(info.filePath());
        if (g.finished || (g.kind && !wanted(*g.kind)))
            continue;
        GameFileRead read = readGameFileAt(info.filePath());
        if (auto *game = std::get_if<GameFile>(&read); game && wanted(game->kind) && !game->finished())
            return Entry{info.filePath(), std::move(*game)};
    }
    return std::nullopt;
}

void GameLibrary::pruneFinished() const
{
    if (!enabled())
        return;
    // Counted by their first bytes; only a file about to go is read in
    // full, so that nothing but a sound finished game is ever removed.
    int kept = 0;
    for (const QFileInfo &info : gameFiles(folder_)) {
        if (!glance(info.filePath()).finished || ++kept <= KeptFinished)
            continue;
        GameFileRead read = readGameFileAt(info.filePath());
        if (const auto *game = std::get_if<GameFile>(&read); game && game->finished())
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
