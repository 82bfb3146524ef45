#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

class ISerializable;

class DeserializationHelper
{
public:
    // Hands every key of the hash (hash order) to object->deserializeValue and stops at the
    // first refusal or DeserializationException, logging it as critical; keys applied
    // before stay applied. True when every key was accepted (an empty hash included).
    static bool deserialize(ISerializable *object, const QHash<QString, QVariant> &hash);
};
