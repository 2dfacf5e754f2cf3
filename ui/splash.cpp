// The splash window and its hand-over to the main menu.
#include "splash.h"

#include "language.h"
#include "pictures.h"
#include "window_look.h"
#include "window_services.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

namespace tavrin {

namespace {

constexpr QSize SplashSize(388, 223);

// A picture drawn from its artwork when it is first painted, so that the
// window it belongs to can come on screen without waiting for it.
class LazyPicture final : public QLabel {
public:
    LazyPicture(const QString &path, QWidget *parent) : QLabel(parent), path_(path) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal dpr = devicePixelRatioF();
        if (picture_.isNull() || picture_.devicePixelRatio() != dpr)
            picture_ = loadPicture(path_, size(), dpr);
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture_);
    }

private:
    QString path_;
    QPixmap picture_;
};

} // namespace

Splash::Splash(const QString &caption, Scheduler &scheduler, QWidget *parent) : QWidget(parent), scheduler_(scheduler)
{
    setAttribute(Qt::WA_DeleteOnClose);
    prepareWindow(this, SplashSize, caption);
    setFocusPolicy(Qt::StrongFocus);
    // The pictures are drawn as they are first painted: the opening one on
    // the first paint, the title picture under it when it comes to light.
    opening_ = new LazyPicture(QStringLiteral(":/splash/opening.svg"), this);
    opening_->setObjectName(QStringLiteral("imgBesmellah"));
    opening_->setGeometry(twipRect(0, 0, 5820, 3345));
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
    openMenu();
}

void Splash::openMenu()
{
    scheduler_.cancel(tick_);
    tick_ = 0;
    emit finished();
    endsProgramOnClose_ = false;
    close();
}

void Splash::keyPressEvent(QKeyEvent *)
{
    // Only while it is shown and waiting: never twice.
    if (endsProgramOnClose_)
        openMenu();
}

void Splash::mousePressEvent(QMouseEvent *)
{
    if (endsProgramOnClose_)
        openMenu();
}

void Splash::paintEvent(QPaintEvent *)
{
    if (!opening_->isHidden())
        return; // the opening picture covers the whole window
    const qreal dpr = devicePixelRatioF();
    if (title_.isNull() || title_.devicePixelRatio() != dpr)
        title_ = loadPicture(localPicture(QStringLiteral(":/splash/title.svg")), SplashSize, dpr);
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
