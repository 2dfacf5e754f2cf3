// The rejoin ticket on disk: a small JSON file, written whole through a
// temporary file and readable by the user alone.
#include "rejoin_store.h"

#include "protocol.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace tavrin {

namespace {
const QString FileName = QStringLiteral("rejoin.json");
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
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A ticket is a few hundred bytes; anything larger is not ours.
    const QJsonObject o = QJsonDocument::fromJson(file.read(4096)).object();
    RejoinTicket t;
    t.host = o.value(QStringLiteral("host")).toString();
    t.port = o.value(QStringLiteral("port")).toInt();
    t.seat = o.value(QStringLiteral("seat")).toInt();
    t.token = o.value(QStringLiteral("token")).toString().toLatin1();
    if (t.host != host || t.port != port || t.seat < 2 || t.seat > 4 || t.token.size() != wire::TokenLength)
        return std::nullopt;
    return t;
}

bool RejoinStore::keep(const RejoinTicket &ticket)
{
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return false;
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file is made the user's alone before the secret goes in.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QJsonObject o{{QStringLiteral("host"), ticket.host},
                        {QStringLiteral("port"), ticket.port},
                        {QStringLiteral("seat"), ticket.seat},
                        {QStringLiteral("token"), QString::fromLatin1(ticket.token)}};
    file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return file.commit();
}

void RejoinStore::forget()
{
    if (!folder_.isEmpty())
        QFile::remove(path());
}

} // namespace tavrin
