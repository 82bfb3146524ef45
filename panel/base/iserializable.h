#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// An object that saves itself as a hash and restores itself key by key.
class ISerializable
{
public:
    virtual ~ISerializable();

    virtual QHash<QString, QVariant> serialize() const = 0;
    // Hands every key to deserializeValue; stops at the first refusal (see DeserializationHelper).
    virtual bool deserialize(const QHash<QString, QVariant> &hash);
    // Applies one stored value; false when it cannot.
    virtual bool deserializeValue(const QString &key, const QVariant &value) = 0;
    // Name in logs; several implementers also store their data under it.
    virtual QString serializableObjectName() const = 0;
    virtual QString serializableClassName() const = 0;

    // The value under key; throws DeserializationException when the hash lacks it.
    static QVariant getValue(const QString &key, const QHash<QString, QVariant> &hash,
                             const QString &objectName, const QString &className);
};
