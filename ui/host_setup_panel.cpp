// The host set-up panel and its Start flow.
//
// After the first pause the flow writes the records and loads the host
// board, which starts its listening wait; when the board listens it is
// prepared, and after the second pause handed over. Cancel can arrive
// between any two steps and during the wait. Until the board is prepared it
// stops the flow, closes the board (which clears the records) and resets
// the panel; once the board listens and is prepared it is about to be
// shown, and Cancel is ignored.
//
// Computer seats. The panel's rows are full, so the number of seats the
// computer takes and its strength sit in the free strip above the first
// row, as on the hot-seat panel. With no computer seat the panel sets up
// the same game as ever.
#include "host_setup_panel.h"

#include "board_accessibility.h"
#include "game_setup.h"
#include "host_board.h"
#include "language.h"
#include "protocol.h"
#include "window_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>

namespace tavrin {

namespace {
const QString DefaultName = QStringLiteral("محمد");
const QString EmptyNameText = QStringLiteral("ميزبان");
} // namespace

HostSetupPanel::HostSetupPanel(MenuLink &menu, QWidget *parent)
    : SetupPanel(Index, u'H', menu, parent, twipRect(2760, 1755, 1755, 240)),
      count_(this, u'H', [this](int n) { computers_->setMaximum(n - 1); }), strength_(this, u'H', 0)
{
    name_ = addPlayerNameRow(this, u'H', DefaultName);
    port_ = addPortFields(this, u'H');

    addHostCaption(this, u'H');
    address_ = new QLabel(this);
    address_->setObjectName(QStringLiteral("txtHHost"));
    address_->setGeometry(twipRect(480, 1035, 5295, 375));
    address_->setFrameShape(QFrame::Box);
    address_->setAlignment(Qt::AlignCenter);
    address_->setLayoutDirection(Qt::LeftToRight);

    // Aligned with the captions' right edge, like the name's caption.
    QLabel *computersCaption =
        addTextLabel(QStringLiteral("lblHComputers"), QCoreApplication::translate("HostSetupPanel", "تعداد رايانه:"),
                     {twipRect(5865, 480, 585, 240).right() - 69, 11, 70, 16});
    computersCaption->resize(computersCaption->width(), StripCaptionHeight);
    computers_ = new QSpinBox(this);
    computers_->setObjectName(QStringLiteral("spnHComputers"));
    computers_->setLayoutDirection(textDirection());
    computers_->setAlignment(Qt::AlignCenter);
    computers_->setRange(0, playerCount() - 1);
    computers_->setGeometry(computersCaption->x() - 44, 10, 40, 18);
    computers_->setToolTip(QCoreApplication::translate("HostSetupPanel", "رايانه"));
    computers_->setAccessibleName(QCoreApplication::translate("HostSetupPanel", "تعداد رايانه"));
    computersCaption->setBuddy(computers_);
    name_->setAccessibleName(
        QCoreApplication::translate("HostSetupPanel", "نام بازيكن ميزبان %1").arg(speech::colourName(1)));
    // Always enabled: without computer seats it still says how well the
    // computer plays the seat of a guest who leaves during play.
    strength_.moveTo(computers_->x() - 10); // left of the computer count

    // The rows first, as the panel reads; then the computer's strip above them.
    setTabChain({name_, port_.check, port_.box, count_.bar(), computers_, strength_.box()});
}

HostSetupPanel::~HostSetupPanel()
{
    // The menu goes away without handing over (the program ends): a board
    // never shown goes too.
    if (board_)
        delete board_.data();
}

int HostSetupPanel::computerCount() const
{
    return computers_->value();
}

void HostSetupPanel::setComputerCount(int count)
{
    computers_->setValue(count);
}

void HostSetupPanel::showAddresses(const QStringList &addresses)
{
    address_->setText(addresses.value(0));
    address_->setAccessibleName(
        QCoreApplication::translate("HostSetupPanel", "نشاني ميزبان %1").arg(addresses.value(0)));
    address_->setToolTip(addresses.mid(1).join(u'\n'));
}

void HostSetupPanel::start()
{
    if (flow_ != Flow::Idle)
        return;
    flow_ = Flow::Pausing;
    beginStart(setup_text::settingUp(), [this] { setUpGame(); });
}

void HostSetupPanel::setUpGame()
{
    Records &records = services().records();
    // The host's name is cleaned as every guest's is: it travels in the
    // seat list, where a separator or terminator would break the message.
    // The box shows it as the guests will read it.
    name_->setText(wire::travelName(trimBlanks(name_->text())));
    if (name_->text().isEmpty())
        name_->setText(EmptyNameText);
    records.host.playerName.store(name_->text());

    // The port box's text counts whether the box is enabled or not.
    const std::optional<int> port = readPort(port_.box->text());
    if (!port) {
        failed(setup_text::portError());
        return;
    }
    setUpHostGame(records, playerCount(), name_->text(), *port);

    // After a failed listen the board is still loaded and is used again.
    if (!board_) {
        board_ = new HostBoard(records, services().scheduler(), services().dice());
        board_->setAttribute(Qt::WA_DeleteOnClose);
    }
    board_->computers().setStrength(strength());
    board_->computers().seatComputers(computerCount());
    flow_ = Flow::Listening;
    QPointer<HostSetupPanel> self(this);
    board_->listen([self](bool listening) {
        if (self)
            self->listened(listening);
    });
}

void HostSetupPanel::listened(bool listening)
{
    if (flow_ != Flow::Listening)
        return;
    if (!listening) {
        failed(setup_text::connectError()); // the board stays loaded and hidden
        return;
    }
    board_->showSeats();
    flow_ = Flow::Ready;
    handOverAfterPause(setup_text::ready(), board_, [this] {
        board_ = nullptr;
        flow_ = Flow::Idle;
    });
}

void HostSetupPanel::failed(const QString &text)
{
    flow_ = Flow::Idle;
    fail(text);
}

void HostSetupPanel::dropBoard()
{
    // Never started, so closing it clears the records instead of ending the
    // program; its listening wait ends with it.
    if (board_)
        board_->close();
    board_ = nullptr;
}

void HostSetupPanel::cancel()
{
    if (flow_ == Flow::Ready)
        return; // the prepared board is about to be shown
    stopFlow();
    flow_ = Flow::Idle;
    name_->setText(DefaultName);
    port_.reset();
    setPlayerCount(4);
    setComputerCount(0);
    setStrength(Strength::Normal);
    resetStatus();
    dropBoard();
    closeMe();
}

} // namespace tavrin
