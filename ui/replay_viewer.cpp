// The replay viewer.
#include "replay_viewer.h"

#include "board_accessibility.h"
#include "dice_audit.h"
#include "game_picture.h"
#include "game_setup.h"
#include "window_look.h"
#include "window_services.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The board of the viewer: drawn like any board, played by nobody, and
// without the end message (the viewer reaches the end as often as it likes).
class ReplayBoard final : public BoardWindow {
public:
    // Uses the hot-seat role, so the board is set up from the same records that the viewer fills
    // with setUpHotSeatGame before building it.
    ReplayBoard(Records &records, Scheduler &scheduler, QWidget *parent)
        : BoardWindow(records, scheduler, BoardRole{BoardKind::HotSeat, 0}, parent)
    {
        // Makes the board a plain child widget, so it sits inside the viewer's layout and does not
        // open as a window of its own.
        setWindowFlags(Qt::Widget);
    }

private:
    // Reaching the last action (by End, the slider or playing) shows nothing here.
    void gameOver() override {}
};

// Formats with the Persian locale's digits and its digit grouping, so a count such as 12 is shown
// in Persian digits rather than Latin ones.
QString persianNumber(int n)
{
    return QLocale(QLocale::Persian, QLocale::Iran).toString(n);
}

// The audit of the game's dice in the player's words.
QString diceVerdictText(const DiceAudit &audit, const Records &records)
{
    // Fair reports how many rolls were checked, and Broken reports the first failing roll and the
    // seat blamed for it. NotProvable leaves the switch and is handled below.
    switch (audit.verdict) {
    case DiceAudit::Fair:
        return QStringLiteral(u"تاس منصفانه: %1 پرتاب وارسي شد و همه از زنجيره\u200cهاي تاس پيروي مي\u200cكند")
            .arg(persianNumber(audit.rolls));
    case DiceAudit::Broken:
        return QStringLiteral(u"تاس نادرست: پرتاب %1 از زنجيره\u200cهاي تاس پيروي نمي\u200cكند؛ مسئول: %2")
            .arg(persianNumber(audit.roll), speech::playerName(records, audit.seat));
    case DiceAudit::NotProvable:
        break;
    }
    // Which text is shown depends only on whether the audited game was played on one machine.
    return audit.hotSeat ? QStringLiteral(u"تاس اين بازي اثبات\u200cپذير نيست: بازي روي يك رايانه")
                         : QStringLiteral(u"تاس اين بازي اثبات\u200cپذير نيست: تاس معمولي");
}

} // namespace

// records_ must be filled from the game's seat names before the board is built and before the dice
// text is made, because both read it.
ReplayViewer::ReplayViewer(const GameFile &game, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), scheduler_(scheduler), cursor_(game)
{
    setObjectName(QStringLiteral("replayViewer"));
    // The arrow keys in keyPressEvent read this direction to decide which way is forward.
    setLayoutDirection(Qt::RightToLeft);
    records_.appTitle = composeAppTitle();
    QStringList names;
    for (const GameSeat &seat : game.seats)
        names << seat.name;
    setUpHotSeatGame(records_, names);

    view_ = new ReplayBoard(records_, scheduler_, this);
    view_->showSeats();
    // Nothing on it takes a click or a key; it keeps its colours.
    view_->setFocusPolicy(Qt::NoFocus);
    // The board and every child it has at this moment ignore the mouse and never take focus. They
    // are not disabled, so they keep their normal drawing. Children added later are not covered.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget *w : view_->findChildren<QWidget *>()) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The accessible name doubles as the tooltip. The minimum width of zero lets the row of eight
    // buttons shrink to fit the board's width.
    const auto button = [this](const QString &text, const QString &name, const char *objectName) {
        auto *b = new QPushButton(text, this);
        b->setAccessibleName(name);
        b->setToolTip(name);
        b->setObjectName(QLatin1String(objectName));
        b->setAutoDefault(false);
        b->setMinimumWidth(0);
        return b;
    };
    auto *home = button(QStringLiteral(u"آغاز"), QStringLiteral(u"آغاز بازی"), "replayHome");
    auto *turnBack = button(QStringLiteral(u"نوبت قبل"), QStringLiteral(u"یک نوبت به عقب"), "replayTurnBack");
    auto *back = button(QStringLiteral(u"قبلی"), QStringLiteral(u"یک حرکت به عقب"), "replayBack");
    play_ = button(QStringLiteral(u"پخش"), QStringLiteral(u"پخش"), "replayPlay");
    auto *forward = button(QStringLiteral(u"بعدی"), QStringLiteral(u"یک حرکت به جلو"), "replayForward");
    auto *turnForward = button(QStringLiteral(u"نوبت بعد"), QStringLiteral(u"یک نوبت به جلو"), "replayTurnForward");
    auto *end = button(QStringLiteral(u"پایان"), QStringLiteral(u"پایان بازی"), "replayEnd");
    speed_ = button(QStringLiteral(u"۴×"), QStringLiteral(u"سرعت چهار برابر"), "replaySpeed");
    // A checkable button: its toggled signal drives setFast, and setFast checks it in turn, so the
    // F key and the button stay in step.
    speed_->setCheckable(true);
    auto *chart = button(QStringLiteral(u"نمودار"), QStringLiteral(u"نمودار بازی"), "replayPicture");

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("replaySlider"));
    slider_->setAccessibleName(QStringLiteral(u"جای بازبینی"));
    // Positions count the actions shown, so a game of 40 actions has 41 positions: 0 is the start
    // and 40 is the end.
    slider_->setRange(0, cursor_.length());
    // Applies only to clicks in the groove, because the event filter takes Page Up and Page Down
    // before the slider sees them.
    slider_->setPageStep(10);
    place_ = new QLabel(this);
    place_->setObjectName(QStringLiteral("replayPlace"));
    place_->setMinimumWidth(160);
    // Under the controls, so that nothing above it moves.
    dice_ = new QLabel(diceVerdictText(auditDice(game), records_), this);
    dice_->setObjectName(QStringLiteral("replayDice"));
    dice_->setAccessibleName(dice_->text());
    dice_->setToolTip(QStringLiteral(u"وارسي تاس\u200cهاي بازي با زنجيره\u200cهاي هش هر جايگاه (tavrin --audit)"));
    dice_->setAccessibleDescription(dice_->toolTip());
    dice_->setWordWrap(true);
    dice_->setAlignment(Qt::AlignCenter);

    auto *controls = new QHBoxLayout;
    for (QWidget *w :
         {static_cast<QWidget *>(home), static_cast<QWidget *>(turnBack), static_cast<QWidget *>(back),
          static_cast<QWidget *>(play_), static_cast<QWidget *>(forward), static_cast<QWidget *>(turnForward),
          static_cast<QWidget *>(end), static_cast<QWidget *>(speed_)})
        controls->addWidget(w);
    auto *scrub = new QHBoxLayout;
    scrub->addWidget(slider_, 1);
    scrub->addWidget(place_);
    scrub->addWidget(chart);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(view_, 0, Qt::AlignHCenter);
    layout->addLayout(scrub);
    layout->addLayout(controls);
    layout->addWidget(dice_);

    // Every control goes through showPosition, stepAction or stepTurn, each of which redraws
    // through shown().
    connect(home, &QPushButton::clicked, this, [this] { showPosition(0); });
    connect(end, &QPushButton::clicked, this, [this] { showPosition(cursor_.length()); });
    connect(back, &QPushButton::clicked, this, [this] { stepAction(-1); });
    connect(forward, &QPushButton::clicked, this, [this] { stepAction(1); });
    connect(turnBack, &QPushButton::clicked, this, [this] { stepTurn(-1); });
    connect(turnForward, &QPushButton::clicked, this, [this] { stepTurn(1); });
    connect(play_, &QPushButton::clicked, this, [this] { setPlaying(!playing()); });
    connect(speed_, &QPushButton::toggled, this, &ReplayViewer::setFast);
    connect(chart, &QPushButton::clicked, this, &ReplayViewer::openPicture);
    // shown() blocks this signal when it moves the slider itself, so a step does not loop back
    // into showPosition.
    connect(slider_, &QSlider::valueChanged, this, &ReplayViewer::showPosition);

    setWindowTitle(QStringLiteral(u"بازبینی بازی — %1").arg(names.join(QStringLiteral(u"، "))));
    setWindowIcon(programIcon());
    setFont(interfaceFont(9));
    // Draws the start position and fills the place label before the size hint is measured for the
    // fixed size.
    shown();
    // The window is fixed at its hint, widened if needed to the board's width.
    setFixedSize(sizeHint().expandedTo(QSize(view_->width(), 0)));
    centreOnScreen(this);
    slider_->installEventFilter(this);
    slider_->setFocus();
}

bool ReplayViewer::eventFilter(QObject *watched, QEvent *event)
{
    // The slider takes the arrows, Home and End as sliders do; a turn, play
    // and the speed are the viewer's keys even while the slider has the
    // focus.
    if (watched == slider_ && event->type() == QEvent::KeyPress) {
        // Page Up, Page Down, Space, F and P are passed to keyPressEvent and swallowed, so the
        // slider never page-steps. Arrows, Home and End go on to the slider; its value change then
        // reaches showPosition through valueChanged.
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Space:
        case Qt::Key_F:
        case Qt::Key_P:
            keyPressEvent(key);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ReplayViewer::~ReplayViewer()
{
    // A step still pending would call playNext on a destroyed viewer.
    scheduler_.cancel(playTask_);
    // The picture has no parent, so it is deleted here. If the user closed it, WA_DeleteOnClose
    // has already deleted it, the QPointer reads null, and deleting null does nothing.
    delete picture_.data();
}

GamePicture *ReplayViewer::openPicture()
{
    // Made once and reused while open. After it is closed and deleted, the QPointer is null and
    // the next call builds a new one.
    if (!picture_) {
        picture_ = new GamePicture(cursor_.game());
        picture_->setAttribute(Qt::WA_DeleteOnClose);
        picture_->setLayoutDirection(Qt::RightToLeft);
        picture_->setWindowTitle(QStringLiteral(u"نمودار بازی"));
        picture_->setWindowIcon(programIcon());
        picture_->resize(picture_->sizeHint());
    }
    // Brought to the current position on every call, not only when it is new.
    picture_->showUpTo(cursor_.position());
    picture_->show();
    picture_->raise();
    return picture_;
}

const Board &ReplayViewer::board() const
{
    return view_->board();
}

void ReplayViewer::showPosition(int position)
{
    // Redraws only when the cursor's setPosition returns true.
    if (cursor_.setPosition(position))
        shown();
}

void ReplayViewer::stepAction(int steps)
{
    if (cursor_.stepAction(steps))
        shown();
}

void ReplayViewer::stepTurn(int turns)
{
    if (cursor_.stepTurn(turns))
        shown();
}

void ReplayViewer::shown()
{
    // Draws the cursor's position onto the board, then brings the slider, the place label and any
    // open picture in line with it.
    cursor_.show(view_->board());
    if (slider_->value() != cursor_.position()) {
        const QSignalBlocker quiet(slider_);
        slider_->setValue(cursor_.position());
    }
    place_->setText(
        QStringLiteral(u"حرکت %1 از %2").arg(persianNumber(cursor_.position()), persianNumber(cursor_.length())));
    place_->setAccessibleName(place_->text());
    if (picture_)
        picture_->showUpTo(cursor_.position());
    // Stops play when the end is reached some other way while playing, such as with End or the
    // slider.
    if (playing() && cursor_.position() >= cursor_.length())
        setPlaying(false);
}

void ReplayViewer::setPlaying(bool playing)
{
    // playTask_ is the only play state: it is non-zero exactly while a step is pending.
    if (playing == this->playing())
        return;
    scheduler_.cancel(playTask_);
    playTask_ = 0;
    if (playing) {
        // showPosition runs while playTask_ is still 0, so the end check in shown() does not stop
        // this new run.
        if (cursor_.position() >= cursor_.length())
            showPosition(0); // playing from the end starts again
        // The delay is 600 ms at 1x and 150 ms at 4x. fast_ is read only when each step is
        // scheduled.
        playTask_ = scheduler_.after(fast_ ? PlayStepMs / 4 : PlayStepMs, [this] { playNext(); });
    }
    play_->setText(playing ? QStringLiteral(u"ایست") : QStringLiteral(u"پخش"));
    play_->setAccessibleName(play_->text());
}

void ReplayViewer::playNext()
{
    playTask_ = 0;
    stepAction(1);
    // One action per step while actions remain. At 1x a 40-action game plays from the start in 40
    // × 600 ms = 24 s.
    if (cursor_.position() < cursor_.length())
        playTask_ = scheduler_.after(fast_ ? PlayStepMs / 4 : PlayStepMs, [this] { playNext(); });
    else
        setPlaying(false);
}

void ReplayViewer::setFast(bool fast)
{
    // A pending step keeps its old delay; the new speed applies from the next step.
    fast_ = fast;
    // Called from toggled, the button already matches and nothing happens. Called from the F key,
    // setChecked emits toggled, which re-enters here once and stops at this test.
    if (speed_->isChecked() != fast)
        speed_->setChecked(fast);
}

void ReplayViewer::keyPressEvent(QKeyEvent *event)
{
    // The arrows go the way the slider runs: in a right-to-left window the
    // game goes forward to the left.
    const int ahead = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Home:
        showPosition(0);
        break;
    case Qt::Key_End:
        showPosition(cursor_.length());
        break;
    case Qt::Key_Right:
        stepAction(ahead);
        break;
    case Qt::Key_Left:
        stepAction(-ahead);
        break;
    // Page Up goes back a turn and Page Down goes forward one, whatever the layout direction.
    case Qt::Key_PageUp:
        stepTurn(-1);
        break;
    case Qt::Key_PageDown:
        stepTurn(1);
        break;
    case Qt::Key_Space:
        setPlaying(!playing());
        break;
    case Qt::Key_F:
        setFast(!fast_);
        break;
    case Qt::Key_P:
        openPicture();
        break;
    // Any other key goes to QWidget and is not accepted here.
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace tavrin
