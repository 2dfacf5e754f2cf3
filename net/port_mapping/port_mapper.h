// Asks the home router to forward the game's TCP port while a game is hosted,
// so that guests beyond the local network can reach it. NAT-PMP is tried
// first, then UPnP-IGD. All talk with the router runs on a worker thread of
// the mapper's own; results come back as signals on the owner's thread.
//
// The lease is asked for an hour and renewed at half its life on the given
// clock. stop() (and the destructor) removes the mapping. A router that grants
// only permanent mappings is written down in `leaseFile`, and a mapper built
// later over the same file removes that mapping first, so a crash leaves
// nothing open for long.
#pragma once

#include "port_mapping/router_address.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrin {

class Scheduler;

class PortMapper : public QObject {
    Q_OBJECT
public:
    struct Options {
        RouterAddress router;           // where to find the router; empty finds it on the network
        QString leaseFile;              // remembers permanent mappings; empty remembers nothing
        int leaseSeconds = 3600;        // asked for; renewed at half of what was granted
        Scheduler *scheduler = nullptr; // the clock of renewals; nullptr uses real time
    };

    explicit PortMapper(Options options, QObject *parent = nullptr);
    ~PortMapper() override; // removes a mapping still held, bounded by the router's time-outs

    // Asks for `port` (TCP) to be forwarded, external port the same if free.
    // Calling it again while mapped moves the mapping to the new port.
    void start(quint16 port);
    // Removes the mapping (when one is held) and forgets the port.
    void stop();

    bool active() const;

signals:
    // The router forwards `externalAddress`:`externalPort` to us; `method` is
    // "NAT-PMP" or "UPnP". Sent again after each renewal.
    void mapped(const QString &externalAddress, quint16 externalPort, const QString &method);
    // Neither protocol gave a mapping; `reason` is for logs, not for players.
    void unavailable(const QString &reason);
    // The mapping asked by the last start() is gone (or there was none).
    void removed();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tavrin
