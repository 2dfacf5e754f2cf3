// The connection-state texts and their colours.
#include "link_labels.h"

namespace tavrin {

LinkLabel linkLabel(int code, bool present)
{
    const LinkLabel active{QStringLiteral("فعال شد"), StatusColour::Success};
    switch (code) {
    case 0:
        return present ? active : idleLinkLabel();
    case 1:
        return {QStringLiteral("ارتباط باز شد"), StatusColour::Socket};
    case 2:
        return {QStringLiteral("درحال فراخواني"), StatusColour::Busy};
    case 3:
        return {QStringLiteral("ارتباط معلق شد"), StatusColour::Socket};
    case 4:
        return {QStringLiteral("درحال تصميم گيري"), StatusColour::Socket};
    case 5:
        return {QStringLiteral("تصميم گيري شد"), StatusColour::Socket};
    case 6:
        return {QStringLiteral("درحال اتصال"), StatusColour::Busy};
    case 7:
        return present ? active : LinkLabel{QStringLiteral("متصل شد"), StatusColour::Pending};
    case 9:
        return {QStringLiteral("ارتباط خطا دارد"), StatusColour::Failure};
    default:
        return {QString(), StatusColour::Unknown};
    }
}

LinkLabel idleLinkLabel()
{
    return {IdleText, StatusColour::Idle};
}

LinkLabel computerLinkLabel()
{
    return {QStringLiteral("رايانه بازي مي‌كند"), StatusColour::Computer};
}

LinkLabel linkLabel(const SeatLink &link)
{
    return link.computer ? computerLinkLabel() : linkLabel(link.code, link.present);
}

} // namespace tavrin
