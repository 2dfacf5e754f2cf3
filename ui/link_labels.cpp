// The connection-state texts and their colours.
#include "link_labels.h"

#include <QCoreApplication>

namespace tavrin {

QString idleText()
{
    return QCoreApplication::translate("LinkLabels", "غيرفعال");
}

// Codes 0 and 7 depend on present, and a joined seat shows the same active label for both. Code 8,
// negative codes and any code above 9 fall to the default: an empty text in the Unknown colour.
LinkLabel linkLabel(int code, bool present)
{
    const LinkLabel active{QCoreApplication::translate("LinkLabels", "فعال شد"), StatusColour::Success};
    switch (code) {
    case 0:
        // A seat at state 0 that has not joined looks the same as one whose state is not yet
        // known.
        return present ? active : idleLinkLabel();
    case 1:
        return {QCoreApplication::translate("LinkLabels", "ارتباط باز شد"), StatusColour::Socket};
    case 2:
        return {QCoreApplication::translate("LinkLabels", "درحال فراخواني"), StatusColour::Busy};
    case 3:
        return {QCoreApplication::translate("LinkLabels", "ارتباط معلق شد"), StatusColour::Socket};
    case 4:
        return {QCoreApplication::translate("LinkLabels", "درحال تصميم گيري"), StatusColour::Socket};
    case 5:
        return {QCoreApplication::translate("LinkLabels", "تصميم گيري شد"), StatusColour::Socket};
    case 6:
        return {QCoreApplication::translate("LinkLabels", "درحال اتصال"), StatusColour::Busy};
    case 7:
        return present ? active
                       : LinkLabel{QCoreApplication::translate("LinkLabels", "متصل شد"), StatusColour::Pending};
    case 9:
        return {QCoreApplication::translate("LinkLabels", "ارتباط خطا دارد"), StatusColour::Failure};
    default:
        return {QString(), StatusColour::Unknown};
    }
}

LinkLabel idleLinkLabel()
{
    return {idleText(), StatusColour::Idle};
}

LinkLabel computerLinkLabel()
{
    return {QCoreApplication::translate("LinkLabels", "رايانه بازي مي‌كند"), StatusColour::Computer};
}

LinkLabel linkLabel(const SeatLink &link)
{
    // The computer flag wins over the socket's code and presence, so a computer seat never shows
    // its socket state.
    return link.computer ? computerLinkLabel() : linkLabel(link.code, link.present);
}

} // namespace tavrin
