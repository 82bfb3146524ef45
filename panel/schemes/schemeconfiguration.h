#pragma once

#include "base/iserializable.h"
#include "schemes/iconfiguration.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

class IInstrument;
class IInstrumentScheme;

// A named, ordered list of schemes with the two saved settings hashes (real hardware and
// demo mode), kept in one JSON file of the configuration folder named after it. It has no
// change state of its own: it reports and sets that of its schemes.
class SchemeConfiguration : public IConfiguration, public ISerializable
{
public:
    // An empty name becomes "SchemeConfig_<date and time>".
    explicit SchemeConfiguration(const QString &name = QString(), QObject *parent = nullptr);
    SchemeConfiguration(const SchemeConfiguration &other, QObject *parent = nullptr);
    SchemeConfiguration(const SchemeConfiguration *other, QObject *parent = nullptr);
    SchemeConfiguration(SchemeConfiguration &&other, QObject *parent = nullptr);
    ~SchemeConfiguration() override;

    // A name that can become a file name inside the configuration folder: no separators,
    // no NUL, no leading dot.
    static bool isSafeConfigName(const QString &name);

    QString configName() const override;
    // Refused (false, critical record) for a name that cannot become a file name.
    bool setConfigName(const QString &name, bool lock) override;
    bool isNameNotAutoChangeable() const { return m_nameLock; }
    bool updateConfigFilePath();
    bool setConfigDir(const QString &dir);
    QString configFilePath() const { return m_configFilePath; }
    void setConfigFilePath(const QString &path);
    QFileInfo configFileInfo() const { return m_fileInfo; }
    void setConfigFileInfo(const QFileInfo &info);
    QHash<QString, QVariant> deviceSettings() const { return m_deviceSettings; }
    void setDeviceSettings(const QHash<QString, QVariant> &settings);
    QHash<QString, QVariant> simulatorSettings() const { return m_simulatorSettings; }
    void setSimulatorSettings(const QHash<QString, QVariant> &settings);
    void setSchemeConfigCollection(const QHash<QString, QVariant> &collection);
    QHash<QString, QVariant> schemeConfigCollection() const { return m_savedCollection; }

    QList<IInstrumentScheme *> instrumentSchemes() const { return m_schemes; }
    bool isConfigEmpty() const { return m_schemes.isEmpty(); }
    bool appendNewInstrumentScheme(IInstrumentScheme *scheme);
    bool removeInstrumentScheme(IInstrumentScheme *scheme);
    // Each real instrument of the schemes once, in order of first appearance.
    QList<IInstrument *> getInitializationList() const;

    bool isChanged() const;
    void setChanged(bool changed);
    // A save would write what differs from the file as read or last saved (for one never
    // read nor saved, from what rememberAsBuilt took), in what the operator sets (an emptied
    // configuration writes nothing: it removes its file).
    bool hasOwnChanges() const;
    // What the module search built into a configuration never read nor saved is no change of
    // the operator's.
    void rememberAsBuilt();

    // Writes the file (JSON only). A failed write answers false and leaves the earlier
    // file as it was; a configuration without saveable schemes removes its file.
    bool saveConfig(const QString &path, ConfigSaveType type) override;
    // Why the last save of its file failed, in the operator's language; empty when it did not.
    QString saveFailure() const;
    bool saveCollection(ICollectionSaver *saver) override;
    bool loadCollection(ICollectionLoader *loader) override;
    // The same for what a loader already read of a file (all its top-level members).
    bool loadReadCollection(const QHash<QString, QVariant> &read);
    // The one member of what was read of a file that is the configuration ({name: content}):
    // the first in key order.
    static QHash<QString, QVariant> configurationMember(const QHash<QString, QVariant> &read);
    // Returns to the state last saved or read.
    bool loadConfig();
    bool deleteConfigFile();
    bool deleteOldConfigFile(const QString &path);
    // True unless the configuration came from a file that held no scheme and has held
    // none since: such a file is the operator's and is removed only by their own action.
    bool mayDropFileWhenEmpty() const;

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

private:
    void copySettingsFrom(const SchemeConfiguration &other);
    // The schemes with the settings hashes, as a save writes them; empty without a
    // saveable scheme.
    QHash<QString, QVariant> contentToSave() const;
    QJsonObject savedJson() const;
    // What changes are told against: the file as read or last saved, else as built.
    QJsonObject baselineJson() const;
    void markSaved(const QHash<QString, QVariant> &content);
    IInstrumentScheme *takeSchemeForRestore(QList<IInstrumentScheme *> &reusable);
    bool restoreScheme(const QString &key, const QVariant &value, QList<IInstrumentScheme *> &reusable);

    QString m_configFilePath;
    QFileInfo m_fileInfo;
    QString m_configName;
    QHash<QString, QVariant> m_savedCollection;
    QHash<QString, QVariant> m_deviceSettings;
    QHash<QString, QVariant> m_simulatorSettings;
    bool m_nameLock = false;
    bool m_heldContent = false;       // held saveable schemes (read or saved) in this run
    bool m_readWithoutScheme = false; // its file held no scheme: a rename keeps that file
    QJsonObject m_builtJson;          // as rememberAsBuilt took it
    QList<IInstrumentScheme *> m_schemes;
};
