// The join set-up panel. So far it offers only a way back to the menu; the
// guest's connection flow is added on top of this.
#include "join_panel.h"

#include <QPushButton>

namespace tavrin {

JoinPanel::JoinPanel(MenuLink &menu, QWidget *parent) : MenuPanel(Index, menu, parent)
{
    cmdJStart = addButton(QStringLiteral("cmdJStart"), QStringLiteral("شروع"), startButtonRect());
    cmdJCancel = addButton(QStringLiteral("cmdJCancel"), QStringLiteral("انصراف"), cancelButtonRect());
    connect(cmdJCancel, &QPushButton::clicked, this, &JoinPanel::cmdJCancel_Click);
}

void JoinPanel::ConnectJoin(bool) {}

void JoinPanel::StartJoin() {}

void JoinPanel::cmdJCancel_Click()
{
    closeMe();
}

} // namespace tavrin
