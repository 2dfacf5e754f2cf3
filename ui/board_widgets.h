// The pieces of a board window: pictures drawn at the screen's pixel
// ratio, the pieces that report clicks and pointer movements, the dotted
// outlines of the dice areas, name frames and target marker, and the small
// toggles of the side panel.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tavrin {

// A picture from the embedded artwork, drawn at the size of the widget and
// at the device pixel ratio it is shown on (re-rendered when that changes).
class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget *parent = nullptr);
    // Shows the resource `path` (for example ":/pieces/piece1.svg").
    void setPicture(const QString &path);
    QString picture() const { return path_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString path_;
    QPixmap cache_;
};

// One piece of one seat: a picture that reports clicks and pointer
// movements. It takes the keyboard focus only when the board gives it (never
// from a click or Tab of its own) and wears a ring around it while it holds
// its window's focus.
class PieceWidget final : public PictureWidget {
    Q_OBJECT
public:
    PieceWidget(int seat, int piece, QWidget *parent = nullptr);
    int seat() const { return seat_; }
    int piece() const { return piece_; }
    // Reports a click, as the mouse would (a screen reader's press).
    void press() { emit clicked(seat_, piece_); }
    // Marks the piece as one the player may move now: brackets in its
    // corners, clear of the piece's round picture, and a pointing hand.
    void setMovable(bool movable);
    bool movable() const { return movable_; }

signals:
    void clicked(int seat, int piece);
    void hovered(int seat, int piece);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int seat_;
    int piece_;
    bool pressed_ = false;
    bool movable_ = false;
};

// A dotted rectangle outline that lets the pointer through to what lies under it.
class DottedFrame final : public QWidget {
    Q_OBJECT
public:
    DottedFrame(const QColor &colour, int lineWidth, QWidget *parent = nullptr);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
    int lineWidth_;
};

// A small toggle of the side panel, drawn by hand so that it is sharp at any
// scale: a loudspeaker for the sound, a piece with its trail for the
// gliding of the pieces. Checked means on; off is drawn struck through.
class PanelToggle final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { Sound, Motion };
    PanelToggle(Glyph glyph, QWidget *parent = nullptr);
    Glyph glyph() const { return glyph_; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph glyph_;
};

// The resource paths of the game's pictures.
QString piecePicture(int seat);  // seat 0: the pale blue centre piece
QString diePicture(int value);   // 1..6
QString badgePicture(int badge); // 1..8
QString emblemPicture(int seat); // seat 0: the grey emblem

} // namespace tavrin
