#include "schemes/configurationloader.h"

#include "base/filebaseline.h"
#include "base/gridwidgettype.h"
#include "base/storeddevicesettings.h"
#include "base/storedfilenotice.h"
#include "schemes/schemeconfiguration.h"
#include "schemes/storedschemeentries.h"

#include <collectionfromjsonloader.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <logger.h>

namespace {

// The file system may keep no birth time; the last status change then stands in.
QDateTime creationTime(const QFileInfo &file)
{
    const QDateTime birth = file.birthTime();
    return birth.isValid() ? birth : file.metadataChangeTime();
}

QString readFailureReason(CollectionFromJsonLoader::Status status)
{
    switch (status) {
    case CollectionFromJsonLoader::Status::Missing:
        return StoredFileNotice::reason(StoredFile::ReadStatus::Missing);
    case CollectionFromJsonLoader::Status::NotRegular:
        return StoredFileNotice::reason(StoredFile::ReadStatus::NotRegular);
    case CollectionFromJsonLoader::Status::TooLarge:
        return StoredFileNotice::reason(StoredFile::ReadStatus::TooLarge);
    case CollectionFromJsonLoader::Status::ReadError:
        return StoredFileNotice::reason(StoredFile::ReadStatus::ReadError);
    case CollectionFromJsonLoader::Status::Ok:
    case CollectionFromJsonLoader::Status::NotJsonObject:
        break;
    }
    // Read, but not a configuration: cut, not JSON, or JSON of another shape.
    return StoredFileNotice::damagedContent();
}

} // namespace

ConfigurationLoader::ConfigurationLoader(const QString &path, ConfigSaveType type, QObject *parent)
    : QObject(parent), m_configSearchPath(path), m_type(type)
{
    Logger::instance().debug(QStringLiteral("m_configSearchPath: %1").arg(path), LOGGER_LOCATION);
}

void ConfigurationLoader::load()
{
    loadConfiguration();
    emit loadFinished();
}

void ConfigurationLoader::loadConfiguration()
{
    const QDir dir(m_configSearchPath);
    const bool ini = m_type == ConfigSaveType::INI;
    Logger::instance().debug(
        QStringLiteral("Load %1 configs from path: %2")
            .arg(ini ? QStringLiteral("INI") : QStringLiteral("JSON"), dir.absolutePath()),
        LOGGER_LOCATION);
    m_found.clear();
    m_unread.clear();
    m_partlyUsed.clear();
    if (ini) {
        // An INI file cannot hold the nested scheme data, so there is nothing to read.
        Logger::instance().warning(
            QStringLiteral("INI config files can't be read - only JSON configs are supported"),
            LOGGER_LOCATION);
        return;
    }
    // Name filters of QDir ignore letter case unless told otherwise: "B.JSON" is listed too.
    // QDir::System lists FIFOs, devices and broken links too: they are refused by name.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::System,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        CollectionFromJsonLoader loader(file.absoluteFilePath());
        loader.setMaxBytes(maxFileBytes);
        auto *config = new SchemeConfiguration(file.completeBaseName(), this);
        if (!config->loadCollection(&loader)) {
            Logger::instance().warning(
                QStringLiteral("Couldn't load SA configuration from file: %1").arg(file.absoluteFilePath()),
                LOGGER_LOCATION);
            delete config;
            refuse(file.absoluteFilePath(), readFailureReason(loader.status()));
            continue;
        }
        // What a later save compares the file with: another window may write it meanwhile.
        FileBaseline::record(file.absoluteFilePath(), loader.bytesRead());
        config->setConfigFilePath(file.absoluteFilePath());
        config->setConfigFileInfo(file);
        m_found.append(config);
        QStringList refused = refusedStoredSchemeEntries(config->schemeConfigCollection());
        refused += refusedStoredGridLayoutEntries(config->schemeConfigCollection());
        refused += refusedStoredDeviceSettings(config->deviceSettings(), QStringLiteral("deviceSettings"));
        refused +=
            refusedStoredDeviceSettings(config->simulatorSettings(), QStringLiteral("simulatorSettings"));
        if (!refused.isEmpty())
            keepPartlyUsed(file.absoluteFilePath(), refused);
    }
}

void ConfigurationLoader::refuse(const QString &file, const QString &reason)
{
    const QString keptAs = StoredFile::keepAside(file);
    if (!keptAs.isEmpty())
        Logger::instance().warning(QStringLiteral("Unreadable config file %1 moved to %2").arg(file, keptAs),
                                   LOGGER_LOCATION);
    m_unread.append(UnreadFile{file, reason, keptAs});
}

void ConfigurationLoader::keepPartlyUsed(const QString &file, const QStringList &refused)
{
    // The configuration is used without the refused parts, and its next save would write
    // it without them: the bytes as read stay beside it.
    const QString keptAs = StoredFile::keepCopy(file);
    Logger::instance().warning(QStringLiteral("Config file %1: refused %2; kept as read in %3")
                                   .arg(file, refused.join(QStringLiteral(", ")), keptAs),
                               LOGGER_LOCATION);
    m_partlyUsed.append(UnreadFile{file, refused.join(QStringLiteral(", ")), keptAs});
}

QString ConfigurationLoader::unreadFilesNotice() const
{
    QStringList texts;
    for (const UnreadFile &unread : m_unread)
        texts.append(StoredFileNotice::unreadText(unread.file, unread.reason, unread.keptAs, QString()));
    for (const UnreadFile &partly : m_partlyUsed)
        texts.append(StoredFileNotice::partlyUsedText(partly.file, partly.reason, partly.keptAs));
    return texts.join(QLatin1Char('\n'));
}

QList<SchemeConfiguration *> ConfigurationLoader::foundConfigurations(SortBy sortBy) const
{
    QList<SchemeConfiguration *> sorted = m_found;
    const auto byName = [](const SchemeConfiguration *a, const SchemeConfiguration *b) {
        return a->configFileInfo().fileName() < b->configFileInfo().fileName();
    };
    const auto newestFirst = [byName](const QDateTime &ta, const QDateTime &tb, const SchemeConfiguration *a,
                                      const SchemeConfiguration *b) {
        return ta != tb ? ta > tb : byName(a, b);
    };
    switch (sortBy) {
    case LastModified:
        std::sort(sorted.begin(), sorted.end(),
                  [newestFirst](const SchemeConfiguration *a, const SchemeConfiguration *b) {
                      return newestFirst(a->configFileInfo().lastModified(),
                                         b->configFileInfo().lastModified(), a, b);
                  });
        break;
    case Created:
        std::sort(sorted.begin(), sorted.end(),
                  [newestFirst](const SchemeConfiguration *a, const SchemeConfiguration *b) {
                      return newestFirst(creationTime(a->configFileInfo()), creationTime(b->configFileInfo()),
                                         a, b);
                  });
        break;
    case FileNameDescending:
        std::sort(
            sorted.begin(), sorted.end(),
            [byName](const SchemeConfiguration *a, const SchemeConfiguration *b) { return byName(b, a); });
        break;
    case ReadingOrder:
        break;
    }
    return sorted;
}
