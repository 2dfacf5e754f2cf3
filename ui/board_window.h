// The board window shared by the hot-seat, host and guest boards: it owns one
// rules engine, draws what the engine reports and turns the players' clicks
// and pointer movements into signals. It never decides what is legal.
#pragma once

#include "board.h"
#include "board_widgets.h"
#include "link_labels.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace tavrin {

class BoardWindow : public QWidget, private BoardObserver {
    Q_OBJECT
public:
    // A board window for `role`, with the background picture of its kind.
    // The window is not shown; the caller prepares it (showSeats) and shows it.
    BoardWindow(Records &records, Scheduler &scheduler, BoardRole role, QWidget *parent = nullptr);
    ~BoardWindow() override;

    Board &board() { return board_; }
    const Board &board() const { return board_; }
    Records &records() { return records_; }

    // Shows the seats in play with their names (trimmed), pieces, frames and
    // badges. Called once by the set-up before the window is shown.
    void showSeats();

    // When set, closing the window ends the program at once; when clear,
    // closing it clears the game records and runs unloadWithoutEnding().
    // Set once the game has started.
    void setEndsProgramOnClose(bool ends) { endsProgramOnClose_ = ends; }
    bool endsProgramOnClose() const { return endsProgramOnClose_; }

    // The emblem shown in the side panel while no finisher's emblem replaces
    // it (0: the grey one). The host shows seat 1's, a guest its own seat's.
    void setBaseEmblem(int seat);

    // Adds the connection-state label of `seat` (caption "غيرفعال", dark grey,
    // centred, hidden) at its place beside the name frame, once; later calls
    // return the same label.
    QLabel *addStateLabel(int seat);
    // Shows `label` in the connection-state label of `seat`.
    void showLinkLabel(int seat, const LinkLabel &label, bool visible);

    // The window's controls, by seat (1..4) and piece (1..4). Their object
    // names are those of the layout: "imgP<seat>_<piece>", "cmdDice<seat>",
    // "imgDice<seat>", "imgSerat<seat>", "lblPlayer<seat>", "lblState<seat>",
    // "shpPlace0" (the marker), "fateh" (centre piece), "bazikon" (emblem).
    PieceWidget *piece(int seat, int piece) const { return pieces_[seat][piece]; }
    QPushButton *rollButton(int seat) const { return rollButtons_[seat]; }
    PictureWidget *dieFace(int seat) const { return dieFaces_[seat]; }
    PictureWidget *badge(int seat) const { return badges_[seat]; }
    QLabel *nameLabel(int seat) const { return names_[seat]; }
    QLabel *stateLabel(int seat) const { return states_[seat]; }
    DottedFrame *diceFrame(int seat) const { return diceFrames_[seat]; }
    DottedFrame *nameFrame(int seat) const { return nameFrames_[seat]; }
    DottedFrame *marker() const { return marker_; } // the target marker
    PictureWidget *centrePiece() const { return centre_; }
    PictureWidget *sideEmblem() const { return emblem_; }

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
    QPixmap background_;
    bool endsProgramOnClose_ = false;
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
