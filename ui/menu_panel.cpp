// The common frame of the main menu's panels.
#include "menu_panel.h"

#include "language.h"
#include "window_look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tavrin {

const QColor MenuPanel::Ground(199, 226, 255);

namespace {
const QColor FrameColour(128, 128, 128);
const QRect FrameRect = twipRect(120, 120, 6615, 2175); // shpStart, inside the panel
constexpr int FrameCorner = 8;
} // namespace

MenuPanel::MenuPanel(int index, MenuLink &menu, QWidget *parent) : QFrame(parent), index_(index), menu_(menu)
{
    setObjectName(QStringLiteral("fraStart%1").arg(index));
    setGeometry(panelRect());
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Ground);
    setPalette(ground);
    hide();
}

QRect MenuPanel::panelRect()
{
    return twipRect(480, 1200, 6855, 2415);
}
QRect MenuPanel::startButtonRect()
{
    return twipRect(480, 1680, 975, 375);
}
QRect MenuPanel::cancelButtonRect()
{
    return twipRect(1560, 1680, 975, 375);
}

QPushButton *MenuPanel::addButton(const QString &name, const QString &text, QRect place)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

QLabel *addCaption(QWidget *parent, const QString &name, const QString &text, QRect place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setLayoutDirection(textDirection());
    label->setAlignment(readingStart() | Qt::AlignTop);
    QRect sized(QPoint(), label->sizeHint());
    // A caption starts where its language reads from: the place's right
    // edge, or in a left-to-right language its left edge, unless it is wider
    // than the place, when it keeps the right edge and grows over the
    // field beside it rather than out of the panel.
    if (textDirection() == Qt::LeftToRight && sized.width() <= place.width())
        sized.moveTopLeft(place.topLeft());
    else
        sized.moveTopRight(place.topRight());
    label->setGeometry(sized);
    return label;
}

QLabel *MenuPanel::addStatusLabel(const QString &name, QRect place)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setLayoutDirection(textDirection());
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place);
    return label;
}

void showStatus(QLabel *label, const QString &text, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setText(text);
}

void MenuPanel::setKeyOrder(const QList<QWidget *> &controls)
{
    keyOrder_.clear();
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        keyOrder_.append(control);
        // Qt's own chain follows, for whatever walks it (screen readers).
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

QList<QWidget *> MenuPanel::keyOrder() const
{
    QList<QWidget *> controls;
    for (const QPointer<QWidget> &control : keyOrder_)
        if (control)
            controls.append(control);
    return controls;
}

namespace {
bool takesKeyboardFocus(const QWidget *control)
{
    return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisible();
}
} // namespace

void MenuPanel::focusFirst()
{
    setFocus(Qt::OtherFocusReason); // so that the move starts before the first control
    moveFocus(true);
}

bool MenuPanel::moveFocus(bool next)
{
    const QList<QWidget *> controls = keyOrder();
    if (controls.isEmpty())
        return false;
    const qsizetype count = controls.size();
    QWidget *focused = window()->focusWidget();
    qsizetype at = controls.indexOf(focused);
    if (at < 0) // the focus is on the panel itself, or on a control's inner part
        for (qsizetype i = 0; i < count && at < 0; ++i)
            if (focused && controls[i]->isAncestorOf(focused))
                at = i;
    if (at < 0)
        at = next ? count - 1 : 0; // so that the first step lands on the first or last
    for (qsizetype n = 1; n <= count; ++n) {
        QWidget *candidate = controls[((at + (next ? n : -n)) % count + count) % count];
        if (takesKeyboardFocus(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool MenuPanel::focusNextPrevChild(bool next)
{
    return moveFocus(next);
}

void MenuPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QFrame::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        acceptByKey();
        break;
    case Qt::Key_Escape:
        leaveByKey();
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}

void MenuPanel::acceptByKey()
{
    auto *button = qobject_cast<QAbstractButton *>(window()->focusWidget());
    if (button && isAncestorOf(button) && button->isEnabled())
        button->click();
}

void MenuPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(FrameColour);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(FrameRect).adjusted(0.5, 0.5, -0.5, -0.5), FrameCorner, FrameCorner);
}

} // namespace tavrin
