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

class LocalPanel;
class HostPanel;
class JoinPanel;
class AboutPanel;
class ExitPanel;

class frmMenu : public QWidget, public MenuLink {
    Q_OBJECT
public:
    static constexpr int EntryCount = 5;

    frmMenu(Records &records, Scheduler &scheduler, Dice &dice, QWidget *parent = nullptr);
    ~frmMenu() override;

    // Shows the menu, arms EndOnUnload and writes the machine's address
    // into the host panel.
    void Load();

    // The hot area of entry i (1..5) in pixels; the pointer is inside when
    // it lies strictly between its edges.
    static QRect entryArea(int i);
    // Whether the tint of entry i is shown.
    bool tintShown(int i) const { return shpMenu[i]; }
    // Panel i (1..5).
    MenuPanel *panel(int i) const { return fraStart[i]; }

    LocalPanel *localPanel() const;
    HostPanel *hostPanel() const;
    JoinPanel *joinPanel() const;
    AboutPanel *aboutPanel() const;
    ExitPanel *exitPanel() const;

    // Reports of a waiting guest board, handled by the join panel.
    void ConnectJoin(bool connected);
    void StartJoin();
    void cmdJCancel_Click();

    // MenuLink
    Records &records() override { return records_; }
    Scheduler &scheduler() override { return scheduler_; }
    Dice &dice() override { return dice_; }
    void closePanel(int index) override;
    void handOver(QWidget *board) override;

    bool EndOnUnload = false;
    int HotItem = 0;        // entry under the pointer as last seen, 0 for none
    bool PanelOpen = false; // a panel is shown and the picture is inert

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showTint(int i, bool shown);
    const QPixmap &picture();

    Records &records_;
    Scheduler &scheduler_;
    Dice &dice_;
    std::array<bool, EntryCount + 1> shpMenu{};          // tint shown, [1..5]
    std::array<MenuPanel *, EntryCount + 1> fraStart{}; // [1..5]
    QPixmap picture_;
};

} // namespace tavrin
