/*
 * Copies, moves and replaces a panel's name and settings hash, both kept in the ICollection base,
 * whose copying constructor takes only the hash, so the name is set separately.
 */
#include "panelsettings.h"

PanelSettings::PanelSettings(const QString &name, QObject *parent) : ICollection(parent)
{
    m_name = name.isEmpty() ? QString::fromLatin1(defaultName) : name;
}

PanelSettings::PanelSettings(const PanelSettings &other) : ICollection(other.m_hash, nullptr)
{
    m_name = other.m_name;
}

// Only the hash member is moved from here, so other.m_name is still intact for the body.
PanelSettings::PanelSettings(PanelSettings &&other) noexcept : ICollection(std::move(other.m_hash), nullptr)
{
    m_name = std::move(other.m_name);
}

PanelSettings &PanelSettings::operator=(const PanelSettings &other)
{
    if (this != &other) {
        m_hash = other.m_hash;
        m_name = other.m_name;
    }
    return *this;
}

PanelSettings &PanelSettings::operator=(PanelSettings &&other) noexcept
{
    // Guards against moving the members onto themselves.
    if (this != &other) {
        m_hash = std::move(other.m_hash);
        m_name = std::move(other.m_name);
    }
    return *this;
}

PanelSettings::~PanelSettings() = default;

void PanelSettings::setSettings(const QHash<QString, QVariant> &settings)
{
    m_hash = settings;
}

QHash<QString, QVariant> PanelSettings::getSettings() const
{
    return m_hash;
}
