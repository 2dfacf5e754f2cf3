// The game file's writer thread.
#include "game_saver.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <algorithm>

namespace tavrin {

GameSaver::GameSaver(QString path, GameFile game, QObject *parent)
    : QObject(parent), path_(std::move(path)), game_(std::move(game))
{
    thread_.setObjectName(QStringLiteral("game file writer"));
    // Queued calls on worker_ run on thread_, which is what makes writeLatest run off the caller's
    // thread.
    worker_.moveToThread(&thread_);
    thread_.start();
    // The first request writes the game as given, so the file exists from the start, before any
    // action.
    request({});
}

GameSaver::~GameSaver()
{
    // What was asked for reaches the disk; nothing is applied any more (a
    // roll written but not yet shown shows when the game is resumed).
    waiting_.clear();
    flush();
    thread_.quit();
    thread_.wait();
}

void GameSaver::append(const Action &action, std::function<void(bool)> written)
{
    game_.actions.push_back(action);
    request(std::move(written));
}

void GameSaver::finish(std::vector<int> result)
{
    game_.result = std::move(result);
    request({});
}

void GameSaver::setRejoinHash(int seat, const QByteArray &hash)
{
    // A write is asked for only when the hash changes.
    for (GameSeat &s : game_.seats)
        if (s.seat == seat && s.rejoinHash != hash) {
            s.rejoinHash = hash;
            request({});
        }
}

void GameSaver::setFairDice(int seat, const QByteArray &commitment)
{
    for (GameSeat &s : game_.seats)
        if (s.seat == seat) {
            // None of the three dice setters calls request(); their data waits in game_ for the
            // next write.
            game_.fairDice = true;
            s.commitment = commitment;
        }
}

void GameSaver::addDiceLink(int seat, const QByteArray &link)
{
    for (GameSeat &s : game_.seats)
        if (s.seat == seat)
            s.links.push_back(link);
}

void GameSaver::setDiceSeed(int seat, const QByteArray &seed)
{
    auto &seeds = game_.diceSeeds;
    // At most one seed per seat: a second seed for the same seat replaces the first.
    const auto kept = std::find_if(seeds.begin(), seeds.end(), [seat](const auto &d) { return d.first == seat; });
    if (kept != seeds.end())
        kept->second = seed;
    else
        seeds.emplace_back(seat, seed);
}

void GameSaver::request(std::function<void(bool)> written)
{
    const quint64 seq = ++seq_;
    if (written)
        waiting_.emplace(seq, std::move(written));
    // The writer gets a copy of the whole game, so it never reads game_, which only this object's
    // thread touches.
    auto snapshot = std::make_shared<const GameFile>(game_);
    bool queue = false;
    {
        std::lock_guard lock(mutex_);
        latest_ = std::move(snapshot);
        latestSeq_ = seq;
        // Only the first request since the last take queues a write; later ones just replace
        // latest_. For example, requests 5, 6 and 7 made while write 4 runs become one write of
        // snapshot 7.
        queue = !writeQueued_;
        writeQueued_ = true;
    }
    if (queue)
        QMetaObject::invokeMethod(
            &worker_, [this] { writeLatest(); }, Qt::QueuedConnection);
}

void GameSaver::writeLatest()
{
    std::shared_ptr<const GameFile> game;
    quint64 seq = 0;
    {
        std::lock_guard lock(mutex_);
        game = std::move(latest_);
        seq = latestSeq_;
        writeQueued_ = false;
    }
    // Nothing is left to write when latest_ was already taken since the last request.
    if (!game)
        return;
    const QByteArray bytes = encoder_.encode(*game);
    QSaveFile file(path_);
    bool ok = file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
              && file.write(bytes) == bytes.size();
    // The first error is kept before commit or cancel, and the commit's own error is taken only
    // when none came earlier.
    QString reason = file.errorString();
    if (ok)
        ok = file.commit(); // flushes the data to the disk, then renames
    else
        file.cancelWriting();
    if (!ok && reason.isEmpty())
        reason = file.errorString();
    // The acknowledgement goes back to this object's thread, carrying the sequence number of the
    // snapshot written, which covers every request up to it.
    QMetaObject::invokeMethod(
        this, [this, seq, ok, reason] { acknowledge(seq, ok, reason); }, Qt::QueuedConnection);
}

void GameSaver::acknowledge(quint64 upTo, bool ok, const QString &reason)
{
    acked_ = std::max(acked_, upTo);
    const bool wasFailing = failing_;
    failing_ = !ok;
    // Reported only on a change from working to failing, so a run of failed writes emits once and
    // a success re-arms it.
    if (!ok && !wasFailing)
        emit writeFailed(reason);
    // Every callback whose request is covered runs in sequence order, with this write's outcome.
    while (!waiting_.empty() && waiting_.begin()->first <= acked_) {
        auto written = std::move(waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
        written(ok);
    }
}

void GameSaver::flush()
{
    // Runs a no-op on the writer thread after every queued write, then the
    // acknowledgements those writes posted here.
    QMetaObject::invokeMethod(
        &worker_, [] {}, Qt::BlockingQueuedConnection);
    // The acknowledgements sit in this thread's event queue; sending them runs acknowledge() until
    // acked_ reaches the last request.
    while (acked_ < seq_) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (acked_ < seq_)
            QThread::yieldCurrentThread();
    }
}

} // namespace tavrin
