// The folder of saved games (games/ in the per-user data folder): where a
// new game's file goes, which unfinished game to offer, and how many
// finished ones stay. The folder is the user's alone (0700), as is each file
// (0600). A file that does not read as a game is never touched.
#pragma once

#include "game_file.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace tavrin {

class GameLibrary {
public:
    // Finished games kept; older ones go when a new one finishes.
    static constexpr int KeptFinished = 100;
    // The file name ending of game files.
    static const QString Suffix;

    explicit GameLibrary(QString folder = {}) : folder_(std::move(folder)) {}
    // games/ in QStandardPaths' AppDataLocation.
    static QString defaultFolder();

    const QString &folder() const { return folder_; }
    bool enabled() const { return !folder_.isEmpty(); }

    // Makes the folder if need be and makes it the user's alone (0700).
    bool makeFolder() const;
    // Makes the folder (0700) and returns a fresh path for a game that
    // started at `game.started`; empty when the folder cannot be made.
    QString newPath(const GameFile &game) const;

    struct Entry {
        QString path;
        GameFile game;
    };
    // The newest unfinished game of `kind` (by the time its file was last
    // written), if any reads as a sound game.
    std::optional<Entry> newestUnfinished(GameKind kind) const { return newestUnfinished({kind}); }
    // The newest unfinished game of any of `kinds`.
    std::optional<Entry> newestUnfinished(std::initializer_list<GameKind> kinds) const;
    // Removes the finished games beyond the newest KeptFinished.
    void pruneFinished() const;
    // The player gave up an unfinished game: its file goes.
    bool discard(const QString &path) const;

private:
    QString folder_;
};

} // namespace tavrin
