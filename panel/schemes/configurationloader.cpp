#include "schemes/configurationloader.h"

#include "base/countedtexts.h"
#include "base/gridplacementrules.h"
#include "base/storeddevicesettings.h"
#include "base/storedfilenotice.h"
#include "base/storedfileroad.h"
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
        const QString path = file.absoluteFilePath();
        // What a later save compares the file with: another window may write it meanwhile.
        const StoredFileRoad::Reading reading = StoredFileRoad::read(path, maxFileBytes);
        if (reading.status != StoredFile::ReadStatus::Ok) {
            refuse(reading, StoredFileNotice::reason(reading.status));
            continue;
        }
        CollectionFromJsonLoader loader;
        loader.setContent(reading.bytes);
        auto *config = new SchemeConfiguration(file.completeBaseName(), this);
        if (!config->loadCollection(&loader)) {
            // Read, but not a configuration: cut, not JSON, or JSON of another shape.
            delete config;
            refuse(reading, StoredFileNotice::damagedContent());
            continue;
        }
        config->setConfigFilePath(path);
        config->setConfigFileInfo(file);
        m_found.append(config);
        QStringList refused = refusedStoredSchemeEntries(config->schemeConfigCollection());
        refused += refusedStoredGridLayoutEntries(config->schemeConfigCollection());
        refused += refusedStoredDeviceSettings(config->deviceSettings(), QStringLiteral("deviceSettings"));
        refused +=
            refusedStoredDeviceSettings(config->simulatorSettings(), QStringLiteral("simulatorSettings"));
        if (!refused.isEmpty())
            keepPartlyUsed(reading, refused);
    }
}

// A file that cannot be read is never given to the start page, whose next save would replace
// it: a damaged one goes aside with its bytes, anything else stays as it is and is never written.
void ConfigurationLoader::refuse(const StoredFileRoad::Reading &reading, const QString &reason)
{
    const bool damaged =
        reading.status == StoredFile::ReadStatus::Ok || reading.status == StoredFile::ReadStatus::TooLarge;
    QString keptAs;
    if (damaged)
        keptAs = StoredFileRoad::setAside(reading);
    else
        StoredFileRoad::leaveAlone(reading.path);
    m_unread.append(UnreadFile{reading.path, reason, keptAs});
}

void ConfigurationLoader::keepPartlyUsed(const StoredFileRoad::Reading &reading, const QStringList &refused)
{
    // The configuration is used without the refused parts, and its next save would write
    // it without them: the bytes as read stay beside it, or the file is never saved to.
    const QString keptAs = StoredFileRoad::keepAsRead(reading);
    // Told in a few lines however much the file holds: each problem once with its number,
    // the first few of them by name.
    CountedTexts counted;
    counted.addAll(refused);
    m_partlyUsed.append(UnreadFile{reading.path, CountedTexts::shortList(counted.texts()), keptAs});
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
