/*
 * Sorts stored values by what they are and by what they can be read as. The two differ: the text
 * "12" is no number to isNumber, which looks at the stored type, yet readsAsInt accepts it, as it
 * tries the conversion.
 */
#include "base/storedvaluekinds.h"

#include "base/printablename.h"

#include <QObject>

#include <cmath>

namespace storedValue {

bool isObject(const QVariant &value)
{
    return value.type() == QVariant::Hash || value.type() == QVariant::Map;
}

bool isList(const QVariant &value)
{
    return value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QJsonArray ||
           value.userType() == QMetaType::QStringList;
}

bool isNumber(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
        return true;
    default:
        return false;
    }
}

bool readsAsText(const QVariant &value)
{
    return !value.isNull() && !isObject(value) && !isList(value);
}

bool readsAsInt(const QVariant &value)
{
    bool ok = false;
    value.toInt(&ok);
    return ok;
}

bool readsAsDouble(const QVariant &value)
{
    bool ok = false;
    value.toDouble(&ok);
    return ok;
}

std::optional<qlonglong> wholeNumber(const QVariant &value)
{
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float) {
        constexpr double exactLimit = 9007199254740992.0; // 2^53: every whole double up to it is exact
        const double number = value.toDouble();
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused along with infinities and larger values.
        if (!(std::abs(number) <= exactLimit))
            return std::nullopt;
        return qRound64(number);
    }
    // Integers and texts take this way, without the limit above: "12" gives 12, while "abc" and
    // "2.6" give nothing.
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(number) : std::nullopt;
}

QString refusedText(const QString &path)
{
    return QObject::tr("value of %1").arg(printableName(path));
}

} // namespace storedValue
