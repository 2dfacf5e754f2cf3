// The common frame of the main menu's panels.
#include "menu_panel.h"

#include "window_look.h"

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
    label->setLayoutDirection(Qt::RightToLeft);
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    QRect sized(QPoint(), label->sizeHint());
    sized.moveTopRight(place.topRight());
    label->setGeometry(sized);
    return label;
}

QLabel *MenuPanel::addStatusLabel(const QString &name, QRect place)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setLayoutDirection(Qt::RightToLeft);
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
