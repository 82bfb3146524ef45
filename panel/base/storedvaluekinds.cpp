#include "base/storedvaluekinds.h"

#include "base/printablename.h"

#include <QObject>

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

QString refusedText(const QString &path)
{
    return QObject::tr("value of %1").arg(printableName(path));
}

} // namespace storedValue
