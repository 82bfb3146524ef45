#pragma once

#include "base/iserializable.h"
#include "base/storedfileroad.h"
#include "schemes/iconfiguration.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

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

    // Saves the configuration as it is now (SaveQueue): then runs on the GUI thread once the
    // save is done, with false when it failed (the earlier file stays as it was; saveFailure
    // says why); at once where nothing is to be written. A configuration without saveable
    // schemes removes its file. The step that asks is whole when it asks: changes made from
    // then on are the next save's. then is left out once context (when given) is gone.
    void saveThen(QObject *context, std::function<void(bool saved)> then);
    // The same (JSON only), waited for without an event loop, with the saves asked for before.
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
    // Returns to the state last saved or read, or handed to a save still under way.
    bool loadConfig();
    // Removes its file, after the saves of it asked for before; waited for.
    bool deleteConfigFile();
    // The same without waiting: then (when given) runs on the GUI thread once it is done,
    // with whether the file is gone. remove false only forgets the file.
    void removeFileAfterItsSaves(bool remove, std::function<void(bool removed)> then);
    // Removes the file at path unless another window saved it since this one saw it.
    static bool deleteOldConfigFile(const QString &path);
    // True unless the configuration came from a file that held no scheme and has held
    // none since: such a file is the operator's and is removed only by their own action.
    bool mayDropFileWhenEmpty() const;

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

private:
    // Where its saves last wrote its file (or where it was read): read and set by the saves in
    // their order on the worker, so that one that follows another still in flight removes the
    // file that one wrote when the name changed.
    struct FilePlace
    {
        QMutex lock;
        QString path;
    };
    struct WrittenConfiguration
    {
        StoredFileRoad::Outcome outcome = StoredFileRoad::Outcome::NotWritten;
        bool formerFileGone = true;
    };
    static WrittenConfiguration writeConfiguration(const QString &file, const QString &name,
                                                   const QHash<QString, QVariant> &content,
                                                   const QHash<QString, QVariant> &saved,
                                                   const QJsonObject &built, FilePlace &place, bool keepOld);
    void startSave(const QString &path, QObject *context, std::function<void(bool)> then);
    bool takeSaved(const WrittenConfiguration &written, const QString &file,
                   const QHash<QString, QVariant> &content);
    void removeEmptiedFile(const std::function<void(bool)> &answer);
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
    // What the saves under way were handed, the latest one's (empty when none is under way): a
    // configuration loaded again meanwhile comes back with that, not with its last saved file.
    QHash<QString, QVariant> m_collectionUnderSave;
    int m_savesUnderWay = 0;
    QHash<QString, QVariant> m_deviceSettings;
    QHash<QString, QVariant> m_simulatorSettings;
    bool m_nameLock = false;
    bool m_heldContent = false;       // held saveable schemes (read or saved) in this run
    bool m_readWithoutScheme = false; // its file held no scheme: a rename keeps that file
    QJsonObject m_builtJson;          // as rememberAsBuilt took it
    QList<IInstrumentScheme *> m_schemes;
    std::shared_ptr<FilePlace> m_place = std::make_shared<FilePlace>();
};
