/*
 * Feeds a stored hash into an object key by key and turns a null object, a refused key or a
 * DeserializationException into a critical log record and a false result.
 */
#include "base/deserializationhelper.h"

#include "base/deserializationexception.h"
#include "base/iserializable.h"
#include "base/printablename.h"
#include "logger.h"

bool DeserializationHelper::deserialize(ISerializable *object, const QHash<QString, QVariant> &hash)
{
    if (!object) {
        Logger::instance().critical(QStringLiteral("Deserializable object is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    // Read once before the loop, since each getValue call and the refusal text need both names.
    const QString objectName = object->serializableObjectName();
    const QString className = object->serializableClassName();
    // Covers getValue and deserializeValue alike; an exception of an unrelated type passes through
    // to the caller.
    try {
        for (const QString &key : hash.keys()) {
            const QVariant value = ISerializable::getValue(key, hash, objectName, className);
            if (!object->deserializeValue(key, value)) {
                Logger::instance().critical(
                    QStringLiteral("Deserialization error (object: %1, class: %2): not managed "
                                   "to deserialize parameter: %3")
                        .arg(printableName(objectName), className, printableName(key)),
                    LOGGER_LOCATION);
                return false;
            }
        }
    } catch (const DeserializationException &e) {
        Logger::instance().critical(QString::fromUtf8(e.what()), LOGGER_LOCATION);
        return false;
    }
    return true;
}
