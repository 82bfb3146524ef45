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
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>

#include <logger.h>

namespace {

// The file system may keep no birth time; the last status change then stands in.
QDateTime creationTime(const QFileInfo &file)
{
    const QDateTime birth = file.birthTime();
    return birth.isValid() ? birth : file.metadataChangeTime();
}

QFileInfoList configurationFiles(const QString &path)
{
    // Name filters of QDir ignore letter case unless told otherwise: "B.JSON" is listed too.
    // QDir::System lists FIFOs, devices and broken links too, QDir::Dirs folders: they are
    // refused by name, as what stands where a configuration's file should.
    return QDir(path).entryInfoList({QStringLiteral("*.json")},
                                    QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                    QDir::Name | QDir::IgnoreCase);
}

} // namespace

ConfigurationLoader::ConfigurationLoader(const QString &path, ConfigSaveType type, QObject *parent)
    : QObject(parent), m_configSearchPath(path), m_type(type)
{
    Logger::instance().debug(QStringLiteral("m_configSearchPath: %1").arg(path), LOGGER_LOCATION);
}

ConfigurationLoader::~ConfigurationLoader()
{
    // A pass still reading ends on the pool: it makes no object of this one's, and what it
    // sets aside or keeps is kept whether or not anyone takes its result.
    if (m_reading)
        m_reading->disconnect(this);
}

void ConfigurationLoader::load()
{
    loadConfiguration();
    emit loadFinished();
}

void ConfigurationLoader::loadConfiguration()
{
    takeRead(readFolder(m_configSearchPath, m_type));
}

void ConfigurationLoader::loadInBackgroundIfLarge()
{
    if (isLoading())
        return;
    qint64 bytes = 0;
    for (const QFileInfo &file : configurationFiles(m_configSearchPath))
        bytes += file.isFile() ? file.size() : 0;
    if (bytes < readAtOnceBytes) {
        load();
        return;
    }
    m_reading = std::make_unique<QFutureWatcher<QList<FileRead>>>();
    connect(m_reading.get(), &QFutureWatcherBase::finished, this, [this] {
        takeRead(m_reading->result());
        emit loadFinished();
    });
    m_reading->setFuture(QtConcurrent::run(&ConfigurationLoader::readFolder, m_configSearchPath, m_type));
}

bool ConfigurationLoader::isLoading() const
{
    return m_reading && !m_reading->isFinished();
}

QList<ConfigurationLoader::FileRead> ConfigurationLoader::readFolder(const QString &path, ConfigSaveType type)
{
    const bool ini = type == ConfigSaveType::INI;
    Logger::instance().debug(
        QStringLiteral("Load %1 configs from path: %2")
            .arg(ini ? QStringLiteral("INI") : QStringLiteral("JSON"), QDir(path).absolutePath()),
        LOGGER_LOCATION);
    QList<FileRead> files;
    if (ini) {
        // An INI file cannot hold the nested scheme data, so there is nothing to read.
        Logger::instance().warning(
            QStringLiteral("INI config files can't be read - only JSON configs are supported"),
            LOGGER_LOCATION);
        return files;
    }
    for (const QFileInfo &file : configurationFiles(path))
        files.append(readFile(file));
    return files;
}

ConfigurationLoader::FileRead ConfigurationLoader::readFile(const QFileInfo &file)
{
    FileRead result;
    result.info = file;
    // What a later save compares the file with: another window may write it meanwhile.
    result.reading = StoredFileRoad::read(file.absoluteFilePath(), maxFileBytes);
    if (result.reading.status != StoredFile::ReadStatus::Ok) {
        result.reason = StoredFileNotice::reason(result.reading.status);
        result.keptAs = setAsideOrLeave(result.reading);
        return result;
    }
    CollectionFromJsonLoader loader;
    loader.setContent(result.reading.bytes);
    if (!loader.loadCollection(file.completeBaseName(), result.members) || result.members.isEmpty()) {
        // Read, but not a configuration: cut, not JSON, or JSON of another shape.
        result.reason = StoredFileNotice::damagedContent();
        result.keptAs = setAsideOrLeave(result.reading);
        return result;
    }
    result.read = true;
    const QHash<QString, QVariant> member = SchemeConfiguration::configurationMember(result.members);
    const QHash<QString, QVariant> content = member.cbegin().value().toHash();
    result.refused = refusedStoredSchemeEntries(member);
    result.refused += refusedStoredGridLayoutEntries(member);
    for (const QString &settingsKey : {QStringLiteral("deviceSettings"), QStringLiteral("simulatorSettings")})
        result.refused += refusedStoredDeviceSettings(content.value(settingsKey).toHash(), settingsKey);
    // The configuration is used without the refused parts, and its next save writes it without
    // them: the bytes as read stay beside it, or the file is never saved to. What it keeps as
    // read for the pages and graphs a run does not build goes without them too, so that the
    // notice's "left out" holds whichever pages are opened.
    if (!result.refused.isEmpty()) {
        result.keptAs = StoredFileRoad::keepAsRead(result.reading);
        QHash<QString, QVariant> kept = content;
        for (const QString &settingsKey :
             {QStringLiteral("deviceSettings"), QStringLiteral("simulatorSettings")})
            if (kept.contains(settingsKey))
                kept.insert(settingsKey, withoutRefusedKeptEntries(kept.value(settingsKey).toHash()));
        result.members.insert(member.cbegin().key(), kept);
    }
    return result;
}

QString ConfigurationLoader::setAsideOrLeave(const StoredFileRoad::Reading &reading)
{
    const bool damaged =
        reading.status == StoredFile::ReadStatus::Ok || reading.status == StoredFile::ReadStatus::TooLarge;
    if (damaged)
        return StoredFileRoad::setAside(reading);
    StoredFileRoad::leaveAlone(reading.path);
    return QString();
}

void ConfigurationLoader::takeRead(const QList<FileRead> &files)
{
    m_found.clear();
    m_unread.clear();
    m_partlyUsed.clear();
    for (const FileRead &file : files) {
        if (!file.read) {
            m_unread.append(UnreadFile{file.reading.path, file.reason, file.keptAs});
            continue;
        }
        auto *config = new SchemeConfiguration(file.info.completeBaseName(), this);
        if (!config->loadReadCollection(file.members)) {
            delete config;
            refuse(file.reading, StoredFileNotice::damagedContent());
            continue;
        }
        config->setConfigFilePath(file.reading.path);
        config->setConfigFileInfo(file.info);
        m_found.append(config);
        if (!file.refused.isEmpty())
            keepPartlyUsed(file.reading.path, file.refused, file.keptAs);
    }
}

// A file that cannot be read is never given to the start page, whose next save would replace
// it: a damaged one goes aside with its bytes, anything else stays as it is and is never written.
void ConfigurationLoader::refuse(const StoredFileRoad::Reading &reading, const QString &reason)
{
    m_unread.append(UnreadFile{reading.path, reason, setAsideOrLeave(reading)});
}

void ConfigurationLoader::keepPartlyUsed(const QString &file, const QStringList &refused,
                                         const QString &keptAs)
{
    // Told in a few lines however much the file holds: each problem once with its number,
    // the first few of them by name.
    CountedTexts counted;
    counted.addAll(refused);
    m_partlyUsed.append(UnreadFile{file, CountedTexts::shortList(counted.texts()), keptAs});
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
    if (sortBy == ReadingOrder)
        return m_found;
    // Each file's time and name are taken once: taken in each comparison, a sort of 20,000
    // configurations asked the file system some 600,000 times, for seconds on the GUI thread.
    struct Keyed
    {
        QDateTime time;
        QString name;
        SchemeConfiguration *config;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(m_found.size()));
    for (SchemeConfiguration *config : m_found) {
        const QFileInfo file = config->configFileInfo();
        QDateTime time;
        if (sortBy == LastModified)
            time = file.lastModified();
        else if (sortBy == Created)
            time = creationTime(file);
        keyed.push_back({time, file.fileName(), config});
    }
    // Newest first, ties in file-name order; FileNameDescending has no times, all ties.
    std::sort(keyed.begin(), keyed.end(), [sortBy](const Keyed &a, const Keyed &b) {
        if (a.time != b.time)
            return a.time > b.time;
        return sortBy == FileNameDescending ? b.name < a.name : a.name < b.name;
    });
    QList<SchemeConfiguration *> sorted;
    sorted.reserve(m_found.size());
    for (const Keyed &entry : keyed)
        sorted.append(entry.config);
    return sorted;
}
