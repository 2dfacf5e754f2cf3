// The join set-up panel and its Start flow.
//
// After the first pause the flow fills the records and starts the guest
// board's connection wait. From there the guest board drives the panel
// through connectJoin and startJoin. The guest board is one per program and
// outlives the menu: when the menu hands over it closes itself, and a guest
// board that loses its connection during play has the application bring a
// new menu, whose Cancel closes it.
#include "join_setup_panel.h"

#include "game_setup.h"
#include "guest_board.h"
#include "invite_paste.h"
#include "link_labels.h"
#include "window_look.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace tavrin {

namespace {

const QString DefaultName = QStringLiteral("علي");
const QString GuestName = QStringLiteral("ميهمان");
const QString LoopbackHost = QStringLiteral("127.0.0.1");
QString connectingText()
{
    return QCoreApplication::translate("JoinSetupPanel", "درحال اتصال");
}
QString identifyingText()
{
    return QCoreApplication::translate("JoinSetupPanel", "درحال شناسايي");
}
QString waitingText()
{
    return QCoreApplication::translate("JoinSetupPanel", "در انتظار شروع بازي");
}
QString lostText()
{
    return QCoreApplication::translate("JoinSetupPanel", "ارتباط با سرور قطع شد");
}
QString startingText()
{
    return QCoreApplication::translate("JoinSetupPanel", "شروع بازي");
}

} // namespace

JoinSetupPanel::JoinSetupPanel(MenuLink &menu, QWidget *parent)
    : SetupPanel(Index, u'J', menu, parent, twipRect(2760, 1755, 3575, 240))
{
    name_ = addPlayerNameRow(this, u'J', DefaultName);
    port_ = addPortFields(this, u'J');

    QLabel *hostCaption = addHostCaption(this, u'J');
    address_ = new QLineEdit(this);
    address_->setObjectName(QStringLiteral("txtJHost"));
    address_->setGeometry(twipRect(480, 1040, 5295, 375));
    address_->setMaxLength(FixedText<63>::Length);
    address_->setLayoutDirection(Qt::LeftToRight);
    address_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

    name_->setAccessibleName(QCoreApplication::translate("JoinSetupPanel", "نام بازيكن ميهمان"));
    address_->setAccessibleName(QCoreApplication::translate("JoinSetupPanel", "نشاني ميزبان"));
    hostCaption->setBuddy(address_);
    invite_ = new InvitePaste(address_, port_.box, this);

    setTabChain({name_, port_.check, port_.box, address_});
}

// The guest board lives on: it is either handed over or reports to the next menu.
JoinSetupPanel::~JoinSetupPanel() = default;

void JoinSetupPanel::start()
{
    if (flow_ != Flow::Idle)
        return;
    flow_ = Flow::Pausing;
    beginStart(connectingText(), [this] { connectStep(); });
}

void JoinSetupPanel::failed(const QString &text)
{
    flow_ = Flow::Idle;
    fail(text);
}

void JoinSetupPanel::connectStep()
{
    Records &records = services().records();
    if (const QString fault = invite_->fault(); !fault.isEmpty()) {
        failed(fault);
        return;
    }
    // The name and the address are trimmed or defaulted in their boxes and
    // stored before the port is checked.
    address_->setText(trimBlanks(address_->text()));
    if (address_->text().isEmpty())
        address_->setText(LoopbackHost);
    records.join.address.store(address_->text());

    name_->setText(trimBlanks(name_->text()));
    if (name_->text().isEmpty())
        name_->setText(GuestName);
    records.join.playerName.store(name_->text());

    const std::optional<int> port = readPort(port_.box->text());
    if (!port) {
        failed(setup_text::portError());
        return;
    }
    setUpGuestGame(records, *port);

    flow_ = Flow::Connecting;
    answered_ = false;
    QPointer<JoinSetupPanel> self(this);
    services().guestBoard().connectToHost([self](bool connected) {
        if (self)
            self->connectDone(connected);
    });
}

void JoinSetupPanel::connectDone(bool connected)
{
    if (flow_ != Flow::Connecting)
        return;
    if (!connected) {
        failed(setup_text::connectError());
        return;
    }
    flow_ = Flow::Waiting;
    // The host may have answered during the wait; its answer is the later
    // fact and stays on show.
    if (!answered_)
        setStatus(identifyingText(), StatusColour::Pending);
}

void JoinSetupPanel::connectJoin(bool connected)
{
    if (!connected) {
        failed(lostText());
        return;
    }
    answered_ = true;
    setStatus(waitingText(), StatusColour::Success);
}

void JoinSetupPanel::startJoin()
{
    GuestBoard *board = services().currentGuestBoard();
    if (!board || flow_ == Flow::HandingOver)
        return;
    flow_ = Flow::HandingOver;
    board->showSeats();
    // The board stays the program's guest board: a lost connection during
    // play brings a new menu, whose Cancel closes it.
    handOverAfterPause(startingText(), board, [this] { flow_ = Flow::Idle; });
}

void JoinSetupPanel::cancel()
{
    stopFlow();
    flow_ = Flow::Idle;
    answered_ = false;
    name_->setText(DefaultName);
    port_.reset();
    address_->clear();
    resetStatus();
    // Closing the board drops its connection and, its end-on-close flag
    // being clear, empties the records.
    services().dropGuestBoard();
    closeMe();
}

} // namespace tavrin
