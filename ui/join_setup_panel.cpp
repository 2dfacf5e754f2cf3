// The join set-up panel and its Start flow.
//
// The flow is a chain of timed steps: a pause with the "connecting" text,
// then filling the records, loading the guest board and its connection wait.
// From there the guest board drives the panel through ConnectJoin, StartJoin
// and cmdJCancel_Click. The guest board is one per program and outlives the
// menu: when the menu hands over it closes itself, and a guest board that
// loses its connection during play loads a new menu to return to.
#include "join_panel.h"

#include "frm_join.h"
#include "frm_menu.h"
#include "port_field.h"
#include "records.h"
#include "window_setup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrin {

namespace {

constexpr int NameLength = FixedText<10>::Length;
constexpr int HostLength = FixedText<63>::Length;
const QString DefaultName = QStringLiteral("علي");
const QString GuestName = QStringLiteral("ميهمان");
const QString LoopbackHost = QStringLiteral("127.0.0.1");
const QString IdleText = QStringLiteral("غيرفعال");
const QString ConnectingText = QStringLiteral("درحال اتصال");
const QString PortErrorText = QStringLiteral("خطاي درگاه");
const QString ConnectErrorText = QStringLiteral("خطاي اتصال");
const QString IdentifyingText = QStringLiteral("درحال شناسايي");
const QString WaitingText = QStringLiteral("در انتظار شروع بازي");
const QString LostText = QStringLiteral("ارتباط با سرور قطع شد");
const QString StartingText = QStringLiteral("شروع بازي");

// The program's one guest board, and the menu it reports to.
QPointer<frmJoin> theGuestBoard;
QPointer<frmMenu> theMenu;

// The menu's procedures as the guest board sees them. When the menu has
// closed itself (the game was handed over), a report loads it again.
class MenuReports final : public JoinReports {
public:
    MenuReports(Records &records, Scheduler &scheduler, Dice &dice)
        : records_(records), scheduler_(scheduler), dice_(dice)
    {
    }
    void ConnectJoin(bool connected) override
    {
        if (theMenu)
            theMenu->ConnectJoin(connected);
    }
    void StartJoin() override
    {
        if (theMenu)
            theMenu->StartJoin();
    }
    void cmdJCancel_Click() override
    {
        if (!theMenu) {
            auto *menu = new frmMenu(records_, scheduler_, dice_);
            menu->Load();
        }
        if (theMenu)
            theMenu->cmdJCancel_Click();
    }

private:
    Records &records_;
    Scheduler &scheduler_;
    Dice &dice_;
};

} // namespace

frmJoin *JoinPanel::guestBoard()
{
    return theGuestBoard;
}

JoinPanel::JoinPanel(MenuLink &menu, QWidget *parent) : MenuPanel(Index, menu, parent)
{
    if (auto *owner = qobject_cast<frmMenu *>(parent))
        theMenu = owner;

    lblJName = addTextLabel(QStringLiteral("lblJName"), QStringLiteral("بازيكن:"), twipRect(5865, 480, 585, 240));
    txtJName = new QLineEdit(DefaultName, this);
    txtJName->setObjectName(QStringLiteral("txtJName"));
    txtJName->setGeometry(twipRect(2880, 440, 2895, 375));
    txtJName->setMaxLength(NameLength);
    txtJName->setLayoutDirection(Qt::RightToLeft);
    txtJName->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

    chkJPort = new QCheckBox(QStringLiteral("درگاه:"), this);
    chkJPort->setObjectName(QStringLiteral("chkJPort"));
    chkJPort->setGeometry(twipRect(1720, 480, 815, 255));
    chkJPort->setLayoutDirection(Qt::RightToLeft);
    chkJPort->setAutoFillBackground(true);
    QPalette palette = chkJPort->palette();
    palette.setColor(QPalette::Window, QColor(199, 226, 255));
    chkJPort->setPalette(palette);
    connect(chkJPort, &QCheckBox::clicked, this, &JoinPanel::chkJPort_Click);

    txtJPort = new QLineEdit(QString::number(DefaultPort), this);
    txtJPort->setObjectName(QStringLiteral("txtJPort"));
    txtJPort->setGeometry(twipRect(480, 440, 1215, 375));
    txtJPort->setMaxLength(5);
    txtJPort->setLayoutDirection(Qt::RightToLeft);
    txtJPort->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    txtJPort->setEnabled(false);

    lblJHost = addTextLabel(QStringLiteral("lblJHost"), QStringLiteral("ميزبان:"), twipRect(5865, 1080, 585, 240));
    txtJHost = new QLineEdit(this);
    txtJHost->setObjectName(QStringLiteral("txtJHost"));
    txtJHost->setGeometry(twipRect(480, 1040, 5295, 375));
    txtJHost->setMaxLength(HostLength);
    txtJHost->setLayoutDirection(Qt::LeftToRight);
    txtJHost->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

    cmdJStart = addButton(QStringLiteral("cmdJStart"), QStringLiteral("شروع"), startButtonRect());
    cmdJCancel = addButton(QStringLiteral("cmdJCancel"), QStringLiteral("انصراف"), cancelButtonRect());
    connect(cmdJStart, &QPushButton::clicked, this, &JoinPanel::cmdJStart_Click);
    connect(cmdJCancel, &QPushButton::clicked, this, [this] {
        if (flow_ != Flow::HandingOver)
            cmdJCancel_Click();
    });

    lblJState = addStatusLabel(QStringLiteral("lblJState"), twipRect(2760, 1755, 3575, 240));
    setState(IdleText, StatusColour::Idle);
}

JoinPanel::~JoinPanel()
{
    // No step may run on a dead panel. The guest board lives on: it is
    // either handed over or reports to the next menu.
    menu().scheduler().cancel(step_);
}

void JoinPanel::setState(const QString &text, const QColor &colour)
{
    showStatus(lblJState, text, colour);
}

void JoinPanel::chkJPort_Click()
{
    txtJPort->setEnabled(chkJPort->isChecked());
}

void JoinPanel::cmdJStart_Click()
{
    if (flow_ != Flow::Idle)
        return;
    cmdJStart->setEnabled(false);
    setState(ConnectingText, StatusColour::Busy);
    flow_ = Flow::Pausing;
    step_ = menu().scheduler().after(PauseMs, [this] { connectStep(); });
}

void JoinPanel::fail(const QString &text)
{
    flow_ = Flow::Idle;
    setState(text, StatusColour::Failure);
    cmdJStart->setEnabled(true);
}

void JoinPanel::connectStep()
{
    step_ = 0;
    Records &records = menu().records();

    txtJHost->setText(trimBlanks(txtJHost->text()));
    if (txtJHost->text().isEmpty())
        txtJHost->setText(LoopbackHost);
    records.JoinSettings.HostAddress.store(txtJHost->text());

    txtJName->setText(trimBlanks(txtJName->text()));
    if (txtJName->text().isEmpty())
        txtJName->setText(GuestName);
    records.JoinSettings.PlayerName.store(txtJName->text());

    const std::optional<int> port = readPort(txtJPort->text());
    if (!port) {
        fail(PortErrorText);
        return;
    }
    records.JoinSettings.Port = *port;

    GameStateRecord &game = records.GameState;
    game.DiceValue = 0;
    game.Winner = 0;
    game.WaitingForRoll = false;
    game.CurrentPlayer = 1;
    game.FinishedCount = 0;
    game.LinkState.store(QStringLiteral("c"));
    game.ConnectedCount = 1;
    game.ActiveCount = 1;

    if (!theGuestBoard) {
        auto *board = new frmJoin(records, menu().scheduler(), menu().dice());
        board->setAttribute(Qt::WA_DeleteOnClose);
        auto reports = std::make_shared<MenuReports>(records, menu().scheduler(), menu().dice());
        board->setMenu([reports] { return reports.get(); });
        theGuestBoard = board;
    }
    flow_ = Flow::Connecting;
    answered_ = false;
    QPointer<JoinPanel> self(this);
    theGuestBoard->ConnectGame([self](bool connected) {
        if (self)
            self->connectDone(connected);
    });
}

void JoinPanel::connectDone(bool connected)
{
    if (flow_ != Flow::Connecting)
        return;
    if (!connected) {
        fail(ConnectErrorText);
        return;
    }
    flow_ = Flow::Waiting;
    // The host may have answered during the wait; its answer is the later
    // fact and stays on show.
    if (!answered_)
        setState(IdentifyingText, StatusColour::Pending);
}

void JoinPanel::ConnectJoin(bool connected)
{
    if (!connected) {
        flow_ = Flow::Idle;
        setState(LostText, StatusColour::Failure);
        cmdJStart->setEnabled(true);
        return;
    }
    answered_ = true;
    setState(WaitingText, StatusColour::Success);
}

void JoinPanel::StartJoin()
{
    if (!theGuestBoard || flow_ == Flow::HandingOver)
        return;
    menu().scheduler().cancel(step_);
    flow_ = Flow::HandingOver;
    theGuestBoard->SetPlayer();
    setState(StartingText, StatusColour::Success);
    step_ = menu().scheduler().after(PauseMs, [this] { handOverStep(); });
}

void JoinPanel::handOverStep()
{
    step_ = 0;
    flow_ = Flow::Idle;
    // The board stays the program's guest board: a lost connection during
    // play brings a new menu, whose Cancel closes it.
    if (theGuestBoard)
        menu().handOver(theGuestBoard); // closes the menu and with it this panel
}

void JoinPanel::cmdJCancel_Click()
{
    menu().scheduler().cancel(step_);
    step_ = 0;
    flow_ = Flow::Idle;
    answered_ = false;
    txtJName->setText(DefaultName);
    chkJPort->setChecked(false);
    chkJPort_Click();
    txtJPort->setText(QString::number(DefaultPort));
    txtJHost->clear();
    cmdJStart->setEnabled(true);
    setState(IdleText, StatusColour::Idle);
    // Closing the board drops its connection and, its EndOnUnload being
    // clear, empties the records.
    if (theGuestBoard)
        theGuestBoard->close();
    theGuestBoard = nullptr;
    closeMe();
}

} // namespace tavrin
