#pragma once

#include <QVariant>

// The INI store cannot write the JSON types, so they are kept as compact JSON text of a
// one-element array holding the value (an array also carries bare scalars and null).
namespace IniJsonForm {

bool isJsonType(int typeId);
QString toText(const QVariant &jsonValue);
// Converts what was read back to the JSON type typeId; false when the text does not parse.
bool fromText(const QVariant &stored, int typeId, QVariant &result);

} // namespace IniJsonForm
