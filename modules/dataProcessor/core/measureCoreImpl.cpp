// Engine core: environment, producer channel, configuration and shutdown.

#include "dataProcessor/core/measureCoreImpl.h"
#include "engineNames.h"

#include <atomic>

#include "dataProcessor/core/measureCoreReceive.h"
#include "dataProcessor/processing/fft/cpu.h"
#include "engineLogger.h"
#include "instruments/plugins/pluginLoader.h"
#include "measuringThreads.h"

namespace signalAnalyzer {

namespace {

// Process-wide number of the next simulator resource ("simulator_1", ...).
std::atomic<int> g_simulatorCounter{1};

const char *const kInstrumentsCoop = names::instrumentsCoop;

bool givesState(const InstrumentConfigurationImpl &config, const char *name)
{
    return config.settingVal(name, 0).isValid();
}

// The settings the built-in simulator starts from, however it is configured: its tone in
// view at a resolution that shows it. A configuration's own states win; its band counts as
// one, so that stored edges are not moved by a centre and span of the simulator's.
void addSimulatorStates(InstrumentConfigurationImpl &config)
{
    const std::pair<const char *, double> own[] = {
        {"RBW", 10000.0}, {"IF_bandwidth", 1e6}, {"AM_t1", 0.0006}};
    for (const auto &[name, value] : own)
        if (!givesState(config, name))
            config.setState(name, SettingState(value), 0);
    for (const char *band : {"F0", "F1", "Fcenter", "Fspan"})
        if (givesState(config, band))
            return;
    config.setState("Fspan", SettingState(1e7), 0);
    config.setState("Fcenter", SettingState(5.8e7), 0);
}

// Sets the flag for the scope of a close, restoring it on every way out.
class ClosingScope
{
public:
    explicit ClosingScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~ClosingScope() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

MeasureCore::impl::impl() : impl(defaultAgentFactory(), CoreTimeouts()) {}

MeasureCore::impl::impl(std::shared_ptr<AgentFactory> factory, CoreTimeouts timeouts)
    : m_factory(std::move(factory)), m_timeouts(timeouts),
      m_env(std::make_unique<actor::Environment>(names::threads::controller)),
      m_errorLog(std::make_shared<details::EngineErrorLog>())
{
    m_producerChannel = messanger::createMchain(*m_env);
    m_env->set_error_logger([sink = m_errorLog](const std::string &text) { sink->write(text); });
    // The timer paces the acquisition's reads and the processors' acknowledgements.
    m_env->run_on_timer_thread([] { enrolMeasuringThread(); });
}

MeasureCore::impl::~impl()
{
    try {
        closeInstrumentManager();
    } catch (...) {
        // A destructor reports nothing; the environment below takes the rest down.
    }
    m_env.reset();
}

void MeasureCore::impl::close()
{
    if (!closeInstrumentManager())
        throw TimeoutException("closeInstrumentManager");
}

bool MeasureCore::impl::closeInstrumentManager()
{
    if (m_closing)
        return true;
    bool result = true;
    if (!m_noInstruments) {
        ClosingScope scope(m_closing);
        if (m_processorsConfigured)
            stopAndWait();
        else
            stop();
        try {
            m_env->deregister_coop(kInstrumentsCoop);
            result = waitFarewells();
        } catch (const actor::Error &) {
            // The cooperation is gone or going either way.
        }
        m_noInstruments = true;
        m_processorsStopping = false;
        // The agents of this configuration are gone: their cached settings
        // would only pile up over re-configurations.
        for (int k = 0; k < m_channelsInfo.ninstruments(); ++k) {
            const int channel = m_channelsInfo.firstInstrumentChannel(k);
            if (m_channelsInfo.hasMbox(channel))
                m_settingsCache.erase(m_channelsInfo.mbox(channel));
        }
    }
    m_instrumentManagerMbox.reset();
    m_channelsInfo.clear();
    return result;
}

// The instrument manager and the subscription manager each post one MsgBye from
// their destructors. Farewells are counted over the whole wait, so reports
// arriving in between do not hide one; reports of the closing agents are dropped.
bool MeasureCore::impl::waitFarewells()
{
    std::size_t byes = 0;
    const auto deadline = Clock::now() + m_timeouts.farewell;
    while (byes < 2) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            break;
        auto r = messanger::receive(
            messanger::from(m_producerChannel).handle_n(2 - byes).empty_timeout(left),
            [&byes](const MsgBye &) { ++byes; },
            [this](const MsgCoopDeregistered &m) { onCoopDeregistered(m); });
        if (r.extracted == 0)
            break;
    }
    return byes >= 2;
}

// ---- options ----

void MeasureCore::impl::pathWithTrailingSlash(std::string &path)
{
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
}

void MeasureCore::impl::setOptions(const Options &o)
{
    const bool unitsChanged =
        o.powerUnit != m_storedOptions.powerUnit || o.phaseUnit != m_storedOptions.phaseUnit;
    m_storedOptions = o;
    pathWithTrailingSlash(m_storedOptions.dataDirectory);
    pathWithTrailingSlash(m_storedOptions.workingDirectory);
    // Driver plug-ins are looked up under the working directory, never the current folder.
    IntrumentPluginCollection::instance().setRoot(m_storedOptions.workingDirectory);
    if (m_noInstruments)
        return;
    sendInstruments<Options>(m_storedOptions);
    // The instruments give the peak and reference-level settings in the new units: the
    // cached descriptors would go on showing the old unit, value and range. Instruments
    // not ready yet are read in full once they are.
    if (unitsChanged && m_agentReplied)
        updateInstrSettings();
}

std::string MeasureCore::impl::logFileName() const
{
    // Without a working directory there is no log: never one in the current folder.
    if (m_storedOptions.workingDirectory.empty())
        return {};
    return m_storedOptions.workingDirectory + "../logs/instruments.log";
}

// ---- configuration ----

void MeasureCore::impl::checkConfig(const ProducerConfig &config) const
{
    if (config.empty())
        throw InvParameterException("ProducerConfig is empty");
    if (hasDuplicateAddresses(config))
        throw InvObjectException("configuration", "duplicate instruments in configuration");
}

void MeasureCore::impl::setConfig(const ProducerConfig &config)
{
    checkConfig(config);
    if (m_noInstruments) {
        m_agentReplied = false;
        try {
            auto coop = createInstruments(config);
            m_env->register_coop(std::move(coop));
            m_noInstruments = false;
            m_configuredOnce = true;
            sendSubscriptionManager<ChannelsInfo>(m_channelsInfo);
        } catch (const actor::Error &e) {
            if (e.error_code() != actor::rc_coop_already_registered)
                throw;
            m_noInstruments = false;
            try {
                closeInstrumentManager();
            } catch (...) {
            }
            throw BusyException("BUSY : can't restart instrument manager");
        }
        if (!details::cpuSIMDsupport())
            throw InstrumentException("Computer CPU architecture don't support SIMD operations",
                                      "Can't create spectrum");
    } else {
        updateConfiguration(config);
    }
    onConfigurationChanged(config);
}

std::unique_ptr<actor::Coop> MeasureCore::impl::createInstruments(const ProducerConfig &config)
{
    if (!m_factory)
        throw InvObjectException("MeasureCore", "no instrument agents");
    auto coop = m_env->make_coop(kInstrumentsCoop,
                                 m_env->make_thread_pool_dispatcher(2, names::threads::acquisition));
    Logger *log = coop->take_under_control(std::make_unique<Logger>("", logFileName()));
    log->init();
    m_errorLog->attach(log);
    // Taken after the log, so destroyed before it.
    coop->take_under_control(std::make_unique<details::EngineErrorLog::Detacher>(m_errorLog, log));
    m_channelsInfo.clear();
    m_instrumentManagerMbox = m_factory->makeInstrumentManager(*coop, m_producerChannel, *log);
    m_subscriptionManagerMbox =
        m_factory->makeSubscriptionManager(*coop, m_producerChannel, *log, m_storedOptions);
    m_instrumentTypes.clear();
    m_channelTotal = 0;
    for (const InstrumentConfiguration *c = config.top(); c; c = c->next()) {
        if (!c->impl())
            continue;
        InstrumentConfigurationImpl start = *c->impl();
        if (start.isSimulator())
            addSimulatorStates(start);
        auto flag = std::make_shared<std::atomic_flag>();
        flag->clear();
        InstrumentAgentInfo info = m_factory->makeInstrument(
            *coop, start, m_producerChannel, m_instrumentManagerMbox, *log, flag, m_storedOptions);
        m_channelsInfo.add(info.maxChans, info.mbox, flag, info.runs);
        m_instrumentTypes.push_back(info.type);
        m_channelTotal += static_cast<int>(info.maxUserChans);
    }
    if (m_instrumentTypes.empty())
        throw InvParameterException("ProducerConfig is invalid");
    return coop;
}

void MeasureCore::impl::updateConfiguration(const ProducerConfig &config)
{
    // Before its session an instrument takes no configuration: one sent then would vanish, and
    // the instrument would measure with the one it was created with.
    waitReady();
    stop();
    int k = 0;
    for (const InstrumentConfiguration *c = config.top(); c && k < ninstruments(); c = c->next(), ++k) {
        if (!c->impl())
            continue;
        const int channel = m_channelsInfo.firstInstrumentChannel(k);
        messanger::send<InstrumentConfigurationImpl>(channelMbox(channel), *c->impl());
        updateInstrSettings(channel);
    }
}

void MeasureCore::impl::onConfigurationChanged(const ProducerConfig &config)
{
    m_selftestMessages.clear();
    m_lastConfig.copyConnections(config);
}

InstrumentConfigurationImpl MeasureCore::impl::simulatorConfig()
{
    const int number = g_simulatorCounter.fetch_add(1);
    InstrumentConfigurationImpl config;
    config.setAddress(InstrumentAddress("oscSim", "simulator_" + std::to_string(number), 1), 0);
    addSimulatorStates(config);
    return config;
}

void MeasureCore::impl::simulate()
{
    // The simulator already runs only while its instruments are alive; after a
    // failure closed them it is built afresh.
    if (m_simulatorActive && !m_noInstruments)
        return;
    if (!closeInstrumentManager())
        throw TimeoutException("can't stop");
    ProducerConfig config;
    config.add(InstrumentConfiguration(simulatorConfig()));
    setConfig(config);
    m_simulatorActive = true;
}

ProducerConfig MeasureCore::impl::getConfig()
{
    ProducerConfig result;
    if (empty() || m_noInstruments)
        return result;
    waitReady();
    sendInstruments<MsgConfigRequest>();
    receive<InstrumentConfigurationImpl>(
        [&result](const InstrumentConfigurationImpl &c) { result.add(InstrumentConfiguration(c)); });
    return result;
}

// ---- readiness and the producer channel ----

void MeasureCore::impl::checkObject() const
{
    if (m_noInstruments)
        throw InvObjectException("MeasureCore");
}

void MeasureCore::impl::waitReady()
{
    if (m_agentReplied)
        return;
    checkReady();
    updateInstrSettings();
}

void MeasureCore::impl::checkReady()
{
    try {
        receiveMessage(1, m_timeouts.ready);
    } catch (const std::exception &e) {
        m_agentReplied = true;
        close();
        throw InitializeException("not ready", e.what());
    }
    if (!m_agentReplied) {
        m_agentReplied = true;
        close();
        throw InitializeException("not ready", "timeout expired");
    }
}

void MeasureCore::impl::checkMessages()
{
    receiveMessage(0, std::nullopt);
}

actor::ReceiveResult MeasureCore::impl::receiveMessage(std::size_t n, std::optional<Clock::duration> timeout)
{
    auto params = messanger::from(m_producerChannel);
    params.handle_n(n);
    if (timeout)
        params.empty_timeout(*timeout);
    else
        params.no_wait_on_empty();
    try {
        return messanger::receive(
            params,
            [this](const MsgReady &m) {
                m_agentReplied = true;
                onReady(m);
            },
            [this](const MsgError &m) { onError(m); },
            [this](const MsgCoopDeregistered &m) { onCoopDeregistered(m); },
            [this](const MsgDataProcessorStopped &) {
                m_agentReplied = true;
                m_processorStopped = true;
            },
            [this](const MsgCalibrationStepDone &m) {
                m_agentReplied = true;
                if (m_calibrationStepState == CalibrationStep::Pending)
                    m_calibrationStepState = m.ok ? CalibrationStep::Succeeded : CalibrationStep::Failed;
            });
    } catch (const actor::Error &e) {
        if (e.error_code() == actor::rc_svc_not_handled)
            throw TimeoutException("receiveMessage");
        throw;
    }
}

void MeasureCore::impl::onReady(const MsgReady &m)
{
    if (m.state == InstrumentReady) {
        m_agentReplied = true;
    } else {
        close();
        throw InitializeException(m.source, "");
    }
}

void MeasureCore::impl::onError(const MsgError &m)
{
    if (!m_agentReplied)
        close();
    m.raise();
}

void MeasureCore::impl::onCoopDeregistered(const MsgCoopDeregistered &m)
{
    if (m.coop_name == names::controllerCoop)
        m_controllerMbox.reset();
}

void MeasureCore::impl::shutdownChannel(int)
{
    if (m_channelsInfo.ninstruments() == 1)
        closeInstrumentManager();
}

} // namespace signalAnalyzer
