// The hot-seat set-up panel and its Start flow.
//
// After the first pause the flow fills the records and loads the board,
// prepares it and starts it, one step each, then pauses with the "ready"
// text and hands over. Until the board is started Cancel stops the flow and
// drops the half-made board; once it is started the game is as good as
// handed over and Cancel is ignored, so the board that is about to be shown
// is never closed.
//
// Computer seats. The panel has no room for more rows, so each name box
// carries its own computer toggle: a small screen at the box's far (left)
// end, grey when a person plays the seat and blue when the computer does,
// with the tip "رايانه". The names stay right-aligned and never reach it.
// The one choice of strength for all computer seats sits in the free strip
// above the boxes. With every toggle off the panel sets up the same game as
// ever.
#include "local_setup_panel.h"

#include "board_accessibility.h"
#include "game_setup.h"
#include "hotseat_board.h"
#include "link_labels.h"
#include "window_look.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QToolButton>

namespace tavrin {

namespace {
const QString DefaultPlayerName = QStringLiteral("بازيكن");
const QString ComputerName = QStringLiteral("رايانه");

// A small screen on its stand: outlined in grey when off, filled in blue
// when on. Drawn at twice the size too, for dense screens.
QIcon computerIcon(bool on)
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = on ? QColor(31, 78, 156) : QColor(150, 150, 150);
        painter.setPen(QPen(ink, 1.5));
        painter.setBrush(on ? QColor(120, 170, 235) : QColor(Qt::white));
        painter.drawRoundedRect(QRectF(1.75, 2.75, 12.5, 8.5), 1.5, 1.5);
        painter.drawLine(QPointF(8, 11.5), QPointF(8, 13.5));
        painter.drawLine(QPointF(5, 14), QPointF(11, 14));
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    return icon;
}

// The button the name box made for `toggle`.
QToolButton *buttonOf(QLineEdit *box, QAction *toggle)
{
    for (QToolButton *button : box->findChildren<QToolButton *>())
        if (button->defaultAction() == toggle)
            return button;
    return nullptr;
}
} // namespace

const QString LocalSetupPanel::DefaultNames[5] = {
    QString(), QStringLiteral("محمد"), QStringLiteral("علي"), QStringLiteral("حسن"), QStringLiteral("حسين"),
};

LocalSetupPanel::LocalSetupPanel(MenuLink &menu, QWidget *parent)
    : SetupPanel(Index, u'P', menu, parent, twipRect(2760, 1755, 1755, 240)),
      count_(this, u'P', [this](int n) { enableNameBoxes(n); }),
      // Above the first row, aligned with the name labels' right edge.
      strength_(this, u'P', twipRect(5760, 480, 690, 240).right())
{
    // Name labels and boxes: boxes 1 and 3 in the right column, 2 and 4 in
    // the left one.
    const QRect labelPlaces[5] = {{},
                                  twipRect(5760, 480, 690, 240),
                                  twipRect(2640, 480, 690, 240),
                                  twipRect(5760, 1080, 690, 240),
                                  twipRect(2640, 1080, 690, 240)};
    const QRect boxPlaces[5] = {{},
                                twipRect(3600, 440, 2055, 375),
                                twipRect(480, 440, 2055, 375),
                                twipRect(3600, 1040, 2055, 375),
                                twipRect(480, 1040, 2055, 375)};
    for (int i = 1; i <= 4; ++i) {
        nameLabels_[i] =
            addTextLabel(QStringLiteral("lblPName%1").arg(i),
                         QCoreApplication::translate("LocalSetupPanel", "بازيكن%1:").arg(i), labelPlaces[i]);
        nameBoxes_[i] = addNameBox(this, QStringLiteral("txtPName%1").arg(i), DefaultNames[i], boxPlaces[i]);
        nameLabels_[i]->setBuddy(nameBoxes_[i]);

        QAction *toggle = new QAction(QCoreApplication::translate("LocalSetupPanel", "رايانه"), nameBoxes_[i]);
        toggle->setObjectName(QStringLiteral("actPComputer%1").arg(i));
        toggle->setCheckable(true);
        toggle->setToolTip(toggle->text());
        // The box reads right to left: its trailing end is the left one.
        nameBoxes_[i]->addAction(toggle, QLineEdit::TrailingPosition);
        connect(toggle, &QAction::toggled, this, [this, i] {
            showComputer(i);
            updateStrengthChoice();
        });
        computerToggles_[i] = toggle;
        computerButtons_[i] = buttonOf(nameBoxes_[i], toggle);
        Q_ASSERT(computerButtons_[i]);
        computerButtons_[i]->setObjectName(QStringLiteral("btnPComputer%1").arg(i));
        frameOnKeyFocus(computerButtons_[i]);
        // Turning the computer on or off changes the name shown.
        connect(toggle, &QAction::toggled, this, [this, i](bool on) {
            QLineEdit *box = nameBoxes_[i];
            if (on) {
                personNames_[i] = box->text();
                box->setText(ComputerName + u' ' + QString::number(i));
            } else {
                box->setText(personNames_[i]);
                personNames_[i].clear();
            }
        });
        showComputer(i);
    }

    updateStrengthChoice();
    nameSeats();

    // Row by row, right to left as the panel reads, each name followed by
    // its toggle; then the count, and the computer's strength in the strip
    // above the rows.
    setTabChain({nameBoxes_[1], computerButtons_[1], nameBoxes_[2], computerButtons_[2], nameBoxes_[3],
                 computerButtons_[3], nameBoxes_[4], computerButtons_[4], count_.bar(), strength_.box()});
}

void LocalSetupPanel::nameSeats()
{
    const int n = playerCount();
    for (int i = 1; i <= 4; ++i) {
        const QString seat = QCoreApplication::translate("LocalSetupPanel", "بازيكن%1").arg(i)
                             + (i <= n ? u' ' + speech::colourName(seatOfPlayer(n, i)) : QString());
        nameBoxes_[i]->setAccessibleName(QCoreApplication::translate("LocalSetupPanel", "نام %1").arg(seat));
        computerButtons_[i]->setAccessibleName(QCoreApplication::translate("LocalSetupPanel", "رايانه %1").arg(seat));
    }
}

LocalSetupPanel::~LocalSetupPanel()
{
    // The menu is going away without handing over (the program ends): a
    // board never shown goes too.
    if (board_ && flow_ != Flow::Idle)
        delete board_.data();
}

void LocalSetupPanel::enableNameBoxes(int n)
{
    for (int i = 1; i <= 4; ++i) {
        nameLabels_[i]->setEnabled(i <= n);
        nameBoxes_[i]->setEnabled(i <= n);
        computerToggles_[i]->setEnabled(i <= n);
    }
    updateStrengthChoice();
    nameSeats();
}

bool LocalSetupPanel::isComputer(int box) const
{
    return box >= 1 && box <= 4 && computerToggles_[box]->isChecked();
}

Strength LocalSetupPanel::strength() const
{
    return strength_.value();
}

void LocalSetupPanel::setStrength(Strength strength)
{
    strength_.setValue(strength);
}

// The toggle's picture follows its state; an empty box of a computer seat
// shows the name it will get.
void LocalSetupPanel::showComputer(int box)
{
    const bool on = computerToggles_[box]->isChecked();
    computerToggles_[box]->setIcon(computerIcon(on));
    nameBoxes_[box]->setPlaceholderText(on ? ComputerName + u' ' + QString::number(box) : QString());
}

void LocalSetupPanel::updateStrengthChoice()
{
    bool any = false;
    for (int i = 1; i <= playerCount(); ++i)
        any = any || isComputer(i);
    strength_.setEnabled(any);
}

void LocalSetupPanel::start()
{
    if (flow_ != Flow::Idle)
        return;
    flow_ = Flow::Pausing;
    beginStart(setup_text::settingUp(), [this] { loadBoard(); });
}

void LocalSetupPanel::loadBoard()
{
    // Each box in play is trimmed in place and, when empty, named after its
    // number (also when it feeds another seat).
    const int n = playerCount();
    QStringList names;
    for (int i = 1; i <= n; ++i) {
        QLineEdit *box = nameBoxes_[i];
        box->setText(trimBlanks(box->text()));
        if (box->text().isEmpty())
            box->setText((isComputer(i) ? ComputerName : DefaultPlayerName) + u' ' + QString::number(i));
        names << box->text();
    }
    Records &records = services().records();
    setUpHotSeatGame(records, names);
    board_ = new HotSeatBoard(records, services().scheduler(), services().dice());
    board_->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 1; i <= n; ++i)
        if (isComputer(i))
            board_->playByComputer(seatOfPlayer(n, i), strength(), QRandomGenerator::global()->generate64());
    flow_ = Flow::BoardLoaded;
    after(0, [this] { prepareBoard(); });
}

void LocalSetupPanel::prepareBoard()
{
    board_->showSeats();
    flow_ = Flow::BoardPrepared;
    after(0, [this] { startBoard(); });
}

void LocalSetupPanel::startBoard()
{
    board_->startGame();
    flow_ = Flow::BoardStarted;
    handOverAfterPause(setup_text::ready(), board_, [this] {
        board_ = nullptr;
        flow_ = Flow::Idle;
    });
}

void LocalSetupPanel::dropBoard()
{
    // The records were written and a board was loaded: drop both. The
    // board was never started, so closing it does not end the program.
    if (board_)
        board_->close();
    board_ = nullptr;
    clearGame(services().records());
}

void LocalSetupPanel::cancel()
{
    if (flow_ == Flow::BoardStarted)
        return; // the started board is about to be shown
    stopFlow();
    if (flow_ != Flow::Pausing && flow_ != Flow::Idle)
        dropBoard();
    flow_ = Flow::Idle;
    setPlayerCount(4);
    for (int i = 1; i <= 4; ++i) {
        computerToggles_[i]->setChecked(false); // brings back the person's name first
        nameBoxes_[i]->setText(DefaultNames[i]);
    }
    setStrength(Strength::Normal);
    resetStatus();
    closeMe();
}

} // namespace tavrin
