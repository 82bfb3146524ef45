#include "base/printablename.h"

namespace {

// C0 controls, DEL and the C1 controls, which terminals take as commands as well.
bool isControl(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

} // namespace

QString printableName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (isControl(unit))
            shown += QStringLiteral("\\x%1").arg(static_cast<int>(unit), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}
