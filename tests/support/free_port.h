// A TCP port on the loopback interface that nothing listens on right now.
#pragma once

#include <QHostAddress>
#include <QTcpServer>

inline int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}
