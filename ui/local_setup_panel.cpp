// The hot-seat set-up panel and its Start flow.
//
// The flow is a chain of timed steps: a pause with the "under way" text,
// filling the records and loading the board, preparing it, starting it, a
// pause with the "ready" text, and the hand-over. Cancel can arrive between
// any two steps. Until the board is started it stops the chain, drops the
// half-made board and resets the panel; once the board is started the game
// is as good as handed over and Cancel is ignored, so the board that is
// about to be shown is never closed.
#include "local_panel.h"

#include "frm_kolvash.h"
#include "records.h"
#include "window_setup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace tavrin {

namespace {
constexpr int NameLength = FixedText<10>::Length;
const QString DefaultPlayerName = QStringLiteral("بازيكن");
const QString IdleText = QStringLiteral("غيرفعال");
const QString BusyText = QStringLiteral("درحال برپايي بازي");
const QString ReadyText = QStringLiteral("بازي برپا شد");
} // namespace

const QString LocalPanel::DefaultNames[5] = {
    QString(),
    QStringLiteral("محمد"),
    QStringLiteral("علي"),
    QStringLiteral("حسن"),
    QStringLiteral("حسين"),
};

LocalPanel::LocalPanel(MenuLink &menu, QWidget *parent) : MenuPanel(Index, menu, parent)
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
        lblPName[i] = addTextLabel(QStringLiteral("lblPName%1").arg(i),
                                   DefaultPlayerName + QString::number(i) + u':', labelPlaces[i]);
        auto *box = new QLineEdit(DefaultNames[i], this);
        box->setObjectName(QStringLiteral("txtPName%1").arg(i));
        box->setGeometry(boxPlaces[i]);
        box->setMaxLength(NameLength);
        box->setLayoutDirection(Qt::RightToLeft);
        box->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        txtPName[i] = box;
    }

    lblPCount = addTextLabel(QStringLiteral("lblPCount"), QStringLiteral("تعداد بازيكن:"),
                             twipRect(5400, 1720, 1035, 240));

    txtPCount = new QLineEdit(QStringLiteral("4"), this);
    txtPCount->setObjectName(QStringLiteral("txtPCount"));
    txtPCount->setGeometry(twipRect(4970, 1680, 325, 375));
    txtPCount->setAlignment(Qt::AlignCenter);
    txtPCount->setMaxLength(1);
    txtPCount->setReadOnly(true);
    txtPCount->setFocusPolicy(Qt::NoFocus);

    vsbPCount = new QScrollBar(Qt::Vertical, this);
    vsbPCount->setObjectName(QStringLiteral("vsbPCount"));
    vsbPCount->setGeometry(twipRect(4740, 1680, 255, 375));
    vsbPCount->setRange(-4, -2);
    vsbPCount->setSingleStep(1);
    vsbPCount->setPageStep(1);
    vsbPCount->setValue(-4);
    connect(vsbPCount, &QScrollBar::valueChanged, this, [this](int value) { vsbPCount_Change(-value); });

    cmdPStart = addButton(QStringLiteral("cmdPStart"), QStringLiteral("شروع"), startButtonRect());
    cmdPCancel = addButton(QStringLiteral("cmdPCancel"), QStringLiteral("انصراف"), cancelButtonRect());
    connect(cmdPStart, &QPushButton::clicked, this, &LocalPanel::cmdPStart_Click);
    connect(cmdPCancel, &QPushButton::clicked, this, &LocalPanel::cmdPCancel_Click);

    lblPState = addStatusLabel(QStringLiteral("lblPState"), twipRect(2760, 1755, 1755, 240));
    setState(IdleText, StatusColour::Idle);
}

LocalPanel::~LocalPanel()
{
    // The menu is going away without handing over (the program ends): no
    // step may run on a dead panel, and a board never shown goes too.
    menu().scheduler().cancel(step_);
    if (board_ && flow_ != Flow::Idle)
        delete board_.data();
}

int LocalPanel::playerCount() const
{
    return -vsbPCount->value();
}

void LocalPanel::setPlayerCount(int count)
{
    vsbPCount->setValue(-count);
}

void LocalPanel::vsbPCount_Change(int value)
{
    txtPCount->setText(QString::number(value));
    EnableNameBoxes(value);
}

void LocalPanel::EnableNameBoxes(int n)
{
    for (int i = 1; i <= 4; ++i) {
        lblPName[i]->setEnabled(i <= n);
        txtPName[i]->setEnabled(i <= n);
    }
}

void LocalPanel::setState(const QString &text, const QColor &colour)
{
    showStatus(lblPState, text, colour);
}

void LocalPanel::cmdPStart_Click()
{
    if (flow_ != Flow::Idle)
        return;
    cmdPStart->setEnabled(false);
    setState(BusyText, StatusColour::Busy);
    flow_ = Flow::Pausing;
    step_ = menu().scheduler().after(PauseMs, [this] { loadBoard(); });
}

void LocalPanel::fillRecords()
{
    Records &records = menu().records();
    const int n = playerCount();
    for (int i = 1; i <= n; ++i) {
        QLineEdit *box = txtPName[i];
        box->setText(trimBlanks(box->text()));
        if (box->text().isEmpty())
            box->setText(DefaultPlayerName + u' ' + QString::number(i));
        PlayerRecord &player = records.Players[seatOfPlayer(n, i)];
        player.Name.store(box->text());
        player.InGame = true;
        player.Badge = 4;
        player.Finished = false;
    }
    GameStateRecord &game = records.GameState;
    game.PlayerCount = static_cast<Byte>(n);
    game.DiceValue = 0;
    game.Winner = 0;
    game.WaitingForRoll = false;
    game.CurrentPlayer = 1;
    game.FinishedCount = 0;
}

void LocalPanel::loadBoard()
{
    step_ = 0;
    fillRecords();
    board_ = new frmKolvash(menu().records(), menu().scheduler(), menu().dice());
    board_->setAttribute(Qt::WA_DeleteOnClose);
    flow_ = Flow::BoardLoaded;
    step_ = menu().scheduler().after(0, [this] { prepareBoard(); });
}

void LocalPanel::prepareBoard()
{
    step_ = 0;
    board_->SetPlayer();
    flow_ = Flow::BoardPrepared;
    step_ = menu().scheduler().after(0, [this] { startBoard(); });
}

void LocalPanel::startBoard()
{
    step_ = 0;
    board_->StartGame();
    flow_ = Flow::BoardStarted;
    setState(ReadyText, StatusColour::Success);
    step_ = menu().scheduler().after(PauseMs, [this] { showBoard(); });
}

void LocalPanel::showBoard()
{
    step_ = 0;
    frmKolvash *board = board_;
    board_ = nullptr;
    flow_ = Flow::Idle;
    menu().handOver(board); // closes the menu and with it this panel
}

void LocalPanel::stopFlow()
{
    menu().scheduler().cancel(step_);
    step_ = 0;
    if (flow_ != Flow::Pausing && flow_ != Flow::Idle) {
        // The records were written and a board was loaded: drop both. The
        // board was never started, so closing it does not end the program.
        if (board_)
            board_->close();
        board_ = nullptr;
        menu().records().resetGame();
    }
    flow_ = Flow::Idle;
}

void LocalPanel::cmdPCancel_Click()
{
    if (flow_ == Flow::BoardStarted)
        return; // the started board is about to be shown
    stopFlow();
    setPlayerCount(4);
    for (int i = 1; i <= 4; ++i)
        txtPName[i]->setText(DefaultNames[i]);
    cmdPStart->setEnabled(true);
    setState(IdleText, StatusColour::Idle);
    closeMe();
}

} // namespace tavrin
