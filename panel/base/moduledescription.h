#pragma once

#include "base/iserializable.h"
#include "base/moduletypes.h"

#include <QMetaType>
#include <QString>
#include <QVector>

// One concrete module: its kind, resource path, position and slot. Equality is the only
// identity of a module in the program (found modules are matched against instruments by it).
class ModuleDescription : public ISerializable
{
public:
    ModuleDescription() = default;
    ModuleDescription(ModuleTypes type, const QString &path, int position, int slot);
    ModuleDescription(const ModuleDescription &) = default;
    ModuleDescription(ModuleDescription &&) = default;
    ModuleDescription &operator=(const ModuleDescription &) = default;
    ModuleDescription &operator=(ModuleDescription &&) = default;
    ~ModuleDescription() override = default;

    // Kind, position and slot equal, path equal ignoring letter case.
    bool operator==(const ModuleDescription &other) const;
    bool operator!=(const ModuleDescription &other) const;

    // An Unknown kind is empty, whatever the other fields hold.
    bool isEmpty() const;
    QString toString() const;

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

    ModuleTypes type = ModuleTypes::Unknown;
    QString path;
    int position = -1;
    int slot = -1;
};

Q_DECLARE_METATYPE(ModuleDescription)
Q_DECLARE_METATYPE(QVector<ModuleDescription>)
