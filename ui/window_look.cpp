// The common look of the shell's windows.
#include "window_look.h"

#include "pictures.h"
#include "window_services.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace tavrin {

namespace {

// The program's icon, rendered from its vector artwork at whatever size is
// asked for, when it is asked for: nothing is drawn before a window needs
// it, and no icon engine plugin is needed.
class ProgramIconEngine final : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // At the density of what is painted on, so that it stays sharp.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap sharp = pixmap(rect.size() * dpr, mode, state);
        sharp.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, sharp);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const qsizetype key = qsizetype(size.width()) << 16 | size.height();
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.insert(key, loadPicture(QStringLiteral(":/icon/tavrin.svg"), size));
        return *it;
    }
    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }

private:
    QHash<qsizetype, QPixmap> cache_;
};

// Centres its window the first time it is shown, when the size of the
// window frame is known, and then goes away.
class CentreOnFirstShow final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            centreOnScreen(static_cast<QWidget *>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

QIcon programIcon()
{
    static const QIcon icon(new ProgramIconEngine);
    return icon;
}

void prepareWindow(QWidget *window, QSize clientSize, const QString &caption)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(clientSize);
    window->setWindowIcon(programIcon());
    window->setWindowTitle(caption);
    window->setFont(interfaceFont(9.75));
    centreOnScreen(window);
    window->installEventFilter(new CentreOnFirstShow(window));
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame's size is known once the window exists; before that the
    // client area stands for it.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace tavrin
