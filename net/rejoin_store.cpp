// The rejoin ticket on disk: a small JSON file, written whole through a
// temporary file and readable by the user alone.
//
// Whatever else may stand under the file's name is never opened as the
// ticket: a symbolic link is not followed (the secret would land wherever it
// points, and stay there), and a FIFO or a device is not read (a FIFO would
// block the program until someone writes to it). Writing renames a fresh
// file over the name, which replaces a link instead of writing through it.
#include "rejoin_store.h"

#include "protocol.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {
const QString FileName = QStringLiteral("rejoin.json");
// A ticket is a few hundred bytes; anything larger is not ours.
constexpr qsizetype MaxFileBytes = 4096;

// A secret as hosts of ours make them: TokenLength lowercase hexadecimal digits.
bool wellFormedToken(const QByteArray &token)
{
    if (token.size() != wire::TokenLength)
        return false;
    for (const char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// A dice chain's seed as written here: 64 lowercase hexadecimal digits.
bool wellFormedSeed(const QByteArray &seed)
{
    if (seed.size() != 2 * wire::DiceLinkBytes)
        return false;
    for (const char c : seed)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Reads at most `limit` bytes of the regular file at `path`, or nothing
// when something else stands there.
std::optional<QByteArray> readRegularFile(const QString &path, qsizetype limit)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > limit)
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

// Writes `bytes` to a fresh file of the user's alone beside `path`, then
// renames it over `path`: readers see the old ticket or the new one, and a
// link standing at `path` is replaced, never written through.
bool saveOver(const QString &path, const QByteArray &bytes)
{
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // 0600, created anew
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ok && ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}
} // namespace

RejoinStore::RejoinStore(QString folder) : folder_(std::move(folder))
{
}

QString RejoinStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString RejoinStore::path() const
{
    return QDir(folder_).filePath(FileName);
}

std::optional<RejoinTicket> RejoinStore::find(const QString &host, int port) const
{
    if (folder_.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = readRegularFile(path(), MaxFileBytes);
    if (!bytes)
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
    RejoinTicket t;
    t.host = o.value(QStringLiteral("host")).toString();
    t.port = o.value(QStringLiteral("port")).toInt();
    t.seat = o.value(QStringLiteral("seat")).toInt();
    t.token = o.value(QStringLiteral("token")).toString().toLatin1();
    const QByteArray seed = o.value(QStringLiteral("diceSeed")).toString().toLatin1();
    if (t.host != host || t.port != port || t.seat < 2 || t.seat > 4 || !wellFormedToken(t.token))
        return std::nullopt;
    if (wellFormedSeed(seed))
        t.diceSeed = QByteArray::fromHex(seed);
    return t;
}

bool RejoinStore::keep(const RejoinTicket &ticket)
{
    if (folder_.isEmpty() || !wellFormedToken(ticket.token) || !QDir().mkpath(folder_))
        return false;
    QJsonObject o{{QStringLiteral("host"), ticket.host},
                  {QStringLiteral("port"), ticket.port},
                  {QStringLiteral("seat"), ticket.seat},
                  {QStringLiteral("token"), QString::fromLatin1(ticket.token)}};
    if (ticket.diceSeed.size() == wire::DiceLinkBytes)
        o.insert(QStringLiteral("diceSeed"), QString::fromLatin1(ticket.diceSeed.toHex()));
    return saveOver(path(), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void RejoinStore::forget()
{
    if (!folder_.isEmpty())
        QFile::remove(path());
}

} // namespace tavrin
