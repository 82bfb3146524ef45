// Engine core: run control, setting requests, subscriptions and the
// preparation of the frequency-range controller.

#include <algorithm>

#include "controller/frangeController.h"
#include "dataProcessor/core/measureCoreImpl.h"
#include "dataProcessor/core/measureCoreReceive.h"
#include "dataProcessor/spectrum/phaseNoiseSettings.h"
#include "engineLogger.h"
#include "engineNames.h"
#include "instruments/settingsManager/phaseNoiseBoundInfo.h"

namespace signalAnalyzer {

namespace {
// One fixed name for the controller's cooperation: registering it again while the earlier one is
// still registered fails, and createControllerAgent turns that into a BusyException.
const char *const kControllerCoop = names::controllerCoop;
// Lets findCached bind a reference when the cache has no entry for an instrument; the method is
// const and so cannot insert one with operator[].
const std::vector<SettingHolder> kNoSettings;
} // namespace

// ---- channels ----

actor::Mbox MeasureCore::impl::channelMbox(int channel) const
{
    return m_channelsInfo.mbox(channel);
}

// Raises the flag and returns at once. The flag's earlier value is ignored, so raising it twice
// has the same effect as raising it once.
void MeasureCore::impl::interruptChannel(int channel)
{
    m_channelsInfo.channelInterruptor(channel)->test_and_set(std::memory_order_seq_cst);
}

void MeasureCore::impl::interruptInstruments()
{
    for (int k = 0; k < m_channelsInfo.ninstruments(); ++k)
        interruptChannel(m_channelsInfo.firstInstrumentChannel(k));
}

// ---- settings ----

// Cached settings carry the instrument's own channel numbers: the user channel
// is translated before matching, so every instrument of a configuration is
// matched alike. A setting of channel 0 serves all channels.
const SettingHolder *MeasureCore::impl::findCached(int channel, const std::string &name) const
{
    // The mailbox picks the instrument's list, the translated channel picks the entry in it. The
    // first match in list order wins. The returned pointer points into the cache and must not be
    // kept across updateInstrSettings or updateSetting, which may replace the whole list.
    const actor::Mbox mbox = channelMbox(channel);
    const int instrumentChannel = m_channelsInfo.instrumentChannel(channel);
    auto it = m_settingsCache.find(mbox);
    const std::vector<SettingHolder> &list = it == m_settingsCache.end() ? kNoSettings : it->second;
    for (const SettingHolder &h : list) {
        if (h && h->shortName() == name && (h->channel() == instrumentChannel || h->channel() == 0))
            return &h;
    }
    return nullptr;
}

// Changes the cached copy only; nothing is sent to the instrument. A setting the cache does not
// hold is an error.
void MeasureCore::impl::updateSettingValue(int channel, const std::string &name, SettingState state)
{
    auto *cached = const_cast<SettingHolder *>(findCached(channel, name));
    if (!cached)
        throw InvParameterException("Setting " + name);
    (*cached)->setState(state);
}

// Answers from the cache without asking the instrument. An unknown name gives an empty holder, not
// an exception.
SettingHolder MeasureCore::impl::getSetting(int channel, const std::string &name) const
{
    checkObject();
    const SettingHolder *cached = findCached(channel, name);
    return cached ? *cached : SettingHolder();
}

// Any exception from the lookup shuts the channel down before it is passed on. An unknown name is
// no exception: it still comes back as an empty holder, which the caller has to test, as
// phaseNoiseConfig does for the two bounds.
SettingHolder MeasureCore::impl::getSettingForce(int channel, const std::string &name)
{
    try {
        return getSetting(channel, name);
    } catch (...) {
        shutdownChannel(channel);
        throw;
    }
}

template <class T>
typename T::ValueType MeasureCore::impl::getSettingValue(int channel, const std::string &name)
{
    return getSettingForce(channel, name).getValue<T>();
}

std::vector<std::string> MeasureCore::impl::settingCollection(int channel)
{
    checkObject();
    waitReady();
    return requestChannel<MsgSettingCollection, MsgSettingCollectionRequest>(channel).names;
}

// Replaces the instrument's whole list, which ends the life of pointers that findCached returned
// into it. If the request throws, no new list is stored.
void MeasureCore::impl::updateInstrSettings(int channel)
{
    m_settingsCache[channelMbox(channel)] = requestChannel<std::vector<SettingHolder>, MsgGetConfig>(channel);
}

void MeasureCore::impl::updateInstrSettings()
{
    for (int k = 0; k < ninstruments(); ++k)
        updateInstrSettings(m_channelsInfo.firstInstrumentChannel(k));
}

// Returns true when the instrument answered with a whole list of settings, which then replaces the
// cached one, and false when at most one setting was touched.
bool MeasureCore::impl::updateSetting(int channel, const std::string &name, SettingState state)
{
    checkObject();
    waitReady();
    // Setting changes are refused while a controller is at work. Once it is found finished,
    // m_controllerDone stays true, so later calls skip the check until subscribeController clears
    // it.
    if (!m_controllerDone) {
        if (!controllerFinished())
            throw BusyException();
        m_controllerDone = true;
    }
    // Must come before the request: requestChannel waits for the reply, and a read under way would
    // delay it.
    if (m_started)
        interruptChannel(channel);
    std::vector<SettingHolder> reply =
        requestChannel<std::vector<SettingHolder>, MsgSettingState>(channel, name, state);
    // Several settings in the reply mean that the change affected others too, so the list is taken
    // over as a whole. Replies of one or no setting are handled below; a single empty holder
    // leaves the cache as it is.
    if (reply.size() > 1) {
        m_settingsCache[channelMbox(channel)] = std::move(reply);
        return true;
    }
    // One setting: the value the instrument took (possibly clamped). An empty
    // reply means the instrument holds exactly the requested state (it answers
    // with the setting only when it took another one), so that state is cached;
    // a refusal arrived above as the agent's exception.
    if (reply.size() == 1 && reply.front()) {
        // Looked up by the requested name. A setting missing from the cache is an error here,
        // while after an empty reply it is passed over.
        auto *cached = const_cast<SettingHolder *>(findCached(channel, name));
        if (!cached)
            throw InvParameterException("Setting " + name);
        *cached = reply.front();
    } else if (reply.empty()) {
        if (auto *cached = const_cast<SettingHolder *>(findCached(channel, name)))
            (*cached)->setState(state);
    }
    return false;
}

// Throws InitializeException, naming the source, as soon as one instrument reports failure. With
// no channels there is nobody to ask, so it returns at once.
void MeasureCore::impl::checkState()
{
    if (channelCount() == 0)
        return;
    sendInstruments<MsgIsAlive>();
    receive<MsgState>([](const MsgState &m) {
        if (m.state == InstrumentFailed)
            throw InitializeException(m.source, "");
    });
}

// First tries to preset the instruments that are already there. If any step of that throws, they
// are closed and set up again from m_lastConfig; an exception in this second attempt reaches the
// caller.
void MeasureCore::impl::preset()
{
    if (!m_noInstruments) {
        try {
            checkState();
            sendInstruments<MsgPreset>();
            // The preset changes settings on the instrument side, so the cache is read anew before
            // prepareForSubscriptions, which computes from cached values.
            updateInstrSettings();
            prepareForSubscriptions();
            return;
        } catch (...) {
            // The instruments are rebuilt from the last configuration below.
        }
        close();
    }
    if (m_lastConfig.empty())
        checkObject();
    // A local copy, so that setConfig does not read its argument from the member while it runs.
    const ProducerConfig config = m_lastConfig;
    setConfig(config);
    waitReady();
    sendInstruments<MsgPreset>();
    updateInstrSettings();
    prepareForSubscriptions();
}

void MeasureCore::impl::fullSpan()
{
    checkObject();
    waitReady(); // before readiness the agents would drop the command
    sendInstruments<MsgFullSpan>();
    // The command may change several settings at once, and sendInstruments brings none of them
    // back, so the cache is fetched again.
    updateInstrSettings();
}

void MeasureCore::impl::captureSignal()
{
    checkObject();
    waitReady(); // before readiness the agents would drop the command
    sendInstruments<MsgCaptureSignal>();
    updateInstrSettings();
}

// ---- catalogues ----

std::vector<std::string> MeasureCore::impl::parameterCollection() const
{
    return ParameterConstants::availableIds(m_instrumentTypes);
}

// An unknown name gives a default ParameterInfo, whereas subscribeData throws for it. Known ones
// are adapted to the stored options.
ParameterInfo MeasureCore::impl::getParameterInfo(const std::string &name) const
{
    const ParameterInfo *info = ParameterConstants::find(name);
    if (!info)
        return ParameterInfo();
    return ConvertParameterInfo::convert(m_storedOptions, *info);
}

// ---- subscriptions ----

SubscriptionOrder MeasureCore::impl::subscribeData(const std::string &name, int channel,
                                                   bool useParameterQueue)
{
    checkObject();
    // No subscription can be added during a run: the caller gets an empty order instead of an
    // exception.
    if (m_started)
        return SubscriptionOrder();
    const ParameterInfo *info = ParameterConstants::find(name);
    if (!info)
        throw InvParameterException(name);
    const unsigned capacity = useParameterQueue ? info->maxQueueSize() : 1000u;
    // The order is built with channel - 1, so channel 1 is passed as 0, while channelRuns below
    // takes the number unchanged.
    auto order = std::make_unique<SubscriptionOrder::impl>(name, channel - 1);
    order->setMchain(messanger::createMchain(*m_env, capacity));
    order->setRunSource(m_channelsInfo.channelRuns(channel));
    // The list holds its own copy; unsubscribe later finds it by comparing with the caller's
    // order. Clearing m_processorsConfigured makes the next start configure again, so that the new
    // entry reaches the subscription manager.
    m_subscriptions.push_back(*order);
    m_processorsConfigured = false;
    return SubscriptionOrder(order.release());
}

void MeasureCore::impl::unsubscribe(SubscriptionOrder &order)
{
    checkObject();
    const SubscriptionOrder::impl *p = nullptr;
    try {
        p = order.get();
    } catch (const InvObjectException &) {
        return;
    }
    // The comparison reads the object inside the caller's order, so order.reset() has to wait
    // until the end. The order is reset even if the list has no matching entry.
    auto it = std::find(m_subscriptions.begin(), m_subscriptions.end(), *p);
    if (it != m_subscriptions.end()) {
        const int index = static_cast<int>(it - m_subscriptions.begin());
        // Copied before the erase, which destroys the entry; the name is still needed below.
        const std::string removed = it->name();
        m_subscriptions.erase(it);
        // Keeps the index on the controller's own entry after the erase. With index 3, removing
        // entry 1 gives 2, removing entry 3 gives -1 (no such entry), and removing entry 4 changes
        // nothing.
        if (m_controllerSubscriptionIndex == index)
            m_controllerSubscriptionIndex = -1;
        else if (m_controllerSubscriptionIndex > index)
            --m_controllerSubscriptionIndex;
        if (m_controllerParameterActive && ParameterConstants::is(removed, m_controllerParameter))
            m_controllerParameterActive = false;
    }
    order.reset();
}

void MeasureCore::impl::unsubscribe()
{
    if (m_started)
        return;
    m_subscriptions.clear();
    m_controllerParameterActive = false;
}

// Gives a message chain to an entry that has no mailbox yet, so that each entry has a destination
// before the list goes to the subscription manager.
void MeasureCore::impl::checkSubscriptions()
{
    for (SubscriptionOrder::impl &s : m_subscriptions) {
        if (!s.hasMbox())
            s.setMchain(m_env->create_mchain());
        else
            s.checkSubscription();
    }
}

void MeasureCore::impl::disableUnusedSubscriptions()
{
    if (m_controllerParameterActive)
        sendInstruments<MsgDisableSubscriptions>(std::string("frequency"));
}

// ---- run control ----

void MeasureCore::impl::configure()
{
    checkObject();
    waitReady();
    // The order matters. Stopping drops the previous controller's subscription from the list;
    // startController may then append a new one, and configSubscriptionManager sends the list as
    // it stands after that.
    stopAndWait();
    checkSubscriptions();
    startController();
    configSubscriptionManager();
    // Set last: subscribeData, which startController may reach, clears the flag.
    m_processorsConfigured = true;
}

// Waits for the manager to be ready, hands it the subscriptions and the configuration, then asks
// for readiness again to learn how that went. A failed state closes the engine; a missing answer
// shuts channel 0 down.
void MeasureCore::impl::configSubscriptionManager()
{
    waitProcessorReady();
    sendSubscriptionManager<std::vector<SubscriptionOrder::impl>>(m_subscriptions);
    disableUnusedSubscriptions();
    sendSubscriptionManager<MsgConfig>();
    checkMessages();
    try {
        const MsgReady reply =
            request<MsgReady, MsgReadyRequest>(m_subscriptionManagerMbox, m_timeouts.processors);
        if (reply.state == InstrumentFailed) {
            close();
            throw InstrumentException(reply.source, "state = fail");
        }
    } catch (const TimeoutException &) {
        shutdownChannel(0);
        throw;
    }
}

void MeasureCore::impl::waitProcessorReady()
{
    bool stopping = false;
    try {
        // Cleared before the request, not after it: the stop notice may arrive while the reply is
        // awaited, and clearing it later would lose it and let waitProcessorStopped run into its
        // timeout.
        m_processorStopped = false;
        const MsgReady reply =
            request<MsgReady, MsgReadyRequest>(m_subscriptionManagerMbox, m_timeouts.processors);
        if (reply.state == InstrumentFailed) {
            close();
            throw InstrumentException(reply.source, "state = fail");
        }
        stopping = reply.state == InstrumentMeasuring;
        if (stopping)
            waitProcessorStopped();
        m_processorsStopping = false;
    } catch (const TimeoutException &) {
        // Data processors that the manager reports at work on their stop (a long record on a
        // starved core) are no broken engine: the caller is told, the session stays, and the
        // next start or configuration waits for them again. A manager that does not answer is.
        m_processorsStopping = stopping;
        if (!stopping)
            shutdownChannel(0);
        throw;
    } catch (...) {
        shutdownChannel(0);
        throw;
    }
}

// Other reports reach the producer channel while the data processors wind down (the
// controller's cooperation leaves on the same stop): only their own notice ends the wait.
void MeasureCore::impl::waitProcessorStopped()
{
    // One deadline for the whole wait, so unrelated reports do not extend it. With a limit of 2 s
    // and such a report after 1.5 s, the next receive gets 0.5 s.
    const auto deadline = Clock::now() + m_timeouts.processors;
    while (!m_processorStopped) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero() || receiveMessage(1, left).extracted == 0)
            throw TimeoutException("data processor is busy");
    }
}

// Does nothing if there is no run and no stop left unfinished by an earlier timeout. It never
// returns false: a failed wait shows as an exception.
bool MeasureCore::impl::stopAndWait()
{
    if (m_started)
        stop();
    else if (!m_processorsStopping)
        return true;
    waitProcessorReady();
    return true;
}

void MeasureCore::impl::start()
{
    checkObject();
    if (!m_processorsConfigured)
        configure();
    sendInstruments<MsgStart>();
    // Set after configure, because subscribeData returns an empty order once a run is marked as
    // started, and the controller's subscription could not be added.
    m_started = true;
}

void MeasureCore::impl::stop()
{
    if (m_channelsInfo.empty())
        return;
    // A read under way gives way, as for a setting change: the instruments take the stop, and
    // their data processors its call-off, without waiting for the read's end.
    if (m_started)
        interruptInstruments();
    sendInstruments<MsgStop>();
    stopController();
    // stopController has removed the controller's subscription and mailbox, so the next start must
    // go through configure to prepare them again.
    m_processorsConfigured = false;
    m_started = false;
}

bool MeasureCore::impl::isRunning()
{
    checkObject();
    if (channelCount() == 0)
        return false;
    waitReady();
    sendInstruments<MsgIsAlive>();
    bool running = false;
    // One measuring instrument is enough for true, and a failed one throws. The answer comes from
    // the instruments, not from m_started.
    receive<MsgState>([&running](const MsgState &m) {
        if (m.state == InstrumentFailed)
            throw InstrumentException(m.source, "state = fail");
        if (m.state == InstrumentMeasuring)
            running = true;
    });
    return running;
}

State MeasureCore::impl::hardwareState(int channel)
{
    checkObject();
    // Before the agent's first reply the channel is reported as measuring without a request, so
    // the caller is not held up.
    if (!m_agentReplied)
        return InstrumentMeasuring;
    const State state = requestChannel<State, MsgStateRequest>(channel);
    // This state also shuts the channel down, but it is still returned to the caller.
    if (state == 5)
        shutdownChannel(channel);
    return state;
}

// ---- controller preparation ----

void MeasureCore::impl::startController()
{
    // Lets the updateSetting calls made during the preparation pass; otherwise they could be
    // refused as busy. subscribeController clears the flag as its last step.
    m_controllerDone = true;
    MsgControllerConfig config;
    if (setUseController(config)) {
        createControllerAgent();
        subscribeController(config);
    }
}

// Goes through the enabled subscriptions in list order and stops at the first that selects the
// controller, recording its channel and name for subscribeController.
bool MeasureCore::impl::setUseController(MsgControllerConfig &config)
{
    m_controllerParameterActive = false;
    // Copies: the phase-noise preparation sends setting requests meanwhile.
    const std::vector<SubscriptionOrder::impl> subscriptions = m_subscriptions;
    for (const SubscriptionOrder::impl &s : subscriptions) {
        if (!s.isEnabled())
            continue;
        if (isControllerParameter(s.name(), s.channel(), config)) {
            m_controllerParameterActive = true;
            m_controllerChannel = s.channel();
            m_controllerParameter = s.name();
            return true;
        }
    }
    return false;
}

// More than a test: for "phase_noise" it also changes the channel's settings through
// phaseNoiseConfig. Other names have no effect.
bool MeasureCore::impl::isControllerParameter(const std::string &name, int channel,
                                              MsgControllerConfig &config)
{
    if (ParameterConstants::is("phase_noise", name))
        return phaseNoiseConfig(channel, config);
    return false;
}

void MeasureCore::impl::prepareForSubscriptions()
{
    // The preparation configuring runs (setUseController), on copies: it sends setting
    // requests meanwhile. No parameter selects the controller today.
    const std::vector<SubscriptionOrder::impl> subscriptions = m_subscriptions;
    for (const SubscriptionOrder::impl &s : subscriptions) {
        MsgControllerConfig unused;
        if (s.isEnabled())
            isControllerParameter(s.name(), s.channel(), unused);
    }
}

// Gives the channel the resolution bandwidth and span the phase-noise offsets
// need; never selects the controller.
bool MeasureCore::impl::phaseNoiseConfig(int channel, MsgControllerConfig &)
{
    // The span before any change, kept for the comparison at the end. Without both offset bounds
    // the method leaves before changing a setting.
    const double span0 = getSettingValue<SettingDouble>(channel, "Fspan");
    const SettingHolder low = getSettingForce(channel, "phase_noise_F0");
    const SettingHolder high = getSettingForce(channel, "phase_noise_F1");
    if (!low || !high)
        return false;
    const double fLow = details::PhaseNoiseBoundInfo::settingToDoubleLow(low);
    const double fHigh = details::PhaseNoiseBoundInfo::settingToDoubleHigh(high);
    double rbw = getSettingValue<SettingDouble>(channel, "RBW");
    double span = span0;
    details::calcPhaseNoiseSettings(fLow, fHigh, rbw, span);
    updateSetting(channel, "RBW", SettingState(rbw));
    // With auto tune on, the span may only grow: from 1 MHz, a computed 2 MHz is sent but 0.5 MHz
    // is not. With auto tune off, the computed span is sent either way.
    if (!getSettingValue<SettingBool>(channel, "phase_noise_auto_tune") || span > span0)
        updateSetting(channel, "Fspan", SettingState(span));
    return false;
}

void MeasureCore::impl::createControllerAgent()
{
    auto coop = m_env->make_coop(kControllerCoop);
    // The cooperation owns the logger, so the reference given to the agent stays valid as long as
    // the agent does.
    Logger *log = coop->take_under_control(std::make_unique<Logger>("", "controller.log"));
    // The lambda carries its own copy of the channel table, so the agent never reaches into this
    // object's member.
    const ChannelsInfo channels = m_channelsInfo;
    auto *agent = coop->make_agent<FRangeController>(
        m_producerChannel, *log, [channels](int channel) { return channels.instrumentChannel(channel); });
    coop->add_dereg_notificator(m_producerChannel);
    // Taken before registration, which moves the cooperation away. It is stored in the member only
    // after registration succeeds, so a failed attempt does not look like a running controller.
    const actor::Mbox mbox = agent->so_direct_mbox();
    try {
        m_env->register_coop(std::move(coop));
    } catch (const actor::Error &e) {
        if (e.error_code() == actor::rc_coop_already_registered)
            throw BusyException("can't register controller agent");
        throw;
    }
    m_controllerMbox = mbox;
}

void MeasureCore::impl::subscribeController(MsgControllerConfig &config)
{
    if (m_controllerParameter.empty())
        throw InvObjectException("controller parameter");
    subscribeData("frequency", m_controllerChannel, true);
    // subscribeData has just appended the controller's entry, so it is the last one. Its chain is
    // then replaced by a mailbox that the controller is told about in config.dataMbox.
    m_controllerSubscriptionIndex = static_cast<int>(m_subscriptions.size()) - 1;
    const actor::Mbox data = m_env->create_mbox();
    m_subscriptions.back().setMbox(data);
    config.dataMbox = data;
    config.instrumentMbox = channelMbox(m_controllerChannel);
    config.channel = m_controllerChannel;
    // Read before the setting is switched off below, so the controller gets the value that was in
    // force.
    config.cycle = getSettingValue<SettingBool>(m_controllerChannel, "cycle");
    config.parameter = m_controllerParameter;
    messanger::send<MsgControllerConfig>(m_controllerMbox, config);
    updateSetting(m_controllerChannel, "cycle", SettingState(false));
    updateSetting(m_controllerChannel, "update_at_scan_finish", SettingState(true));
    sendInstruments<MsgSaveConfig>();
    // Has to stay last: m_controllerMbox is already set, so with the flag cleared earlier the two
    // updateSetting calls above would throw BusyException.
    m_controllerDone = false;
}

void MeasureCore::impl::stopController()
{
    sendInstruments<MsgCancel>();
    // With the mailbox empty, controllerFinished reports true without waiting for the cooperation
    // to leave.
    m_controllerMbox.reset();
    // The range test covers a list emptied by unsubscribe(), which leaves the index unchanged:
    // index 2 with no entries erases nothing.
    if (m_controllerSubscriptionIndex >= 0 &&
        m_controllerSubscriptionIndex < static_cast<int>(m_subscriptions.size()))
        m_subscriptions.erase(m_subscriptions.begin() + m_controllerSubscriptionIndex);
    m_controllerSubscriptionIndex = -1;
}

bool MeasureCore::impl::controllerFinished()
{
    // Waiting messages are handled first, so that the mailbox is judged after reports that have
    // already arrived.
    checkMessages();
    return !m_controllerMbox;
}

} // namespace signalAnalyzer
