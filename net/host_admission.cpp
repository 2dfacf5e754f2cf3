// The host's listener, its wait, and the connections waiting for a seat.
#include "host_admission.h"

#include <algorithm>

namespace tavrin {

// A connection that has not taken a seat yet.
struct HostAdmission::Waiting {
    SocketLink link;
    wire::Framer framer;
    Scheduler::TaskId timeout = 0;
    int seat = 0;         // the seat it took during the arrival being handled
    bool asked = false;   // introduced itself while no seat could be given
    bool ours = false;    // greeted: a copy of this program
    bool retired = false; // closed; deleted after the current event
};

HostAdmission::HostAdmission(Scheduler &scheduler, Desk desk, QObject *parent)
    : QObject(parent), scheduler_(scheduler), desk_(std::move(desk))
{
    connect(&listener_, &SocketLink::connectionRequested, this,
            [this](int requestId) { onConnectionRequest(requestId); });
}

HostAdmission::~HostAdmission()
{
    shutDown();
}

void HostAdmission::shutDown()
{
    scheduler_.cancel(listenTask_);
    listenTask_ = 0;
    listenWaiting_ = false;
    listenDone_ = nullptr;
    retireAll();
}

// --- Listening -------------------------------------------------------------

void HostAdmission::listen(int port, std::function<void(bool)> done)
{
    scheduler_.cancel(listenTask_);
    listenTask_ = 0;
    listenDone_ = std::move(done);
    // A failure shows in the state that the looks below read; while the
    // wait runs, the listener's Error event shows no message box.
    listenWaiting_ = true;
    listener_.close();
    listener_.listen(port);
    pollListen(1);
}

void HostAdmission::pollListen(int look)
{
    listenTask_ = scheduler_.after(ListenPollMs, [this, look] {
        listenTask_ = 0;
        if (listener_.state() == SocketLink::StateListening) {
            finishListen(true);
        } else if (look >= ListenPolls) {
            finishListen(false);
        } else {
            pollListen(look + 1);
        }
    });
}

void HostAdmission::finishListen(bool listening)
{
    listenWaiting_ = false;
    auto done = std::move(listenDone_);
    listenDone_ = nullptr;
    if (done)
        done(listening);
}

// --- Waiting connections ---------------------------------------------------

void HostAdmission::onConnectionRequest(int requestId)
{
    auto waiting = std::make_unique<Waiting>();
    Waiting *w = waiting.get();
    SocketLink &link = w->link;
    connect(&link, &SocketLink::dataArrived, this, [this, w](qint64) { onWaitingData(w); });
    connect(&link, &SocketLink::peerClosed, this, [this, w] { retire(w); });
    connect(&link, &SocketLink::errorOccurred, this, [this, w](int, const QString &) { retire(w); });
    link.accept(listener_, requestId);
    w->timeout = scheduler_.background(IntroductionTimeoutMs, [this, w] {
        w->timeout = 0;
        retire(w);
    });
    waiting_.push_back(std::move(waiting));
    // Too many wait: the oldest goes, as it had the longest time to speak.
    while (waiting_.size() > desk_.bound())
        retire(waiting_.front().get());
}

void HostAdmission::onWaitingData(Waiting *w)
{
    if (w->retired)
        return;
    const QByteArray bytes = w->link.takeData();
    const bool kept = w->framer.feed(bytes, [this, w](QByteArrayView bytes) {
        const auto message = wire::readGuestMessage(bytes);
        if (!message)
            return;
        if (w->seat != 0)
            desk_.seated(w->seat, *message); // seated earlier in this arrival
        else
            handleWaiting(w, *message);
    });
    if (w->seat != 0) {
        // What it sent after its introduction belongs to its seat now.
        desk_.handOver(w->seat, w->framer, kept);
        retire(w);
        return;
    }
    // A newcomer during play that has introduced itself but not greeted may
    // be a copy of ours whose greeting is still on its way: it waits for it,
    // within its introduction's time. A peer of the base protocol is closed
    // when that time is over.
    if (!kept)
        retire(w);
}

void HostAdmission::handleWaiting(Waiting *w, const wire::GuestMessage &message)
{
    if (w->retired)
        return;
    std::visit(wire::Overloaded{
                   [&](const wire::Introduce &m) {
                       if (w->asked)
                           return; // a second introduction is refused
                       if (const int seat = desk_.freeSeat()) {
                           w->seat = seat;
                           desk_.seat(seat, w->link, w->ours, m.name);
                           return;
                       }
                       // Only a copy of ours may ask for a seat back; it
                       // greets in the same breath, which may arrive later.
                       w->asked = true;
                       if (!desk_.rejoinable())
                           retire(w);
                   },
                   [&](const wire::Greeting &) {
                       if (w->ours)
                           return;
                       w->ours = true;
                       w->link.send(wire::encode(wire::Greeting{}));
                   },
                   [&](const wire::Rejoin &m) {
                       if (w->ours && desk_.rejoinable() && desk_.proves(m.seat, m.token)) {
                           w->seat = m.seat;
                           desk_.takeBack(m.seat, w->link);
                       } else {
                           // A wrong or old secret: refused, and said so to
                           // a copy of ours, which then forgets it.
                           if (w->ours)
                               w->link.send(wire::encode(wire::RejoinRefused{}));
                           retire(w);
                       }
                   },
                   [&](const auto &) {}, // nothing else counts before a seat is taken
               },
               message);
}

void HostAdmission::retire(Waiting *w)
{
    if (w->retired)
        return;
    w->retired = true;
    scheduler_.cancel(w->timeout);
    w->timeout = 0;
    w->link.disconnect(this);
    w->link.close();
    w->framer.clear();
    const auto it = std::find_if(waiting_.begin(), waiting_.end(), [w](const auto &p) { return p.get() == w; });
    if (it == waiting_.end())
        return;
    retired_.push_back(std::move(*it));
    waiting_.erase(it);
    // Its handler may be running: it goes once the current event is over.
    if (retired_.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { retired_.clear(); }, Qt::QueuedConnection);
}

void HostAdmission::retireAll()
{
    std::vector<Waiting *> all;
    for (const auto &w : waiting_)
        if (w->seat == 0)
            all.push_back(w.get());
    for (Waiting *w : all)
        retire(w);
}

} // namespace tavrin
