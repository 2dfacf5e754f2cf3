// The host set-up panel and its Start flow.
//
// The flow is a chain of timed steps: a pause with the "under way" text; the
// records and the host board, which starts its listening wait; the wait's
// result; a pause with the "ready" text; the hand-over. Cancel can arrive
// between any two steps and during the wait. Until the board is prepared it
// stops the chain, closes the board (which clears the records) and resets
// the panel; once the board listens and is prepared it is about to be shown,
// and Cancel is ignored.
#include "host_panel.h"

#include "port_field.h"
#include "records.h"
#include "window_setup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace tavrin {

namespace {
constexpr int NameLength = FixedText<10>::Length;
const QString DefaultName = QStringLiteral("محمد");
const QString EmptyNameText = QStringLiteral("ميزبان");
const QString IdleText = QStringLiteral("غيرفعال");
const QString BusyText = QStringLiteral("درحال برپايي بازي");
const QString PortErrorText = QStringLiteral("خطاي درگاه");
const QString ListenErrorText = QStringLiteral("خطاي اتصال");
const QString ReadyText = QStringLiteral("بازي برپا شد");
} // namespace

HostPanel::HostPanel(MenuLink &menu, QWidget *parent) : MenuPanel(Index, menu, parent)
{
    lblHName = addTextLabel(QStringLiteral("lblHName"), QStringLiteral("بازيكن:"),
                            twipRect(5865, 480, 585, 240));

    txtHName = new QLineEdit(DefaultName, this);
    txtHName->setObjectName(QStringLiteral("txtHName"));
    txtHName->setGeometry(twipRect(2880, 440, 2895, 375));
    txtHName->setMaxLength(NameLength);
    txtHName->setLayoutDirection(Qt::RightToLeft);
    txtHName->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

    chkHPort = new QCheckBox(QStringLiteral("درگاه:"), this);
    chkHPort->setObjectName(QStringLiteral("chkHPort"));
    chkHPort->setGeometry(twipRect(1720, 480, 815, 255));
    chkHPort->setLayoutDirection(Qt::RightToLeft);
    chkHPort->setAutoFillBackground(true);
    QPalette ground = chkHPort->palette();
    ground.setColor(QPalette::Window, QColor(199, 226, 255));
    chkHPort->setPalette(ground);
    connect(chkHPort, &QCheckBox::clicked, this, &HostPanel::chkHPort_Click);

    txtHPort = new QLineEdit(QString::number(DefaultPort), this);
    txtHPort->setObjectName(QStringLiteral("txtHPort"));
    txtHPort->setGeometry(twipRect(480, 440, 1215, 375));
    txtHPort->setMaxLength(5);
    txtHPort->setLayoutDirection(Qt::RightToLeft);
    txtHPort->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    txtHPort->setEnabled(false);

    lblHHost = addTextLabel(QStringLiteral("lblHHost"), QStringLiteral("ميزبان:"),
                            twipRect(5865, 1080, 585, 240));

    txtHHost = new QLabel(this);
    txtHHost->setObjectName(QStringLiteral("txtHHost"));
    txtHHost->setGeometry(twipRect(480, 1035, 5295, 375));
    txtHHost->setFrameShape(QFrame::Box);
    txtHHost->setAlignment(Qt::AlignCenter);
    txtHHost->setLayoutDirection(Qt::LeftToRight);

    lblHCount = addTextLabel(QStringLiteral("lblHCount"), QStringLiteral("تعداد بازيكن:"),
                             twipRect(5400, 1720, 1035, 240));

    txtHCount = new QLineEdit(QStringLiteral("4"), this);
    txtHCount->setObjectName(QStringLiteral("txtHCount"));
    txtHCount->setGeometry(twipRect(4970, 1680, 325, 375));
    txtHCount->setAlignment(Qt::AlignCenter);
    txtHCount->setMaxLength(1);
    txtHCount->setReadOnly(true);
    txtHCount->setFocusPolicy(Qt::NoFocus);

    vsbHCount = new QScrollBar(Qt::Vertical, this);
    vsbHCount->setObjectName(QStringLiteral("vsbHCount"));
    vsbHCount->setGeometry(twipRect(4740, 1680, 255, 375));
    vsbHCount->setRange(-4, -2);
    vsbHCount->setSingleStep(1);
    vsbHCount->setPageStep(1);
    vsbHCount->setValue(-4);
    connect(vsbHCount, &QScrollBar::valueChanged, this,
            [this](int value) { txtHCount->setText(QString::number(-value)); });

    cmdHStart = addButton(QStringLiteral("cmdHStart"), QStringLiteral("شروع"), startButtonRect());
    cmdHCancel = addButton(QStringLiteral("cmdHCancel"), QStringLiteral("انصراف"), cancelButtonRect());
    connect(cmdHStart, &QPushButton::clicked, this, &HostPanel::cmdHStart_Click);
    connect(cmdHCancel, &QPushButton::clicked, this, &HostPanel::cmdHCancel_Click);

    lblHState = addStatusLabel(QStringLiteral("lblHState"), twipRect(2760, 1755, 1755, 240));
    showStatus(lblHState, IdleText, StatusColour::Idle);
}

HostPanel::~HostPanel()
{
    // The menu goes away without handing over (the program ends): no step
    // may run on a dead panel, and a board never shown goes too.
    menu().scheduler().cancel(step_);
    if (board_)
        delete board_.data();
}

int HostPanel::playerCount() const
{
    return -vsbHCount->value();
}

void HostPanel::setPlayerCount(int count)
{
    vsbHCount->setValue(-count);
}

void HostPanel::chkHPort_Click()
{
    txtHPort->setEnabled(chkHPort->isChecked());
}

void HostPanel::cmdHStart_Click()
{
    if (flow_ != Flow::Idle)
        return;
    cmdHStart->setEnabled(false);
    showStatus(lblHState, BusyText, StatusColour::Busy);
    flow_ = Flow::Pausing;
    step_ = menu().scheduler().after(PauseMs, [this] { setUpGame(); });
}

void HostPanel::setUpGame()
{
    step_ = 0;
    Records &records = menu().records();
    txtHName->setText(trimBlanks(txtHName->text()));
    if (txtHName->text().isEmpty())
        txtHName->setText(EmptyNameText);
    records.HostSettings.PlayerName.store(txtHName->text());

    // The port box's text counts whether the box is enabled or not.
    const std::optional<int> port = readPort(txtHPort->text());
    if (!port) {
        fail(PortErrorText);
        return;
    }
    setUpHostGame(records, playerCount(), txtHName->text(), *port);

    // After a failed listen the board is still loaded and is used again.
    if (!board_) {
        board_ = new frmHost(records, menu().scheduler(), menu().dice());
        board_->setAttribute(Qt::WA_DeleteOnClose);
    }
    flow_ = Flow::Listening;
    QPointer<HostPanel> self(this);
    board_->ListenGame([self](bool listening) {
        if (self)
            self->listened(listening);
    });
}

void HostPanel::listened(bool listening)
{
    if (flow_ != Flow::Listening)
        return;
    if (!listening) {
        fail(ListenErrorText); // the board stays loaded and hidden
        return;
    }
    board_->SetPlayer();
    flow_ = Flow::Ready;
    showStatus(lblHState, ReadyText, StatusColour::Success);
    step_ = menu().scheduler().after(PauseMs, [this] { showBoard(); });
}

void HostPanel::showBoard()
{
    step_ = 0;
    frmHost *board = board_;
    board_ = nullptr;
    flow_ = Flow::Idle;
    menu().handOver(board); // closes the menu and with it this panel
}

void HostPanel::fail(const QString &text)
{
    flow_ = Flow::Idle;
    showStatus(lblHState, text, StatusColour::Failure);
    cmdHStart->setEnabled(true);
}

void HostPanel::dropBoard()
{
    // Never started, so closing it clears the records instead of ending the
    // program; its listening wait ends with it.
    if (board_)
        board_->close();
    board_ = nullptr;
}

void HostPanel::cmdHCancel_Click()
{
    if (flow_ == Flow::Ready)
        return; // the prepared board is about to be shown
    menu().scheduler().cancel(step_);
    step_ = 0;
    flow_ = Flow::Idle;
    txtHName->setText(DefaultName);
    chkHPort->setChecked(false);
    chkHPort_Click();
    txtHPort->setText(QString::number(DefaultPort));
    setPlayerCount(4);
    cmdHStart->setEnabled(true);
    showStatus(lblHState, IdleText, StatusColour::Idle);
    dropBoard();
    closeMe();
}

} // namespace tavrin
