// Where a guest keeps what it needs to take its seat back after a drop, even
// after the program crashed and was started again: the host's address and
// port, the seat, the seat's secret, and the seed of its dice chain.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin {

struct RejoinTicket {
    QString host; // as the player typed it, trimmed
    int port = 0;
    int seat = 0;
    QByteArray token; // the seat's secret: never shown, never logged
    // The seed of the seat's dice chain in a game with fair dice (32 bytes),
    // or empty: as secret as the token.
    QByteArray diceSeed;
    bool operator==(const RejoinTicket &) const = default;
};

// One ticket at most, in a file readable by the user alone inside `folder`.
// A store without a folder keeps nothing. Only a regular file of that name is
// read, and only a ticket whose secret has the form hosts of ours give.
class RejoinStore {
public:
    explicit RejoinStore(QString folder = {});

    // The per-user data folder of this program.
    static QString defaultFolder();

    QString folder() const { return folder_; }
    // The kept ticket for `host` and `port`, if there is one.
    std::optional<RejoinTicket> find(const QString &host, int port) const;
    // Keeps `ticket` in place of any other, and of whatever else stood under
    // the file's name. Returns false when it could not be written or its
    // secret is not of the right form.
    bool keep(const RejoinTicket &ticket);
    // Forgets the ticket: the game it was for has ended, or the host
    // refused it.
    void forget();

private:
    QString path() const;

    QString folder_;
};

} // namespace tavrin
