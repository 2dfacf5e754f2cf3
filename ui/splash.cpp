// The splash window and its hand-over to the main menu.
#include "splash.h"

#include "pictures.h"
#include "window_look.h"
#include "window_services.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

namespace tavrin {

namespace {
constexpr QSize SplashSize(388, 223);
}

Splash::Splash(const QString &caption, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), scheduler_(scheduler)
{
    setAttribute(Qt::WA_DeleteOnClose);
    prepareWindow(this, SplashSize, caption);
    const qreal dpr = devicePixelRatioF();
    title_ = loadPicture(QStringLiteral(":/splash/title.svg"), SplashSize, dpr);

    opening_ = new QLabel(this);
    opening_->setObjectName(QStringLiteral("imgBesmellah"));
    opening_->setGeometry(twipRect(0, 0, 5820, 3345));
    opening_->setPixmap(loadPicture(QStringLiteral(":/splash/opening.svg"), SplashSize, dpr));
}

Splash::~Splash()
{
    scheduler_.cancel(tick_);
}

void Splash::load()
{
    show();
    endsProgramOnClose_ = true;
    tick_ = scheduler_.after(TickMs, [this] { tick(); });
}

void Splash::tick()
{
    tick_ = 0;
    if (!opening_->isHidden()) {
        // The first tick only uncovers the title picture.
        opening_->hide();
        tick_ = scheduler_.after(TickMs, [this] { tick(); });
        return;
    }
    emit finished();
    endsProgramOnClose_ = false;
    close();
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), title_);
}

void Splash::closeEvent(QCloseEvent *event)
{
    // No tick may open the menu once the splash is going away.
    scheduler_.cancel(tick_);
    tick_ = 0;
    event->accept();
    if (endsProgramOnClose_)
        windowServices().endProgram();
}

} // namespace tavrin
