// Keeps one game's file up to date on disk, action by action, without the
// window's thread ever waiting for the disk.
//
// Each change (an action, the result) updates the game held here and asks
// the writer thread for a save; the thread writes the whole file through an
// atomic replace (QSaveFile: a temporary file, flushed to disk, renamed over
// the old one), so the file on disk is always a whole game, either before or
// after the change, whenever the program is killed. When several changes
// pile up while one write runs, the next write takes them all at once. A
// change's `written` callback runs on the caller's thread once a write that
// contains it is on disk: a roll is applied (and its die shown) only then.
#pragma once

#include "game_file.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace tavrin {

class GameSaver final : public QObject {
    Q_OBJECT
public:
    // Saves `game` at `path` (its folder must exist), at once.
    GameSaver(QString path, GameFile game, QObject *parent = nullptr);
    // Waits for the writes asked for so far, then stops the thread.
    ~GameSaver() override;

    const QString &path() const { return path_; }
    const GameFile &game() const { return game_; }

    // The game with `action` after the others. `written(ok)` runs on this
    // object's thread once the file holding it is on disk (ok) or its write
    // failed (not ok).
    void append(const Action &action, std::function<void(bool)> written = {});
    // The finishing order, once the game is over.
    void finish(std::vector<int> result);
    // Seat `seat`'s rejoin secret is now the one whose SHA-256 is `hash`.
    void setRejoinHash(int seat, const QByteArray &hash);
    // Fair dice: the game's rolls come from the seats' hash chains; seat
    // `seat`'s chain starts at `commitment`, its next link (the one for the
    // next roll, empty when the seat was away for it) is `link`, and this
    // copy holds its `seed`. These reach the disk with the next write.
    void setFairDice(int seat, const QByteArray &commitment);
    void addDiceLink(int seat, const QByteArray &link);
    void setDiceSeed(int seat, const QByteArray &seed);

    // Blocks until every write asked for so far is done and its callbacks
    // ran (for the end of the program and for tests).
    void flush();

    // The last write failed: the file on disk lags behind the game.
    bool failing() const { return failing_; }

signals:
    // A write failed; the game goes on in memory.
    void writeFailed(const QString &reason);

private:
    void request(std::function<void(bool)> written);
    void writeLatest(); // the writer thread
    void acknowledge(quint64 upTo, bool ok, const QString &reason);

    QString path_;
    GameFile game_;
    QThread thread_;
    QObject worker_;          // lives on thread_; writes are queued calls on it
    GameFileEncoder encoder_; // the writer thread's alone

    // Between the threads.
    std::mutex mutex_;
    std::shared_ptr<const GameFile> latest_; // the newest snapshot not yet taken by the writer
    quint64 latestSeq_ = 0;
    bool writeQueued_ = false;

    // This object's thread only.
    quint64 seq_ = 0;
    quint64 acked_ = 0;
    std::multimap<quint64, std::function<void(bool)>> waiting_;
    bool failing_ = false;
};

} // namespace tavrin
