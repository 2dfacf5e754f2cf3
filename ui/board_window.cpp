// The board window shared by the three kinds of board.
#include "board_window.h"

#include "pictures.h"
#include "window_services.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace tavrin {

// --- Pictures -------------------------------------------------------------

QString piecePicture(int seat) { return QStringLiteral(":/pieces/piece%1.svg").arg(seat); }
QString diePicture(int value) { return QStringLiteral(":/dice/die%1.svg").arg(value); }
QString badgePicture(int badge) { return QStringLiteral(":/badges/badge%1.svg").arg(badge); }
QString emblemPicture(int seat) { return QStringLiteral(":/emblems/emblem%1.svg").arg(seat); }

PictureWidget::PictureWidget(QWidget *parent) : QWidget(parent) {}

void PictureWidget::setPicture(const QString &path)
{
    if (path == path_)
        return;
    path_ = path;
    cache_ = QPixmap();
    update();
}

void PictureWidget::resizeEvent(QResizeEvent *)
{
    cache_ = QPixmap();
}

void PictureWidget::paintEvent(QPaintEvent *)
{
    if (path_.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    if (cache_.isNull() || cache_.devicePixelRatio() != dpr)
        cache_ = loadPicture(path_, size(), dpr);
    QPainter painter(this);
    painter.drawPixmap(0, 0, cache_);
}

PieceWidget::PieceWidget(int seat, int piece, QWidget *parent)
    : PictureWidget(parent), seat_(seat), piece_(piece)
{
    setMouseTracking(true);
    setPicture(piecePicture(seat));
}

void PieceWidget::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

// A click is a press and a release of the left button over the same piece.
void PieceWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked(seat_, piece_);
}

void PieceWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit hovered(seat_, piece_);
}

DottedFrame::DottedFrame(const QColor &colour, int lineWidth, QWidget *parent)
    : QWidget(parent), colour_(colour), lineWidth_(lineWidth)
{
    // The pointer reaches the piece or the window beneath the outline.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DottedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(colour_, lineWidth_, Qt::DotLine);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The outline runs along the outermost pixels of the widget.
    const qreal half = lineWidth_ / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

// --- Layout ---------------------------------------------------------------

namespace board_layout {
namespace {
// Top-left corners per seat: the two upper corners of the board carry seats
// 1 and 2, the two lower ones seats 4 and 3.
QRect place(int seat, const QPoint (&corners)[5], QSize size)
{
    return QRect(corners[seat >= 1 && seat <= 4 ? seat : 1], size);
}
} // namespace

QRect diceArea(int seat)
{
    static const QPoint at[5] = {{}, {88, 24}, {288, 24}, {288, 376}, {88, 376}};
    return place(seat, at, {81, 57});
}
QRect nameFrame(int seat)
{
    static const QPoint at[5] = {{}, {24, 88}, {288, 88}, {288, 336}, {24, 336}};
    return place(seat, at, {145, 33});
}
QRect nameLabel(int seat)
{
    static const QPoint at[5] = {{}, {40, 96}, {296, 96}, {296, 344}, {40, 344}};
    return place(seat, at, {121, 17});
}
QRect rollButton(int seat)
{
    static const QPoint at[5] = {{}, {104, 40}, {304, 40}, {304, 392}, {104, 392}};
    return place(seat, at, {49, 25});
}
QRect stateLabel(int seat)
{
    static const QPoint at[5] = {{}, {24, 144}, {288, 144}, {288, 296}, {24, 296}};
    return place(seat, at, {141, 14});
}
QRect centrePiece() { return {216, 216, SpotSize, SpotSize}; }
QRect emblem() { return {464, 152, 137, 137}; }
} // namespace board_layout

namespace {

QRect spotRect(Spot spot)
{
    return QRect(qRound(spot.left), qRound(spot.top), SpotSize, SpotSize);
}

const QString StateIdleText = QStringLiteral("غيرفعال");

} // namespace

// --- The window -----------------------------------------------------------

BoardWindow::BoardWindow(Records &records, Scheduler &scheduler, BoardRole role,
                         BoardPictureKind kind, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      records_(records), board_(records, scheduler, role), pictureKind_(kind)
{
    setFixedSize(board_layout::Width, board_layout::Height);
    setWindowTitle(records.AppTitle);
    setWindowIcon(QIcon(QStringLiteral(":/icon/tavrin.svg")));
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
        diceFrames_[s]->setGeometry(board_layout::diceArea(s));
        nameFrames_[s] = new DottedFrame(frameGrey, 1, this);
        nameFrames_[s]->setGeometry(board_layout::nameFrame(s));

        QLabel *name = new QLabel(placeholderNames[s], this);
        name->setGeometry(board_layout::nameLabel(s));
        name->setFont(bold);
        // Seats on the right-hand side of the board align their names to
        // the right, towards the board's edge; fixed sides, whatever the
        // layout direction.
        const bool right = s == 2 || s == 3;
        name->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
        names_[s] = name;

        badges_[s] = new PictureWidget(this);
        badges_[s]->setGeometry(board_layout::diceArea(s));
        dieFaces_[s] = new PictureWidget(this);
        dieFaces_[s]->setGeometry(board_layout::diceArea(s));

        QPushButton *button = new QPushButton(QStringLiteral("تاس"), this);
        button->setGeometry(board_layout::rollButton(s));
        button->setFont(bold);
        button->setAutoDefault(true); // Enter rolls as well as Space
        connect(button, &QPushButton::clicked, this, [this, s] { emit rollClicked(s); });
        rollButtons_[s] = button;
    }

    centre_ = new PictureWidget(this);
    centre_->setGeometry(board_layout::centrePiece());
    emblem_ = new PictureWidget(this);
    emblem_->setGeometry(board_layout::emblem());

    for (int s = 1; s <= SeatCount; ++s)
        for (int j = 1; j <= PieceCount; ++j) {
            PieceWidget *piece = new PieceWidget(s, j, this);
            piece->resize(SpotSize, SpotSize);
            connect(piece, &PieceWidget::clicked, this, &BoardWindow::pieceClicked);
            connect(piece, &PieceWidget::hovered, this, &BoardWindow::pieceHovered);
            pieces_[s][j] = piece;
        }

    // The marker's line is drawn twice as thick as the frames' so that it
    // stands out against the spot's own dark outline.
    marker_ = new DottedFrame(Qt::black, 2, this);
    marker_->resize(SpotSize, SpotSize);

    board_.setObserver(this);
    syncPictures();
}

BoardWindow::~BoardWindow()
{
    board_.setObserver(nullptr);
}

void BoardWindow::SetPlayer()
{
    for (int s = 1; s <= SeatCount; ++s)
        if (records_.Players[s].InGame)
            names_[s]->setText(records_.Players[s].Name.trimmed());
    board_.SetPlayer();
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
        QLabel *label = new QLabel(StateIdleText, this);
        label->setGeometry(board_layout::stateLabel(seat));
        label->setFont(interfaceFont(9));
        label->setAlignment(Qt::AlignCenter);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(64, 64, 64));
        label->setPalette(palette);
        label->hide();
        // Keep the pieces and the marker above the label.
        label->stackUnder(pieces_[1][1]);
        states_[seat] = label;
    }
    return states_[seat];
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
    windowServices().messageBox(this, QStringLiteral("!!! پايان بازي تاورين"),
                                WindowServices::Icon::Information);
}

void BoardWindow::syncPictures()
{
    const BoardPictures &p = board_.pictures();
    const BoardTables &t = board_.tables();
    for (int s = 1; s <= SeatCount; ++s) {
        const SeatPictures &seat = p.seats[s];
        // Seat 1's corner belongs to every layout, before SetPlayer too.
        const bool shown = s == 1 || seat.shown;
        diceFrames_[s]->setVisible(shown);
        nameFrames_[s]->setVisible(shown);
        names_[s]->setVisible(shown);
        for (int j = 1; j <= PieceCount; ++j) {
            PieceWidget *piece = pieces_[s][j];
            piece->setGeometry(spotRect(t.spotOf(s, j, t.PiecePos[j][s])));
            piece->setVisible(shown);
        }
        badges_[s]->setPicture(badgePicture(seat.badgePicture));
        badges_[s]->setVisible(seat.badge);
        if (seat.die != 0)
            dieFaces_[s]->setPicture(diePicture(seat.die));
        dieFaces_[s]->setVisible(seat.die != 0);
        rollButtons_[s]->setVisible(seat.button);
    }
    marker_->move(spotRect(p.markerSpot).topLeft());
    marker_->setVisible(p.marker);
    centre_->setPicture(piecePicture(p.centreSeat));
    emblem_->setPicture(emblemPicture(p.emblemSeat != 0 ? p.emblemSeat : baseEmblem_));
}

void BoardWindow::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    if (background_.isNull() || background_.devicePixelRatio() != dpr)
        background_ = boardPicture(pictureKind_, dpr);
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

void BoardWindow::mouseMoveEvent(QMouseEvent *event)
{
    // The pointer is over the bare board: no piece is being pointed at.
    board_.HideMarker();
    event->accept();
}

void BoardWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (EndOnUnload) {
        windowServices().endProgram();
        return;
    }
    records_.resetGame();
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
