#pragma once

#include <QString>

class ISerializable;

// The warning every scheme object writes for a saved key it does not know; the restore
// goes on, so files written by newer versions still load.
void warnUnknownValueName(const ISerializable &object, const QString &key, const QString &location);

class QVariant;

// A saved value as one line of JSON-like text, for log records.
QString variantToLogText(const QVariant &value);
