// The set-up panels' shared fields, and reading a port box's text exactly in
// decimal (no floating-point rounding).
#include "panel_fields.h"

#include "language.h"
#include "menu_accessibility.h"
#include "menu_panel.h"
#include "window_look.h"

#include <QCoreApplication>
#include <QPainter>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace tavrin {

namespace {

// Lets the control paint itself, then draws the frame over it.
class FocusFrame final : public QObject {
public:
    explicit FocusFrame(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *control = static_cast<QWidget *>(watched);
        if (event->type() != QEvent::Paint || !control->hasFocus())
            return false;
        // Removing the filter before resending the paint event keeps this filter from catching its
        // own resend and recursing; the control then paints itself in full before the frame goes
        // on top.
        control->removeEventFilter(this);
        QCoreApplication::sendEvent(control, event);
        control->installEventFilter(this);
        // This painter draws in the same paint event, after the control's own painting, so the
        // frame lies over it.
        QPainter painter(control);
        painter.setPen(QPen(control->palette().color(QPalette::Highlight), 1));
        // The rectangle is shrunk by one pixel on the right and bottom so the 1-pixel pen's right
        // and bottom edges fall inside the widget.
        painter.drawRect(control->rect().adjusted(0, 0, -1, -1));
        // True stops the original event from reaching the control a second time, since it was
        // already sent above.
        return true;
    }
};

} // namespace

void frameOnKeyFocus(QWidget *control)
{
    control->setFocusPolicy(Qt::TabFocus);
    // The filter's parent is the control, so it is deleted along with the control.
    control->installEventFilter(new FocusFrame(control));
}

std::optional<int> readPort(const QString &text)
{
    qsizetype i = 0;
    // Only spaces and tabs are skipped; any other leading character ends the reading with no
    // number.
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;

    // Whole part, without leading zeros; more than five digits is out of range.
    long whole = 0;
    int wholeDigits = 0;
    bool tooLarge = false;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9') {
        whole = whole * 10 + (text.at(i).unicode() - u'0');
        // For "70000", `whole` is 7000 after four digits and 70000 after the fifth, so it is
        // marked too large and pinned at 65536. Each further digit then gives at most 655369
        // before it is pinned again, so `long` never overflows.
        if (whole > 65535) {
            tooLarge = true;
            whole = 65536; // keeps the number from growing further
        }
        ++wholeDigits;
        ++i;
    }
    // Fraction: what matters is whether it is zero, below, at or above one half.
    QString fraction;
    // Only one point is taken: "1.2.3" reads as 1.2, because the second point stops the digit
    // loop.
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
            fraction.append(text.at(i++));
    }
    // "", "abc" and "." all end here, refused.
    if (wholeDigits == 0 && fraction.isEmpty())
        return std::nullopt; // no number at all reads as 0
    // Trailing zeros are trimmed so that "12.50" counts as an exact half like "12.5", and "12.0"
    // counts as a whole number.
    while (fraction.endsWith(u'0'))
        fraction.chop(1);

    // A value below 1 is refused even when it would round to 1 ("0.7"). So is any fraction on
    // 65535, which is then above the range.
    if (tooLarge || whole < 1 || (whole == 65535 && !fraction.isEmpty()))
        return std::nullopt;

    int port = int(whole);
    if (!fraction.isEmpty()) {
        const QChar first = fraction.at(0);
        const bool exactHalf = fraction == QStringLiteral("5");
        // With trailing zeros gone, a first digit of 5 followed by more digits is above a half.
        // "2.51" gives 3, "2.49" gives 2, "3.5" gives 4 and "2.5" stays 2, because a bare "5"
        // rounds to the even neighbour.
        if (first > u'5' || (first == u'5' && !exactHalf) || (exactHalf && port % 2 == 1))
            ++port;
    }
    return port;
}

QLineEdit *addNameBox(QWidget *panel, const QString &name, const QString &text, QRect place)
{
    auto *box = new QLineEdit(text, panel);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setMaxLength(10);
    box->setLayoutDirection(textDirection());
    // AlignAbsolute makes AlignRight mean the right edge even when the layout direction is right
    // to left.
    box->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    return box;
}

QLineEdit *addPlayerNameRow(QWidget *panel, QChar letter, const QString &text)
{
    QLabel *caption = addCaption(panel, QStringLiteral("lbl%1Name").arg(letter),
                                 QCoreApplication::translate("PanelFields", "بازيكن:"), twipRect(5865, 480, 585, 240));
    QLineEdit *box = addNameBox(panel, QStringLiteral("txt%1Name").arg(letter), text, twipRect(2880, 440, 2895, 375));
    // The caption is tied to the box it labels.
    caption->setBuddy(box);
    return box;
}

QLabel *addHostCaption(QWidget *panel, QChar letter)
{
    return addCaption(panel, QStringLiteral("lbl%1Host").arg(letter),
                      QCoreApplication::translate("PanelFields", "ميزبان:"), twipRect(5865, 1080, 585, 240));
}

PortFields addPortFields(QWidget *panel, QChar letter)
{
    PortFields fields;
    fields.check = new QCheckBox(QCoreApplication::translate("PanelFields", "درگاه:"), panel);
    fields.check->setObjectName(QStringLiteral("chk%1Port").arg(letter));
    fields.check->setGeometry(twipRect(1720, 480, 815, 255));
    fields.check->setLayoutDirection(textDirection());
    // The check box fills its own rectangle with the panel's ground colour, set in the palette
    // just below.
    fields.check->setAutoFillBackground(true);
    QPalette ground = fields.check->palette();
    ground.setColor(QPalette::Window, MenuPanel::Ground);
    fields.check->setPalette(ground);
    fields.check->setAccessibleName(QCoreApplication::translate("PanelFields", "تعيين درگاه"));

    fields.box = new QLineEdit(QString::number(DefaultPort), panel);
    fields.box->setObjectName(QStringLiteral("txt%1Port").arg(letter));
    fields.box->setGeometry(twipRect(480, 440, 1215, 375));
    fields.box->setMaxLength(5);
    fields.box->setLayoutDirection(textDirection());
    fields.box->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // The box stays disabled until the check box is ticked (see the connection below).
    fields.box->setEnabled(false);
    fields.box->setAccessibleName(QCoreApplication::translate("PanelFields", "شماره درگاه"));

    QLineEdit *box = fields.box;
    QCheckBox *check = fields.check;
    // This follows `clicked`, not `toggled`, so setChecked does not reach it; that is why reset()
    // sets the box's state itself. The box is the connection's context, so the connection ends
    // with the box.
    QObject::connect(check, &QCheckBox::clicked, box, [box, check] { box->setEnabled(check->isChecked()); });
    return fields;
}

void PortFields::reset()
{
    // setChecked does not emit `clicked`, so the box must be disabled and refilled by hand here.
    check->setChecked(false);
    box->setEnabled(false);
    box->setText(QString::number(DefaultPort));
}

CountSpinner::CountSpinner(QWidget *panel, QChar letter, std::function<void(int)> changed)
{
    caption_ = addCaption(panel, QStringLiteral("lbl%1Count").arg(letter),
                          QCoreApplication::translate("PanelFields", "تعداد بازيكن:"), twipRect(5400, 1720, 1035, 240));

    // The text "4" has to match the bar's start value by hand, because the bar gets its value
    // before the connection below exists.
    count_ = new QLineEdit(QStringLiteral("4"), panel);
    count_->setObjectName(QStringLiteral("txt%1Count").arg(letter));
    count_->setGeometry(twipRect(4970, 1680, 325, 375));
    count_->setAlignment(Qt::AlignCenter);
    count_->setMaxLength(1);
    count_->setReadOnly(true);
    // The count takes no focus and can't be typed into; it changes only through the bar.
    count_->setFocusPolicy(Qt::NoFocus);
    count_->setAccessibleName(QCoreApplication::translate("PanelFields", "تعداد بازيكن"));

    bar_ = new QScrollBar(Qt::Vertical, panel);
    // Marked at once; a screen reader that is running has already been
    // told of the new bar as a plain scroll bar, so that view is dropped
    // and made again as the count's.
    bar_->setProperty(CountBarProperty, true);
    forgetAccessibleView(bar_);
    bar_->setObjectName(QStringLiteral("vsb%1Count").arg(letter));
    bar_->setGeometry(twipRect(4740, 1680, 255, 375));
    // A vertical bar's minimum is at the top, so -4 at the top reads as 4. The up arrow subtracts
    // a step: from -3 to -4, which raises the count from 3 to 4.
    bar_->setRange(-4, -2);
    bar_->setSingleStep(1);
    // A click in the trough also moves the count by one.
    bar_->setPageStep(1);
    // This runs before the connection is made, so the start value calls no `changed`.
    bar_->setValue(-4);
    // To the keyboard and to screen readers the bar is the count itself:
    // up raises it, down lowers it, and it reads 2 to 4.
    frameOnKeyFocus(bar_);
    bar_->setAccessibleName(QCoreApplication::translate("PanelFields", "تعداد بازيكن"));
    // The caption's buddy is the bar, since the count itself takes no focus.
    caption_->setBuddy(bar_);
    QLineEdit *count = count_;
    QObject::connect(bar_, &QScrollBar::valueChanged, count_, [count, changed = std::move(changed)](int value) {
        // A bar value of -3 shows as "3" and passes 3 on.
        count->setText(QString::number(-value));
        if (changed)
            changed(-value);
    });
}

int CountSpinner::value() const
{
    return -bar_->value();
}

void CountSpinner::setValue(int count)
{
    // The slider clamps to its range: 5 becomes -5, clamped to -4, so the count is 4; 1 becomes
    // -1, clamped to -2, so the count is 2. A value equal to the current one emits nothing, so
    // `changed` does not run.
    bar_->setValue(-count);
}

StrengthChoice::StrengthChoice(QWidget *panel, QChar letter, int right)
{
    // A rectangle at x = right - 69 that is 70 wide ends on column `right`.
    caption_ = addCaption(panel, QStringLiteral("lbl%1Level").arg(letter),
                          QCoreApplication::translate("PanelFields", "سطح رايانه:"), {right - 69, 11, 70, 16});
    caption_->resize(caption_->width(), StripCaptionHeight);
    box_ = new QComboBox(panel);
    box_->setObjectName(QStringLiteral("cbo%1Level").arg(letter));
    box_->setLayoutDirection(textDirection());
    // Each item carries its Strength as data, so value() and setValue() go by the data, not by the
    // item's position.
    box_->addItem(QCoreApplication::translate("PanelFields", "آسان"), int(Strength::Easy));
    box_->addItem(QCoreApplication::translate("PanelFields", "معمولي"), int(Strength::Normal));
    box_->addItem(QCoreApplication::translate("PanelFields", "سخت"), int(Strength::Hard));
    // The box is 72 wide and starts 76 left of the caption, which leaves a 4-pixel gap before the
    // caption.
    box_->setGeometry(caption_->x() - 76, 10, 72, 18);
    box_->setAccessibleName(QCoreApplication::translate("PanelFields", "سطح رايانه"));
    caption_->setBuddy(box_);
    setValue(Strength::Normal);
}

Strength StrengthChoice::value() const
{
    return Strength(box_->currentData().toInt());
}

void StrengthChoice::setValue(Strength strength)
{
    box_->setCurrentIndex(box_->findData(int(strength)));
}

void StrengthChoice::setEnabled(bool enabled)
{
    caption_->setEnabled(enabled);
    box_->setEnabled(enabled);
}

void StrengthChoice::moveTo(int right)
{
    // For a caption 70 wide and right = 200, x = 131, so it covers columns 131 to 200.
    caption_->move(right - caption_->width() + 1, caption_->y());
    // The box keeps the same 76-pixel offset from the caption as in the constructor.
    box_->move(caption_->x() - 76, box_->y());
}

} // namespace tavrin
