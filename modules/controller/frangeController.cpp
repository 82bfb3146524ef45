/*
 * Runs one sequence of messages: the configuration fills the members and subscribes to the data
 * mailbox, a start enters measuring, and a value from that mailbox is kept in m_frequency while a
 * stop goes out to the instruments. The deregistration notice then triggers the new settings and
 * the restart, after which the agent leaves its cooperation. The configuration must come before
 * the start, since it is taken in the waiting state alone.
 */
#include "controller/frangeController.h"
#include "engineNames.h"

#include <new>

#include "engineLogger.h"
#include "parameterInfo.h"

namespace signalAnalyzer {

namespace {
const char *const kBroadcast = names::instrumentsRequest;
const char *const kSourceFile = "frangecontroller";
} // namespace

FRangeController::FRangeController(actor::Context context, actor::MchainPtr producerChain, Logger &log,
                                   ChannelMap toInstrumentChannel)
    : actor::Agent(context), m_producerChain(std::move(producerChain)), m_log(log),
      m_toInstrumentChannel(std::move(toInstrumentChannel))
{
    so_change_state(m_waiting);
}

FRangeController::~FRangeController() = default;

void FRangeController::so_define_agent()
{
    const actor::Mbox broadcast = so_environment().create_mbox(kBroadcast);
    so_subscribe_self().in(m_waiting).event(&FRangeController::onConfig);
    so_subscribe(broadcast).in(m_waiting).event<MsgStart>([this] { onStart(); });
    // Taken in waiting too, because onData has already gone back there when the notice that
    // follows its stop arrives.
    so_subscribe(broadcast).in(m_measuring).in(m_waiting).event(&FRangeController::onDataProcessorStops);
    so_subscribe(broadcast).in(m_measuring).event([this](const MsgCancel &) { onCancel(); });
}

void FRangeController::onConfig(const MsgControllerConfig &m)
{
    try {
        m_channel = m.channel;
        m_instrumentMbox = m.instrumentMbox;
        m_dataMbox = m.dataMbox;
        m_cycle = m.cycle;
        m_parameter = m.parameter;
        m_rbw = m.rbw;
        m_fspan = m.fspan;
        // Checked before subscribing, so that a configuration without a data mailbox ends in the
        // failed state with an InvObjectException reported. The members assigned above keep their
        // new values even then.
        checkState();
        so_subscribe(m_dataMbox).in(m_waiting).in(m_measuring).event(&FRangeController::onData);
    } catch (...) {
        handleCriticalError(__LINE__);
    }
}

void FRangeController::checkState() const
{
    if (m_channel < 0)
        throw InvParameterException("channel");
    if (!m_dataMbox)
        throw InvObjectException("mbox", "frequency subscription");
    if (!m_instrumentMbox)
        throw InvObjectException("instrument mbox");
}

void FRangeController::onStart()
{
    try {
        so_change_state(m_measuring);
    } catch (...) {
        handleCriticalError(__LINE__);
    }
}

void FRangeController::onCancel()
{
    try {
        so_change_state(m_finished);
        so_deregister_agent_coop_normally();
    } catch (...) {
        handleCriticalError(__LINE__);
    }
}

void FRangeController::onData(const messanger::MutableMsg<ParameterValFloat> &result)
{
    try {
        m_frequency = result.get().value();
        so_change_state(m_waiting);
        stopInstruments();
    } catch (...) {
        handleCriticalError(__LINE__);
    }
}

// The stopped instruments make the data processors deregister their
// cooperation: now the channel can be retuned and measurement restarted.
void FRangeController::onDataProcessorStops(const MsgCoopDeregistered &)
{
    try {
        // The settings go out before the restart, so that the instruments are told of them first.
        // If a step throws, the state change and the deregistration below it are skipped.
        setNewParameters();
        startInstruments();
        so_change_state(m_finished);
        so_deregister_agent_coop_normally();
    } catch (const std::exception &e) {
        writeLog(e.what());
    } catch (...) {
    }
}

void FRangeController::stopInstruments()
{
    sendInstruments<MsgStop>();
}

void FRangeController::setNewParameters()
{
    // m_frequency stays 0.0 until a value arrives. A notice that comes earlier skips the retuning
    // but still sends the settings below; with 1e9 measured and phase_noise set, Fcenter becomes
    // 1e9.
    if (m_frequency > 0.0 && ParameterConstants::is(m_parameter, "phase_noise"))
        setNewParametersPhaseNoise();
    sendSetting("cycle", SettingState(m_cycle));
    sendSetting("update_at_scan_finish", SettingState(false));
    sendInstruments<MsgDropSavedConfig>();
}

void FRangeController::setNewParametersPhaseNoise()
{
    sendSetting("Fcenter", SettingState(m_frequency));
    sendSetting("Fspan", SettingState(m_fspan));
    sendSetting("RBW", SettingState(m_rbw));
}

void FRangeController::startInstruments()
{
    sendInstruments<MsgReenableSubscriptions>();
    sendInstruments<MsgRestart>();
}

template <class M, class... A> void FRangeController::sendInstruments(A &&...args)
{
    messanger::send<M>(so_environment().create_mbox(kBroadcast), std::forward<A>(args)...);
}

// The instrument agent addresses its settings by its own channel number.
void FRangeController::sendSetting(const std::string &name, SettingState state)
{
    const int channel = m_toInstrumentChannel ? m_toInstrumentChannel(m_channel) : m_channel;
    messanger::send<MsgSettingState>(m_instrumentMbox, channel, name, state);
}

// The line comes from the handler that caught the exception, so the location names that handler
// and not the place of the throw.
void FRangeController::handleCriticalError(int line)
{
    const std::string location = errorLocation(kSourceFile, line);
    try {
        // Rethrows the exception the caller is handling, to sort it by type; with none in flight
        // this would end the process. bad_alloc is itself a std::exception, so its branch must
        // stand before the general one.
        throw;
    } catch (const std::bad_alloc &) {
        sendStatus(location, AllocException());
    } catch (const Exception &e) {
        sendStatus(location, e);
    } catch (const std::exception &e) {
        // The original text reaches the log alone; the producer chain gets a GeneralException in
        // its place.
        writeLog(e.what());
        sendStatus(location, GeneralException());
    } catch (...) {
        // An exception of unknown type is neither logged nor reported, and the state stays as it
        // was.
        return;
    }
    so_change_state(m_failed);
}

void FRangeController::sendStatus(const std::string &location, const Exception &e)
{
    writeLog(e.what());
    // A failed send is swallowed, so that handleCriticalError still goes on to enter the failed
    // state.
    try {
        messanger::send<MsgError>(m_producerChain, location, e);
    } catch (...) {
    }
}

void FRangeController::writeLog(const std::string &text)
{
    m_log.log(text);
}

} // namespace signalAnalyzer
