// A home router on loopback for the port mapper's tests: a NAT-PMP responder
// on UDP port 5351 of an address of its own in 127/8, and a UPnP gateway
// device whose description and SOAP control URL are served over HTTP on an
// ephemeral port. Each half is told how to behave; both record what they
// were asked. Lives on the test's thread, so tests wait with the event loop.
#pragma once

#include "port_mapping/router_address.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include <memory>

// Everything happens on the thread that creates it. The UDP socket and the TCP server are members,
// so their signals run on that thread's event loop, and no answer goes out until the test spins
// that loop or uses FakeRouterOnThread.
class FakeRouter {
public:
    // NAT-PMP reads only Refuse, Silent, Garbage and Oversized; Grant and PermanentOnly both fall
    // to its default case and answer normally. On UPnP, Refuse and PermanentOnly affect only
    // AddPortMapping, Oversized affects only the description, and Garbage affects only SOAP calls.
    enum class Mood { Grant, Refuse, Silent, Garbage, Oversized, PermanentOnly };

    struct Request {
        QByteArray kind;   // "address", "map", or a SOAP action name
        quint16 port = 0;  // the internal (NAT-PMP) or external (UPnP) port
        quint32 lease = 0; // the lease asked for, seconds
    };

    // Each mood is read again at every request, so a test may change it between requests, and the
    // two halves are set independently.
    Mood natPmp = Mood::Grant;
    Mood upnp = Mood::Grant;
    // Only a nonzero requested lease is replaced; a request for lease 0 is answered with 0
    // whatever this holds.
    quint32 grantedLease = 0; // NAT-PMP: 0 grants the lease asked for
    // Filled in arrival order by both halves. A NAT-PMP request that is not an address request and
    // is shorter than 12 bytes gets a reply but is not recorded.
    QList<Request> requests;

    static constexpr char NatPmpAddress[] = "203.0.113.7";
    static constexpr char UpnpAddress[] = "198.51.100.9";

    // Binds the NAT-PMP socket to a random loopback address, so several routers, or anything else
    // on port 5351, can coexist. It gives up after 50 failed binds and leaves ready() false. The
    // HTTP server takes any free port on the local host address.
    FakeRouter()
    {
        for (int tries = 0; tries < 50 && udp_.state() != QAbstractSocket::BoundState; ++tries) {
            // bounded() excludes its upper end, so the second and third octets fall in 1..249 and
            // the last in 2..249.
            gateway_ = QHostAddress(quint32((127u << 24) | (QRandomGenerator::global()->bounded(1u, 250u) << 16)
                                            | (QRandomGenerator::global()->bounded(1u, 250u) << 8)
                                            | QRandomGenerator::global()->bounded(2u, 250u)));
            udp_.bind(gateway_, 5351);
        }
        // One readyRead may stand for several datagrams; answerNatPmp drains them all.
        QObject::connect(&udp_, &QUdpSocket::readyRead, [this] { answerNatPmp(); });
        http_.listen(QHostAddress::LocalHost, 0);
        // Every accepted socket is answered as its bytes arrive and deletes itself once
        // disconnected. The socket is also the lambdas' context, so those connections end with it.
        QObject::connect(&http_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = http_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answerHttp(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    // The router as the port mapper receives it: the NAT-PMP address, the description URL on the
    // HTTP server's actual port, and answerMs passed through unchanged.
    tavrin::RouterAddress address(int answerMs = 400) const
    {
        return {gateway_, QStringLiteral("http://127.0.0.1:%1/rootDesc.xml").arg(http_.serverPort()), answerMs};
    }
    // Tests check this first because the bind in the constructor can fail.
    bool ready() const { return udp_.state() == QAbstractSocket::BoundState && http_.isListening(); }

    // Each match adds one; e.g. count("map", 0) counts the NAT-PMP map requests that asked for a
    // zero lease.
    int count(const QByteArray &kind, quint32 lease) const
    {
        int n = 0;
        for (const Request &r : requests)
            n += r.kind == kind && r.lease == lease;
        return n;
    }
    int count(const QByteArray &kind) const
    {
        int n = 0;
        for (const Request &r : requests)
            n += r.kind == kind;
        return n;
    }

private:
    // Answers every pending datagram. It skips any datagram under 2 bytes or with a nonzero first
    // byte. It builds a 12-byte reply for op 0 and 16 bytes for any other op, then lets the mood
    // rewrite or drop that reply.
    void answerNatPmp()
    {
        while (udp_.hasPendingDatagrams()) {
            QHostAddress from;
            quint16 fromPort = 0;
            // Sized from pendingDatagramSize so the whole datagram is read in one call.
            QByteArray in(int(udp_.pendingDatagramSize()), '\0');
            udp_.readDatagram(in.data(), in.size(), &from, &fromPort);
            if (in.size() < 2 || in[0] != 0)
                continue;
            const auto op = quint8(in[1]);
            QByteArray out(op == 0 ? 12 : 16, '\0');
            // As in NAT-PMP, the reply's opcode is the request's with the top bit set; the result
            // bytes stay zero, meaning success.
            out[1] = char(0x80 | op);
            qToBigEndian<quint32>(1000, out.data() + 4);
            if (op == 0) {
                requests.append({"address", 0, 0});
                qToBigEndian<quint32>(QHostAddress(QString::fromLatin1(NatPmpAddress)).toIPv4Address(), out.data() + 8);
            } else if (in.size() >= 12) {
                const quint16 port = qFromBigEndian<quint16>(in.constData() + 4);
                const quint32 lease = qFromBigEndian<quint32>(in.constData() + 8);
                requests.append({"map", port, lease});
                qToBigEndian<quint16>(port, out.data() + 8);
                qToBigEndian<quint16>(lease ? port : 0, out.data() + 10);
                qToBigEndian<quint32>(lease && grantedLease ? grantedLease : lease, out.data() + 12);
            }
            // The request is already recorded by this point, so even Silent requests appear in
            // requests.
            switch (natPmp) {
            case Mood::Refuse:
                qToBigEndian<quint16>(2, out.data() + 2);
                break; // not authorised
            case Mood::Silent:
                // Skips the write and goes on to the next datagram.
                continue;
            case Mood::Garbage:
                // A fixed 16-byte reply taken from the literal, whatever was asked.
                out = QByteArray("\x00\x85garbage!garbage", 16);
                break;
            case Mood::Oversized:
                // Far larger than any NAT-PMP reply, yet still small enough to go out as one UDP
                // datagram.
                out = QByteArray(60000, '\xff');
                break;
            default:
                break;
            }
            udp_.writeDatagram(out, from, fromPort);
        }
    }

    // Buffers each connection's bytes until the header and the Content-Length bytes of body have
    // arrived, then answers once and closes. A GET gets the device description; anything else is
    // treated as a SOAP call, and its action is found by searching the body.
    void answerHttp(QTcpSocket *s)
    {
        QByteArray &in = pending_[s];
        in += s->readAll();
        // Until the blank line ending the header arrives, the bytes stay buffered for the next
        // readyRead.
        const qsizetype headEnd = in.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Lower-cased so the header name and the method match in any case the client uses.
        const QByteArray head = in.left(headEnd).toLower();
        const qsizetype lengthAt = head.indexOf("content-length:");
        // 15 is the length of "content-length:", so the value runs from there to the end of its
        // line; e.g. "content-length: 42" gives 42. With no such header, the body is taken as
        // empty.
        const int length =
            lengthAt < 0 ? 0 : head.mid(lengthAt + 15, head.indexOf('\r', lengthAt) - lengthAt - 15).trimmed().toInt();
        // E.g. a header ending at offset 100 with length 42 needs 146 bytes before the request is
        // handled.
        if (in.size() < headEnd + 4 + length)
            return;
        const QByteArray body = in.mid(headEnd + 4, length);
        pending_.remove(s);
        // Silent records nothing and leaves the connection open.
        if (upnp == Mood::Silent)
            return;
        if (head.startsWith("get ")) {
            // Puts 200 KiB of spaces before the document, so the reply is still a valid
            // description but a very large one.
            reply(s, 200, upnp == Mood::Oversized ? QByteArray(200 * 1024, ' ') + description() : description());
            return;
        }
        // The first name found wins, in this order; a body naming none of them is recorded as
        // "unknown".
        const QByteArray action = body.contains("GetExternalIPAddress") ? "GetExternalIPAddress"
                                  : body.contains("DeletePortMapping")  ? "DeletePortMapping"
                                  : body.contains("AddPortMapping")     ? "AddPortMapping"
                                                                        : "unknown";
        // Returns the text between <name> and the next '<', or empty when the tag is absent;
        // toUInt of empty text gives 0.
        const auto field = [&](const char *name) {
            const QByteArray open = QByteArray("<") + name + ">";
            const qsizetype at = body.indexOf(open);
            return at < 0 ? QByteArray()
                          : body.mid(at + open.size(), body.indexOf('<', at + open.size()) - at - open.size());
        };
        const quint32 lease = field("NewLeaseDuration").toUInt();
        requests.append({action, quint16(field("NewExternalPort").toUInt()), lease});
        if (upnp == Mood::Garbage) {
            reply(s, 200, "<s:Envelope><s:Body><u:" + action + "Response><NewExternalIPAddress>not an address");
            return;
        }
        // Under Refuse and PermanentOnly, deletions and address queries still succeed; only
        // AddPortMapping is refused.
        const bool refuse =
            (action == "AddPortMapping" && (upnp == Mood::Refuse || (upnp == Mood::PermanentOnly && lease != 0)));
        if (refuse) {
            // A SOAP fault with HTTP status 500, carrying error 718 under Refuse and 725 under
            // PermanentOnly.
            reply(s, 500,
                  envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
                           "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>"
                           + QByteArray(upnp == Mood::Refuse ? "718" : "725")
                           + "</errorCode><errorDescription>no</errorDescription></UPnPError></detail></s:Fault>"));
            return;
        }
        // Only GetExternalIPAddress returns a value; every other action gets an empty response
        // element.
        const QByteArray inner = action == "GetExternalIPAddress"
                                     ? QByteArray("<NewExternalIPAddress>") + UpnpAddress + "</NewExternalIPAddress>"
                                     : QByteArray();
        reply(s, 200,
              envelope("<u:" + action + "Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">" + inner
                       + "</u:" + action + "Response>"));
    }

    static QByteArray envelope(const QByteArray &body)
    {
        return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>"
               + body + "</s:Body></s:Envelope>";
    }

    // A device tree nested down to a single WANIPConnection service. Its control URL is the path
    // the SOAP posts go to, on this same server.
    static QByteArray description()
    {
        return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
               "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType><deviceList><device>"
               "<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><deviceList><device>"
               "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList><service>"
               "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
               "<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId><controlURL>/ctl/IPConn</controlURL>"
               "<eventSubURL>/evt/IPConn</eventSubURL><SCPDURL>/WANIPCn.xml</SCPDURL></service></serviceList>"
               "</device></deviceList></device></deviceList></device></root>";
    }

    // Always states the body's length and Connection: close, then closes; the disconnected signal
    // deletes the socket later.
    static void reply(QTcpSocket *s, int status, const QByteArray &body)
    {
        s->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Internal Server Error")
                 + "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QHostAddress gateway_;
    QUdpSocket udp_;
    QTcpServer http_;
    // Bytes received so far on each open connection, removed once a whole request is in.
    QHash<QTcpSocket *, QByteArray> pending_;
};

// A fake router answering from a thread of its own, for tests in which the
// test's thread is blocked while the router must answer (a destructor that
// waits for the router). Every touch of the router goes through with().
class FakeRouterOnThread {
public:
    // Calls queued to context_ run on thread_. The router itself is built there by the first
    // with().
    FakeRouterOnThread()
    {
        thread_.start();
        context_.moveToThread(&thread_);
    }
    ~FakeRouterOnThread()
    {
        // Destroys the router on its own thread, where its sockets live, and blocks until that is
        // done; only then is the thread stopped.
        QMetaObject::invokeMethod(
            &context_, [this] { router_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    // Runs f on the router's thread and blocks the caller until f returns, so f may capture the
    // caller's locals by reference. Because the caller is blocked, f must not wait for the calling
    // thread.
    template <typename F>
    auto with(F f)
    {
        using Result = decltype(f(std::declval<FakeRouter &>()));
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(
                &context_,
                [&] {
                    if (!router_)
                        router_ = std::make_unique<FakeRouter>();
                    f(*router_);
                },
                Qt::BlockingQueuedConnection);
        } else {
            // The result is default-constructed and then assigned, so Result needs both
            // operations.
            Result result{};
            QMetaObject::invokeMethod(
                &context_,
                [&] {
                    if (!router_)
                        router_ = std::make_unique<FakeRouter>();
                    result = f(*router_);
                },
                Qt::BlockingQueuedConnection);
            return result;
        }
    }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<FakeRouter> router_;
};
