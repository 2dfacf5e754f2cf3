// SIGTERM and SIGINT as an ordinary event of the event loop: the handler
// only writes the signal's number into a pipe, and a socket notifier on the
// pipe's other end reports it, so the program stops between two events,
// never inside one.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace tavrin {

class StopSignals : public QObject {
    Q_OBJECT
public:
    // Catches SIGTERM and SIGINT from now on (one watcher per process).
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // The name of a caught signal: "SIGTERM" or "SIGINT".
    static QString nameOf(int signal);

signals:
    void caught(int signal);

private:
    void readPipe();

    QSocketNotifier *notifier_ = nullptr;
};

} // namespace tavrin
