// The board window shared by the three kinds of board.
#include "board_window.h"

#include "announcement_line.h"
#include "board_accessibility.h"
#include "board_commands.h"
#include "board_layout.h"
#include "board_picture.h"
#include "game_setup.h"
#include "preferences.h"
#include "sound_service.h"

#include "pictures.h"
#include "window_look.h"
#include "window_services.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace tavrin {

// --- The window -----------------------------------------------------------

BoardWindow::BoardWindow(Records &records, Scheduler &scheduler, BoardRole role, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      records_(records), zoom_(this), board_(records, scheduler, role), motion_(scheduler), marks_(this), ranking_(this)
{
    installBoardAccessibility();
    soundService().prepare();
    registerBundledFonts(); // for the names and buttons
    resize(board_layout::Width, board_layout::Height);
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

        // Behind everything, the status line screen readers hear.
        if (s == 1)
            announcements_ = new AnnouncementLine(scheduler, this);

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
        dieFaces_[s]->setAccessibleDescription(speech::dieDescription(s));

        QPushButton *button = new QPushButton(QCoreApplication::translate("BoardWindow", "تاس"), this);
        button->setObjectName(QStringLiteral("cmdDice%1").arg(s));
        button->setGeometry(board_layout::rollButton(s));
        button->setFont(bold);
        button->setAutoDefault(true); // Enter rolls as well as Space
        button->setAccessibleName(speech::rollButtonName(s));
        button->setAccessibleDescription(speech::rollButtonDescription(s));
        button->installEventFilter(this); // arrow keys stay on it
        connect(button, &QPushButton::clicked, this, [this, s] { emit rollClicked(s); });
        rollButtons_[s] = button;
    }

    centre_ = new PictureWidget(this);
    centre_->setObjectName(QStringLiteral("fateh"));
    centre_->setGeometry(board_layout::centrePiece());
    emblem_ = new PictureWidget(this);
    emblem_->setObjectName(QStringLiteral("bazikon"));
    emblem_->setGeometry(board_layout::emblem());

    soundToggle_ = new PanelToggle(PanelToggle::Glyph::Sound, this);
    soundToggle_->setObjectName(QStringLiteral("cmdSound"));
    soundToggle_->setGeometry(board_layout::soundToggle());
    soundToggle_->setChecked(!preferences().muted());
    soundToggle_->setToolTip(QCoreApplication::translate("BoardWindow", "صدا"));
    soundToggle_->setAccessibleName(QCoreApplication::translate("BoardWindow", "صدا"));
    soundToggle_->setAccessibleDescription(QCoreApplication::translate(
        "BoardWindow", "صداهاي بازي را روشن يا خاموش مي‌كند"));
    connect(soundToggle_, &QAbstractButton::toggled, this, [](bool on) { preferences().setMuted(!on); });
    motionToggle_ = new PanelToggle(PanelToggle::Glyph::Motion, this);
    motionToggle_->setObjectName(QStringLiteral("cmdMotion"));
    motionToggle_->setGeometry(board_layout::motionToggle());
    motionToggle_->setChecked(preferences().animation());
    motionToggle_->setToolTip(QCoreApplication::translate("BoardWindow", "حركت مهره‌ها"));
    motionToggle_->setAccessibleName(QCoreApplication::translate("BoardWindow", "حركت مهره‌ها"));
    motionToggle_->setAccessibleDescription(QCoreApplication::translate(
        "BoardWindow",
        "مهره‌ها خانه به خانه حركت كنند يا يك‌باره به جاي خود بروند"));
    connect(motionToggle_, &QAbstractButton::toggled, this, [this](bool on) {
        preferences().setAnimation(on);
        if (!on)
            motion_.finishAll();
    });

    for (int s = 1; s <= SeatCount; ++s)
        for (int j = 1; j <= PieceCount; ++j) {
            PieceWidget *piece = new PieceWidget(s, j, this);
            piece->setObjectName(QStringLiteral("imgP%1_%2").arg(s).arg(j));
            piece->resize(board_layout::SpotSize, board_layout::SpotSize);
            piece->setAccessibleName(speech::pieceName(s, j));
            connect(piece, &PieceWidget::clicked, this, &BoardWindow::pieceClicked);
            connect(piece, &PieceWidget::hovered, this, &BoardWindow::pieceHovered);
            pieces_[s][j] = piece;
        }

    // The marker's line is drawn twice as thick as the frames' so that it
    // stands out against the spot's own dark outline.
    marker_ = new DottedFrame(Qt::black, 2, this);
    marker_->setObjectName(QStringLiteral("shpPlace0"));
    marker_->resize(board_layout::SpotSize, board_layout::SpotSize);

    connect(ranking_.replayButton(), &QPushButton::clicked, this, &BoardWindow::replayRequested);
    connect(ranking_.menuButton(), &QPushButton::clicked, this, &BoardWindow::leaveToMenu);
    commands_ = new BoardCommands(*this);

    // Everything above stands at its natural place now; the pieces and the
    // marker are placed by the window as the game goes.
    std::vector<const QWidget *> moving{marker_, announcements_};
    for (int s = 1; s <= SeatCount; ++s)
        for (int j = 1; j <= PieceCount; ++j)
            moving.push_back(pieces_[s][j]);
    zoom_.adoptChildren(moving);

    board_.setObserver(this);
    drawn_ = BoardGlance::of(board_);
    syncPictures();
    setZoom(preferences().boardZoom());
}

void BoardWindow::setZoom(int percent)
{
    zoomStep_ = BoardZoom::valid(percent);
    const QSize wanted = BoardZoom::scaledSize(QSize(board_layout::Width, board_layout::Height), zoomStep_);
    // The window may grow (a window manager maximises it) but not shrink
    // below the board.
    setMinimumSize(wanted);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (fillsScreen()) {
        layoutBoard(); // the remembered zoom waits for the window's return
        return;
    }
    if (size() != wanted) {
        const QPoint centre = frameGeometry().center();
        resize(wanted);
        if (isVisible()) {
            QRect frame = frameGeometry();
            frame.moveCenter(centre);
            move(frame.topLeft());
        }
    }
    layoutBoard();
}

bool BoardWindow::fillsScreen() const
{
    return (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

void BoardWindow::layoutBoard()
{
    const QSize natural(board_layout::Width, board_layout::Height);
    int percent = zoomStep_;
    if (fillsScreen()) {
        // The largest whole percent at which the board fits the window.
        percent = std::min(width() * 100 / natural.width(), height() * 100 / natural.height());
        percent = std::clamp(percent, BoardZoom::MinPercent, BoardZoom::MaxPercent);
        while (percent > BoardZoom::MinPercent) {
            const QSize board = BoardZoom::scaledSize(natural, percent);
            if (board.width() <= width() && board.height() <= height())
                break;
            --percent;
        }
    }
    const QSize board = BoardZoom::scaledSize(natural, percent);
    const QPoint origin(std::max(0, (width() - board.width()) / 2), std::max(0, (height() - board.height()) / 2));
    if (percent == zoom_.percent() && origin == zoom_.origin())
        return;
    motion_.finishAll();
    zoom_.setScale(percent, origin);
    const QSize spot = zoom_.map(QSize(board_layout::SpotSize, board_layout::SpotSize));
    for (int s = 1; s <= SeatCount; ++s)
        for (int j = 1; j <= PieceCount; ++j)
            pieces_[s][j]->resize(spot);
    marker_->resize(spot);
    placePieces(BoardChanges{});
    marker_->move(zoom_.map(board_layout::spotRect(board_.pictures().markerPlace).topLeft()));
    update();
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
        label->setFont(interfaceFont(9));
        zoom_.place(label, board_layout::stateLabel(seat));
        label->setAlignment(Qt::AlignCenter);
        states_[seat] = label;
        showLinkLabel(seat, idleLinkLabel(), false);
        // Keep the pieces and the marker above the label.
        label->stackUnder(pieces_[1][1]);
    }
    return states_[seat];
}

void BoardWindow::showDiceKind(bool fair)
{
    if (!diceMark_) {
        diceMark_ = new QLabel(this);
        diceMark_->setObjectName(QStringLiteral("lblDice"));
        diceMark_->setFont(interfaceFont(9));
        diceMark_->setAlignment(Qt::AlignCenter);
        zoom_.place(diceMark_, board_layout::diceMark());
    }
    const QString name = fair ? QCoreApplication::translate("BoardWindow", "تاس منصفانه")
                              : QCoreApplication::translate("BoardWindow", "تاس معمولي");
    diceMark_->setText(fair ? QStringLiteral(u"✓ ") + name : name);
    diceMark_->setAccessibleName(name);
    const QString tip =
        fair ? QCoreApplication::translate("BoardWindow",
                                           "هر تاس از سهم همه‌ي بازيكنان ساخته مي‌شود و هر نسخه‌ي بازي درستي آن "
                                           "را وارسي مي‌كند؛ هيچ نسخه‌اي به تنهايي نمي‌تواند تاس را بگرداند")
             : QCoreApplication::translate("BoardWindow",
                                           "هر بازيكن تاس خود را در نسخه‌ي خودش مي‌ريزد؛ درستي تاس‌ها وارسي نمي‌شود");
    diceMark_->setToolTip(tip);
    diceMark_->setAccessibleDescription(tip);
    diceMark_->show();
}

void BoardWindow::showLinkLabel(int seat, const LinkLabel &shown, bool visible)
{
    QLabel *label = seat >= 1 && seat <= SeatCount ? states_[seat] : nullptr;
    if (!label)
        return;
    label->setText(shown.text);
    label->setAccessibleName(speech::linkLabelName(seat, shown.text));
    label->setAccessibleDescription(speech::linkLabelDescription(seat));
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
    markTurn();
    if (!preferences().muted())
        soundService().play(Sound::End);
    windowServices().messageBox(this, QCoreApplication::translate("BoardWindow", "!!! پايان بازي تاورين"),
                                WindowServices::Icon::Information, {}, [window = QPointer<BoardWindow>(this)] {
                                    if (window)
                                        window->showRanking();
                                });
}

void BoardWindow::showRanking()
{
    // The toggles have done their work; their place takes the ranking.
    soundToggle_->hide();
    motionToggle_->hide();
    ranking_.show(records_, finishingOrder(records_, finished_), offersReplay());
    announcements_->announce(ranking_.ranking()->accessibleName());
}

void BoardWindow::leaveToMenu()
{
    setEndsProgramOnClose(false);
    close();
    boardExits().backToMenu();
}

void BoardWindow::leaveForNewGame()
{
    setEndsProgramOnClose(false);
    close();
    boardExits().newGame();
}

void BoardWindow::syncPictures()
{
    const BoardGlance now = BoardGlance::of(board_);
    const BoardChanges changes = changesBetween(drawn_, now);
    drawn_ = now;

    const BoardPictures &p = board_.pictures();
    for (int s = 1; s <= SeatCount; ++s) {
        const SeatPictures &seat = p.seats[s];
        // Seat 1's corner belongs to every layout, before showSeats too.
        const bool shown = s == 1 || seat.shown;
        diceFrames_[s]->setVisible(shown);
        nameFrames_[s]->setVisible(shown);
        names_[s]->setVisible(shown);
        for (int j = 1; j <= PieceCount; ++j)
            pieces_[s][j]->setVisible(shown);
        badges_[s]->setPicture(badgePicture(seat.badgePicture));
        badges_[s]->setVisible(seat.badge);
        if (seat.die != 0)
            dieFaces_[s]->setPicture(diePicture(seat.die));
        dieFaces_[s]->setVisible(seat.die != 0);
        // A roll button that goes leaves the keyboard focus with the window,
        // where the keys of the pick that follows arrive.
        if (!seat.button && focusWidget() == rollButtons_[s])
            moveKeyboardFocus(this);
        rollButtons_[s]->setVisible(seat.button);
    }
    placePieces(changes);
    marker_->move(zoom_.map(board_layout::spotRect(p.markerPlace).topLeft()));
    marker_->setVisible(p.marker);
    centre_->setPicture(piecePicture(p.centreSeat));
    emblem_->setPicture(emblemPicture(p.emblemSeat != 0 ? p.emblemSeat : baseEmblem_));
    // The keyboard's pick ends with the move.
    if (focusedPiece() && keyboardSeat() == 0)
        moveKeyboardFocus(this);
    describeControls();
    markTurn();
    follow(changes);
}

// The turn frame and the "نوبت" line follow the seat on turn until the end;
// the pieces it may move now wear their marks.
void BoardWindow::markTurn()
{
    const int s = board_.over() ? 0 : records_.game.currentPlayer;
    const bool valid = s >= 1 && s <= SeatCount;
    marks_.showTurn(valid ? s : 0, valid ? speech::playerName(records_, s) : QString(), valid && playedByComputer(s));
    // The engine reports the roll's die before it lets the seat pick, so the
    // pick is read from the pictures: the die shown and the button gone.
    const bool picking = valid && !board_.over() && board_.acceptsInput() && board_.role().showsButtonFor(s)
                         && !playedByComputer(s) && board_.pictures().seats[s].die != 0
                         && !board_.pictures().seats[s].button;
    for (int seat = 1; seat <= SeatCount; ++seat)
        for (int j = 1; j <= PieceCount; ++j)
            pieces_[seat][j]->setMovable(picking && seat == s && board_.tables().movable[seat][j]);
}

void BoardWindow::placePieces(const BoardChanges &changes)
{
    const bool glide = changes.move.seat != 0 && preferences().animation() && isVisible() && !isMinimized();
    const auto glides = [&](int seat, int piece) {
        if (!glide)
            return false;
        if (changes.move.seat == seat && changes.move.piece == piece)
            return true;
        return std::any_of(changes.captured.begin(), changes.captured.end(),
                           [&](const PieceShift &hit) { return hit.seat == seat && hit.piece == piece; });
    };
    const BoardTables &t = board_.tables();
    for (int s = 1; s <= SeatCount; ++s)
        for (int j = 1; j <= PieceCount; ++j) {
            PieceWidget *piece = pieces_[s][j];
            const QPoint spot = zoom_.map(board_layout::spotRect(t.placeOfPiece(s, j)).topLeft());
            if (glides(s, j) || motion_.destination(piece) == spot)
                continue; // sets off now, or is on its way there
            motion_.stop(piece);
            piece->move(spot);
        }
    if (!glide)
        return;

    // The mover passes every spot of its move; whatever it captured waits
    // on the square until it lands, then travels back to its yard. Both
    // pass over the other pieces, and under the marker.
    const PieceShift &m = changes.move;
    std::vector<QPoint> points{zoom_.map(board_layout::spotRect(placeOf(m.seat, m.piece, m.from)).topLeft())};
    for (const Place &place : pathOfMove(m.seat, m.from, m.to))
        points.push_back(zoom_.map(board_layout::spotRect(place).topLeft()));
    PieceWidget *mover = pieces_[m.seat][m.piece];
    mover->raise();
    const int landing = motion_.glide(mover, std::move(points), GlideStepMs);
    for (const PieceShift &hit : changes.captured) {
        PieceWidget *piece = pieces_[hit.seat][hit.piece];
        piece->raise();
        motion_.glide(piece,
                      {zoom_.map(board_layout::spotRect(placeOf(hit.seat, hit.piece, hit.from)).topLeft()),
                       zoom_.map(board_layout::spotRect(placeOf(hit.seat, hit.piece, 0)).topLeft())},
                      CaptureGlideMs, landing);
    }
    mover->raise();
    marker_->raise();
}

// Names and descriptions that follow the game: where each piece stands, the
// value on each die, the words on each badge.
void BoardWindow::describeControls()
{
    const auto describe = [](QWidget *w, const QString &description) {
        if (w->accessibleDescription() != description)
            w->setAccessibleDescription(description);
    };
    const auto name = [](QWidget *w, const QString &text) {
        if (w->accessibleName() != text)
            w->setAccessibleName(text);
    };
    const BoardTables &t = board_.tables();
    const BoardPictures &p = board_.pictures();
    for (int s = 1; s <= SeatCount; ++s) {
        for (int j = 1; j <= PieceCount; ++j)
            describe(pieces_[s][j], speech::placeDescription(t.placeOfPiece(s, j)));
        if (p.seats[s].die != 0)
            name(dieFaces_[s], speech::dieName(p.seats[s].die));
        name(badges_[s], speech::badgeName(p.seats[s].badgePicture));
    }
    // The two pictures that tell who finished first, once someone has.
    name(centre_,
         p.centreSeat != 0
             ? QCoreApplication::translate("BoardWindow", "ميانه صفحه: مهره %1").arg(speech::colourName(p.centreSeat))
             : QCoreApplication::translate("BoardWindow", "ميانه صفحه"));
    const int emblem = p.emblemSeat != 0 ? p.emblemSeat : baseEmblem_;
    name(emblem_, emblem != 0 ? QCoreApplication::translate("BoardWindow", "نشان %1").arg(speech::colourName(emblem))
                              : QCoreApplication::translate("BoardWindow", "نشان بازي"));
}

// The sound and the announcement of what has just happened.
void BoardWindow::follow(const BoardChanges &changes)
{
    if (!preferences().muted()) {
        if (changes.rollSeat != 0)
            soundService().play(Sound::Roll);
        if (changes.finishedSeat != 0)
            soundService().play(Sound::Finish);
        else if (!changes.captured.empty())
            soundService().play(Sound::Capture);
        else if (changes.move.seat != 0)
            soundService().play(Sound::Move);
    }
    if (changes.finishedSeat != 0)
        finished_.push_back(changes.finishedSeat);
    if (changes.rollSeat != 0)
        marks_.addRoll(changes.rollSeat, changes.rollValue);
    announcements_->announce(speech::announcement(changes, board_));
    // A new turn is news of its own, after what ended the last one.
    const int turn = marks_.turnSeat();
    if (turn != announcedTurn_) {
        announcedTurn_ = turn;
        if (turn != 0)
            announcements_->announce(marks_.turnLabel()->accessibleName() + QLatin1Char('.'));
    }
}

int BoardWindow::keyboardSeat() const
{
    const GameRecord &g = records_.game;
    const int s = g.currentPlayer;
    if (board_.over() || g.waitingForRoll || !board_.acceptsInput() || s < 1 || s > SeatCount
        || !board_.role().showsButtonFor(s))
        return 0;
    for (int j = 1; j <= PieceCount; ++j)
        if (board_.tables().movable[s][j])
            return s;
    return 0;
}

PieceWidget *BoardWindow::focusedPiece() const
{
    return qobject_cast<PieceWidget *>(focusWidget());
}

void BoardWindow::focusPiece(int seat, int piece)
{
    moveKeyboardFocus(pieces_[seat][piece]);
    emit pieceHovered(seat, piece);
}

// The pieces draw their ring while they hold the window's focus, active or
// not (a window manager may not activate the window), so both the piece
// that loses it and the one that gains it are drawn again.
void BoardWindow::moveKeyboardFocus(QWidget *to)
{
    PieceWidget *from = focusedPiece();
    to->setFocus(to == this ? Qt::OtherFocusReason : Qt::TabFocusReason);
    if (from)
        from->update();
    to->update();
}

void BoardWindow::stepPieceFocus(bool forward)
{
    const int s = keyboardSeat();
    std::vector<int> movable;
    for (int j = 1; j <= PieceCount; ++j)
        if (board_.tables().movable[s][j])
            movable.push_back(j);
    if (movable.empty())
        return;
    const int count = int(movable.size());
    int at = -1;
    if (const PieceWidget *f = focusedPiece(); f && f->seat() == s)
        at = int(std::find(movable.begin(), movable.end(), f->piece()) - movable.begin());
    int next = 0;
    if (at < 0 || at >= count)
        next = forward ? 0 : count - 1;
    else
        next = (at + (forward ? 1 : count - 1)) % count;
    focusPiece(s, movable[std::size_t(next)]);
}

void BoardWindow::keyPressEvent(QKeyEvent *event)
{
    if (commands_->handle(event)) {
        event->accept();
        return;
    }
    const int s = keyboardSeat();
    if (s == 0) {
        // Enter rolls while this board's roll button shows, wherever the
        // focus went meanwhile (to a side-panel toggle, by Tab).
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        for (int seat = 1; enter && seat <= SeatCount; ++seat)
            if (rollButtons_[seat]->isVisible()) {
                moveKeyboardFocus(rollButtons_[seat]);
                emit rollClicked(seat);
                event->accept();
                return;
            }
        QWidget::keyPressEvent(event);
        return;
    }
    // Digits by what they type, so that Persian digits pick as well.
    const int digit = event->text().size() == 1 ? event->text().at(0).digitValue() : -1;
    if (digit >= 1 && digit <= PieceCount) {
        if (board_.tables().movable[s][digit]) {
            focusPiece(s, digit);
            emit pieceClicked(s, digit);
        }
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        stepPieceFocus(true);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        stepPieceFocus(false);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (const PieceWidget *f = focusedPiece(); f && f->seat() == s) {
            emit pieceClicked(s, f->piece());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// During a pick, Tab and Shift+Tab go round the movable pieces; otherwise
// the focus goes round the window's controls as usual.
bool BoardWindow::focusNextPrevChild(bool next)
{
    if (keyboardSeat() == 0)
        return QWidget::focusNextPrevChild(next);
    stepPieceFocus(next);
    return true;
}

bool BoardWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A roll button keeps the focus under the arrow keys: they belong to the
    // pick that follows the roll, not to a walk round the side panel.
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BoardWindow::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    if (background_.isNull() || background_.devicePixelRatio() != dpr || backgroundZoom_ != zoom_.percent()) {
        // Drawn at the zoom's scale, then shown at the screen's ratio: the
        // picture covers the zoomed window pixel for pixel.
        background_ = boardPicture(board_.role().kind, dpr * zoom_.factor());
        background_.setDevicePixelRatio(dpr);
        backgroundZoom_ = zoom_.percent();
        edge_ = background_.toImage().pixelColor(0, 0);
    }
    QPainter painter(this);
    const QPoint origin = zoom_.origin();
    if (origin.x() > 0 || origin.y() > 0 || size() != background_.deviceIndependentSize().toSize()) {
        // Around a board smaller than the window, the colour of its edge.
        painter.fillRect(rect(), edge_);
    }
    painter.drawPixmap(origin, background_);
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

void BoardWindow::hideEvent(QHideEvent *event)
{
    motion_.finishAll();
    QWidget::hideEvent(event);
}

void BoardWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Nothing glides in a minimised window: the pieces stand where they belong.
        if (isMinimized())
            motion_.finishAll();
        // Maximised, the board fits the window; back, it takes the
        // remembered zoom and its own size again.
        const bool filling = fillsScreen();
        if (filling != filling_) {
            filling_ = filling;
            if (filling)
                layoutBoard();
            else
                setZoom(zoomStep_);
        }
    }
    QWidget::changeEvent(event);
}

void BoardWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBoard();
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
