// The about and exit panels of the main menu.
#include "info_panels.h"

#include "window_look.h"
#include "window_services.h"

#include <QLabel>
#include <QPushButton>

namespace tavrin {

namespace {

const QString Credits = QStringLiteral("تاورين، بازي تخته اي منچ براي دو تا چهار بازيكن\n"
                                       "روي يك رايانه يا در شبكه، با ميزبان و ميهمان\n"
                                       "هر بازيكن با شش مهره اي را از خانه بيرون مي آورد\n"
                                       "و نخستين كسي كه هر چهار مهره را به خانه برساند فاتح است");

} // namespace

AboutPanel::AboutPanel(MenuLink &menu, QWidget *parent) : MenuPanel(Index, menu, parent)
{
    addTextLabel(QStringLiteral("lblAMessage"), Credits, twipRect(960, 480, 5490, 1440));
    QPushButton *ok = addButton(QStringLiteral("cmdAOk"), QStringLiteral("قبول"), startButtonRect());
    connect(ok, &QPushButton::clicked, this, [this] { closeMe(); });
}

ExitPanel::ExitPanel(MenuLink &menu, QWidget *parent) : MenuPanel(Index, menu, parent)
{
    addTextLabel(QStringLiteral("lblEMessage"), QStringLiteral("آيا مي خواهيد از بازي خارج شويد؟"),
                 twipRect(3630, 480, 2820, 240));
    QPushButton *ok = addButton(QStringLiteral("cmdEOk"), QStringLiteral("قبول"), startButtonRect());
    QPushButton *cancel = addButton(QStringLiteral("cmdECancel"), QStringLiteral("انصراف"), cancelButtonRect());
    connect(ok, &QPushButton::clicked, this, [] { windowServices().endProgram(); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeMe(); });
}

} // namespace tavrin
