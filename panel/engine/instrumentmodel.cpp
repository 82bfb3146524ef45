#include "engine/instrumentmodel.h"

#include "base/engineaccess.h"
#include "base/funchelpers.h"
#include "engine/instrumentengine.h"
#include "engine/parameterscalecontroller.h"
#include "engine/rawcapturetext.h"
#include "engine/restarter.h"
#include "schemes/schemeconfiguration.h"

#include <checkedEnum.h>
#include <logger.h>

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

using namespace signalAnalyzer;

namespace {
const auto vnaModuleType = ModuleTypes::VNX8;
const auto retryPause = std::chrono::milliseconds(500);
// Information notices stay 5 s, as everywhere in the program.
constexpr int saveNoticeMs = 5000;
} // namespace

InstrumentModel::InstrumentModel(QObject *parent)
    : InstrumentModel(std::make_shared<InstrumentEngine>(), parent)
{
}

InstrumentModel::InstrumentModel(std::shared_ptr<EngineAccess> engine, QObject *parent)
    : QObject(parent), m_title(tr("Spectrum Analyzer")), m_engine(std::move(engine))
{
    // The typedef is how the signal names its argument; queued connections need it known.
    qRegisterMetaType<VariantHash>("VariantHash");
    createPlotSettings();
    m_levelUnit = static_cast<int>(options().powerUnit);
    resetChannelColors();
    connect(this, &InstrumentModel::instrumentInitialized, this, &InstrumentModel::onInstrumentInitialized);
    m_scaleController = new ParameterScaleController(this);
    m_settingWrites = new SettingWriteQueue(m_engine, this);
    connect(m_settingWrites, &SettingWriteQueue::written, this, &InstrumentModel::applySettingWrite);
    connect(m_settingWrites, &SettingWriteQueue::idle, this, &InstrumentModel::onSettingWritesDone);
    m_calibrationsPath = calibrationsFolder();
    QDir().mkpath(m_calibrationsPath);
    QDir().mkpath(m_calibrationsPath + "../logs/");
}

InstrumentModel::~InstrumentModel()
{
    emit modelDeleted();
    // A pool job still uses this object; it must end before the fields go.
    waitForEngineJobs();
}

bool InstrumentModel::isOk() const
{
    return m_ok;
}
bool InstrumentModel::isBusy() const
{
    return m_busy;
}
bool InstrumentModel::isStarted() const
{
    return m_started;
}
bool InstrumentModel::isStartedCycle() const
{
    return m_startedCycle;
}

void InstrumentModel::finishSingleMeasurement()
{
    if (!m_started || m_startedCycle || m_singleMeasurementFinished)
        return;
    m_singleMeasurementFinished = true;
    emit sampleFinished();
}

bool InstrumentModel::isStartPending() const
{
    return m_startPending;
}

bool InstrumentModel::isCycle() const
{
    return m_cycle;
}

void InstrumentModel::setStartPending(bool pending)
{
    m_startPending = pending;
}

bool InstrumentModel::isSimulator() const
{
    return m_simulator || m_config.isSimulator();
}

bool InstrumentModel::isVNA() const
{
    return haveInstrument(vnaModuleType);
}

const SchemeConfiguration *InstrumentModel::schemeConfig() const
{
    return m_scheme;
}

signalAnalyzer::Options InstrumentModel::options() const
{
    const ::Options cached = load_from_cache();
    signalAnalyzer::Options result;
    result.dataDirectory = cached.data_directory.toStdString();
    result.workingDirectory = m_calibrationsPath.toStdString();
    // The options file and the settings page give these; a number no unit holds takes the default.
    result.powerUnit = enumFromNumber<PowerUnit>(cached.power_unit).value_or(PowerUnit::dBm);
    result.phaseUnit = enumFromNumber<PhaseUnit>(cached.phase_unit).value_or(PhaseUnit::radian);
    return result;
}

// ---- configuration road ----

bool InstrumentModel::configJobRunning() const
{
    return m_configJob.isRunning();
}

bool InstrumentModel::engineJobRunning() const
{
    return m_busy || configJobRunning() || m_selftestJob.isRunning() || m_reduceJob.isRunning();
}

void InstrumentModel::waitForEngineJobs()
{
    m_settingWrites->discardPending();
    m_settingWrites->waitForWriteInFlight();
    m_configJob.waitForFinished();
    m_selftestJob.waitForFinished();
    m_reduceJob.waitForFinished();
    m_keepJob.waitForFinished();
}

void InstrumentModel::setScheme(const SchemeConfiguration *scheme)
{
    // The edits belong to the configuration they were made in.
    m_settingWrites->finishAll();
    m_readSettings.clear();
    if (engineJobRunning()) {
        // Replacing the engine under a running job would pull it away from that job.
        m_pendingScheme = scheme;
        m_schemePending = true;
        return;
    }
    if (reduceStoredSettingsFirst(scheme))
        return;
    if (m_started)
        emit stopCommand();
    if (!scheme && m_simulator && m_ok)
        return;

    const ProducerConfig previousConfig = m_config;
    const QString previousName = m_configName;
    m_config = ProducerConfig();
    const SchemeConfiguration *previousScheme = m_scheme;
    m_scheme = scheme;
    // The pages' settings and graphs belong to their configuration: another one starts from
    // its own stored ones, or, without any, from its scheme's settings at each page's first
    // visit and with each page's own graphs.
    const QMap<ContentWidgetType, ProducerConfig> previousPageConfigs = m_pageConfigs;
    const QSet<ContentWidgetType> previousPagesAsStored = m_pagesAsStored;
    const VariantHash previousGridViews = m_gridViewCollection;
    const VariantHash previousTraceInfos = m_traceInfoCollection;
    const VariantHash previousMarkers = m_markerCollection;
    const bool anotherConfiguration = scheme != previousScheme;
    if (anotherConfiguration) {
        m_pageConfigs.clear();
        m_pagesAsStored.clear();
        m_gridViewCollection.clear();
        m_traceInfoCollection.clear();
        m_markerCollection.clear();
    }
    if (scheme) {
        if (!loadScheme(scheme)) {
            m_config = previousConfig;
            m_scheme = previousScheme;
            m_pageConfigs = previousPageConfigs;
            m_pagesAsStored = previousPagesAsStored;
            m_gridViewCollection = previousGridViews;
            m_traceInfoCollection = previousTraceInfos;
            m_markerCollection = previousMarkers;
            // A later save must not write the kept configuration under the failed scheme's name.
            m_configName = previousName;
            emit schemeLoadFinished();
            return;
        }
    }

    m_gridsOfAnotherConfiguration = m_gridsOfAnotherConfiguration || anotherConfiguration;
    emit resetModel();
    m_busy = true;
    // The engine object is replaced on the pool: no engine command until it is ready.
    m_ok = false;
    m_configOptions = options();
    carryPeakLevelsToUnit(static_cast<int>(m_configOptions.powerUnit), PeakLevelBounds());
    auto *executor = funcHelpers::execAsyncAndCall(
        this, [this] { configInstrument(); }, [this] { onInstrumentConfigured(); });
    if (executor)
        m_configJob = executor->futureWatcher()->future();
}

bool InstrumentModel::setDeviceConnections(const SchemeConfiguration *scheme)
{
    ProducerConfig config = getConfigFromScheme(scheme);
    if (config.empty())
        return false;
    m_config = std::move(config);
    return true;
}

bool InstrumentModel::schemeWasChanged(const SchemeConfiguration *scheme) const
{
    return !getConfigFromScheme(scheme).isSameHardwareConnections(m_config);
}

void InstrumentModel::configInstrument()
{
    m_startConfig = ProducerConfig();
    runReportingErrors([&] {
        bool configured = false;
        if (!m_config.empty()) {
            try {
                m_engine->setConfiguration(m_config, m_configOptions);
                configured = true;
                m_simulator = false;
            } catch (const InvParameterException &) {
                // A configuration the engine cannot run: the simulator takes over.
            }
        } else {
            m_engine->reset();
        }
        if (!configured) {
            m_engine->setSimulator(m_configOptions);
            m_config = m_engine->getConfiguration();
            m_simulator = true;
        }
        setInstrumentChannels();
        m_ok = !m_config.empty();
        waitInstrumentReady(0);
        // What a page shown for the first time starts from: the settings of the scheme as
        // it was configured, not those another page left behind.
        m_startConfig = configured ? m_engine->getConfiguration() : m_config;
        if (configured)
            m_configStoredChanges = storedChanges(m_config, m_startConfig);
    });
}

QList<SettingChangeNotice::Change> InstrumentModel::storedChanges(const ProducerConfig &stored,
                                                                  const ProducerConfig &now) const
{
    return SettingChangeNotice::storedChanges(stored, now, [this](const ChannelSetting &key) {
        try {
            return m_engine->getSetting(key.channel > 0 ? key.channel : m_activeChannel, key.name);
        } catch (...) {
            // A setting the engine cannot describe is not named.
            return SettingHolder();
        }
    });
}

void InstrumentModel::tellStoredChanges(const ProducerConfig &stored, const ProducerConfig &now)
{
    const QString text = SettingChangeNotice::storedText(storedChanges(stored, now));
    if (text.isEmpty())
        return;
    // Told once the page whose settings they are is shown: the notice then opens beside its
    // side bar, off the readings under the plot.
    QMetaObject::invokeMethod(
        this, [text] { SettingChangeNotice::tell(text); }, Qt::QueuedConnection);
}

void InstrumentModel::setInstrumentChannels()
{
    const InstrumentConfiguration *first = m_config.top();
    if (!first || m_activeChannel != -1)
        return;
    m_activeChannel = 1;
    setIdMessage(*first);
    appendEnabledChan(1);
}

// A configuration may have fewer channels than the one before it (a scheme taken out of it), and
// a stored active channel may lie beyond the scheme's own: edits, results and progress of a
// channel the configuration has not would go nowhere, or read another. The first channel is
// active then, and no channel beyond the configuration's stays switched on.
void InstrumentModel::keepChannelsOfTheConfiguration()
{
    const int count = m_ok ? channelCount() : 0;
    if (count <= 0)
        return;
    const QList<int> before = m_enabledChannels;
    m_enabledChannels.erase(std::remove_if(m_enabledChannels.begin(), m_enabledChannels.end(),
                                           [count](int channel) { return channel > count; }),
                            m_enabledChannels.end());
    if (m_activeChannel > count)
        m_activeChannel = 1;
    if (m_activeChannel > 0 && !m_enabledChannels.contains(m_activeChannel))
        m_enabledChannels.append(m_activeChannel);
    if (m_enabledChannels != before)
        emit enabledChannelsChanged();
}

void InstrumentModel::setIdMessage(const InstrumentConfiguration &cfg)
{
    const InstrumentAddress address = cfg.address("osc", 0);
    m_title = tr("%1, instrument %2")
                  .arg(QString::fromStdString(address.idMessage()), QString::fromStdString(address.name));
}

void InstrumentModel::waitInstrumentReady(int seconds) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        try {
            m_engine->isRunning();
            return;
        } catch (const TimeoutException &) {
            if (seconds <= 0 || std::chrono::steady_clock::now() > deadline)
                throw;
        }
        // The engine tells no moment at which it takes requests again, and a request its
        // busy agents do not take comes back at once as a time-out: the pause spaces the
        // questions instead of asking without end until the deadline.
        std::this_thread::sleep_for(retryPause);
    }
}

void InstrumentModel::onInstrumentConfigured()
{
    SettingChangeNotice::tell(SettingChangeNotice::storedText(std::exchange(m_configStoredChanges, {})));
    m_engineAtStart = true;
    m_forceChannelUpdate = true;
    keepChannelsOfTheConfiguration();
    deserializeGridViews(m_gridViewCollection, true);
    if (std::exchange(m_gridsOfAnotherConfiguration, false)) {
        showDefaultLayoutsWhereNoneStored();
        emit anotherConfigurationRuns();
    }
    restoreStoredMarkers();
    initParameterScaleController();
    tellUnknownAppliedSettings();
    onSchemeChanged();
    reportCalibrationProblems();
    runPendingWork();
}

void InstrumentModel::onSchemeChanged()
{
    resetChannelColors();
    emit instrumentInitialized();
    emit schemeLoadFinished();
}

void InstrumentModel::onInstrumentInitialized()
{
    runReportingErrors([&] {
        if (m_ok) {
            emit updateModel();
            emit activeChannelChanged();
            subscribeProgress(true);
        }
    });
    // Busy ends with the configuration whatever happened here, or every page stays refused.
    if (!configJobRunning())
        m_busy = false;
}

void InstrumentModel::runPendingWork()
{
    if (engineJobRunning())
        return;
    if (m_optionsPending) {
        m_optionsPending = false;
        setOptions();
    }
    if (m_schemePending) {
        m_schemePending = false;
        setScheme(std::exchange(m_pendingScheme, nullptr));
    }
}

void InstrumentModel::initParameterScaleController()
{
    runReportingErrors([&] { m_scaleController->setParameterCollection(m_engine->parameterCollection()); });
}

void InstrumentModel::setOptions()
{
    if (engineJobRunning()) {
        m_optionsPending = true;
        return;
    }
    // A level typed before the unit changed is in the unit it was typed in.
    m_settingWrites->finishAll();
    runReportingErrors([&] {
        setOptionsKeepingPeakLevels();
        // Parameter descriptions carry their units: the cached ones are stale now.
        m_scaleController->findScaledParams();
        emit activeChannelChanged();
        emit unitsChanged();
    });
}

bool InstrumentModel::runSelftest(std::function<void(bool)> done)
{
    if (engineJobRunning())
        return false;
    m_settingWrites->finishAll();
    auto work = [this] { return runReportingErrors([this] { return m_engine->selftest(); }); };
    auto *executor = funcHelpers::execAsyncAndCall(this, work, [this, done] {
        const bool result = m_selftestJob.result();
        m_selftestJob = QFuture<bool>();
        if (done)
            done(result);
        runPendingWork();
    });
    if (!executor)
        return false;
    m_selftestJob = executor->futureWatcher()->future();
    return true;
}

std::vector<std::string> InstrumentModel::selftestResult() const
{
    return runReportingErrors([&] { return m_engine->selftestResult(); });
}

// ---- run control ----

void InstrumentModel::onStart()
{
    if (!m_ok || m_activeChannel <= 0) {
        emit stop();
        return;
    }
    try {
        // The end of a record posted before this start ends nothing of it.
        dropProgress();
        m_engine->start();
        m_recordEndRead = false;
        m_singleMeasurementFinished = false;
        m_started = true;
        m_startedCycle = m_cycle;
        m_tickCount = 0;
        m_dataAccepted = false;
        emit start();
        updateAllControls();
        emit clearMessage();
    } catch (...) {
        // A start that failed half way is taken back before the operator is told.
        emit stopCommand();
        setInstrError();
    }
}

void InstrumentModel::onStop()
{
    const bool keepMessage = m_stopKeepsMessage.exchange(false);
    if (!m_ok)
        return;
    runReportingErrors([&] {
        m_engine->stop();
        m_started = false;
        m_startedCycle = false;
        emit updateControl();
        if (!keepMessage)
            emit clearMessage();
    });
}

void InstrumentModel::onCycle(bool on)
{
    updateSetting<bool>(QStringLiteral("cycle"), on);
    m_cycle = on;
    if (!on)
        m_startedCycle = false;
}

void InstrumentModel::onSaveData()
{
    if (!m_ok)
        return;
    updateSetting<bool>(QStringLiteral("write_osc"), true);
    // The operator is told once the engine has written the files or given them up (ticks).
    m_rawCapturesAwaited = true;
    m_rawCapturesSeen = false;
}

void InstrumentModel::reportRawCaptures()
{
    // Asked again at a later tick: the engine answers only after a write in flight.
    if (!m_rawCapturesAwaited || engineJobRunning() || !m_settingWrites->isIdle())
        return;
    std::vector<RawCapture> captures;
    try {
        captures = m_engine->rawCaptures();
    } catch (...) {
        return; // asked again at the next tick
    }
    if (captures.empty()) {
        // The channels of one oscillogram report together: a tick without news ends the wait.
        if (m_rawCapturesSeen)
            m_rawCapturesAwaited = false;
        return;
    }
    m_rawCapturesSeen = true;
    RawCaptureText::tellOperator(captures, saveNoticeMs);
}

void InstrumentModel::onPreset()
{
    if (!m_ok)
        return;
    m_settingWrites->finishAll();
    runReportingErrors([&] {
        m_engine->preset();
        emit settingsTaken();
        emit presetTaken();
        emit updateControl();
    });
}

void InstrumentModel::onFullSpan()
{
    if (!m_ok)
        return;
    m_settingWrites->finishAll();
    runReportingErrors([&] {
        m_engine->fullSpan();
        emit settingsTaken();
        emit updateControl();
    });
}

void InstrumentModel::onCaptureSignal()
{
    if (!m_ok)
        return;
    m_settingWrites->finishAll();
    runReportingErrors([&] {
        m_engine->captureSignal();
        emit clearMessage();
    });
}

void InstrumentModel::restart()
{
    if (!m_ok)
        return;
    // What the start throws is the operator's message; a started measurement stops with it.
    runReportingErrors([&] { emit startCommand(); });
}

// ---- per-page configuration ----

void InstrumentModel::setContentWidget(ContentWidgetType type)
{
    m_contentType = type;
}

void InstrumentModel::saveInstrumentState(ContentWidgetType type)
{
    // The page's settings include the edits made on it.
    m_settingWrites->finishAll();
    runReportingErrors([&] {
        ProducerConfig config = m_engine->getConfiguration();
        if (!config.empty())
            m_pageConfigs[type] = std::move(config);
    });
    m_engineAtStart = false;
}

void InstrumentModel::restoreInstrumentState(ContentWidgetType type)
{
    m_settingWrites->finishAll();
    m_readSettings.clear();
    runReportingErrors([&] {
        const ProducerConfig &kept = m_pageConfigs[type];
        if (!kept.empty()) {
            m_engine->updateConfiguration(kept);
            // Read from the configuration's file: what the rules took otherwise is told once.
            if (m_pagesAsStored.remove(type))
                tellStoredChanges(kept, m_engine->getConfiguration());
            m_config = kept;
            m_engineAtStart = false;
        } else if (!m_engineAtStart && !m_startConfig.empty()) {
            m_engine->updateConfiguration(m_startConfig);
            m_config = m_startConfig;
            m_engineAtStart = true;
        }
    });
    emit setChannel();
    emit updateControl();
}
