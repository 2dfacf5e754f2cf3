// Screen-reader texts, the status line and the accessible kinds of the
// board's widgets.
#include "board_accessibility.h"

#include "announcement_line.h"
#include "board_widgets.h"
#include "language.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QStringList>

namespace tavrin {

namespace speech {

QString number(int n)
{
    return localNumber(n);
}

// The table holds only the untranslated source texts, which QT_TRANSLATE_NOOP marks for
// extraction. Index 0 is a filler so that seat numbers index the table directly. Any seat outside
// 1..SeatCount yields an empty string and never reads the table.
QString colourName(int seat)
{
    // Looked up at each call: the language may change while the program runs.
    static const char *const names[5] = {
        "", QT_TRANSLATE_NOOP("BoardAccessibility", "قرمز"), QT_TRANSLATE_NOOP("BoardAccessibility", "سبز"),
        QT_TRANSLATE_NOOP("BoardAccessibility", "آبي"), QT_TRANSLATE_NOOP("BoardAccessibility", "زرد")};
    return seat >= 1 && seat <= SeatCount ? QCoreApplication::translate("BoardAccessibility", names[seat]) : QString();
}

QString playerName(const Records &records, int seat)
{
    // The name is trimmed before the emptiness test, so a name of only spaces also falls back to
    // the colour form below. An out-of-range seat starts from an empty name.
    QString name = seat >= 1 && seat <= SeatCount ? records.seats[seat].name.trimmed() : QString();
    name.remove(QChar(u'\0')); // a name never stored holds NULs
    return name.isEmpty() ? QCoreApplication::translate("BoardAccessibility", "بازيكن %1").arg(colourName(seat)) : name;
}

QString rollButtonName(int seat)
{
    return QCoreApplication::translate("BoardAccessibility", "تاس %1").arg(colourName(seat));
}

QString rollButtonDescription(int seat)
{
    return QCoreApplication::translate(
               "BoardAccessibility",
               "انداختن تاس براي بازيكن %1، با Enter يا فاصله. پس از آن Tab يا جهت‌نماها "
               "مهره‌اي را برمي‌گزينند و Enter آن را حركت مي‌دهد؛ "
               "شماره ۱ تا ۴ هم مهره‌ي همان شماره را حركت مي‌دهد.")
        .arg(colourName(seat));
}

QString pieceName(int seat, int piece)
{
    // The two-argument arg fills %1 with the piece number in local digits and %2 with the seat's
    // colour, giving the header's "مهره ۲ قرمز" form.
    return QCoreApplication::translate("BoardAccessibility", "مهره %1 %2").arg(number(piece), colourName(seat));
}

QString placeDescription(const Place &place)
{
    // Each of the three Place kinds has its own text. Track squares and home-column slots carry
    // their number in local digits.
    switch (place.kind) {
    case Place::Yard:
        return QCoreApplication::translate("BoardAccessibility", "در لانه");
    case Place::Track:
        return QCoreApplication::translate("BoardAccessibility", "روي خانه %1").arg(number(place.number));
    case Place::Home:
        return QCoreApplication::translate("BoardAccessibility", "در ستون خانه، جاي %1").arg(number(place.number));
    }
    // Reached only for a kind value that none of the cases name; the result is then empty.
    return {};
}

QString dieName(int value)
{
    return QCoreApplication::translate("BoardAccessibility", "تاس: %1").arg(number(value));
}

QString dieDescription(int seat)
{
    return QCoreApplication::translate("BoardAccessibility", "تاس بازيكن %1").arg(colourName(seat));
}

QString badgeName(int badge)
{
    // The named badge constants get fixed words. Any other value is spoken as its number in local
    // digits followed by the word after %1.
    switch (badge) {
    case BadgeFinished:
        return QCoreApplication::translate("BoardAccessibility", "برنده");
    case BadgeWinner:
        return QCoreApplication::translate("BoardAccessibility", "فاتح");
    case BadgeGuest:
        return QCoreApplication::translate("BoardAccessibility", "ميهمان");
    case BadgeHost:
        return QCoreApplication::translate("BoardAccessibility", "ميزبان");
    default:
        return QCoreApplication::translate("BoardAccessibility", "%1 قدم").arg(number(badge));
    }
}

QString linkLabelName(int seat, const QString &state)
{
    return QCoreApplication::translate("BoardAccessibility", "ارتباط %1: %2").arg(colourName(seat), state);
}

QString linkLabelDescription(int seat)
{
    return QCoreApplication::translate("BoardAccessibility", "وضعيت ارتباط بازيكن %1").arg(colourName(seat));
}

// Builds up to three sentences in a fixed order: the roll, then the move with its captures, then
// the finish. They are joined with spaces. When rollSeat, move.seat and finishedSeat are all 0 the
// list stays empty and so does the result.
QString announcement(const BoardChanges &c, const Board &board)
{
    const Records &records = board.records();
    QStringList sentences;
    // The movable pieces come from the board's tables, which already hold the new state, not from
    // the changes. The list is therefore what the player may move after this roll.
    if (c.rollSeat != 0) {
        const int s = c.rollSeat;
        QStringList movable;
        for (int j = 1; j <= PieceCount; ++j)
            if (board.tables().movable[s][j])
                movable << number(j);
        sentences << QCoreApplication::translate("BoardAccessibility", "%1 تاس انداخت: %2.")
                         .arg(playerName(records, s), number(c.rollValue));
        // With no movable piece a single fixed sentence says so. Otherwise the piece numbers are
        // joined with the translated list separator.
        sentences << (movable.isEmpty()
                          ? QCoreApplication::translate("BoardAccessibility",
                                                        "هيچ مهره‌اي حركت نمي‌كند.")
                          : QCoreApplication::translate("BoardAccessibility",
                                                        "مهره‌هاي قابل حركت: %1.")
                                .arg(movable.join(QCoreApplication::translate("BoardAccessibility", "، "))));
    }
    if (c.move.seat != 0) {
        const PieceShift &m = c.move;
        // placeOf turns the destination position code into a Place, so the sentence can tell a
        // home-column slot from a track square.
        const Place to = placeOf(m.seat, m.piece, m.to);
        // A move from position 0 is always spoken as entering the path, whatever square it
        // reached. Other moves name either the home-column slot or the track square.
        QString moved =
            m.from == 0 ? QCoreApplication::translate("BoardAccessibility", "وارد مسير شد")
            : to.kind == Place::Home
                ? QCoreApplication::translate("BoardAccessibility", "به جاي %1 ستون خانه رسيد").arg(number(to.number))
                : QCoreApplication::translate("BoardAccessibility", "به خانه %1 رفت").arg(number(to.number));
        QString sentence =
            QStringLiteral(u"%1: %2 %3").arg(playerName(records, m.seat), pieceName(m.seat, m.piece), moved);
        // Each captured piece adds its own clause, so two captures give two clauses before the
        // single closing period.
        for (const PieceShift &hit : c.captured)
            sentence += QCoreApplication::translate("BoardAccessibility", " و %1 را به لانه برگرداند")
                            .arg(pieceName(hit.seat, hit.piece));
        sentences << sentence + QStringLiteral(u".");
    }
    // The finishing word is chosen by firstToFinish and matches badgeName's words for BadgeWinner
    // and BadgeFinished.
    if (c.finishedSeat != 0) {
        sentences << QCoreApplication::translate(
                         "BoardAccessibility",
                         "%1 همه‌ي مهره‌ها را به خانه رساند و %2 شد.")
                         .arg(playerName(records, c.finishedSeat),
                              c.firstToFinish ? QCoreApplication::translate("BoardAccessibility", "فاتح")
                                              : QCoreApplication::translate("BoardAccessibility", "برنده"));
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace speech

namespace {

// A piece is a button: screen readers can press it as a click would.
class PieceAccessible final : public QAccessibleWidget {
public:
    explicit PieceAccessible(PieceWidget *piece) : QAccessibleWidget(piece, QAccessible::Button) {}
    // Press is listed ahead of the base actions, so it comes first among the piece's actions.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &action) override
    {
        // Press goes to PieceWidget::press(); every other action name is left to
        // QAccessibleWidget.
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

// The factory matches the namespaced class name that Qt passes in, so the static casts follow from
// that match. Returning nullptr leaves every other class to Qt's own interfaces.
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
    // A function-local static is initialised once, so the factory is installed on the first call
    // only, however many windows call this.
    static const bool installed = [] {
        QAccessible::installFactory(boardAccessible);
        return true;
    }();
    // The flag exists only to run the initialiser; Q_UNUSED silences the unused-variable warning.
    Q_UNUSED(installed);
}

} // namespace tavrin
