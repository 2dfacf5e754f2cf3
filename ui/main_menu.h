// The main menu: a picture with five captions, each a hot area that is
// tinted under the pointer and opens one of five panels when a mouse
// button comes up over it.
#pragma once

#include "menu_panel.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <array>

namespace tavrin {

class LocalSetupPanel;
class HostSetupPanel;
class JoinSetupPanel;
class AboutPanel;
class ExitPanel;

class MainMenu : public QWidget, public MenuLink {
    Q_OBJECT
public:
    static constexpr int EntryCount = 5;

    explicit MainMenu(MenuServices &services, QWidget *parent = nullptr);
    ~MainMenu() override;

    // Shows the menu and arms the end-on-close flag. The host panel shows
    // the machine's address from when it is first opened.
    void load();

    // The hot area of entry i (1..5) in pixels; the pointer is inside when
    // it lies strictly between its edges.
    static QRect entryArea(int i);
    // Whether the tint of entry i is shown.
    bool tintShown(int i) const { return tinted_[i]; }
    // The entry under the pointer as last seen, 0 for none.
    int hotItem() const { return hotItem_; }
    // A panel is shown and the picture is inert.
    bool panelOpen() const { return panelOpen_; }
    // Closing the menu ends the program (not after a hand-over).
    bool endsProgramOnClose() const { return endsProgramOnClose_; }

    // Panel i (1..5), built the first time it is asked for.
    MenuPanel *panel(int i);
    LocalSetupPanel *localPanel();
    HostSetupPanel *hostPanel();
    JoinSetupPanel *joinPanel();
    AboutPanel *aboutPanel();
    ExitPanel *exitPanel();

    // MenuLink
    MenuServices &services() override { return services_; }
    void closePanel(int index) override;
    void handOver(QWidget *board) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showTint(int i, bool shown);
    const QPixmap &picture();

    MenuServices &services_;
    std::array<bool, EntryCount + 1> tinted_{};        // [1..5]
    std::array<MenuPanel *, EntryCount + 1> panels_{}; // [1..5]
    QPixmap picture_;
    bool endsProgramOnClose_ = false;
    int hotItem_ = 0;
    bool panelOpen_ = false;
};

} // namespace tavrin
