// Stored settings the engine does not know: told to the operator with the file as read kept
// beside it, and where a configuration stores far more of them than an instrument holds,
// left out on the pool before they reach the engine.
#include "engine/instrumentmodel.h"

#include "base/countedtexts.h"
#include "base/engineaccess.h"
#include "base/funchelpers.h"
#include "base/storeddevicesettings.h"
#include "base/storedfilenotice.h"
#include "base/storedfileroad.h"
#include "engine/devicesettingshash.h"
#include "schemes/configurationloader.h"
#include "schemes/schemeconfiguration.h"

#include "exceptions.h"

#include <logger.h>

#include <memory>
#include <utility>

namespace {

// An instrument holds some sixty settings for each of its channels, stored for each page:
// a few hundred. A configuration storing more than this is reduced to what the engine
// knows before it is applied, so that neither the GUI thread nor the engine handles them.
constexpr int manyStoredSettings = 4096;

const QString storedSettingsKey = QStringLiteral("settings");

// The keys ("<setting>_<channel>") of the settings a configuration's instruments hold; none
// where it holds no setting at all (nothing to tell the known ones by).
QSet<QString> storedKeysOf(const signalAnalyzer::ProducerConfig &config)
{
    QSet<QString> keys;
    for (auto *cfg = config.top(); cfg; cfg = signalAnalyzer::ProducerConfig::next(cfg)) {
        const VariantHash settings = DeviceSettingsHash::settings(*cfg);
        for (auto it = settings.keyBegin(); it != settings.keyEnd(); ++it)
            keys.insert(*it);
    }
    keys.remove(QStringLiteral("maxChannelsCount"));
    return keys;
}

// The instruments of stored settings, without their setting values.
signalAnalyzer::ProducerConfig storedInstruments(const VariantHash &stored)
{
    signalAnalyzer::ProducerConfig config;
    for (int number = 1;; ++number) {
        const QVariant entry = stored.value(QStringLiteral("instrument_%1").arg(number));
        if (entry.type() != QVariant::Hash && entry.type() != QVariant::Map)
            return config;
        VariantHash addresses = entry.toHash();
        addresses.remove(storedSettingsKey);
        signalAnalyzer::InstrumentConfiguration instrument;
        if (DeviceSettingsHash::readInstrument(addresses, instrument))
            config.add(instrument);
    }
}

// The keys the engine's instruments hold once configured with the stored instruments (with
// the simulator where it takes none of them); none where the engine cannot be asked.
QSet<QString> learnEngineKeys(EngineAccess &engine, const signalAnalyzer::ProducerConfig &instruments,
                              const signalAnalyzer::Options &options)
{
    try {
        bool configured = false;
        if (!instruments.empty()) {
            try {
                engine.setConfiguration(instruments, options);
                configured = true;
            } catch (const signalAnalyzer::InvParameterException &) {
                // Instruments the engine cannot run: the configuration falls back to the simulator.
            }
        }
        if (!configured)
            engine.setSimulator(options);
        return storedKeysOf(engine.getConfiguration());
    } catch (...) {
        return {};
    }
}

QString filePathOf(const SchemeConfiguration *scheme)
{
    const QFileInfo read = scheme ? scheme->configFileInfo() : QFileInfo();
    return read.filePath().isEmpty() ? QString() : read.absoluteFilePath();
}

// The configuration's next save writes it without what was left out: its bytes stay beside it
// (where no copy can be written, the file is left as it is and never saved to in this run).
QString keepBytesBeside(const QString &file)
{
    return StoredFileRoad::keepAsRead(StoredFileRoad::look(file, ConfigurationLoader::maxFileBytes));
}

} // namespace

QString InstrumentModel::storedSettingsName() const
{
    return m_engine->isDemo() ? QStringLiteral("simulatorSettings") : QStringLiteral("deviceSettings");
}

VariantHash InstrumentModel::storedSettingsOf(const SchemeConfiguration *scheme) const
{
    if (!scheme)
        return {};
    if (scheme == m_reducedScheme)
        return m_reduced.stored;
    return m_engine->isDemo() ? scheme->simulatorSettings() : scheme->deviceSettings();
}

bool InstrumentModel::reduceStoredSettingsFirst(const SchemeConfiguration *scheme)
{
    if (!scheme || scheme == m_reducedScheme)
        return false;
    const VariantHash stored = storedSettingsOf(scheme);
    if (storedSettingCount(stored) <= manyStoredSettings)
        return false;
    // The engine may be configured anew on the way: nothing reaches it meanwhile, and the
    // scheme is set once its settings are reduced.
    if (m_started)
        emit stopCommand();
    m_ok = false;
    m_busy = true;
    m_pendingScheme = scheme;
    m_schemePending = true;
    // A file of megabytes is copied beside itself here too, off the GUI thread.
    auto work = [engine = m_engine, stored, configOptions = options(), known = m_engineSettingKeys,
                 name = storedSettingsName(), file = filePathOf(scheme)] {
        ReducedSettings reduced;
        reduced.engineKeys =
            known.isEmpty() ? learnEngineKeys(*engine, storedInstruments(stored), configOptions) : known;
        // Nothing to tell the known ones by: they are applied as read.
        if (reduced.engineKeys.isEmpty()) {
            reduced.stored = stored;
            return reduced;
        }
        reduced.leftOut = unknownStoredSettings(stored, name, reduced.engineKeys);
        reduced.stored = withKnownStoredSettings(stored, reduced.engineKeys);
        if (!reduced.leftOut.isEmpty() && !file.isEmpty())
            reduced.keptAs = keepBytesBeside(file);
        return reduced;
    };
    QPointer<const SchemeConfiguration> reducing(scheme);
    auto *executor = funcHelpers::execAsyncAndCall(this, std::move(work), [this, reducing] {
        m_reduced = m_reduceJob.result();
        m_reducedScheme = reducing;
        onStoredSettingsReduced();
    });
    if (!executor) {
        m_busy = false;
        return false;
    }
    m_reduceJob = executor->futureWatcher()->future();
    return true;
}

void InstrumentModel::onStoredSettingsReduced()
{
    if (!m_reduced.engineKeys.isEmpty())
        m_engineSettingKeys = m_reduced.engineKeys;
    m_busy = false;
    runPendingWork();
}

void InstrumentModel::tellUnknownAppliedSettings()
{
    // Settings the reduction left out were told when they were left out.
    if (m_reducedScheme && m_reducedScheme == m_scheme) {
        const ReducedSettings reduced = std::exchange(m_reduced, {});
        const QString file = filePathOf(m_scheme);
        if (!m_filesToldWithoutSettings.contains(file))
            tellSettingsLeftOut(file, reduced.leftOut, reduced.keptAs);
        m_reducedScheme = nullptr;
        m_appliedStored.clear();
        return;
    }
    const QSet<QString> keys = storedKeysOf(m_startConfig);
    if (keys.isEmpty())
        return;
    m_engineSettingKeys = keys;
    const QStringList leftOut =
        unknownStoredSettings(std::exchange(m_appliedStored, {}), storedSettingsName(), keys);
    const QString file = filePathOf(m_scheme);
    if (m_filesToldWithoutSettings.contains(file))
        return;
    if (leftOut.isEmpty() || file.isEmpty()) {
        tellSettingsLeftOut(file, leftOut, QString());
        return;
    }
    m_filesToldWithoutSettings.insert(file);
    // The file may hold megabytes besides the settings: copied on the pool, and a save of the
    // configuration waits for the copy (save()).
    auto keptAs = std::make_shared<QString>();
    auto *executor = funcHelpers::execAsyncAndCall(
        this, [file, keptAs] { *keptAs = keepBytesBeside(file); },
        [this, file, leftOut, keptAs] { tellSettingsLeftOut(file, leftOut, *keptAs); });
    if (executor)
        m_keepJob = executor->futureWatcher()->future();
}

void InstrumentModel::tellSettingsLeftOut(const QString &file, const QStringList &leftOut,
                                          const QString &keptAs)
{
    if (leftOut.isEmpty())
        return;
    const QString parts = CountedTexts::shortList(leftOut);
    if (file.isEmpty()) {
        Logger::instance().info(QStringLiteral("Config %1: settings left out: %2").arg(m_configName, parts),
                                LOGGER_LOCATION);
        return;
    }
    // Told once a run: the configuration saved since holds none of them.
    m_filesToldWithoutSettings.insert(file);
    Logger::instance().logUserMessage(StoredFileNotice::partlyUsedText(file, parts, keptAs),
                                      LoggerUserMessageType::Warning, 0, QString());
}
