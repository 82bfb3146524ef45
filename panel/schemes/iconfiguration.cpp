/*
 * Adds a name to a collection: both copying and moving hand the other's hash to ICollection, then
 * take over the name.
 */
#include "schemes/iconfiguration.h"

IConfiguration::IConfiguration(QObject *parent) : ICollection(parent) {}

IConfiguration::IConfiguration(const IConfiguration &other, QObject *parent)
    : ICollection(other.m_hash, parent)
{
    m_name = other.m_name;
}

IConfiguration::IConfiguration(IConfiguration &&other, QObject *parent)
    : ICollection(std::move(other.m_hash), parent)
{
    m_name = std::move(other.m_name);
}

IConfiguration::~IConfiguration() = default;

QString IConfiguration::configName() const
{
    return m_name;
}

// The second argument has no effect here, and no name is refused.
bool IConfiguration::setConfigName(const QString &name, bool)
{
    m_name = name;
    return true;
}
