// The main menu window: hot areas, tint, panels and the hand-over.
#include "main_menu.h"

#include "host_setup_panel.h"
#include "info_panels.h"
#include "join_setup_panel.h"
#include "language.h"
#include "local_setup_panel.h"
#include "menu_accessibility.h"
#include "pictures.h"
#include "preferences.h"
#include "records.h"
#include "socket_link.h"
#include "window_look.h"
#include "window_services.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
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

// The captions drawn on the picture, which are also the entries' names.
const char *const EntryNames[MainMenu::EntryCount + 1] = {
    "",
    QT_TRANSLATE_NOOP("MainMenu", "بازي محلي"),
    QT_TRANSLATE_NOOP("MainMenu", "ايجاد ميزبان"),
    QT_TRANSLATE_NOOP("MainMenu", "اتصال به ميزبان"),
    QT_TRANSLATE_NOOP("MainMenu", "درباره بازي"),
    QT_TRANSLATE_NOOP("MainMenu", "خروج"),
};

bool strictlyInside(const QRect &area, QPoint p)
{
    return area.left() < p.x() && p.x() < area.left() + area.width() && area.top() < p.y()
           && p.y() < area.top() + area.height();
}

} // namespace

MainMenu::MainMenu(MenuServices &services, QWidget *parent) : QWidget(parent), services_(services)
{
    setAttribute(Qt::WA_DeleteOnClose);
    prepareWindow(this, MenuSize, services_.records().appTitle);
    setMouseTracking(true);
    // The menu itself takes the keys; its entries are drawn, not widgets.
    setFocusPolicy(Qt::StrongFocus);
    installMenuAccessibility();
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
    // The keys go to the menu from the start, as they went to the splash.
    activateWindow();
    endsProgramOnClose_ = true;
}

QRect MainMenu::entryArea(int i)
{
    const auto &t = EntryTwips[i];
    return twipRect(t[0], t[1], t[2], t[3]);
}

QString MainMenu::entryName(int i)
{
    return QCoreApplication::translate("MainMenu", EntryNames[i]);
}

MenuPanel *MainMenu::panel(int i)
{
    // A panel is built when it is first wanted: the idle menu is only its
    // picture, and lays out no text.
    MenuPanel *&panel = panels_.at(std::size_t(i));
    if (panel)
        return panel;
    // The splash and the menu picture hold no text: the bundled font is
    // made known when the first window with text is built.
    registerBundledFonts();
    switch (i) {
    case LocalSetupPanel::Index:
        panel = new LocalSetupPanel(*this, this);
        break;
    case HostSetupPanel::Index: {
        auto *host = new HostSetupPanel(*this, this);
        host->showAddresses(SocketLink::localAddresses());
        panel = host;
        break;
    }
    case JoinSetupPanel::Index:
        panel = new JoinSetupPanel(*this, this);
        break;
    case AboutPanel::Index:
        panel = new AboutPanel(*this, this);
        break;
    case ExitPanel::Index:
        panel = new ExitPanel(*this, this);
        break;
    default:
        return nullptr;
    }
    panel->setAccessibleName(entryName(i));
    return panel;
}

LocalSetupPanel *MainMenu::localPanel()
{
    return static_cast<LocalSetupPanel *>(panel(LocalSetupPanel::Index));
}
HostSetupPanel *MainMenu::hostPanel()
{
    return static_cast<HostSetupPanel *>(panel(HostSetupPanel::Index));
}
JoinSetupPanel *MainMenu::joinPanel()
{
    return static_cast<JoinSetupPanel *>(panel(JoinSetupPanel::Index));
}
AboutPanel *MainMenu::aboutPanel()
{
    return static_cast<AboutPanel *>(panel(AboutPanel::Index));
}
ExitPanel *MainMenu::exitPanel()
{
    return static_cast<ExitPanel *>(panel(ExitPanel::Index));
}

void MainMenu::closePanel(int index)
{
    panelOpen_ = false;
    openIndex_ = 0;
    if (MenuPanel *shown = panels_.at(std::size_t(index)))
        shown->hide();
    // The focus was in the panel: back to the picture, and for a keyboard
    // user back onto the entry that opened the panel.
    setFocus(Qt::OtherFocusReason);
    if (openedFromKeyboard_)
        standOn(index);
    else
        keyItem_ = 0; // as after a click: nothing tinted until the next move or key
    openedFromKeyboard_ = false;
}

void MainMenu::openEntry(int i, bool fromKeyboard)
{
    if (panelOpen_ || i < 1 || i > EntryCount)
        return;
    MenuPanel *opened = panel(i);
    opened->show();
    panelOpen_ = true;
    openIndex_ = i;
    openedFromKeyboard_ = fromKeyboard;
    hotItem_ = 0;
    keyItem_ = i;
    if (fromKeyboard)
        opened->focusFirst();
    else
        opened->setFocus(Qt::OtherFocusReason); // nothing is drawn for it
}

void MainMenu::standOn(int i)
{
    keyItem_ = i;
    for (int j = 1; j <= EntryCount; ++j)
        showTint(j, j == i);
    if (QAccessible::isActive() && hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(menuEntryChild(i));
        QAccessible::updateAccessibility(&focus);
    }
}

void MainMenu::step(int by)
{
    const int from = keyItem_ != 0 ? keyItem_ : (by > 0 ? 0 : EntryCount + 1);
    standOn((from - 1 + by + EntryCount) % EntryCount + 1);
}

void MainMenu::keyPressEvent(QKeyEvent *event)
{
    if (panelOpen_ || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: // the captions read right to left
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        openEntry(keyItem_);
        break;
    case Qt::Key_Escape:
        openEntry(ExitPanel::Index);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool MainMenu::focusNextPrevChild(bool next)
{
    if (panelOpen_)
        return panels_.at(std::size_t(openIndex_))->moveFocus(next);
    step(next ? 1 : -1);
    return true;
}

void MainMenu::handOver(QWidget *board)
{
    board->show();
    endsProgramOnClose_ = false;
    close();
}

void MainMenu::changeLanguage(const QString &code)
{
    const auto language = languageFromCode(code);
    if (!language)
        return;
    applyLanguage(*language);
    preferences().setLanguage(code);
    // The button that asked is in the about panel: the old panels go once
    // its click is over, the new ones are built on demand in the new
    // language and direction, and the menu picture is drawn in it.
    const bool fromKeyboard = openedFromKeyboard_;
    for (MenuPanel *&old : panels_) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
        old = nullptr;
    }
    panelOpen_ = false;
    picture_ = QPixmap();
    update();
    openEntry(AboutPanel::Index, fromKeyboard);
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
    // The keyboard goes on from what the pointer tinted.
    if (keyItem_ != hotItem_) {
        keyItem_ = 0;
        if (hotItem_ != 0)
            standOn(hotItem_);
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
    openEntry(hotItem_, false);
}

const QPixmap &MainMenu::picture()
{
    const qreal dpr = devicePixelRatioF();
    if (picture_.isNull() || picture_.devicePixelRatio() != dpr)
        picture_ = loadPicture(localPicture(QStringLiteral(":/menu/menu.svg")), MenuSize, dpr);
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
