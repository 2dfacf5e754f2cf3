// One request to the router at a time, blocking, bounded by the router
// address's answerMs. Run only on the port mapper's worker thread.
#pragma once

#include "port_mapping/router_address.h"

#include <QByteArray>
#include <QString>

namespace tavrin::router {

struct Answer {
    bool mapped = false;
    QString externalAddress;
    quint16 externalPort = 0;
    int leaseSeconds = 0; // 0: the router keeps the mapping until removed
    QString method;       // "NAT-PMP" or "UPnP"
    QString error;        // why not, for logs
};

// The largest device description read from a router.
inline constexpr int MaxDescriptionBytes = 64 * 1024;
// Leases longer than this are taken as this, so renewals never stop for long.
inline constexpr int LongestLeaseSeconds = 24 * 3600;

Answer mapWithNatPmp(const RouterAddress &router, quint16 port, int leaseSeconds);
bool unmapWithNatPmp(const RouterAddress &router, quint16 port);
Answer mapWithUpnp(const RouterAddress &router, quint16 port, int leaseSeconds);
bool unmapWithUpnp(const RouterAddress &router, quint16 externalPort);

// Splits an HTTP/1.x reply into its body; empty when the status is not 200,
// the head is malformed or the reply is cut short of its Content-Length.
QByteArray httpBody(const QByteArray &reply);

// The WAN connection service named by a gateway's device description, read
// from `url`: where to send its SOAP requests and what type they address.
struct GatewayService {
    QByteArray controlUrl; // empty when the description names none
    QByteArray serviceType;
};
GatewayService gatewayService(const QByteArray &description, const QByteArray &url);

} // namespace tavrin::router
