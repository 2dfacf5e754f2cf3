// The pieces of a board window: pictures drawn at the screen's pixel
// ratio, the pieces that report clicks and pointer movements, and the dotted
// outlines of the dice areas, name frames and target marker.
#pragma once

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

// One piece of one seat: a picture that reports clicks and pointer movements.
class PieceWidget final : public PictureWidget {
    Q_OBJECT
public:
    PieceWidget(int seat, int piece, QWidget *parent = nullptr);
    int seat() const { return seat_; }
    int piece() const { return piece_; }

signals:
    void clicked(int seat, int piece);
    void hovered(int seat, int piece);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int seat_;
    int piece_;
    bool pressed_ = false;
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

// The resource paths of the game's pictures.
QString piecePicture(int seat);  // seat 0: the pale blue centre piece
QString diePicture(int value);   // 1..6
QString badgePicture(int badge); // 1..8
QString emblemPicture(int seat); // seat 0: the grey emblem

} // namespace tavrin
