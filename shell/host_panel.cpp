// The host set-up panel. So far it shows the machine's address and offers
// a way back to the menu; the network set-up is added on top of this.
#include "host_panel.h"

#include "window_setup.h"

#include <QLabel>
#include <QPushButton>

namespace tavrin {

HostPanel::HostPanel(MenuLink &menu, QWidget *parent) : MenuPanel(Index, menu, parent)
{
    txtHHost = new QLabel(this);
    txtHHost->setObjectName(QStringLiteral("txtHHost"));
    txtHHost->setGeometry(twipRect(480, 1035, 5295, 375));
    txtHHost->setFrameShape(QFrame::Box);
    txtHHost->setAlignment(Qt::AlignCenter);

    cmdHStart = addButton(QStringLiteral("cmdHStart"), QStringLiteral("شروع"), startButtonRect());
    cmdHCancel = addButton(QStringLiteral("cmdHCancel"), QStringLiteral("انصراف"), cancelButtonRect());
    connect(cmdHCancel, &QPushButton::clicked, this, &HostPanel::cmdHCancel_Click);
}

void HostPanel::cmdHCancel_Click()
{
    closeMe();
}

} // namespace tavrin
