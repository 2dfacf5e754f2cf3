// The finishing order and the ways off a board.
#include "board_ending.h"

#include "board_accessibility.h"
#include "language.h"
#include "window_services.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace tavrin {

namespace {

// The default exits, whose backToMenu and newGame do nothing. boardExits() returns them while no
// other object is set.
BoardExits stayingExits;
BoardExits *currentExits = nullptr;

} // namespace

BoardExits &boardExits()
{
    return currentExits ? *currentExits : stayingExits;
}

// Only the pointer is stored. The object is neither copied nor deleted here, so it must stay alive
// while it is set.
void setBoardExits(BoardExits *exits)
{
    currentExits = exits;
}

// The lambda skips seats out of range, seats not in the game, and seats already listed, so each
// seat appears at most once. Example: finished {3}, seats 1 and 3 finished, all four in play:
// order 3, 1, 2, 4.
std::vector<int> finishingOrder(const Records &records, const std::vector<int> &finished)
{
    std::vector<int> order;
    const auto add = [&](int s) {
        if (s >= 1 && s <= SeatCount && records.seats[s].inGame
            && std::find(order.begin(), order.end(), s) == order.end())
            order.push_back(s);
    };
    // An entry of `finished` counts only if the records still mark that seat finished.
    for (const int s : finished)
        if (s >= 1 && s <= SeatCount && records.seats[s].finished)
            add(s);
    for (int s = 1; s <= SeatCount; ++s)
        if (records.seats[s].finished)
            add(s);
    for (int s = 1; s <= SeatCount; ++s)
        add(s);
    return order;
}

RankingPanel::RankingPanel(QWidget *window)
    : ranking_(new QLabel(window)),
      replay_(new QPushButton(QCoreApplication::translate("BoardEnding", "بازي دوباره"), window)),
      menu_(new QPushButton(QCoreApplication::translate("BoardEnding", "منو"), window))
{
    ranking_->setObjectName(QStringLiteral("lblRanking"));
    ranking_->setGeometry(rankingArea());
    ranking_->setFont(interfaceFont(9, true));
    ranking_->setAlignment(Qt::AlignCenter);
    ranking_->hide();
    replay_->setObjectName(QStringLiteral("cmdReplay"));
    replay_->setGeometry(replayArea());
    replay_->setAccessibleName(QCoreApplication::translate("BoardEnding", "بازي تازه با همين بازيكنان"));
    replay_->setAutoDefault(true);
    replay_->hide();
    menu_->setObjectName(QStringLiteral("cmdMenu"));
    menu_->setGeometry(menuArea());
    menu_->setAccessibleName(QCoreApplication::translate("BoardEnding", "بازگشت به منوي اصلي"));
    menu_->setAutoDefault(true);
    menu_->hide();
    for (QPushButton *button : {replay_, menu_}) {
        button->setFont(interfaceFont(9, true));
        button->setFocusPolicy(Qt::StrongFocus);
    }
}

// The interface reads right to left: the new game comes first, on the right.
QRect RankingPanel::replayArea()
{
    return {535, 113, 68, 28};
}
QRect RankingPanel::menuArea()
{
    return {462, 113, 68, 28};
}
QRect RankingPanel::rankingArea()
{
    return {461, 296, 143, 70};
}

void RankingPanel::show(const Records &records, const std::vector<int> &order, bool replay)
{
    QStringList lines, spoken;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Ranks start at 1 and are written in local digits.
        const QString line =
            QStringLiteral(u"%1. %2").arg(speech::number(int(i) + 1), speech::playerName(records, order[i]));
        // A mark of the language's direction first: the rank stands before
        // the name (on the right in Persian), whatever the window's direction.
        lines << QChar(textDirection() == Qt::RightToLeft ? 0x200f : 0x200e) + line;
        // The spoken list omits the direction mark, so the accessible name carries no invisible
        // characters.
        spoken << line;
    }
    ranking_->setText(lines.join(QLatin1Char('\n')));
    ranking_->setAccessibleName(QCoreApplication::translate("BoardEnding", "رتبه‌ها: %1")
                                    .arg(spoken.join(QCoreApplication::translate("BoardEnding", "، "))));
    ranking_->show();
    replay_->setVisible(replay);
    menu_->show();
    (replay ? replay_ : menu_)->setFocus(Qt::OtherFocusReason);
}

} // namespace tavrin
