// The main menu: a picture with five captions, each a hot area that is
// tinted under the pointer and opens one of five panels when a mouse
// button comes up over it.
//
// The keyboard works the same captions: Tab and the arrow keys move the
// tint from entry to entry in reading order (right to left, then the
// second row), Enter or Space opens the tinted entry and Esc the exit
// panel. The tint is the only mark of where the keyboard stands, so the
// picture looks the same whether the pointer or a key put it there, and
// nothing is tinted before the pointer or a key moves. Screen readers see
// each entry as a button of its own (menu_accessibility.h).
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
    // The entry the keyboard stands on: the last one tinted by a key or by
    // the pointer, 0 for none. Enter and Space open it.
    int keyItem() const { return keyItem_; }
    // The caption of entry i (1..5) as drawn on the picture.
    static QString entryName(int i);
    // Opens the panel of entry i, as a click on it would; ignored while a
    // panel is open. A panel opened from the keyboard takes the focus, and
    // when it closes the focus and the tint come back to entry i.
    void openEntry(int i, bool fromKeyboard = true);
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
    void changeLanguage(const QString &code) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showTint(int i, bool shown);
    // The keyboard moves to entry i: only its tint shown, screen readers told.
    void standOn(int i);
    // One entry on in reading order (-1: back), round the five.
    void step(int by);
    const QPixmap &picture();

    MenuServices &services_;
    std::array<bool, EntryCount + 1> tinted_{};        // [1..5]
    std::array<MenuPanel *, EntryCount + 1> panels_{}; // [1..5]
    QPixmap picture_;
    bool endsProgramOnClose_ = false;
    int hotItem_ = 0;
    int keyItem_ = 0;
    int openIndex_ = 0;
    bool openedFromKeyboard_ = false;
    bool panelOpen_ = false;
};

} // namespace tavrin
