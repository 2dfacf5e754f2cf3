// The board window shared by the hot-seat, host and guest boards: it owns one
// rules engine, draws what the engine reports and turns the players' clicks,
// pointer movements and keys into signals. It never decides what is legal.
//
// Besides drawing, the window compares each report of the engine with what
// it drew before (board_changes.h) and follows what happened: a moved piece
// glides along the spots it passes and a captured one travels back to its
// yard (when the player has not turned it off and the window is not
// minimised), the matching sound plays (unless muted), and the status line
// tells screen readers. All of it is the window's own: the engine has
// already moved on, and no input waits for a glide.
//
// Keyboard: Enter or Space rolls (the button has the focus; Enter rolls as
// well while the button shows and the focus is elsewhere in the window).
// Once the roll is in, Tab, Shift+Tab and the arrow keys move the focus
// among the seat's movable pieces, each showing its target as a pointer
// over it would; Enter or Space moves the focused piece; a digit 1 to 4
// moves the piece of that number. The keys go out as the same signals as
// the mouse. Ctrl+plus, Ctrl+minus and Ctrl+0 zoom the board; Ctrl+N
// leaves for the menu to start a new game (asking first while the game is
// on), Ctrl+Q ends the program, F1 shows how to play (board_commands.h).
//
// Once the end message is dismissed the side panel shows the finishing
// order and the ways on (board_ending.h).
#pragma once

#include "board.h"
#include "board_changes.h"
#include "board_ending.h"
#include "board_turn.h"
#include "board_widgets.h"
#include "board_zoom.h"
#include "link_labels.h"
#include "piece_motion.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace tavrin {

class AnnouncementLine;
class BoardCommands;

class BoardWindow : public QWidget, private BoardObserver {
    Q_OBJECT
public:
    // A board window for `role`, with the background picture of its kind.
    // The window is not shown; the caller prepares it (showSeats) and shows it.
    BoardWindow(Records &records, Scheduler &scheduler, BoardRole role, QWidget *parent = nullptr);
    ~BoardWindow() override;

    // How long a gliding piece takes from one spot to the next, and a
    // captured piece back to its yard, in milliseconds.
    static constexpr int GlideStepMs = 70;
    static constexpr int CaptureGlideMs = 350;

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
    // Shows which kind of dice the network game uses: fair dice, drawn from
    // every copy's chain and checked by each, or each copy's own die.
    void showDiceKind(bool fair);
    QLabel *diceMark() const { return diceMark_; }
    DottedFrame *diceFrame(int seat) const { return diceFrames_[seat]; }
    DottedFrame *nameFrame(int seat) const { return nameFrames_[seat]; }
    DottedFrame *marker() const { return marker_; } // the target marker
    PictureWidget *centrePiece() const { return centre_; }
    PictureWidget *sideEmblem() const { return emblem_; }
    // The side panel's toggles ("cmdSound", "cmdMotion") and the status
    // line that screen readers hear.
    PanelToggle *soundToggle() const { return soundToggle_; }
    PanelToggle *motionToggle() const { return motionToggle_; }
    AnnouncementLine *announcements() const { return announcements_; }
    // The turn frame, the "نوبت" line and the roll histories.
    const TurnMarks &turnMarks() const { return marks_; }
    // Whether the computer plays `seat` on this board.
    virtual bool playedByComputer(int /*seat*/) const { return false; }
    // The finishing order and its buttons, shown after the end message.
    const RankingPanel &rankingPanel() const { return ranking_; }
    // Closes the board without ending the program and brings the menu.
    void leaveToMenu();
    // Closes the window for the menu's hot-seat panel (Ctrl+N).
    void leaveForNewGame();
    // The board's zoom in percent (BoardZoom::Steps); 100 is the natural
    // size. Ctrl+plus, Ctrl+minus and Ctrl+0 change it and the preferences
    // remember it for the next board.
    int zoom() const { return zoomStep_; }
    void setZoom(int percent);
    // The scale the board is drawn at in percent: the zoom, or while the
    // window is maximised the largest that fits it.
    int scale() const { return zoom_.percent(); }
    // Where the board's top-left corner stands in the window.
    QPoint boardOrigin() const { return zoom_.origin(); }
    // The window's commands by key (board_commands.h).
    BoardCommands &commands() const { return *commands_; }
    // Whether the end offers a new game with the same players.
    virtual bool offersReplay() const { return false; }
    // Whether a piece is gliding on screen.
    bool gliding() const { return motion_.gliding(); }

    // The seat whose movable pieces the keyboard picks from now: the seat
    // on turn once its roll is in and left something to move, when this
    // board takes that seat's input; 0 otherwise.
    int keyboardSeat() const;

signals:
    // The roll button of `seat` was pressed (mouse, Space or Enter).
    void rollClicked(int seat);
    // Piece `piece` of `seat` was clicked (or picked with the keyboard).
    void pieceClicked(int seat, int piece);
    // The pointer moved over piece `piece` of `seat`, or the keyboard's
    // focus came to it.
    void pieceHovered(int seat, int piece);
    // The end's new-game button was pressed.
    void replayRequested();

protected:
    // What a closing board does besides resetting the game records when it
    // does not end the program (the network boards clear more and close
    // their sockets).
    virtual void unloadWithoutEnding() {}

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void picturesChanged() override;
    void rollButtonFocused(int seat) override;
    void gameOver() override;
    void syncPictures();
    void placePieces(const BoardChanges &changes);
    void describeControls();
    void follow(const BoardChanges &changes);
    void markTurn();
    void showRanking();
    PieceWidget *focusedPiece() const;
    void focusPiece(int seat, int piece);
    void moveKeyboardFocus(QWidget *to);
    void stepPieceFocus(bool forward);
    bool fillsScreen() const;
    // Scales and places the board for the window's present size and state.
    void layoutBoard();

    Records &records_;
    BoardZoom zoom_;
    int zoomStep_ = 100;   // the remembered zoom
    bool filling_ = false; // maximised or full screen
    Board board_;
    PieceMotion motion_;
    BoardGlance drawn_; // the engine's state as last drawn
    QPixmap background_;
    int backgroundZoom_ = 0;
    QColor edge_; // the picture's edge, around a board smaller than the window
    bool endsProgramOnClose_ = false;
    bool centred_ = false;
    int baseEmblem_ = 0;

    std::array<std::array<PieceWidget *, 5>, 5> pieces_{}; // [seat][piece]
    std::array<QPushButton *, 5> rollButtons_{};
    std::array<PictureWidget *, 5> dieFaces_{};
    std::array<PictureWidget *, 5> badges_{};
    std::array<QLabel *, 5> names_{};
    std::array<QLabel *, 5> states_{};
    QLabel *diceMark_ = nullptr;
    std::array<DottedFrame *, 5> diceFrames_{};
    std::array<DottedFrame *, 5> nameFrames_{};
    DottedFrame *marker_ = nullptr;
    PictureWidget *centre_ = nullptr;
    PictureWidget *emblem_ = nullptr;
    PanelToggle *soundToggle_ = nullptr;
    PanelToggle *motionToggle_ = nullptr;
    AnnouncementLine *announcements_ = nullptr;
    BoardCommands *commands_ = nullptr;
    TurnMarks marks_;
    RankingPanel ranking_;
    std::vector<int> finished_; // seats in the order this window saw them finish
    int announcedTurn_ = 0;
};

} // namespace tavrin
