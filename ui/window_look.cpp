// The common look of the shell's windows.
#include "window_look.h"

#include "pictures.h"
#include "window_services.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

namespace tavrin {

namespace {

QIcon programIcon()
{
    // Rendered from the vector artwork at the usual icon sizes, so no icon
    // engine plugin is needed.
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(loadPicture(QStringLiteral(":/icon/tavrin.svg"), QSize(side, side)));
    return icon;
}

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

void prepareWindow(QWidget *window, QSize clientSize, const QString &caption)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint);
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
