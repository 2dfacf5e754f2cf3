// What the main menu's panels share: what a panel may ask of the menu and of
// the application behind it, and the common panel frame with its place,
// colour and dotted rounded border.
#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;

namespace tavrin {

struct Records;
class Scheduler;
class Dice;
class GuestBoard;

// What the menu needs from the application that runs it.
class MenuServices {
public:
    virtual ~MenuServices() = default;
    virtual Records &records() = 0;
    virtual Scheduler &scheduler() = 0;
    virtual Dice &dice() = 0;
    // The program's one guest board, made hidden on first use. It outlives
    // the menu: it is handed over to, or it brings the player back to a
    // menu when its connection is lost.
    virtual GuestBoard &guestBoard() = 0;
    // The guest board if there is one, else nullptr.
    virtual GuestBoard *currentGuestBoard() = 0;
    // Closes the guest board, if any, and forgets it at once.
    virtual void dropGuestBoard() = 0;
};

// The menu as its panels see it. A panel that sets up a game writes the
// records, prepares its board window and then hands over to it.
class MenuLink {
public:
    virtual ~MenuLink() = default;
    virtual MenuServices &services() = 0;
    // Hides panel `index` (1..5) and lets the menu picture react again.
    virtual void closePanel(int index) = 0;
    // Shows `board`, clears the menu's end-on-close flag and closes the
    // menu, so the program lives on in the board window.
    virtual void handOver(QWidget *board) = 0;
    // Makes `code` ("fa", "en") the program's language, remembers it in the
    // preferences and builds the panels anew in it, the about panel open.
    virtual void changeLanguage(const QString &code) = 0;
};

// Puts `text` in `colour` into a status label.
void showStatus(QLabel *label, const QString &text, const QColor &colour);

// A caption of `parent` named `name`, in the language's direction, that
// keeps the top of `place` and the edge its language reads from and takes
// the size its text needs.
QLabel *addCaption(QWidget *parent, const QString &name, const QString &text, QRect place);

// One of the five panels fraStart(1..5): all stand at the same place over
// the menu picture, on a pale blue ground inside a dotted grey rounded
// frame (shpStart).
class MenuPanel : public QFrame {
    Q_OBJECT
public:
    MenuPanel(int index, MenuLink &menu, QWidget *parent);

    int index() const { return index_; }

    // The keyboard inside a panel: Tab and Shift+Tab go round the panel's
    // controls in the order the panel gives, skipping what is disabled;
    // Enter accepts the panel and Esc leaves it (what that means is each
    // panel's own). Keys a control uses itself stay with that control.
    // Focuses the panel's first control that takes the focus.
    void focusFirst();
    // Moves the focus one control on (or back); true when it moved.
    bool moveFocus(bool next);
    // The controls in the panel's keyboard order.
    QList<QWidget *> keyOrder() const;

    // Where every panel sits inside the menu, in pixels.
    static QRect panelRect();
    // The places of a panel's two command buttons (Start or OK, and Cancel).
    static QRect startButtonRect();
    static QRect cancelButtonRect();
    // The panels' ground colour, which their check boxes share.
    static const QColor Ground;

protected:
    MenuLink &menu() const { return menu_; }
    MenuServices &services() const { return menu_.services(); }
    // Hides this panel through the menu.
    void closeMe() { menu_.closePanel(index_); }
    // A command button named `name` with `text` at `place`.
    QPushButton *addButton(const QString &name, const QString &text, QRect place);
    QLabel *addTextLabel(const QString &name, const QString &text, QRect place)
    {
        return addCaption(this, name, text, place);
    }
    // A right-to-left status label of the fixed size `place`, text centred.
    QLabel *addStatusLabel(const QString &name, QRect place);

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    // The keyboard order of the panel's controls.
    void setKeyOrder(const QList<QWidget *> &controls);
    // Enter: by default presses the focused button, if a button has the focus.
    virtual void acceptByKey();
    // Esc: the panel's way back to the picture.
    virtual void leaveByKey() = 0;

private:
    QList<QPointer<QWidget>> keyOrder_;
    int index_;
    MenuLink &menu_;
};

} // namespace tavrin
