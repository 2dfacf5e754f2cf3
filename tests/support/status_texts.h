// The status texts of the set-up panels, as the player reads them.
#pragma once

#include <QString>

namespace status {
inline const QString Idle = QStringLiteral("غيرفعال");
inline const QString Busy = QStringLiteral("درحال برپايي بازي");
inline const QString Ready = QStringLiteral("بازي برپا شد");
inline const QString PortError = QStringLiteral("خطاي درگاه");
inline const QString ConnectError = QStringLiteral("خطاي اتصال");
} // namespace status
