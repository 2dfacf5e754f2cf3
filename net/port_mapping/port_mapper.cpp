/*
 * Asks the router to forward a port, trying NAT-PMP first and then UPnP. All router traffic runs
 * on a worker thread, and results come back as queued calls to the mapper's own thread, where they
 * raise signals. A generation counter drops answers to a start that a later start or stop has
 * overtaken. A leased mapping is renewed by calling start again through the scheduler; a permanent
 * one is written to the lease file, so that a later mapper can remove it when it is constructed.
 * stop and the destructor remove whatever is held.
 */
#include "port_mapping/port_mapper.h"

#include "port_mapping/router_clients.h"
#include "scheduler.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

namespace tavrin {

namespace {

// The shortest wait before a renewal, whatever lease the router granted.
constexpr int ShortestRenewalMs = 30 * 1000;

// NAT-PMP mappings are removed by internal port and UPnP mappings by external port, so both ports
// are kept.
struct Held {
    QString method;
    quint16 internalPort = 0;
    quint16 externalPort = 0;
};

// Worker side: runs on the mapper's thread only.
router::Answer mapPort(const RouterAddress &router, quint16 port, int leaseSeconds)
{
    // UPnP is tried only when NAT-PMP fails; if both fail, one text carries both errors.
    router::Answer answer = router::mapWithNatPmp(router, port, leaseSeconds);
    if (answer.mapped)
        return answer;
    router::Answer upnp = router::mapWithUpnp(router, port, leaseSeconds);
    if (!upnp.mapped)
        upnp.error = QStringLiteral("NAT-PMP: %1; UPnP: %2").arg(answer.error, upnp.error);
    return upnp;
}

void unmapPort(const RouterAddress &router, const Held &held)
{
    // Any method other than exactly "NAT-PMP" is removed as UPnP.
    if (held.method == QLatin1String("NAT-PMP"))
        router::unmapWithNatPmp(router, held.internalPort);
    else
        router::unmapWithUpnp(router, held.externalPort);
}

// A permanent mapping is written as "UPnP <external port>"; anything else in
// the file is ignored.
quint16 rememberedPort(const QString &file)
{
    // Returns 0 for no file name, a file that cannot be read, any other content, or a port outside
    // 1..65535. At most 64 bytes are read.
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> words = in.read(64).trimmed().split(' ');
    bool ok = false;
    const uint port = words.size() == 2 && words[0] == "UPnP" ? words[1].toUInt(&ok) : 0;
    return ok && port > 0 && port < 65536 ? quint16(port) : 0;
}

void forget(const QString &file)
{
    if (!file.isEmpty())
        QFile::remove(file);
}

} // namespace

struct PortMapper::Impl {
    Options options;
    std::unique_ptr<Scheduler> ownClock;
    Scheduler *clock = nullptr;
    QThread thread;
    QObject *worker = nullptr; // lives on `thread`; calls made through it run there
    quint64 generation = 0;    // answers to an older start() or stop() are dropped
    quint16 port = 0;
    Held held;
    // Scheduler task of the pending renewal; 0 when there is none.
    Scheduler::TaskId renewal = 0;

    void remember(const Held &h) const
    {
        if (options.leaseFile.isEmpty())
            return;
        // QSaveFile replaces the file only on commit, so a failed write leaves no half-written
        // line for rememberedPort to read.
        QSaveFile out(options.leaseFile);
        if (out.open(QIODevice::WriteOnly)) {
            out.write("UPnP " + QByteArray::number(h.externalPort) + "\n");
            out.commit();
        }
    }
};

PortMapper::PortMapper(Options options, QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->options = std::move(options);
    // The scheduler is optional; without one the mapper uses its own QtScheduler, and clock points
    // to whichever is in use.
    if (!d->options.scheduler)
        d->ownClock = std::make_unique<QtScheduler>();
    d->clock = d->options.scheduler ? d->options.scheduler : d->ownClock.get();
    d->worker = new QObject;
    d->worker->moveToThread(&d->thread);
    d->thread.setObjectName(QStringLiteral("port mapper"));
    d->thread.start();
    if (const quint16 stale = rememberedPort(d->options.leaseFile)) {
        const RouterAddress router = d->options.router;
        const QString file = d->options.leaseFile;
        QMetaObject::invokeMethod(d->worker, [router, stale, file] {
            // The file is deleted only after a successful unmap, so a failed attempt is tried
            // again on the next construction.
            if (router::unmapWithUpnp(router, stale))
                forget(file);
        });
    }
}

PortMapper::~PortMapper()
{
    // Cancelled first, so a renewal cannot call start while the mapper is being destroyed.
    d->clock->cancel(d->renewal);
    if (d->held.externalPort != 0) {
        const RouterAddress router = d->options.router;
        const Held held = d->held;
        const QString file = d->options.leaseFile;
        // Blocks until the worker has removed the mapping, because the thread is stopped right
        // after. The lambda uses only copies, not d.
        QMetaObject::invokeMethod(
            d->worker,
            [router, held, file] {
                unmapPort(router, held);
                forget(file);
            },
            Qt::BlockingQueuedConnection);
    }
    d->thread.quit();
    d->thread.wait();
    delete d->worker;
}

bool PortMapper::active() const
{
    return d->port != 0;
}

void PortMapper::start(quint16 port)
{
    // A mapping held for a different port is removed first. A renewal passes the same port and so
    // keeps its mapping.
    if (d->held.externalPort != 0 && d->held.internalPort != port)
        stop();
    d->port = port;
    const quint64 generation = ++d->generation;
    const RouterAddress router = d->options.router;
    // The requested lease is at least one second.
    const int lease = std::max(1, d->options.leaseSeconds);
    QPointer<PortMapper> self(this);
    QMetaObject::invokeMethod(d->worker, [self, router, port, lease, generation] {
        const router::Answer answer = mapPort(router, port, lease);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, answer, generation] {
                // Dropped if stop or another start came after this request, or if the mapper is
                // gone.
                if (!self || self->d->generation != generation)
                    return;
                Impl &m = *self->d;
                if (!answer.mapped) {
                    emit self->unavailable(answer.error);
                    return;
                }
                // A lease of 0 seconds means the router granted a permanent mapping.
                const bool permanent = answer.leaseSeconds == 0;
                m.held = {answer.method, m.port, answer.externalPort};
                if (permanent)
                    m.remember(m.held);
                else
                    m.renewal = m.clock->background(std::max(ShortestRenewalMs, answer.leaseSeconds * 500), [self] {
                        // Renews only while still active; stop sets port to 0.
                        if (self && self->d->port != 0) {
                            self->d->renewal = 0;
                            self->start(self->d->port);
                        }
                    });
                emit self->mapped(answer.externalAddress, answer.externalPort, answer.method);
            },
            Qt::QueuedConnection);
    });
}

void PortMapper::stop()
{
    // Bumping the generation makes any answer still in flight be ignored, so stop wins over an
    // unfinished start.
    ++d->generation;
    d->clock->cancel(d->renewal);
    d->renewal = 0;
    d->port = 0;
    // held is cleared at once, so the destructor and a later start find nothing left to undo.
    const Held held = std::exchange(d->held, Held{});
    const RouterAddress router = d->options.router;
    const QString file = d->options.leaseFile;
    QPointer<PortMapper> self(this);
    QMetaObject::invokeMethod(d->worker, [self, router, held, file] {
        if (held.externalPort != 0) {
            unmapPort(router, held);
            forget(file);
        }
        // removed() is emitted even when nothing was mapped.
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self)
                        emit self->removed();
                },
                Qt::QueuedConnection);
    });
}

} // namespace tavrin
