// The turn frame, the "نوبت" line and the roll histories.
#include "board_turn.h"

#include "board_accessibility.h"
#include "board_layout.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

const QColor navy(0x16, 0x32, 0x5c);
const QColor glow(0xff, 0xc4, 0x3d, 150);

bool upperSeat(int seat)
{
    return seat == 1 || seat == 2;
}

} // namespace

TurnFrame::TurnFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("turnFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It spans the window and draws round the corner on turn, so that it
    // zooms with the window like any other control.
    setGeometry(0, 0, board_layout::Width, board_layout::Height);
    hide();
}

QRect TurnFrame::area(int seat)
{
    if (seat < 1 || seat > SeatCount)
        return {};
    // The corner: the seat's yard, its dice area and its name frame, with
    // room for the frame's line in the gap round them.
    const board_layout::Grid &g = board_layout::grid();
    const QRect yard = board_layout::cellRect(g.yard[seat][1]).united(board_layout::cellRect(g.yard[seat][4]));
    return yard.united(board_layout::diceArea(seat)).united(board_layout::nameFrame(seat)).adjusted(-10, -10, 10, 10);
}

void TurnFrame::frame(int seat, bool computer)
{
    if (seat == seat_ && computer == computer_)
        return;
    seat_ = seat;
    computer_ = computer;
    setVisible(seat != 0);
    update();
}

void TurnFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.scale(qreal(width()) / board_layout::Width, qreal(height()) / board_layout::Height);
    const QRectF r = QRectF(area(seat_));
    // A dark line in the narrow gap between the board's frame and the
    // yard, with a soft amber glow inside it: the line reads on any screen
    // and in grey, the glow draws the eye. The computer's line is dashed.
    p.setPen(QPen(glow, 3));
    p.drawRoundedRect(r.adjusted(5, 5, -5, -5), 7, 7);
    QPen line(navy, 2.5, computer_ ? Qt::DashLine : Qt::SolidLine);
    line.setCapStyle(Qt::FlatCap);
    p.setPen(line);
    p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 9, 9);
}

TurnMarks::TurnMarks(QWidget *window) : frame_(new TurnFrame(window)), turn_(new QLabel(window))
{
    frame_->lower();
    turn_->setObjectName(QStringLiteral("lblTurn"));
    turn_->setGeometry(turnLabelArea());
    turn_->setFont(interfaceFont(9, true));
    turn_->setAlignment(Qt::AlignCenter);
    turn_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = turn_->palette();
    palette.setColor(QPalette::WindowText, navy);
    turn_->setPalette(palette);
    turn_->hide();
    for (int s = 1; s <= SeatCount; ++s) {
        QLabel *label = new QLabel(window);
        label->setObjectName(QStringLiteral("lblRolls%1").arg(s));
        label->setGeometry(historyArea(s));
        label->setFont(interfaceFont(9));
        const bool right = s == 2 || s == 3;
        label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->hide();
        history_[s] = label;
    }
}

QRect TurnMarks::turnLabelArea()
{
    // Between the side panel's row of colours and the emblem's frame.
    return {461, 108, 143, 38};
}

QRect TurnMarks::historyArea(int seat)
{
    // Beside the name frame, on the side away from the corner's edge, short
    // of the connection-state label of the network boards.
    const QRect name = board_layout::nameFrame(seat);
    const int top = upperSeat(seat) ? name.bottom() + 10 : name.top() - 10 - 14;
    return {name.left() + 8, top, name.width() - 16, 14};
}

void TurnMarks::showTurn(int seat, const QString &name, bool computer)
{
    frame_->frame(seat, computer);
    if (seat == 0) {
        turn_->hide();
        return;
    }
    const QString who = QCoreApplication::translate("BoardTurn", "نوبت %1").arg(speech::colourName(seat));
    const QString player = computer ? name + QCoreApplication::translate("BoardTurn", " (رايانه)") : name;
    turn_->setText(who + QLatin1Char('\n') + player);
    const QString spoken = who + QStringLiteral(u": ") + player;
    if (turn_->accessibleName() != spoken)
        turn_->setAccessibleName(spoken);
    turn_->show();
}

void TurnMarks::addRoll(int seat, int value)
{
    if (seat < 1 || seat > SeatCount)
        return;
    std::deque<int> &rolls = rolls_[seat];
    rolls.push_front(value);
    if (int(rolls.size()) > HistoryLength)
        rolls.pop_back();
    QStringList shown, spoken;
    for (const int v : rolls) {
        shown << speech::number(v);
        spoken << speech::number(v);
    }
    history_[seat]->setText(
        QCoreApplication::translate("BoardTurn", "تاس‌ها: %1").arg(shown.join(QLatin1Char(' '))));
    history_[seat]->setAccessibleName(
        QCoreApplication::translate("BoardTurn", "تاس‌هاي اخير %1: %2")
            .arg(speech::colourName(seat), spoken.join(QCoreApplication::translate("BoardTurn", "، "))));
    history_[seat]->show();
}

void TurnMarks::clearHistory()
{
    for (int s = 1; s <= SeatCount; ++s) {
        rolls_[s].clear();
        history_[s]->hide();
    }
}

} // namespace tavrin
