/*
 * Watches the host box for invite codes. Each edit the player makes that looks like a code is
 * decoded, and a code that reads fills the host and port boxes. fault() lets the Start flow turn a
 * code still left in the box into a message. Only textEdited is followed, so the panel's own
 * setText calls never start a reading.
 */
#include "invite_paste.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace tavrin {

InvitePaste::InvitePaste(QLineEdit *host, QLineEdit *port, QObject *parent) : QObject(parent), host_(host), port_(port)
{
    // Only the player's edits: the panel's own resets are never codes.
    connect(host_, &QLineEdit::textEdited, this, &InvitePaste::read);
}

void InvitePaste::read(const QString &text)
{
    if (!invite_code::looksLikeCode(text))
        return;
    const invite_code::Reading reading = invite_code::decode(text);
    if (!reading.address)
        return; // maybe still being typed; Start says what is wrong
    // Overwriting the box with the decoded host means a later fault() reads that host, not the
    // code.
    host_->setText(reading.address->host.toString());
    port_->setText(QString::number(reading.address->port));
}

QString InvitePaste::fault() const
{
    if (!invite_code::looksLikeCode(host_->text()))
        return {};
    return faultText(invite_code::decode(host_->text()).fault);
}

QString InvitePaste::faultText(invite_code::Fault fault)
{
    using invite_code::Fault;
    switch (fault) {
    case Fault::None:
        return {};
    case Fault::Characters:
        return QCoreApplication::translate("InvitePaste", "كد دعوت حرف نادرست دارد");
    case Fault::Length:
        return QCoreApplication::translate("InvitePaste", "كد دعوت ناقص است");
    // Form, Check and Port share the general message below, and so does any value the switch does
    // not list.
    case Fault::Form:
    case Fault::Check:
    case Fault::Port:
        break;
    }
    return QCoreApplication::translate("InvitePaste", "كد دعوت نادرست است");
}

} // namespace tavrin
