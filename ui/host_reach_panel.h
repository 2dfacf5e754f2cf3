// What the host board says, while it waits for its guests, about how they
// reach it: whether the router forwards the game's port (and on which
// external address), or else how to forward it by hand; and the invite code
// of the best address, with a button that copies it. It sits in the side
// panel's upper box, under the invocation and over the coloured dots, and hides when play starts.
//
// It owns the port mapping of the hosted game: mapped from start() until
// the game ends, the host is cancelled (stop()) or the program quits.
#pragma once

#include "board.h"
#include "port_mapping/port_mapper.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace tavrin {

class HostReachPanel : public QWidget, private BoardObserver {
    Q_OBJECT
public:
    // Where the panel sits on the board window.
    static QRect area() { return {462, 63, 142, 84}; }

    HostReachPanel(const Board &board, Scheduler &scheduler, QWidget *parent);
    ~HostReachPanel() override;

    // Maps `port` when `mapping`, on `router` (else only says how to forward
    // it by hand),
    // shows `localAddress` (the one the host panel shows) in the invite code
    // until the router gives an external one, and shows the panel.
    void start(quint16 port, const QString &localAddress, bool mapping, const RouterAddress &router = {});
    // Removes the mapping, if any, and hides the panel.
    void stop();

    // The code on show, as the copy button copies it.
    QString inviteCode() const { return code_; }
    QString statusText() const;

    // The file that remembers a router's permanent mapping until removed.
    static QString leaseFile();

private:
    void gameOver() override { stop(); }
    void showMapped(const QString &address, quint16 port);
    void showUnmapped(bool tried);
    void showCode(const QString &address, quint16 port);

    const Board &board_;
    Scheduler &scheduler_;
    std::unique_ptr<PortMapper> mapper_;
    quint16 port_ = 0;
    QString code_;
    QLabel *status_ = nullptr;
    QLabel *detail_ = nullptr;
    QLabel *code_label_ = nullptr;
    QPushButton *copy_ = nullptr;
};

} // namespace tavrin
