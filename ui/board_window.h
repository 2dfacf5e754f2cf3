// The board window shared by the hot-seat, host and guest boards: it owns one
// rules engine, draws what the engine reports and turns the players' clicks
// and pointer movements into signals. It never decides what is legal.
#pragma once

#include "board_picture.h"
#include "rules.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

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

// Where each control of the board sits, in window pixels.
namespace board_layout {
constexpr int Width = BoardPictureWidth;
constexpr int Height = BoardPictureHeight;
QRect diceArea(int seat);  // 81 x 57
QRect nameFrame(int seat); // 145 x 33
QRect nameLabel(int seat); // 121 x 17
QRect rollButton(int seat); // 49 x 25
QRect stateLabel(int seat); // 141 x 14
QRect centrePiece();       // 25 x 25
QRect emblem();            // 137 x 137
} // namespace board_layout

// The resource paths of the game's pictures.
QString piecePicture(int seat);  // seat 0: the pale blue centre piece
QString diePicture(int value);   // 1..6
QString badgePicture(int badge); // 1..8
QString emblemPicture(int seat); // seat 0: the grey emblem

class BoardWindow : public QWidget, private BoardObserver {
    Q_OBJECT
public:
    // A board window for `role`, with the background picture `kind`. The
    // window is not shown; the caller prepares it (SetPlayer) and shows it.
    BoardWindow(Records &records, Scheduler &scheduler, BoardRole role, BoardPictureKind kind,
                QWidget *parent = nullptr);
    ~BoardWindow() override;

    Board &board() { return board_; }
    const Board &board() const { return board_; }
    Records &records() { return records_; }

    // Shows the seats in play with their names (trimmed), pieces, frames and
    // badges. Called once by the set-up before the window is shown.
    void SetPlayer();

    // When true, closing the window ends the program at once; when false,
    // closing it resets the game records and runs unloadWithoutEnding().
    bool EndOnUnload = false;

    // The emblem shown in the side panel while no finisher's emblem replaces
    // it (0: the grey one). The host shows seat 1's, a guest its own seat's.
    void setBaseEmblem(int seat);

    // Adds the connection-state label of `seat` (caption "غيرفعال", dark grey,
    // centred, hidden) at its place beside the name frame, once; later calls
    // return the same label.
    QLabel *addStateLabel(int seat);

    // The window's controls, by seat (1..4) and piece (1..4).
    PieceWidget *imgP(int seat, int piece) const { return pieces_[seat][piece]; }
    QPushButton *cmdDice(int seat) const { return rollButtons_[seat]; }
    PictureWidget *imgDice(int seat) const { return dieFaces_[seat]; }
    PictureWidget *imgSerat(int seat) const { return badges_[seat]; }
    QLabel *lblPlayer(int seat) const { return names_[seat]; }
    QLabel *lblState(int seat) const { return states_[seat]; }
    DottedFrame *diceFrame(int seat) const { return diceFrames_[seat]; }  // item 9
    DottedFrame *nameFrame(int seat) const { return nameFrames_[seat]; }  // item 10
    DottedFrame *shpPlace0() const { return marker_; }                    // the target marker
    PictureWidget *fateh() const { return centre_; }
    PictureWidget *bazikon() const { return emblem_; }

signals:
    // The roll button of `seat` was pressed (mouse, Space or Enter).
    void rollClicked(int seat);
    // Piece `piece` of `seat` was clicked.
    void pieceClicked(int seat, int piece);
    // The pointer moved over piece `piece` of `seat`.
    void pieceHovered(int seat, int piece);

protected:
    // What a closing board does besides resetting the game records when it
    // does not end the program (the network boards clear more and close
    // their sockets).
    virtual void unloadWithoutEnding() {}

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void picturesChanged() override;
    void rollButtonFocused(int seat) override;
    void gameOver() override;
    void syncPictures();

    Records &records_;
    Board board_;
    BoardPictureKind pictureKind_;
    QPixmap background_;
    bool centred_ = false;
    int baseEmblem_ = 0;

    std::array<std::array<PieceWidget *, 5>, 5> pieces_{}; // [seat][piece]
    std::array<QPushButton *, 5> rollButtons_{};
    std::array<PictureWidget *, 5> dieFaces_{};
    std::array<PictureWidget *, 5> badges_{};
    std::array<QLabel *, 5> names_{};
    std::array<QLabel *, 5> states_{};
    std::array<DottedFrame *, 5> diceFrames_{};
    std::array<DottedFrame *, 5> nameFrames_{};
    DottedFrame *marker_ = nullptr;
    PictureWidget *centre_ = nullptr;
    PictureWidget *emblem_ = nullptr;
};

} // namespace tavrin
