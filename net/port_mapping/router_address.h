// Where the port mapper finds the router, and how long it waits for it.
// Tests point both at a fake router on loopback.
#pragma once

#include <QHostAddress>
#include <QString>

namespace tavrin {

struct RouterAddress {
    QHostAddress natPmpGateway; // IPv4; null uses the system's default gateway
    QString upnpDescriptionUrl; // the device description; empty discovers it by multicast
    int answerMs = 2000;        // each protocol's whole wait for the router
};

} // namespace tavrin
