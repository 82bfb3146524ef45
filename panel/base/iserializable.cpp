/*
 * Forwards restoring to the shared helper and offers a strict lookup for values that must be
 * present. The lookup reports a missing key by exception, naming the object, class and key.
 */
#include "base/iserializable.h"

#include "base/deserializationexception.h"
#include "base/deserializationhelper.h"
#include "base/printablename.h"

ISerializable::~ISerializable() = default;

bool ISerializable::deserialize(const QHash<QString, QVariant> &hash)
{
    return DeserializationHelper::deserialize(this, hash);
}

QVariant ISerializable::getValue(const QString &key, const QHash<QString, QVariant> &hash,
                                 const QString &objectName, const QString &className)
{
    const auto it = hash.constFind(key);
    // Only an absent key throws; a key stored with an invalid QVariant is returned as it is.
    if (it == hash.constEnd()) {
        const QString message =
            QStringLiteral("Error occurred in deserialization of object: %1 of class: %2 - "
                           "collection doesn't contain valueName: %3!")
                .arg(printableName(objectName), className, printableName(key));
        throw DeserializationException(message.toUtf8().constData());
    }
    return it.value();
}
