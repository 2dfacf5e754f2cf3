// The splash window and its hand-over to the main menu.
#include "frm_start.h"

#include "frm_menu.h"
#include "pictures.h"
#include "records.h"
#include "window_services.h"
#include "window_setup.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

namespace tavrin {

namespace {
constexpr QSize SplashSize(388, 223);
}

frmStart::frmStart(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent)
    : QWidget(parent), records_(records), scheduler_(scheduler), dice_(dice)
{
    setAttribute(Qt::WA_DeleteOnClose);
    prepareWindow(this, SplashSize, records_.AppTitle);
    const qreal dpr = devicePixelRatioF();
    title_ = loadPicture(QStringLiteral(":/splash/title.svg"), SplashSize, dpr);

    imgBesmellah = new QLabel(this);
    imgBesmellah->setObjectName(QStringLiteral("imgBesmellah"));
    imgBesmellah->setGeometry(twipRect(0, 0, 5820, 3345));
    imgBesmellah->setPixmap(loadPicture(QStringLiteral(":/splash/opening.svg"), SplashSize, dpr));
}

frmStart::~frmStart()
{
    scheduler_.cancel(tick_);
}

void frmStart::Load()
{
    show();
    EndOnUnload = true;
    tick_ = scheduler_.after(TickMs, [this] { tmrStart_Timer(); });
}

void frmStart::tmrStart_Timer()
{
    tick_ = 0;
    if (!imgBesmellah->isHidden()) {
        imgBesmellah->hide();
        tick_ = scheduler_.after(TickMs, [this] { tmrStart_Timer(); });
        return;
    }
    menu_ = new frmMenu(records_, scheduler_, dice_);
    menu_->Load();
    EndOnUnload = false;
    close();
}

void frmStart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), title_);
}

void frmStart::closeEvent(QCloseEvent *event)
{
    // No tick may open the menu once the splash is going away.
    scheduler_.cancel(tick_);
    tick_ = 0;
    event->accept();
    if (EndOnUnload)
        windowServices().endProgram();
}

} // namespace tavrin
