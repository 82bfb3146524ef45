#pragma once

#include "formtools_export.h"

#include <icollection.h>

#include <QHash>
#include <QString>
#include <QVariant>

// A named collection holding the state of a settings panel's editors, keyed by object name.
// Copies and moves carry the hash and the name, never the Qt parent.
class FORMTOOLS_EXPORT PanelSettings : public ICollection
{
    Q_OBJECT

public:
    static constexpr const char *defaultName = "PanelSettings";

    // An empty name becomes "PanelSettings".
    explicit PanelSettings(const QString &name = QString(), QObject *parent = nullptr);
    PanelSettings(const PanelSettings &other);
    PanelSettings(PanelSettings &&other) noexcept;
    PanelSettings &operator=(const PanelSettings &other);
    PanelSettings &operator=(PanelSettings &&other) noexcept;
    ~PanelSettings() override;

    // Replaces the whole hash; emits nothing.
    void setSettings(const QHash<QString, QVariant> &settings);
    QHash<QString, QVariant> getSettings() const;
};
