// Reading a port box's text, exactly in decimal (no floating-point rounding).
#include "port_field.h"

namespace tavrin {

std::optional<int> readPort(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;

    // Whole part, without leading zeros; more than five digits is out of range.
    long whole = 0;
    int wholeDigits = 0;
    bool tooLarge = false;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9') {
        whole = whole * 10 + (text.at(i).unicode() - u'0');
        if (whole > 65535) {
            tooLarge = true;
            whole = 65536; // keeps the number from growing further
        }
        ++wholeDigits;
        ++i;
    }
    // Fraction: what matters is whether it is zero, below, at or above one half.
    QString fraction;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
            fraction.append(text.at(i++));
    }
    if (wholeDigits == 0 && fraction.isEmpty())
        return std::nullopt; // no number at all reads as 0
    while (fraction.endsWith(u'0'))
        fraction.chop(1);

    if (tooLarge || whole < 1 || (whole == 65535 && !fraction.isEmpty()))
        return std::nullopt;

    int port = int(whole);
    if (!fraction.isEmpty()) {
        const QChar first = fraction.at(0);
        const bool exactHalf = fraction == QStringLiteral("5");
        if (first > u'5' || (first == u'5' && !exactHalf) || (exactHalf && port % 2 == 1))
            ++port;
    }
    return port;
}

} // namespace tavrin
