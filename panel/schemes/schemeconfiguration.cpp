#include "schemes/schemeconfiguration.h"

#include "base/datafolderlock.h"
#include "base/funchelpers.h"
#include "base/printablename.h"
#include "base/savequeue.h"
#include "base/serializationlog.h"
#include "base/storedfileroad.h"
#include "schemes/configurationloader.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/iinstrument.h"
#include "schemes/instrumentfactory.h"
#include "schemes/iprimaryinstrument.h"

#include <collectiontojsonsaver.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QMap>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

#include <logger.h>

namespace {

const QString deviceSettingsKey = QStringLiteral("deviceSettings");
const QString simulatorSettingsKey = QStringLiteral("simulatorSettings");
const QString nameLockKey = QStringLiteral("isConfigNameNotAutoChangeable");

QStringList sortedKeys(const QHash<QString, QVariant> &hash)
{
    QStringList keys = hash.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// dir + "/" + name, refused when the name could lead outside dir.
bool buildConfigPath(const QString &dir, const QString &name, QString &path)
{
    if (!SchemeConfiguration::isSafeConfigName(name))
        return false;
    const QString cleanDir = dir.isEmpty() ? QString() : QDir::cleanPath(dir);
    const QString prefix =
        cleanDir.isEmpty() || cleanDir.endsWith(QLatin1Char('/')) ? cleanDir : cleanDir + QLatin1Char('/');
    const QString candidate = prefix + name;
    if (QDir::cleanPath(candidate) != candidate && !(prefix.isEmpty() && QDir::cleanPath(candidate) == name))
        return false;
    path = candidate;
    return true;
}

// Settings the engine sets itself while it measures (the operator cannot): their stored
// value tells when the save happened, not what the operator chose.
const QStringList engineOwnSettings{QStringLiteral("update_at_scan_finish")};

// A stored setting is keyed "<setting>_<channel>".
bool isEngineOwnSetting(const QString &key)
{
    const int underscore = key.lastIndexOf(QLatin1Char('_'));
    bool numbered = false;
    if (underscore > 0)
        key.mid(underscore + 1).toInt(&numbered);
    return numbered && engineOwnSettings.contains(key.left(underscore));
}

// A configuration as far as the operator changes it. The member names of schemes and
// instruments carry the ids this run gave them, so two runs write the same configuration
// under other names; settings the engine keeps itself are left out. Two configurations are
// compared in that form level by level, without building it: a configuration read at the
// largest size holds millions of members, nearly all of them on levels that need no change.
bool sameOperatorsPart(const QJsonObject &a, const QJsonObject &b);

const QRegularExpression &runIdPattern()
{
    static const QRegularExpression runId(QStringLiteral("\\b(instrId|schemeId|m_id): -?\\d+"));
    return runId;
}

// The name cannot carry a run id: the pattern is tried only where one may stand.
bool mayCarryRunId(const QString &key)
{
    return key.contains(QLatin1String("instrId: ")) || key.contains(QLatin1String("schemeId: ")) ||
           key.contains(QLatin1String("m_id: "));
}

// True when a and b have the same member names in the same order, none of which the
// operator's form changes.
bool sameNamesKeptAsTheyAre(const QJsonObject &a, const QJsonObject &b)
{
    if (a.size() != b.size())
        return false;
    for (auto ia = a.constBegin(), ib = b.constBegin(); ia != a.constEnd(); ++ia, ++ib) {
        const QString key = ia.key();
        if (key != ib.key() || isEngineOwnSetting(key) ||
            (mayCarryRunId(key) && key.contains(runIdPattern())))
            return false;
    }
    return true;
}

// One level in the operator's form: run ids replaced, the engine's own settings left out.
// Of members whose names become the same, the last one stays.
QMap<QString, QJsonValue> operatorsLevel(const QJsonObject &object)
{
    QMap<QString, QJsonValue> level;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (isEngineOwnSetting(it.key()))
            continue;
        QString key = it.key();
        if (mayCarryRunId(key))
            key.replace(runIdPattern(), QStringLiteral("\\1: #"));
        level.insert(key, it.value());
    }
    return level;
}

bool sameOperatorsValue(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isObject() != b.isObject())
        return false;
    return a.isObject() ? sameOperatorsPart(a.toObject(), b.toObject()) : a == b;
}

bool sameLevels(const QMap<QString, QJsonValue> &a, const QMap<QString, QJsonValue> &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        const auto other = b.constFind(it.key());
        if (other == b.constEnd() || !sameOperatorsValue(it.value(), other.value()))
            return false;
    }
    return true;
}

bool sameOperatorsPart(const QJsonObject &a, const QJsonObject &b)
{
    if (!sameNamesKeptAsTheyAre(a, b))
        return sameLevels(operatorsLevel(a), operatorsLevel(b));
    for (auto ia = a.constBegin(), ib = b.constBegin(); ia != a.constEnd(); ++ia, ++ib) {
        if (!sameOperatorsValue(ia.value(), ib.value()))
            return false;
    }
    return true;
}

// A saved collection (one configuration by its name) in the form a save writes.
QJsonObject jsonOfSaved(const QHash<QString, QVariant> &saved)
{
    if (saved.size() != 1)
        return QJsonObject();
    return CollectionToJsonSaver::toJson(saved.cbegin().key(), saved.cbegin().value().toHash());
}

void refuseName(const QString &name, const QString &location)
{
    Logger::instance().critical(
        QStringLiteral("Config name: %1 can't become a file name in the config folder - refused")
            .arg(printableName(name)),
        location);
}

} // namespace

// The guarded save of a configuration's content, written only where it differs in the
// operator's form from what was last saved (else as built), or where the file changed
// meanwhile; once written under a new name, the file its saves wrote before (place) goes,
// unless it is to stay (keepOld). Runs on the worker, after the saves asked for before: it
// reads only the copies it is given, and the place they share.
SchemeConfiguration::WrittenConfiguration SchemeConfiguration::writeConfiguration(
    const QString &file, const QString &name, const QHash<QString, QVariant> &content,
    const QHash<QString, QVariant> &saved, const QJsonObject &built, FilePlace &place, bool keepOld)
{
    const QJsonObject json = CollectionToJsonSaver::toJson(name, content);
    WrittenConfiguration written;
    written.outcome = StoredFileRoad::saveJson(file, json, ConfigurationLoader::maxFileBytes, [&] {
        return !sameOperatorsPart(json, saved.isEmpty() ? built : jsonOfSaved(saved));
    });
    if (written.outcome != StoredFileRoad::Outcome::Written)
        return written;
    QMutexLocker locker(&place.lock);
    const QString former = std::exchange(place.path, QFileInfo(file).absoluteFilePath());
    if (!former.isEmpty() && former != place.path && !keepOld)
        written.formerFileGone = deleteOldConfigFile(former);
    return written;
}

SchemeConfiguration::SchemeConfiguration(const QString &name, QObject *parent) : IConfiguration(parent)
{
    m_configName =
        name.isEmpty()
            ? QObject::tr("SchemeConfig_%1")
                  .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy_HH.mm.ss")))
            : name;
}

SchemeConfiguration::SchemeConfiguration(const SchemeConfiguration &other, QObject *parent)
    : IConfiguration(other, parent), ISerializable(other)
{
    copySettingsFrom(other);
}

SchemeConfiguration::SchemeConfiguration(const SchemeConfiguration *other, QObject *parent)
    : IConfiguration(parent)
{
    if (!other) {
        Logger::instance().critical(QStringLiteral("Config is nullptr!"), LOGGER_LOCATION);
        return;
    }
    m_hash = other->m_hash;
    m_name = other->m_name;
    copySettingsFrom(*other);
}

SchemeConfiguration::SchemeConfiguration(SchemeConfiguration &&other, QObject *parent)
    : IConfiguration(std::move(other), parent)
{
    copySettingsFrom(other);
}

SchemeConfiguration::~SchemeConfiguration() = default;

void SchemeConfiguration::copySettingsFrom(const SchemeConfiguration &other)
{
    m_configFilePath = other.m_configFilePath;
    m_configName = other.m_configName;
    m_savedCollection = other.m_savedCollection;
    m_deviceSettings = other.m_deviceSettings;
    m_simulatorSettings = other.m_simulatorSettings;
    m_nameLock = other.m_nameLock;
}

bool SchemeConfiguration::isSafeConfigName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString SchemeConfiguration::configName() const
{
    return m_configName;
}

bool SchemeConfiguration::setConfigName(const QString &name, bool lock)
{
    if (!isSafeConfigName(name)) {
        refuseName(name, LOGGER_LOCATION);
        return false;
    }
    if (name != m_configName) {
        const QString previous = m_configName;
        m_configName = name;
        if (!updateConfigFilePath()) {
            m_configName = previous;
            return false;
        }
        setChanged(true);
    }
    m_nameLock = lock;
    return true;
}

bool SchemeConfiguration::updateConfigFilePath()
{
    const int slash = m_configFilePath.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QString() : m_configFilePath.left(slash + 1);
    QString path;
    if (!buildConfigPath(dir, m_configName, path)) {
        refuseName(m_configName, LOGGER_LOCATION);
        return false;
    }
    m_configFilePath = path;
    return true;
}

bool SchemeConfiguration::setConfigDir(const QString &dir)
{
    QString path;
    if (dir.isEmpty() || !buildConfigPath(dir, m_configName, path)) {
        refuseName(m_configName, LOGGER_LOCATION);
        return false;
    }
    m_configFilePath = path;
    Logger::instance().debug(QStringLiteral("New config file path: %1").arg(path), LOGGER_LOCATION);
    setChanged(true);
    return true;
}

void SchemeConfiguration::setConfigFilePath(const QString &path)
{
    m_configFilePath = path;
    setChanged(true);
}

void SchemeConfiguration::setConfigFileInfo(const QFileInfo &info)
{
    m_fileInfo = info;
    {
        QMutexLocker locker(&m_place->lock);
        m_place->path = info.filePath().isEmpty() ? QString() : info.absoluteFilePath();
    }
    setChanged(true);
}

void SchemeConfiguration::setDeviceSettings(const QHash<QString, QVariant> &settings)
{
    m_deviceSettings = settings;
    setChanged(true);
}

void SchemeConfiguration::setSimulatorSettings(const QHash<QString, QVariant> &settings)
{
    m_simulatorSettings = settings;
    setChanged(true);
}

void SchemeConfiguration::setSchemeConfigCollection(const QHash<QString, QVariant> &collection)
{
    m_savedCollection = collection;
}

bool SchemeConfiguration::appendNewInstrumentScheme(IInstrumentScheme *scheme)
{
    if (m_schemes.contains(scheme)) {
        Logger::instance().critical(
            QStringLiteral("Can't append instrScheme: %1 - it's already in configuration!")
                .arg(scheme ? scheme->toString() : QStringLiteral("nullptr")),
            LOGGER_LOCATION);
        return false;
    }
    m_schemes.append(scheme);
    setChanged(true);
    return true;
}

bool SchemeConfiguration::removeInstrumentScheme(IInstrumentScheme *scheme)
{
    if (!scheme) {
        Logger::instance().critical(QStringLiteral("Can't remove instrScheme - it's nullptr!"),
                                    LOGGER_LOCATION);
        return false;
    }
    if (!m_schemes.contains(scheme)) {
        Logger::instance().warning(
            QStringLiteral("Scheme config: %1 - doesn't contain instrScheme: %2 - can't remove")
                .arg(printableName(m_configName), scheme->toString()),
            LOGGER_LOCATION);
        return false;
    }
    m_schemes.removeAll(scheme);
    setChanged(true);
    return true;
}

QList<IInstrument *> SchemeConfiguration::getInitializationList() const
{
    QList<IInstrument *> list;
    for (const IInstrumentScheme *scheme : m_schemes) {
        if (!scheme)
            continue;
        for (IInstrument *instr : scheme->getInitializationList())
            if (!list.contains(instr))
                list.append(instr);
    }
    return list;
}

bool SchemeConfiguration::isChanged() const
{
    return std::any_of(m_schemes.cbegin(), m_schemes.cend(),
                       [](const IInstrumentScheme *scheme) { return scheme && scheme->isChanged(); });
}

void SchemeConfiguration::setChanged(bool changed)
{
    for (IInstrumentScheme *scheme : qAsConst(m_schemes))
        if (scheme)
            scheme->setChanged(changed);
}

bool SchemeConfiguration::saveConfig(const QString &path, ConfigSaveType type)
{
    if (type != ConfigSaveType::JSON) {
        // An INI file could not be read back into a configuration.
        Logger::instance().warning(
            QStringLiteral("Config: %1 - only JSON config files are supported, nothing saved")
                .arg(printableName(m_configName)),
            LOGGER_LOCATION);
        return false;
    }
    bool saved = false;
    startSave(path, nullptr, [&saved](bool done) { saved = done; });
    SaveQueue::finishAll();
    return saved;
}

void SchemeConfiguration::saveThen(QObject *context, std::function<void(bool)> then)
{
    startSave(QString(), context, std::move(then));
}

void SchemeConfiguration::startSave(const QString &path, QObject *context, std::function<void(bool)> then)
{
    const QPointer<QObject> caller = context;
    const auto answer = [caller, hasCaller = context != nullptr, then](bool saved) {
        if (then && (!hasCaller || caller))
            then(saved);
    };
    const QString target = path.isEmpty() ? m_configFilePath : path;
    Logger::instance().debug(target, LOGGER_LOCATION);
    if (!DataFolderLock::savesAllowed()) {
        // Another program keeps its files in this folder; the operator was told at start.
        Logger::instance().info(
            QStringLiteral("Config: %1 - not saved, the data folder is in use by another program")
                .arg(printableName(m_configName)),
            LOGGER_LOCATION);
        return answer(true);
    }
    const QHash<QString, QVariant> content = contentToSave();
    if (!m_heldContent && content.isEmpty()) {
        // Nothing to write, and nothing the operator removed: a file read without any
        // scheme stays as it is.
        Logger::instance().info(
            QStringLiteral("Config: %1 - holds no scheme, its file is kept").arg(printableName(m_configName)),
            LOGGER_LOCATION);
        return answer(true);
    }
    if (content.isEmpty())
        return removeEmptiedFile(answer);
    QString file = target;
    if (!ICollectionSaver::setFileName(m_configName, QStringLiteral("json"), file))
        return answer(false);
    const auto write = [file, name = m_configName, content, saved = m_savedCollection, built = m_builtJson,
                        place = m_place, keepOld = m_readWithoutScheme] {
        return writeConfiguration(file, name, content, saved, built, *place, keepOld);
    };
    const auto failed = [file](const QString &reason) {
        StoredFileRoad::refuseSave(file, reason);
        return WrittenConfiguration{StoredFileRoad::Outcome::NotWritten, true};
    };
    // A worker builds and writes the text from copies, whatever the size of the file as read:
    // a configuration grown large in this run takes seconds as well. The window goes on
    // meanwhile; what follows the save comes once it is done.
    const QPointer<SchemeConfiguration> self = this;
    m_collectionUnderSave = {{m_configName, content}};
    ++m_savesUnderWay;
    const auto take = [self, file, content, answer](const WrittenConfiguration &written) {
        // A configuration gone meanwhile has nothing to take: the outcome alone answers.
        if (!self)
            return answer(StoredFileRoad::succeeded(written.outcome));
        if (--self->m_savesUnderWay == 0)
            self->m_collectionUnderSave.clear();
        answer(self->takeSaved(written, file, content));
    };
    SaveQueue::run<WrittenConfiguration>(write, failed, nullptr, take);
}

// What a save's work left: the road's outcome, and whether the file under the former name went.
bool SchemeConfiguration::takeSaved(const WrittenConfiguration &written, const QString &file,
                                    const QHash<QString, QVariant> &content)
{
    switch (written.outcome) {
    case StoredFileRoad::Outcome::Skipped:
        Logger::instance().info(QStringLiteral("Config: %1 - nothing of this window's own to write to %2")
                                    .arg(printableName(m_configName), printableName(file)),
                                LOGGER_LOCATION);
        return true;
    case StoredFileRoad::Outcome::KeptBeside:
    case StoredFileRoad::Outcome::LeftAlone: // told when it was read
        return true;
    case StoredFileRoad::Outcome::NotKept:
    case StoredFileRoad::Outcome::NotWritten:
        return false;
    case StoredFileRoad::Outcome::Written:
        break;
    }
    markSaved(content);
    // The file of a configuration read without any scheme is not ours to remove: it stays
    // when the configuration is saved under another name.
    m_readWithoutScheme = false;
    if (!written.formerFileGone)
        Logger::instance().warning(
            QStringLiteral("Not managed to remove old config file after save of %1").arg(printableName(file)),
            LOGGER_LOCATION);
    m_fileInfo = QFileInfo(file);
    Logger::instance().debug(QStringLiteral("m_fileInfo: %1").arg(m_fileInfo.absoluteFilePath()),
                             LOGGER_LOCATION);
    return true;
}

// Emptied by the operator in this run: its file goes with it, after the saves asked for before.
void SchemeConfiguration::removeEmptiedFile(const std::function<void(bool)> &answer)
{
    const bool keepOld = std::exchange(m_readWithoutScheme, false);
    m_fileInfo = QFileInfo();
    removeFileAfterItsSaves(!keepOld, [answer](bool removed) {
        if (!removed)
            Logger::instance().warning(QStringLiteral("Not managed to remove emptied config file"),
                                       LOGGER_LOCATION);
        answer(true);
    });
}

void SchemeConfiguration::removeFileAfterItsSaves(bool remove, std::function<void(bool removed)> then)
{
    const auto removal = [place = m_place, remove] {
        QMutexLocker locker(&place->lock);
        const QString file = std::exchange(place->path, QString());
        return file.isEmpty() || !remove || deleteOldConfigFile(file);
    };
    SaveQueue::run<bool>(
        removal, [](const QString &) { return false; }, nullptr, std::move(then));
}

QString SchemeConfiguration::saveFailure() const
{
    QString file = m_configFilePath;
    if (!ICollectionSaver::setFileName(m_configName, QStringLiteral("json"), file))
        return QString();
    return StoredFileRoad::failureOf(file);
}

bool SchemeConfiguration::hasOwnChanges() const
{
    const QHash<QString, QVariant> content = contentToSave();
    return !content.isEmpty() &&
           !sameOperatorsPart(CollectionToJsonSaver::toJson(m_configName, content), baselineJson());
}

QJsonObject SchemeConfiguration::baselineJson() const
{
    return m_savedCollection.isEmpty() ? m_builtJson : savedJson();
}

void SchemeConfiguration::rememberAsBuilt()
{
    if (m_savedCollection.isEmpty())
        m_builtJson = CollectionToJsonSaver::toJson(m_configName, contentToSave());
}

QHash<QString, QVariant> SchemeConfiguration::contentToSave() const
{
    QHash<QString, QVariant> content = serialize();
    if (content.isEmpty())
        return content;
    if (!m_deviceSettings.isEmpty())
        content.insert(deviceSettingsKey, m_deviceSettings);
    if (!m_simulatorSettings.isEmpty())
        content.insert(simulatorSettingsKey, m_simulatorSettings);
    content.insert(nameLockKey, m_nameLock);
    return content;
}

// What was last read or saved, in the form a save writes: the same form tells "no change".
QJsonObject SchemeConfiguration::savedJson() const
{
    return jsonOfSaved(m_savedCollection);
}

void SchemeConfiguration::markSaved(const QHash<QString, QVariant> &content)
{
    m_savedCollection = {{m_configName, content}};
    m_heldContent = true;
    setChanged(false);
}

bool SchemeConfiguration::saveCollection(ICollectionSaver *saver)
{
    if (!saver) {
        Logger::instance().critical(QStringLiteral("ICollectionSaver is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    const QHash<QString, QVariant> content = contentToSave();
    if (content.isEmpty()) {
        Logger::instance().info(QStringLiteral("Can't save config collection - it's empty!"),
                                LOGGER_LOCATION);
        return true;
    }
    if (!saver->saveCollection(m_configName, content)) {
        Logger::instance().warning(
            QStringLiteral("Not managed to save collection of config with name: %1 - status is ERROR")
                .arg(printableName(m_configName)),
            LOGGER_LOCATION);
        return false;
    }
    markSaved(content);
    return true;
}

bool SchemeConfiguration::loadCollection(ICollectionLoader *loader)
{
    if (!loader) {
        Logger::instance().critical(QStringLiteral("ICollectionLoader is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    // A file that does not read as a configuration is the reader's to tell the operator (once):
    // here it is only recorded.
    QHash<QString, QVariant> hash;
    if (!loader->loadCollection(m_configName, hash)) {
        Logger::instance().info(
            QStringLiteral("Couldn't deserialize scheme: %1 - deserialization finished with error!")
                .arg(printableName(m_configName)),
            LOGGER_LOCATION);
        return false;
    }
    return loadReadCollection(hash);
}

QHash<QString, QVariant> SchemeConfiguration::configurationMember(const QHash<QString, QVariant> &read)
{
    if (read.isEmpty())
        return read;
    // One file holds one configuration: the first member in key order is it.
    const QString first = *std::min_element(read.keyBegin(), read.keyEnd());
    return {{first, read.value(first)}};
}

bool SchemeConfiguration::loadReadCollection(const QHash<QString, QVariant> &hash)
{
    if (hash.isEmpty()) {
        Logger::instance().info(QStringLiteral("Couldn't deserialize scheme: %1 - collection is empty!")
                                    .arg(printableName(m_configName)),
                                LOGGER_LOCATION);
        return false;
    }
    const QHash<QString, QVariant> collection = configurationMember(hash);
    const QStringList keys = sortedKeys(hash);
    for (int i = 1; i < keys.size(); ++i)
        Logger::instance().warning(QStringLiteral("Config file member: %1 skipped - only: %2 is read")
                                       .arg(printableName(keys.at(i)), printableName(keys.first())),
                                   LOGGER_LOCATION);
    if (!deserialize(collection)) {
        Logger::instance().info(
            // The file itself is named where its reading is given up; its content is no record.
            QStringLiteral("Not managed to deserialize config with name: %1")
                .arg(printableName(m_configName)),
            LOGGER_LOCATION);
        return false;
    }
    m_savedCollection = collection;
    m_readWithoutScheme = serialize().isEmpty();
    m_heldContent = m_heldContent || !m_readWithoutScheme;
    return true;
}

bool SchemeConfiguration::loadConfig()
{
    // Left a moment ago, its save still under way: it comes back as it was left, with the page
    // settings that save is writing, not with those its file held before.
    const QHash<QString, QVariant> collection =
        m_collectionUnderSave.isEmpty() ? m_savedCollection : m_collectionUnderSave;
    if (collection.isEmpty()) {
        Logger::instance().info(
            QStringLiteral("Can't load config with name: %1 from saved collection - it's empty!")
                .arg(printableName(m_configName)),
            LOGGER_LOCATION);
        return true;
    }
    if (!deserialize(collection))
        return false;
    setChanged(false);
    return true;
}

bool SchemeConfiguration::deleteConfigFile()
{
    bool removed = false;
    removeFileAfterItsSaves(true, [&removed](bool done) { removed = done; });
    SaveQueue::finishAll();
    m_fileInfo = QFileInfo();
    return removed;
}

bool SchemeConfiguration::mayDropFileWhenEmpty() const
{
    return m_heldContent || m_fileInfo.filePath().isEmpty() ||
           !checkFileExists(m_fileInfo.absoluteFilePath());
}

bool SchemeConfiguration::deleteOldConfigFile(const QString &path)
{
    if (!DataFolderLock::mayReplaceFiles())
        return true; // the file is the other program's as well
    if (!checkFileExists(path))
        return true;
    // A file saved by another window since this one read it stays.
    return StoredFileRoad::removeAsSeen(path);
}

QHash<QString, QVariant> SchemeConfiguration::serialize() const
{
    QHash<QString, QVariant> content;
    for (const IInstrumentScheme *scheme : m_schemes) {
        if (!scheme || !scheme->primaryInstrument() || !scheme->primaryInstrument()->isSaveable())
            continue;
        content.insert(scheme->serializableSchemeName(), scheme->serializeScheme());
    }
    return content;
}

bool SchemeConfiguration::deserializeValue(const QString &key, const QVariant &value)
{
    const QHash<QString, QVariant> content = value.toHash();
    if (content.isEmpty()) {
        Logger::instance().critical(
            QStringLiteral("Couldn't deserialize instrScheme with name: %1 - the collection is empty!")
                .arg(printableName(key)),
            LOGGER_LOCATION);
        return false;
    }
    if (!setConfigName(key, true))
        return false;
    QList<IInstrumentScheme *> reusable = m_schemes;
    // Key order, so that schemes come back in the same order on every run.
    for (const QString &member : sortedKeys(content)) {
        const QVariant memberValue = content.value(member);
        if (member == deviceSettingsKey)
            m_deviceSettings = memberValue.toHash();
        else if (member == simulatorSettingsKey)
            m_simulatorSettings = memberValue.toHash();
        else if (member == nameLockKey)
            m_nameLock = memberValue.toBool();
        else if (!restoreScheme(member, memberValue, reusable))
            return false;
    }
    return true;
}

IInstrumentScheme *SchemeConfiguration::takeSchemeForRestore(QList<IInstrumentScheme *> &reusable)
{
    while (!reusable.isEmpty()) {
        IInstrumentScheme *scheme = reusable.takeFirst();
        if (m_schemes.contains(scheme)) {
            removeInstrumentScheme(scheme);
            return scheme;
        }
    }
    return InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
}

bool SchemeConfiguration::restoreScheme(const QString &key, const QVariant &value,
                                        QList<IInstrumentScheme *> &reusable)
{
    IInstrumentScheme *scheme = takeSchemeForRestore(reusable);
    if (!scheme) {
        Logger::instance().critical(
            QStringLiteral("Not managed to create instrumentScheme on deserialization!"), LOGGER_LOCATION);
        return true;
    }
    if (!scheme->deserializeScheme(value.toHash())) {
        Logger::instance().critical(
            QStringLiteral("Failed to deserialize instrScheme with name: %1").arg(printableName(key)),
            LOGGER_LOCATION);
        return false;
    }
    if (!appendNewInstrumentScheme(scheme)) {
        Logger::instance().critical(
            QStringLiteral("Failed to append deserialized instrument scheme with name: %1 to "
                           "schemeCollection of config: %2")
                .arg(printableName(key), printableName(m_configName)),
            LOGGER_LOCATION);
        return false;
    }
    return true;
}

QString SchemeConfiguration::serializableObjectName() const
{
    return m_configName;
}

QString SchemeConfiguration::serializableClassName() const
{
    return QStringLiteral("SchemeConfiguration");
}
