// The board window shared by the three kinds of board.
#include "board_window.h"

#include "board_layout.h"
#include "board_picture.h"
#include "game_setup.h"

#include "pictures.h"
#include "window_look.h"
#include "window_services.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace tavrin {

// --- The window -----------------------------------------------------------

BoardWindow::BoardWindow(Records &records, Scheduler &scheduler, BoardRole role, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      records_(records), board_(records, scheduler, role)
{
    registerBundledFonts(); // for the names and buttons
    setFixedSize(board_layout::Width, board_layout::Height);
    setWindowTitle(records.appTitle);
    setWindowIcon(programIcon());
    setFont(interfaceFont(9));
    setMouseTracking(true);

    const QColor frameGrey(128, 128, 128);
    const QFont bold = interfaceFont(9, true);
    static const QString placeholderNames[5] = {
        {}, QStringLiteral("محمد"), QStringLiteral("علي"), QStringLiteral("حسن"), QStringLiteral("حسين")};

    // Creation order is the stacking order: frames and names at the bottom,
    // then in each dice area the badge, the die face and the roll button;
    // the pieces above the board, and the target marker above the pieces.
    for (int s = 1; s <= SeatCount; ++s) {
        diceFrames_[s] = new DottedFrame(frameGrey, 1, this);
        diceFrames_[s]->setObjectName(QStringLiteral("shpP%1_9").arg(s));
        diceFrames_[s]->setGeometry(board_layout::diceArea(s));
        nameFrames_[s] = new DottedFrame(frameGrey, 1, this);
        nameFrames_[s]->setObjectName(QStringLiteral("shpP%1_10").arg(s));
        nameFrames_[s]->setGeometry(board_layout::nameFrame(s));

        QLabel *name = new QLabel(placeholderNames[s], this);
        name->setObjectName(QStringLiteral("lblPlayer%1").arg(s));
        name->setGeometry(board_layout::nameLabel(s));
        name->setFont(bold);
        // Seats on the right-hand side of the board align their names to
        // the right, towards the board's edge; fixed sides, whatever the
        // layout direction.
        const bool right = s == 2 || s == 3;
        name->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
        names_[s] = name;

        badges_[s] = new PictureWidget(this);
        badges_[s]->setObjectName(QStringLiteral("imgSerat%1").arg(s));
        badges_[s]->setGeometry(board_layout::diceArea(s));
        dieFaces_[s] = new PictureWidget(this);
        dieFaces_[s]->setObjectName(QStringLiteral("imgDice%1").arg(s));
        dieFaces_[s]->setGeometry(board_layout::diceArea(s));

        QPushButton *button = new QPushButton(QStringLiteral("تاس"), this);
        button->setObjectName(QStringLiteral("cmdDice%1").arg(s));
        button->setGeometry(board_layout::rollButton(s));
        button->setFont(bold);
        button->setAutoDefault(true); // Enter rolls as well as Space
        connect(button, &QPushButton::clicked, this, [this, s] { emit rollClicked(s); });
        rollButtons_[s] = button;
    }

    centre_ = new PictureWidget(this);
    centre_->setObjectName(QStringLiteral("fateh"));
    centre_->setGeometry(board_layout::centrePiece());
    emblem_ = new PictureWidget(this);
    emblem_->setObjectName(QStringLiteral("bazikon"));
    emblem_->setGeometry(board_layout::emblem());

    for (int s = 1; s <= SeatCount; ++s)
        for (int j = 1; j <= PieceCount; ++j) {
            PieceWidget *piece = new PieceWidget(s, j, this);
            piece->setObjectName(QStringLiteral("imgP%1_%2").arg(s).arg(j));
            piece->resize(board_layout::SpotSize, board_layout::SpotSize);
            connect(piece, &PieceWidget::clicked, this, &BoardWindow::pieceClicked);
            connect(piece, &PieceWidget::hovered, this, &BoardWindow::pieceHovered);
            pieces_[s][j] = piece;
        }

    // The marker's line is drawn twice as thick as the frames' so that it
    // stands out against the spot's own dark outline.
    marker_ = new DottedFrame(Qt::black, 2, this);
    marker_->setObjectName(QStringLiteral("shpPlace0"));
    marker_->resize(board_layout::SpotSize, board_layout::SpotSize);

    board_.setObserver(this);
    syncPictures();
}

BoardWindow::~BoardWindow()
{
    board_.setObserver(nullptr);
}

void BoardWindow::showSeats()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.seats[s].inGame)
            names_[s]->setText(records_.seats[s].name.trimmed());
    board_.showSeats();
}

void BoardWindow::setBaseEmblem(int seat)
{
    baseEmblem_ = seat >= 0 && seat <= SeatCount ? seat : 0;
    syncPictures();
}

QLabel *BoardWindow::addStateLabel(int seat)
{
    if (seat < 1 || seat > SeatCount)
        return nullptr;
    if (!states_[seat]) {
        QLabel *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblState%1").arg(seat));
        label->setGeometry(board_layout::stateLabel(seat));
        label->setFont(interfaceFont(9));
        label->setAlignment(Qt::AlignCenter);
        states_[seat] = label;
        showLinkLabel(seat, idleLinkLabel(), false);
        // Keep the pieces and the marker above the label.
        label->stackUnder(pieces_[1][1]);
    }
    return states_[seat];
}

void BoardWindow::showLinkLabel(int seat, const LinkLabel &shown, bool visible)
{
    QLabel *label = seat >= 1 && seat <= SeatCount ? states_[seat] : nullptr;
    if (!label)
        return;
    label->setText(shown.text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, shown.colour);
    label->setPalette(palette);
    label->setVisible(visible);
}

void BoardWindow::picturesChanged()
{
    syncPictures();
}

void BoardWindow::rollButtonFocused(int seat)
{
    if (seat >= 1 && seat <= SeatCount)
        rollButtons_[seat]->setFocus(Qt::OtherFocusReason);
}

void BoardWindow::gameOver()
{
    windowServices().messageBox(this, QStringLiteral("!!! پايان بازي تاورين"), WindowServices::Icon::Information);
}

void BoardWindow::syncPictures()
{
    const BoardPictures &p = board_.pictures();
    const BoardTables &t = board_.tables();
    for (int s = 1; s <= SeatCount; ++s) {
        const SeatPictures &seat = p.seats[s];
        // Seat 1's corner belongs to every layout, before showSeats too.
        const bool shown = s == 1 || seat.shown;
        diceFrames_[s]->setVisible(shown);
        nameFrames_[s]->setVisible(shown);
        names_[s]->setVisible(shown);
        for (int j = 1; j <= PieceCount; ++j) {
            PieceWidget *piece = pieces_[s][j];
            piece->setGeometry(board_layout::spotRect(t.placeOfPiece(s, j)));
            piece->setVisible(shown);
        }
        badges_[s]->setPicture(badgePicture(seat.badgePicture));
        badges_[s]->setVisible(seat.badge);
        if (seat.die != 0)
            dieFaces_[s]->setPicture(diePicture(seat.die));
        dieFaces_[s]->setVisible(seat.die != 0);
        rollButtons_[s]->setVisible(seat.button);
    }
    marker_->move(board_layout::spotRect(p.markerPlace).topLeft());
    marker_->setVisible(p.marker);
    centre_->setPicture(piecePicture(p.centreSeat));
    emblem_->setPicture(emblemPicture(p.emblemSeat != 0 ? p.emblemSeat : baseEmblem_));
}

void BoardWindow::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    if (background_.isNull() || background_.devicePixelRatio() != dpr)
        background_ = boardPicture(board_.role().kind, dpr);
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

void BoardWindow::mouseMoveEvent(QMouseEvent *event)
{
    // The pointer is over the bare board: no piece is being pointed at.
    board_.hideMarker();
    event->accept();
}

void BoardWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (endsProgramOnClose_) {
        windowServices().endProgram();
        return;
    }
    clearGame(records_);
    unloadWithoutEnding();
}

void BoardWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    if (const QScreen *s = screen()) {
        QRect frame(QPoint(), frameGeometry().size());
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace tavrin
