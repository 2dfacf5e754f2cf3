#include "seat_state.h"

namespace tavrin {

namespace {
const QColor DarkGreen(0, 128, 0);
const QColor DarkGrey(64, 64, 64);
const QColor Blue(0, 0, 255);
const QColor Magenta(255, 0, 255);
const QColor Orange(255, 128, 0);
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);
} // namespace

SeatStateLabel seatStateLabel(int socketState, bool present)
{
    switch (socketState) {
    case 0:
        return present ? SeatStateLabel{QStringLiteral("فعال شد"), DarkGreen} : idleSeatLabel();
    case 1:
        return {QStringLiteral("ارتباط باز شد"), Blue};
    case 2:
        return {QStringLiteral("درحال فراخواني"), Magenta};
    case 3:
        return {QStringLiteral("ارتباط معلق شد"), Blue};
    case 4:
        return {QStringLiteral("درحال تصميم گيري"), Blue};
    case 5:
        return {QStringLiteral("تصميم گيري شد"), Blue};
    case 6:
        return {QStringLiteral("درحال اتصال"), Magenta};
    case 7:
        return present ? SeatStateLabel{QStringLiteral("فعال شد"), DarkGreen}
                       : SeatStateLabel{QStringLiteral("متصل شد"), Orange};
    case 9:
        return {QStringLiteral("ارتباط خطا دارد"), Red};
    default:
        return {QString(), Black};
    }
}

SeatStateLabel idleSeatLabel()
{
    return {QStringLiteral("غيرفعال"), DarkGrey};
}

} // namespace tavrin
