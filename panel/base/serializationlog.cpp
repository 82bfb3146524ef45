#include "base/serializationlog.h"

#include "base/iserializable.h"
#include "base/printablename.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <logger.h>

void warnUnknownValueName(const ISerializable &object, const QString &key, const QString &location)
{
    Logger::instance().warning(
        QStringLiteral("Deserialization warning (object: %1, class: %2): unknown valueName: %3")
            .arg(printableName(object.serializableObjectName()), object.serializableClassName(),
                 printableName(key)),
        location);
}

QString variantToLogText(const QVariant &value)
{
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    return value.toString();
}
