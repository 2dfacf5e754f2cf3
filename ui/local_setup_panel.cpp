// The hot-seat set-up panel and its Start flow.
//
// After the first pause the flow fills the records and loads the board,
// prepares it and starts it, one step each, then pauses with the "ready"
// text and hands over. Until the board is started Cancel stops the flow and
// drops the half-made board; once it is started the game is as good as
// handed over and Cancel is ignored, so the board that is about to be shown
// is never closed.
#include "local_setup_panel.h"

#include "game_setup.h"
#include "hotseat_board.h"
#include "link_labels.h"
#include "window_look.h"

#include <QLabel>
#include <QLineEdit>

namespace tavrin {

namespace {
const QString DefaultPlayerName = QStringLiteral("بازيكن");
} // namespace

const QString LocalSetupPanel::DefaultNames[5] = {
    QString(), QStringLiteral("محمد"), QStringLiteral("علي"), QStringLiteral("حسن"), QStringLiteral("حسين"),
};

LocalSetupPanel::LocalSetupPanel(MenuLink &menu, QWidget *parent)
    : SetupPanel(Index, u'P', menu, parent, twipRect(2760, 1755, 1755, 240)),
      count_(this, u'P', [this](int n) { enableNameBoxes(n); })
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
        nameLabels_[i] = addTextLabel(QStringLiteral("lblPName%1").arg(i),
                                      DefaultPlayerName + QString::number(i) + u':', labelPlaces[i]);
        nameBoxes_[i] = addNameBox(this, QStringLiteral("txtPName%1").arg(i), DefaultNames[i], boxPlaces[i]);
    }
    setTabChain({nameBoxes_[1], nameBoxes_[2], nameBoxes_[3], nameBoxes_[4]});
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
    }
}

void LocalSetupPanel::start()
{
    if (flow_ != Flow::Idle)
        return;
    flow_ = Flow::Pausing;
    beginStart(setup_text::SettingUp, [this] { loadBoard(); });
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
            box->setText(DefaultPlayerName + u' ' + QString::number(i));
        names << box->text();
    }
    Records &records = services().records();
    setUpHotSeatGame(records, names);
    board_ = new HotSeatBoard(records, services().scheduler(), services().dice());
    board_->setAttribute(Qt::WA_DeleteOnClose);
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
    handOverAfterPause(setup_text::Ready, board_, [this] {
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
    for (int i = 1; i <= 4; ++i)
        nameBoxes_[i]->setText(DefaultNames[i]);
    resetStatus();
    closeMe();
}

} // namespace tavrin
