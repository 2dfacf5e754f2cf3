// The main menu window: hot areas, tint, panels and the hand-over.
#include "main_menu.h"

#include "host_setup_panel.h"
#include "info_panels.h"
#include "join_setup_panel.h"
#include "local_setup_panel.h"
#include "pictures.h"
#include "records.h"
#include "socket_link.h"
#include "window_services.h"
#include "window_look.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

namespace {

constexpr QSize MenuSize(520, 320);
const QColor TintColour(0, 255, 255);

// shpMenu(1..5): left, top, width, height in twips.
constexpr int EntryTwips[MainMenu::EntryCount + 1][4] = {
    {0, 0, 0, 0},
    {5280, 1920, 1815, 375}, // play locally
    {3000, 1920, 1815, 375}, // create a host
    {720, 1920, 1815, 375},  // connect to a host
    {4080, 2760, 1575, 375}, // about the game
    {2160, 2760, 1575, 375}, // leave the game
};

bool strictlyInside(const QRect &area, QPoint p)
{
    return area.left() < p.x() && p.x() < area.left() + area.width()
           && area.top() < p.y() && p.y() < area.top() + area.height();
}

} // namespace

MainMenu::MainMenu(MenuServices &services, QWidget *parent) : QWidget(parent), services_(services)
{
    setAttribute(Qt::WA_DeleteOnClose);
    prepareWindow(this, MenuSize, services_.records().appTitle);
    setMouseTracking(true);

    panels_[LocalSetupPanel::Index] = new LocalSetupPanel(*this, this);
    panels_[HostSetupPanel::Index] = new HostSetupPanel(*this, this);
    panels_[JoinSetupPanel::Index] = new JoinSetupPanel(*this, this);
    panels_[AboutPanel::Index] = new AboutPanel(*this, this);
    panels_[ExitPanel::Index] = new ExitPanel(*this, this);
}

MainMenu::~MainMenu()
{
    // The panels reach the menu (its clock) from their destructors, so they
    // go while the menu is still whole rather than with QWidget's children.
    for (MenuPanel *&panel : panels_) {
        delete panel;
        panel = nullptr;
    }
}

void MainMenu::load()
{
    show();
    endsProgramOnClose_ = true;
    hostPanel()->showAddress(SocketLink::localAddress());
}

QRect MainMenu::entryArea(int i)
{
    const auto &t = EntryTwips[i];
    return twipRect(t[0], t[1], t[2], t[3]);
}

LocalSetupPanel *MainMenu::localPanel() const { return static_cast<LocalSetupPanel *>(panels_[LocalSetupPanel::Index]); }
HostSetupPanel *MainMenu::hostPanel() const { return static_cast<HostSetupPanel *>(panels_[HostSetupPanel::Index]); }
JoinSetupPanel *MainMenu::joinPanel() const { return static_cast<JoinSetupPanel *>(panels_[JoinSetupPanel::Index]); }
AboutPanel *MainMenu::aboutPanel() const { return static_cast<AboutPanel *>(panels_[AboutPanel::Index]); }
ExitPanel *MainMenu::exitPanel() const { return static_cast<ExitPanel *>(panels_[ExitPanel::Index]); }

void MainMenu::closePanel(int index)
{
    panelOpen_ = false;
    panels_[index]->hide();
}

void MainMenu::handOver(QWidget *board)
{
    board->show();
    endsProgramOnClose_ = false;
    close();
}

void MainMenu::showTint(int i, bool shown)
{
    if (tinted_[i] == shown)
        return;
    tinted_[i] = shown;
    update(entryArea(i));
}

void MainMenu::mouseMoveEvent(QMouseEvent *event)
{
    if (panelOpen_)
        return;
    const QPoint p = event->position().toPoint();
    hotItem_ = 0;
    for (int i = 1; i <= EntryCount; ++i) {
        const bool inside = strictlyInside(entryArea(i), p);
        showTint(i, inside);
        if (inside)
            hotItem_ = i;
    }
}

void MainMenu::mousePressEvent(QMouseEvent *)
{
    // The tint goes off at the press; the next move brings it back.
    if (!panelOpen_ && hotItem_ != 0)
        showTint(hotItem_, false);
}

void MainMenu::mouseReleaseEvent(QMouseEvent *)
{
    if (panelOpen_ || hotItem_ == 0)
        return;
    panels_[hotItem_]->show();
    panelOpen_ = true;
    hotItem_ = 0;
}

const QPixmap &MainMenu::picture()
{
    const qreal dpr = devicePixelRatioF();
    if (picture_.isNull() || picture_.devicePixelRatio() != dpr)
        picture_ = loadPicture(QStringLiteral(":/menu/menu.svg"), MenuSize, dpr);
    return picture_;
}

void MainMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), picture());
    // The tint keeps only the green and blue of the picture under it: each
    // pixel becomes the bitwise AND of its colour and cyan.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (int i = 1; i <= EntryCount; ++i) {
        if (tinted_[i])
            painter.fillRect(entryArea(i), TintColour);
    }
}

void MainMenu::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (endsProgramOnClose_)
        windowServices().endProgram();
}

} // namespace tavrin
