// The main menu window: hot areas, tint, panels and the hand-over.
#include "frm_menu.h"

#include "host_panel.h"
#include "info_panels.h"
#include "join_panel.h"
#include "local_panel.h"
#include "pictures.h"
#include "records.h"
#include "socket_control.h"
#include "window_services.h"
#include "window_setup.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

namespace {

constexpr QSize MenuSize(520, 320);
const QColor TintColour(0, 255, 255);

// shpMenu(1..5): left, top, width, height in twips.
constexpr int EntryTwips[frmMenu::EntryCount + 1][4] = {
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

frmMenu::frmMenu(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent)
    : QWidget(parent), records_(records), scheduler_(scheduler), dice_(dice)
{
    setAttribute(Qt::WA_DeleteOnClose);
    prepareWindow(this, MenuSize, records_.AppTitle);
    setMouseTracking(true);

    fraStart[LocalPanel::Index] = new LocalPanel(*this, this);
    fraStart[HostPanel::Index] = new HostPanel(*this, this);
    fraStart[JoinPanel::Index] = new JoinPanel(*this, this);
    fraStart[AboutPanel::Index] = new AboutPanel(*this, this);
    fraStart[ExitPanel::Index] = new ExitPanel(*this, this);
}

frmMenu::~frmMenu()
{
    // The panels reach the menu (its clock) from their destructors, so they
    // go while the menu is still whole rather than with QWidget's children.
    for (MenuPanel *&panel : fraStart) {
        delete panel;
        panel = nullptr;
    }
}

void frmMenu::Load()
{
    show();
    EndOnUnload = true;
    hostPanel()->txtHHost->setText(SocketControl::LocalIP());
}

QRect frmMenu::entryArea(int i)
{
    const auto &t = EntryTwips[i];
    return twipRect(t[0], t[1], t[2], t[3]);
}

LocalPanel *frmMenu::localPanel() const { return static_cast<LocalPanel *>(fraStart[LocalPanel::Index]); }
HostPanel *frmMenu::hostPanel() const { return static_cast<HostPanel *>(fraStart[HostPanel::Index]); }
JoinPanel *frmMenu::joinPanel() const { return static_cast<JoinPanel *>(fraStart[JoinPanel::Index]); }
AboutPanel *frmMenu::aboutPanel() const { return static_cast<AboutPanel *>(fraStart[AboutPanel::Index]); }
ExitPanel *frmMenu::exitPanel() const { return static_cast<ExitPanel *>(fraStart[ExitPanel::Index]); }

void frmMenu::ConnectJoin(bool connected) { joinPanel()->ConnectJoin(connected); }
void frmMenu::StartJoin() { joinPanel()->StartJoin(); }
void frmMenu::cmdJCancel_Click() { joinPanel()->cmdJCancel_Click(); }

void frmMenu::closePanel(int index)
{
    PanelOpen = false;
    fraStart[index]->hide();
}

void frmMenu::handOver(QWidget *board)
{
    board->show();
    EndOnUnload = false;
    close();
}

void frmMenu::showTint(int i, bool shown)
{
    if (shpMenu[i] == shown)
        return;
    shpMenu[i] = shown;
    update(entryArea(i));
}

void frmMenu::mouseMoveEvent(QMouseEvent *event)
{
    if (PanelOpen)
        return;
    const QPoint p = event->position().toPoint();
    HotItem = 0;
    for (int i = 1; i <= EntryCount; ++i) {
        const bool inside = strictlyInside(entryArea(i), p);
        showTint(i, inside);
        if (inside)
            HotItem = i;
    }
}

void frmMenu::mousePressEvent(QMouseEvent *)
{
    // The tint goes off at the press; the next move brings it back.
    if (!PanelOpen && HotItem != 0)
        showTint(HotItem, false);
}

void frmMenu::mouseReleaseEvent(QMouseEvent *)
{
    if (PanelOpen || HotItem == 0)
        return;
    fraStart[HotItem]->show();
    PanelOpen = true;
    HotItem = 0;
}

const QPixmap &frmMenu::picture()
{
    const qreal dpr = devicePixelRatioF();
    if (picture_.isNull() || picture_.devicePixelRatio() != dpr)
        picture_ = loadPicture(QStringLiteral(":/menu/menu.svg"), MenuSize, dpr);
    return picture_;
}

void frmMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), picture());
    // The tint keeps only the green and blue of the picture under it: each
    // pixel becomes the bitwise AND of its colour and cyan.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (int i = 1; i <= EntryCount; ++i) {
        if (shpMenu[i])
            painter.fillRect(entryArea(i), TintColour);
    }
}

void frmMenu::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (EndOnUnload)
        windowServices().endProgram();
}

} // namespace tavrin
