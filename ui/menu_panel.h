// What the main menu's panels share: the menu services a panel may use, and
// the common panel frame with its place, colour and dotted rounded border.
#pragma once

#include <QColor>
#include <QFrame>

class QLabel;
class QPushButton;

namespace tavrin {

struct Records;
class Scheduler;
class Dice;

// The menu as its panels see it. A panel that sets up a game writes the
// records, prepares its board window and then hands over to it.
class MenuLink {
public:
    virtual ~MenuLink() = default;
    virtual Records &records() = 0;
    virtual Scheduler &scheduler() = 0;
    virtual Dice &dice() = 0;
    // Hides panel `index` (1..5) and lets the menu picture react again.
    virtual void closePanel(int index) = 0;
    // Shows `board`, clears the menu's EndOnUnload and closes the menu, so
    // the program lives on in the board window.
    virtual void handOver(QWidget *board) = 0;
};

// Colours of the panels' status texts.
namespace StatusColour {
inline const QColor Idle(64, 64, 64);      // nothing under way
inline const QColor Busy(255, 0, 255);     // a set-up is under way
inline const QColor Socket(0, 0, 255);     // an intermediate socket state
inline const QColor Pending(255, 128, 0);  // connected, not yet accepted
inline const QColor Success(0, 128, 0);
inline const QColor Failure(255, 0, 0);
} // namespace StatusColour

// Puts `text` in `colour` into a status label.
void showStatus(QLabel *label, const QString &text, const QColor &colour);

// One of the five panels fraStart(1..5): all stand at the same place over
// the menu picture, on a pale blue ground inside a dotted grey rounded
// frame (shpStart).
class MenuPanel : public QFrame {
    Q_OBJECT
public:
    MenuPanel(int index, MenuLink &menu, QWidget *parent);

    int index() const { return index_; }

    // Where every panel sits inside the menu, in pixels.
    static QRect panelRect();
    // The places of a panel's two command buttons (Start or OK, and Cancel).
    static QRect startButtonRect();
    static QRect cancelButtonRect();

protected:
    MenuLink &menu() const { return menu_; }
    // Hides this panel through the menu.
    void closeMe() { menu_.closePanel(index_); }
    // A command button with `text` at `place`.
    QPushButton *addButton(const QString &name, const QString &text, QRect place);
    // A right-to-left caption that keeps the right edge and the top of
    // `place` and takes the size its text needs.
    QLabel *addTextLabel(const QString &name, const QString &text, QRect place);
    // A right-to-left status label of the fixed size `place`, text centred.
    QLabel *addStatusLabel(const QString &name, QRect place);

    void paintEvent(QPaintEvent *event) override;

private:
    int index_;
    MenuLink &menu_;
};

} // namespace tavrin
