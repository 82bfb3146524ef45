/*
 * Compares a module's four fields, renders them as one line of text, and turns them into a keyed
 * set of values and back. serialize gives all the fields at once, while deserializeValue takes one
 * pair per call, in any order. A field whose key does not arrive therefore keeps the value it had
 * before.
 */
#include "base/moduledescription.h"

#include "base/serializationlog.h"
#include "base/storedenum.h"

#include <logger.h>

namespace {
// Both directions use these keys, so renaming one makes data stored under the old name fall into
// the unknown-key branch.
const QString typeKey = QStringLiteral("ModuleTypes");
const QString pathKey = QStringLiteral("Path");
const QString positionKey = QStringLiteral("Position");
const QString slotKey = QStringLiteral("Slot");
} // namespace

ModuleDescription::ModuleDescription(ModuleTypes type, const QString &path, int position, int slot)
    : type(type), path(path), position(position), slot(slot)
{
}

bool ModuleDescription::operator==(const ModuleDescription &other) const
{
    return type == other.type && position == other.position && slot == other.slot &&
           path.compare(other.path, Qt::CaseInsensitive) == 0;
}

bool ModuleDescription::operator!=(const ModuleDescription &other) const
{
    return !(*this == other);
}

bool ModuleDescription::isEmpty() const
{
    return type == ModuleTypes::Unknown;
}

QString ModuleDescription::toString() const
{
    return QStringLiteral("ModuleDescription(type: %1, path: %2, pos: %3, slot: %4)")
        .arg(moduleTypeToString(type), path)
        .arg(position)
        .arg(slot);
}

QHash<QString, QVariant> ModuleDescription::serialize() const
{
    return {{typeKey, static_cast<int>(type)}, {pathKey, path}, {positionKey, position}, {slotKey, slot}};
}

bool ModuleDescription::deserializeValue(const QString &key, const QVariant &value)
{
    bool ok = true;
    // Only a failed number conversion returns false. A position or slot that is no int has by then
    // become 0, not the default -1. An unknown key is reported but still returns true.
    if (key == typeKey) {
        // A kind outside the table stays as read (the name tables show it as another kind); a
        // value that reads as no int describes no module.
        const auto stored = enumKeptAsReadFromStored<ModuleTypes>(value);
        type = stored.value_or(ModuleTypes::Unknown);
        ok = stored.has_value();
    } else if (key == positionKey)
        position = value.toInt(&ok);
    else if (key == slotKey)
        slot = value.toInt(&ok);
    else if (key == pathKey)
        path = value.toString();
    else
        warnUnknownValueName(*this, key, LOGGER_LOCATION);
    return ok;
}

QString ModuleDescription::serializableObjectName() const
{
    return toString();
}

QString ModuleDescription::serializableClassName() const
{
    return QStringLiteral("ModuleDescription");
}
