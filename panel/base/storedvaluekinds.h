#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The kinds of value the readers of stored files take, as the checks for what they would
// leave out ask them: values read from JSON (objects as hashes, arrays as JSON arrays,
// numbers as doubles) or from the options store (texts, lists of texts).
namespace storedValue {

bool isObject(const QVariant &value);
bool isList(const QVariant &value);
bool isNumber(const QVariant &value);
// What a reader turns into text without loss: anything but an object, a list or null.
bool readsAsText(const QVariant &value);
bool readsAsInt(const QVariant &value);
bool readsAsDouble(const QVariant &value);
// The whole number a value reads as: a double rounds to the nearest, as Qt's conversion does, a
// text reads as a number. Nothing for anything else, and for a double past 2^53 in size (or not
// finite), which Qt's conversion would turn into any number at all.
std::optional<qlonglong> wholeNumber(const QVariant &value);

// The operator's name for a value left out, by its path in the file:
// "value of simulatorSettings/page_1/name".
QString refusedText(const QString &path);

} // namespace storedValue
