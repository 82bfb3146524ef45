#pragma once

// The engine behind the exported MeasureCore handle: the private actor
// environment, the producer channel read by the caller's thread, the
// "instruments" cooperation, the channel map, the settings cache and the
// subscriptions. Every member runs on the caller's thread; the facade
// serialises the calls with callMutex().

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "actor/actor.h"
#include "calibrationTable.h"
#include "dataProcessor/core/agentFactory.h"
#include "dataProcessor/core/engineErrorLog.h"
#include "dataProcessor/subscription/channelsInfo.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "instrumentConfiguration.h"
#include "instrumentedBuild.h"
#include "measureCore.h"
#include "messages.h"
#include "options.h"
#include "parameterInfo.h"
#include "setting.h"

namespace signalAnalyzer {

// States of the last calibration step the facade sent.
namespace CalibrationStep {
constexpr int Succeeded = 0;
constexpr int Pending = 2;
constexpr int Failed = 5;
constexpr int Idle = 6; // no step sent since the last report was taken
} // namespace CalibrationStep

// Bounds of the core's waits. The defaults are the engine's; tests shorten the
// long ones.
struct CoreTimeouts
{
    std::chrono::milliseconds ready{20000};    // first readiness report
    std::chrono::milliseconds farewell{20000}; // MsgBye of both managers at close
    // Subscription manager state, data-processor stop: a stop waits for the piece of a record
    // under way, which an instrumented build makes several times longer.
    std::chrono::milliseconds processors{20000 * instrumentedSlowdown};
    std::chrono::milliseconds longRequest{20000}; // self-test results, calibration file import/export
    std::chrono::milliseconds request{3000 * instrumentedSlowdown}; // one channel request
    std::chrono::milliseconds silence{3000 * instrumentedSlowdown}; // between replies of several instruments
    // A calibration reference file is read while its request waits: the wait grows by this much
    // per MiB of the file, so that every file the reader admits is read in time (1 GiB: about
    // 5 min more). The reader converts some 35 MiB/s on one idle core; on a machine at a load of
    // four times its cores it was seen below 10 MiB/s, so the wait allows a tenth of that rate.
    std::chrono::milliseconds referenceFilePerMebibyte{300 * instrumentedSlowdown};
};

class MeasureCore::impl
{
public:
    impl();
    // Tests: other agents and shorter waits.
    impl(std::shared_ptr<AgentFactory> factory, CoreTimeouts timeouts);
    ~impl();
    impl(const impl &) = delete;
    impl &operator=(const impl &) = delete;

    // The lock the facade holds around every forwarded call.
    std::recursive_mutex &callMutex() { return m_callMutex; }

    actor::Environment &env() { return *m_env; }

    // ---- environment, configuration and shutdown ----
    void close();
    bool closeInstrumentManager();

    void setOptions(const Options &o);
    Options options() const { return m_storedOptions; }
    std::string logFileName() const;
    static void pathWithTrailingSlash(std::string &path);

    void setConfig(const ProducerConfig &config);
    void checkConfig(const ProducerConfig &config) const;
    void simulate();
    ProducerConfig getConfig();
    static InstrumentConfigurationImpl simulatorConfig();

    int ninstruments() const { return m_channelsInfo.ninstruments(); }
    bool empty() const { return m_channelsInfo.empty(); }
    int channelCount() const { return m_channelTotal; }

    void checkObject() const;
    void waitReady();
    void checkMessages();

    // ---- run control, settings, subscriptions ----
    std::vector<std::string> settingCollection(int channel);
    std::vector<std::string> parameterCollection() const;
    ParameterInfo getParameterInfo(const std::string &name) const;

    SettingHolder getSetting(int channel, const std::string &name) const;
    bool updateSetting(int channel, const std::string &name, SettingState state);
    void preset();
    void fullSpan();
    void captureSignal();

    void configure();
    void start();
    void stop();
    bool isRunning();
    State hardwareState(int channel);

    SubscriptionOrder subscribeData(const std::string &name, int channel, bool useParameterQueue);
    void unsubscribe(SubscriptionOrder &order);
    void unsubscribe();

    // ---- calibration and self-test ----
    bool calibrationStart(const std::string &name);
    bool calibrationStep(const std::string &name);
    bool isCalibrationStepCompleted(bool &ok);
    bool calibrationFinish();
    bool setCalibrationReferenceFile(int channel, const std::string &first, const std::string &second);
    // InvParameterException naming a channel that is not configured or the first bad point.
    void checkCalibrationTable(const CalibrationTable &table) const;
    void saveCalibrations(const CalibrationTable &table);
    CalibrationTable getCalibrations(int channel);
    std::vector<CalibrationProblem> calibrationProblems();
    std::vector<RawCapture> rawCaptures();
    bool exportCalibrationFile(int channel, const std::string &file);
    bool importCalibrationFile(int channel, const std::string &file);
    bool selftest();
    std::vector<std::string> selftestResult() const { return m_selftestMessages; }
    static int calibrationChannel() { return 1; }

    // ---- read by tests ----
    bool started() const { return m_started; }
    bool processorsConfigured() const { return m_processorsConfigured; }
    bool agentReplied() const { return m_agentReplied; }
    bool noInstruments() const { return m_noInstruments; }
    // Configured once and the instruments are gone: closed after a failure
    // (until a new configuration rebuilds them).
    bool closedItself() const { return m_configuredOnce && m_noInstruments; }
    std::size_t subscriptionCount() const { return m_subscriptions.size(); }
    const ChannelsInfo &channelsInfo() const { return m_channelsInfo; }

private:
    // Outcome of one collecting receive on the producer channel.
    struct Collected
    {
        std::size_t lastExtracted = 0; // messages taken out by the last pass
        std::size_t callerHandled = 0; // messages of the caller's kind, over all passes
    };

    using Clock = std::chrono::steady_clock;

    void init();
    std::unique_ptr<actor::Coop> createInstruments(const ProducerConfig &config);
    void updateConfiguration(const ProducerConfig &config);
    void onConfigurationChanged(const ProducerConfig &config);
    void checkReady();
    void shutdownChannel(int channel);

    actor::ReceiveResult receiveMessage(std::size_t n, std::optional<Clock::duration> timeout);
    // Msg: the caller's kind of message.
    template <class Msg, class Handler>
    Collected receiveMessage(std::size_t n, Clock::duration timeout, Handler handler);
    template <class Msg, class Handler> bool receive(Handler handler);
    bool waitFarewells();
    // Standard producer-channel reports, handled alike by every receive.
    void onReady(const MsgReady &m);
    void onError(const MsgError &m);
    void onCoopDeregistered(const MsgCoopDeregistered &m);

    template <class M, class... A> void sendInstruments(A &&...args);
    template <class M, class... A> void sendSubscriptionManager(A &&...args);
    template <class R, class Req, class... A>
    R request(const actor::Mbox &mbox, std::chrono::milliseconds timeout, A &&...args);
    template <class R, class Req, class... A> R requestChannel(int channel, A &&...args);
    template <class R, class Req, class... A>
    R requestChannelWithin(std::chrono::milliseconds timeout, int channel, A &&...args);
    std::chrono::milliseconds referenceFileTimeout(const std::string &file) const;

    actor::Mbox channelMbox(int channel) const;
    // Once the engine is ready: the agent that answers a calibration file request of the user
    // channel.
    actor::Mbox calibrationFileAgent(int channel);
    bool channelHasMbox(int channel) const { return m_channelsInfo.hasMbox(channel); }
    void interruptChannel(int channel);
    void interruptInstruments();

    void updateSettingValue(int channel, const std::string &name, SettingState state);
    const SettingHolder *findCached(int channel, const std::string &name) const;
    SettingHolder getSettingForce(int channel, const std::string &name);
    template <class T> typename T::ValueType getSettingValue(int channel, const std::string &name);
    void updateInstrSettings(int channel);
    void updateInstrSettings();
    void checkState();

    void checkSubscriptions();
    void disableUnusedSubscriptions();
    bool stopAndWait();
    void waitProcessorReady();
    void waitProcessorStopped();
    void configSubscriptionManager();

    void startController();
    bool setUseController(MsgControllerConfig &config);
    bool isControllerParameter(const std::string &name, int channel, MsgControllerConfig &config);
    bool phaseNoiseConfig(int channel, MsgControllerConfig &config);
    // The settings the enabled subscriptions ask for (a phase-noise curve's resolution and
    // span), taken again after a preset gave the instruments their own.
    void prepareForSubscriptions();
    void createControllerAgent();
    void subscribeController(MsgControllerConfig &config);
    void stopController();
    bool controllerFinished();

    std::recursive_mutex m_callMutex;
    std::shared_ptr<AgentFactory> m_factory;
    CoreTimeouts m_timeouts;

    std::unique_ptr<actor::Environment> m_env;
    // Escaped handler exceptions go to the instrument cooperation's log.
    std::shared_ptr<details::EngineErrorLog> m_errorLog;
    actor::Mbox m_instrumentManagerMbox;
    actor::Mbox m_subscriptionManagerMbox;
    actor::MchainPtr m_producerChannel;
    bool m_simulatorActive = false;
    bool m_noInstruments = true;
    ChannelsInfo m_channelsInfo;
    actor::Mbox m_controllerMbox;
    std::vector<SubscriptionOrder::impl> m_subscriptions;
    int m_controllerSubscriptionIndex = -1;
    bool m_processorsConfigured = false;
    bool m_agentReplied = false;
    bool m_processorStopped = false; // MsgDataProcessorStopped seen since the last state request
    // The wait for the data processors' stop expired while they still worked on it: the next
    // start or configuration waits for them again first.
    bool m_processorsStopping = false;
    bool m_controllerParameterActive = false;
    int m_controllerChannel = -1;
    std::string m_controllerParameter;
    bool m_controllerDone = true;
    Options m_storedOptions;
    bool m_started = false;
    bool m_configuredOnce = false;
    int m_calibrationStepState = CalibrationStep::Idle;
    std::map<actor::Mbox, std::vector<SettingHolder>> m_settingsCache;
    ProducerConfig m_lastConfig;
    std::vector<std::string> m_selftestMessages;
    std::vector<InstrumentType> m_instrumentTypes;
    int m_channelTotal = 0;
    // How many standard producer-channel messages the current collecting pass handled.
    std::size_t m_standardCount = 0;
    // closeInstrumentManager is running: a report handled during its waits
    // must not start a second close.
    bool m_closing = false;
};

} // namespace signalAnalyzer
