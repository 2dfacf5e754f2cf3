/*
 * Blocking NAT-PMP (libnatpmp) and UPnP-IGD (miniupnpc) clients: each map or unmap call builds its
 * own session from the RouterAddress, works within one deadline taken from answerMs, and closes it
 * on return, so nothing is kept between calls. For UPnP, Igd takes the device description URL as
 * given or finds it by multicast search, fetches it with a small HTTP/1.0 client, and httpBody and
 * gatewayService turn it into a control URL and service type. Granted leases are clamped to
 * LongestLeaseSeconds; only UPnP can report 0.
 */
#include "port_mapping/router_clients.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>

#include <sys/select.h>

#include <algorithm>
#include <memory>

namespace tavrin::router {

namespace {

int boundedLease(long granted)
{
    // Clamps into 0..LongestLeaseSeconds, e.g. 100000 becomes 86400 and a negative value becomes
    // 0.
    return int(std::clamp<long>(granted, 0, LongestLeaseSeconds));
}

// Waits for libnatpmp's answer, resending on its schedule, until `deadline`.
int natPmpAnswer(natpmp_t &session, natpmpresp_t &response, const QDeadlineTimer &deadline)
{
    // readnatpmpresponseorretry returns NATPMP_TRYAGAIN while no answer has come and resends when
    // its own timer says so; any other code, success or error, ends the wait.
    for (;;) {
        const int rc = readnatpmpresponseorretry(&session, &response);
        if (rc != NATPMP_TRYAGAIN)
            return rc;
        const qint64 left = deadline.remainingTime();
        // Returning NATPMP_TRYAGAIN at the deadline makes natPmpError report "no answer".
        if (left <= 0)
            return NATPMP_TRYAGAIN;
        timeval wait{};
        getnatpmprequesttimeout(&session, &wait);
        // Sleeps for the library's next resend time or the time left, whichever is smaller: a 250
        // ms resend with 100 ms left waits 100 ms.
        const qint64 waitMs = std::min<qint64>(left, std::max<qint64>(0, wait.tv_sec * 1000 + wait.tv_usec / 1000));
        wait.tv_sec = waitMs / 1000;
        wait.tv_usec = (waitMs % 1000) * 1000;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(session.s, &readable);
        // The result of select is not checked; the next pass reads or resends either way.
        select(session.s + 1, &readable, nullptr, nullptr, &wait);
    }
}

struct NatPmp {
    natpmp_t session{};
    bool open = false;
    explicit NatPmp(const RouterAddress &router)
    {
        const bool forced = !router.natPmpGateway.isNull();
        bool isV4 = false;
        const quint32 gw = router.natPmpGateway.toIPv4Address(&isV4);
        // A given gateway that is not IPv4 leaves the session closed, and callers report "no
        // gateway".
        if (forced && !isV4)
            return;
        // toIPv4Address gives host order, so htonl converts it to the network order a forced
        // gateway is passed in.
        open = initnatpmp(&session, forced ? 1 : 0, forced ? htonl(gw) : 0) == 0;
    }
    ~NatPmp()
    {
        if (open)
            closenatpmp(&session);
    }
};

QString natPmpError(int rc)
{
    return rc == NATPMP_TRYAGAIN ? QStringLiteral("no answer") : QStringLiteral("error %1").arg(rc);
}

// Fetches a device description over plain HTTP, at most MaxDescriptionBytes,
// and reports the local address the router sees us from.
QByteArray fetchDescription(const QUrl &url, const QDeadlineTimer &deadline, QString *localAddress)
{
    // Only plain http with a host is fetched; anything else gives an empty result, which Igd
    // treats as no device.
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return {};
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port(80)));
    // The max(1, …) keeps the wait positive, so an elapsed deadline cannot turn into an unbounded
    // wait.
    if (!socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime()))))
        return {};
    *localAddress = socket.localAddress().toString();
    const QByteArray path =
        url.path(QUrl::FullyEncoded).isEmpty() ? QByteArray("/") : url.path(QUrl::FullyEncoded).toUtf8();
    socket.write("GET " + path + " HTTP/1.0\r\nHost: " + url.authority().toUtf8() + "\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    // Each read is capped at one byte past this loop limit, so an overlong reply stops the loop
    // and its body is then refused as too large.
    while (reply.size() <= MaxDescriptionBytes + 1024) {
        // With Connection: close, a closed socket with nothing buffered marks the end of the
        // reply.
        if (socket.bytesAvailable() == 0 && socket.state() != QAbstractSocket::ConnectedState)
            break;
        const qint64 left = deadline.remainingTime();
        // A deadline that passes mid-reply throws away everything read so far.
        if (left <= 0)
            return {};
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(left)))
            break;
        reply += socket.read(MaxDescriptionBytes + 1025 - reply.size());
    }
    const QByteArray body = httpBody(reply);
    return body.size() > MaxDescriptionBytes ? QByteArray() : body;
}

// The router's WAN connection service, found by URL or, without one, by a
// bounded multicast search.
struct Igd {
    GatewayService service;
    QString lanAddress;
    bool found = false;

    explicit Igd(const RouterAddress &router)
    {
        // One deadline covers discovery, connecting and the fetch.
        const QDeadlineTimer deadline(std::max(1, router.answerMs));
        QByteArray url = router.upnpDescriptionUrl.toUtf8();
        if (url.isEmpty()) {
            int error = 0;
            // Discovery gets half of answerMs (2000 gives 1000 ms), leaving the rest for the
            // fetch.
            UPNPDev *devices = upnpDiscover(std::max(1, router.answerMs / 2), nullptr, nullptr, 0, 0, 2, &error);
            for (UPNPDev *d = devices; d && url.isEmpty(); d = d->pNext)
                if (qstrlen(d->st) < 256 && QByteArray(d->st).contains("InternetGatewayDevice"))
                    url = QByteArray(d->descURL).left(MINIUPNPC_URL_MAXSIZE);
            freeUPNPDevlist(devices);
        }
        // A URL that fills the library's URL buffer is refused, including one cut to that size
        // above.
        if (url.isEmpty() || url.size() >= MINIUPNPC_URL_MAXSIZE)
            return;
        const QByteArray description = fetchDescription(QUrl(QString::fromUtf8(url)), deadline, &lanAddress);
        if (description.isEmpty())
            return;
        service = gatewayService(description, url);
        // Found only when both the control URL and the service type are non-empty.
        found = !service.controlUrl.isEmpty() && !service.serviceType.isEmpty();
    }
};

} // namespace

QByteArray httpBody(const QByteArray &reply)
{
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    // The blank line ending the head must begin within the first 8192 bytes.
    if (headEnd < 0 || headEnd > 8192)
        return {};
    const QList<QByteArray> head = reply.left(headEnd).split('\n');
    const QList<QByteArray> status = head.first().trimmed().split(' ');
    // Only an HTTP/1.x status line with code exactly 200 is accepted.
    if (status.size() < 2 || !status[0].startsWith("HTTP/1.") || status[1] != "200")
        return {};
    QByteArray body = reply.mid(headEnd + 4);
    for (const QByteArray &line : head.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        bool ok = false;
        const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        // A Content-Length longer than the bytes received means the reply was cut short. Each such
        // header truncates the body in turn.
        if (!ok || length < 0 || length > body.size())
            return {};
        body.truncate(length);
    }
    return body;
}

GatewayService gatewayService(const QByteArray &description, const QByteArray &url)
{
    // The same size limits as the fetch; failing them gives an empty service, which Igd reads as
    // not found.
    if (description.isEmpty() || description.size() > MaxDescriptionBytes || url.size() >= MINIUPNPC_URL_MAXSIZE)
        return {};
    IGDdatas data{};
    parserootdesc(description.constData(), int(description.size()), &data);
    UPNPUrls urls{};
    // Resolves the control URL against `url`, the description's own location.
    GetUPNPUrls(&urls, &data, url.constData(), 0);
    GatewayService service;
    if (urls.controlURL)
        service.controlUrl = QByteArray(urls.controlURL);
    service.serviceType =
        QByteArray(data.first.servicetype, int(qstrnlen(data.first.servicetype, MINIUPNPC_URL_MAXSIZE)));
    FreeUPNPUrls(&urls);
    return service;
}

Answer mapWithNatPmp(const RouterAddress &router, quint16 port, int leaseSeconds)
{
    Answer answer;
    answer.method = QStringLiteral("NAT-PMP");
    NatPmp natpmp(router);
    if (!natpmp.open) {
        answer.error = QStringLiteral("no gateway");
        return answer;
    }
    const QDeadlineTimer deadline(std::max(1, router.answerMs));
    natpmpresp_t response{};
    // The public address is asked for first because the mapping answer does not carry it.
    int rc = sendpublicaddressrequest(&natpmp.session);
    if (rc >= 0)
        rc = natPmpAnswer(natpmp.session, response, deadline);
    if (rc < 0 || response.type != NATPMP_RESPTYPE_PUBLICADDRESS) {
        answer.error = natPmpError(rc);
        return answer;
    }
    // QHostAddress takes a host-order quint32, hence ntohl.
    const QHostAddress external(ntohl(response.pnu.publicaddress.addr.s_addr));
    rc = sendnewportmappingrequest(&natpmp.session, NATPMP_PROTOCOL_TCP, port, port, quint32(leaseSeconds));
    response = {};
    if (rc >= 0)
        rc = natPmpAnswer(natpmp.session, response, deadline);
    // Accepted only when it answers the TCP mapping for our private port with a non-zero public
    // port and lifetime.
    if (rc < 0 || response.type != NATPMP_RESPTYPE_TCPPORTMAPPING || response.pnu.newportmapping.privateport != port
        || response.pnu.newportmapping.mappedpublicport == 0 || response.pnu.newportmapping.lifetime == 0) {
        answer.error = rc < 0 ? natPmpError(rc) : QStringLiteral("unexpected answer");
        return answer;
    }
    answer.mapped = true;
    answer.externalAddress = external.toString();
    answer.externalPort = response.pnu.newportmapping.mappedpublicport;
    // At least 1, so a NAT-PMP answer is never read as a permanent mapping.
    answer.leaseSeconds = std::max(1, boundedLease(long(response.pnu.newportmapping.lifetime)));
    return answer;
}

bool unmapWithNatPmp(const RouterAddress &router, quint16 port)
{
    NatPmp natpmp(router);
    if (!natpmp.open)
        return false;
    natpmpresp_t response{};
    // A public port and lifetime of 0 asks the router to delete the mapping of `port`.
    if (sendnewportmappingrequest(&natpmp.session, NATPMP_PROTOCOL_TCP, port, 0, 0) < 0)
        return false;
    // Any non-negative answer code counts as removed.
    return natPmpAnswer(natpmp.session, response, QDeadlineTimer(std::max(1, router.answerMs))) >= 0;
}

Answer mapWithUpnp(const RouterAddress &router, quint16 port, int leaseSeconds)
{
    Answer answer;
    answer.method = QStringLiteral("UPnP");
    Igd igd(router);
    if (!igd.found) {
        answer.error = QStringLiteral("no gateway device");
        return answer;
    }
    char external[40] = {};
    if (UPNP_GetExternalIPAddress(igd.service.controlUrl.constData(), igd.service.serviceType.constData(), external)
            != UPNPCOMMAND_SUCCESS
        || QHostAddress(QString::fromLatin1(external, int(qstrnlen(external, sizeof external - 1)))).isNull()) {
        answer.error = QStringLiteral("no external address");
        return answer;
    }
    const QByteArray portText = QByteArray::number(port);
    const QByteArray lan = igd.lanAddress.toUtf8();
    // External and internal ports are the same; the internal client is the LAN address seen during
    // the fetch.
    auto add = [&](int lease) {
        return UPNP_AddPortMapping(igd.service.controlUrl.constData(), igd.service.serviceType.constData(),
                                   portText.constData(), portText.constData(), lan.constData(), "Tavrin", "TCP",
                                   nullptr, QByteArray::number(lease).constData());
    };
    int rc = add(leaseSeconds);
    int granted = leaseSeconds;
    if (rc == 725) { // the router keeps mappings only until they are removed
        // The retry asks for lease 0, and reporting 0 tells the caller the mapping stays until
        // removed.
        rc = add(0);
        granted = 0;
    }
    if (rc != UPNPCOMMAND_SUCCESS) {
        answer.error = QStringLiteral("refused (%1)").arg(rc);
        return answer;
    }
    answer.mapped = true;
    answer.externalAddress = QHostAddress(QString::fromLatin1(external)).toString();
    // The external port is the one asked for, since the request names it.
    answer.externalPort = port;
    answer.leaseSeconds = boundedLease(granted);
    return answer;
}

bool unmapWithUpnp(const RouterAddress &router, quint16 externalPort)
{
    // The device is found and its description fetched again for each removal, within a fresh
    // answerMs.
    Igd igd(router);
    if (!igd.found)
        return false;
    return UPNP_DeletePortMapping(igd.service.controlUrl.constData(), igd.service.serviceType.constData(),
                                  QByteArray::number(externalPort).constData(), "TCP", nullptr)
           == UPNPCOMMAND_SUCCESS;
}

} // namespace tavrin::router
