// The join panel's side of the invite code: a code pasted or typed into the
// host box is read as soon as it is whole, and the host and port boxes get
// the address and port it carries. Anything else in the box is an address
// typed by hand and is left alone.
#pragma once

#include "invite_code.h"

#include <QObject>
#include <QString>

class QLineEdit;

namespace tavrin {

class InvitePaste : public QObject {
    Q_OBJECT
public:
    InvitePaste(QLineEdit *host, QLineEdit *port, QObject *parent);

    // For the Start flow: what is wrong with a code still in the host box
    // (one that does not read), or empty when the box holds no code.
    QString fault() const;

    static QString faultText(invite_code::Fault fault);

private:
    void read(const QString &text);

    QLineEdit *host_;
    QLineEdit *port_;
};

} // namespace tavrin
