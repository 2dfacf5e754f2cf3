// Screen-reader texts, the status line and the accessible kinds of the
// board's widgets.
#include "board_accessibility.h"

#include "announcement_line.h"
#include "board_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>

namespace tavrin {

namespace speech {

QString number(int n)
{
    QString digits = QString::number(n);
    for (QChar &c : digits)
        if (c.isDigit())
            c = QChar(u'\u06f0' + c.digitValue());
    return digits;
}

QString colourName(int seat)
{
    static const QString names[5] = {
        {}, QStringLiteral(u"قرمز"), QStringLiteral(u"سبز"), QStringLiteral(u"آبي"), QStringLiteral(u"زرد")};
    return seat >= 1 && seat <= SeatCount ? names[seat] : QString();
}

QString playerName(const Records &records, int seat)
{
    QString name = seat >= 1 && seat <= SeatCount ? records.seats[seat].name.trimmed() : QString();
    name.remove(QChar(u'\0')); // a name never stored holds NULs
    return name.isEmpty() ? QStringLiteral(u"بازيكن ") + colourName(seat) : name;
}

QString rollButtonName(int seat)
{
    return QStringLiteral(u"تاس ") + colourName(seat);
}

QString rollButtonDescription(int seat)
{
    return QStringLiteral(u"انداختن تاس براي بازيكن %1، با Enter يا فاصله. پس از آن Tab يا جهت\u200cنماها "
                          u"مهره\u200cاي را برمي\u200cگزينند و Enter آن را حركت مي\u200cدهد؛ "
                          u"شماره ۱ تا ۴ هم مهره\u200cي همان شماره را حركت مي\u200cدهد.")
        .arg(colourName(seat));
}

QString pieceName(int seat, int piece)
{
    return QStringLiteral(u"مهره %1 %2").arg(number(piece), colourName(seat));
}

QString placeDescription(const Place &place)
{
    switch (place.kind) {
    case Place::Yard:
        return QStringLiteral(u"در لانه");
    case Place::Track:
        return QStringLiteral(u"روي خانه %1").arg(number(place.number));
    case Place::Home:
        return QStringLiteral(u"در ستون خانه، جاي %1").arg(number(place.number));
    }
    return {};
}

QString dieName(int value)
{
    return QStringLiteral(u"تاس: %1").arg(number(value));
}

QString dieDescription(int seat)
{
    return QStringLiteral(u"تاس بازيكن %1").arg(colourName(seat));
}

QString badgeName(int badge)
{
    switch (badge) {
    case BadgeFinished:
        return QStringLiteral(u"برنده");
    case BadgeWinner:
        return QStringLiteral(u"فاتح");
    case BadgeGuest:
        return QStringLiteral(u"ميهمان");
    case BadgeHost:
        return QStringLiteral(u"ميزبان");
    default:
        return QStringLiteral(u"%1 قدم").arg(number(badge));
    }
}

QString linkLabelName(int seat, const QString &state)
{
    return QStringLiteral(u"ارتباط %1: %2").arg(colourName(seat), state);
}

QString linkLabelDescription(int seat)
{
    return QStringLiteral(u"وضعيت ارتباط بازيكن %1").arg(colourName(seat));
}

QString announcement(const BoardChanges &c, const Board &board)
{
    const Records &records = board.records();
    QStringList sentences;
    if (c.rollSeat != 0) {
        const int s = c.rollSeat;
        QStringList movable;
        for (int j = 1; j <= PieceCount; ++j)
            if (board.tables().movable[s][j])
                movable << number(j);
        sentences << QStringLiteral(u"%1 تاس انداخت: %2.").arg(playerName(records, s), number(c.rollValue));
        sentences << (movable.isEmpty()
                          ? QStringLiteral(u"هيچ مهره\u200cاي حركت نمي\u200cكند.")
                          : QStringLiteral(u"مهره\u200cهاي قابل حركت: %1.").arg(movable.join(QStringLiteral(u"، "))));
    }
    if (c.move.seat != 0) {
        const PieceShift &m = c.move;
        const Place to = placeOf(m.seat, m.piece, m.to);
        QString moved = m.from == 0 ? QStringLiteral(u"وارد مسير شد")
                        : to.kind == Place::Home ? QStringLiteral(u"به جاي %1 ستون خانه رسيد").arg(number(to.number))
                                                 : QStringLiteral(u"به خانه %1 رفت").arg(number(to.number));
        QString sentence =
            QStringLiteral(u"%1: %2 %3").arg(playerName(records, m.seat), pieceName(m.seat, m.piece), moved);
        for (const PieceShift &hit : c.captured)
            sentence += QStringLiteral(u" و %1 را به لانه برگرداند").arg(pieceName(hit.seat, hit.piece));
        sentences << sentence + QStringLiteral(u".");
    }
    if (c.finishedSeat != 0) {
        sentences << QStringLiteral(u"%1 همه\u200cي مهره\u200cها را به خانه رساند و %2 شد.")
                         .arg(playerName(records, c.finishedSeat),
                              c.firstToFinish ? QStringLiteral(u"فاتح") : QStringLiteral(u"برنده"));
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace speech

namespace {

// A piece is a button: screen readers can press it as a click would.
class PieceAccessible final : public QAccessibleWidget {
public:
    explicit PieceAccessible(PieceWidget *piece) : QAccessibleWidget(piece, QAccessible::Button) {}
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            static_cast<PieceWidget *>(widget())->press();
        else
            QAccessibleWidget::doAction(action);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true; // the board moves the keyboard focus onto it
        return state;
    }
};

QAccessibleInterface *boardAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("tavrin::PieceWidget"))
        return new PieceAccessible(static_cast<PieceWidget *>(object));
    if (className == QLatin1String("tavrin::PictureWidget"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (className == QLatin1String("tavrin::AnnouncementLine"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

void installBoardAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(boardAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tavrin
