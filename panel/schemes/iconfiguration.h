#pragma once

#include <icollection.h>

#include <QString>

// File format of a configuration.
enum class ConfigSaveType : int { JSON = 0, INI = 1 };

// A named configuration kept as a collection; its name is the collection name.
class IConfiguration : public ICollection
{
public:
    explicit IConfiguration(QObject *parent = nullptr);
    IConfiguration(const IConfiguration &other, QObject *parent = nullptr);
    IConfiguration(IConfiguration &&other, QObject *parent = nullptr);
    ~IConfiguration() override;

    virtual QString configName() const;
    // False when the name cannot be taken.
    virtual bool setConfigName(const QString &name, bool lock);
    virtual bool saveConfig(const QString &path, ConfigSaveType type) = 0;
};
