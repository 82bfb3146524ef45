/*
 * Plays the engine's agents from one shared Script: a test sets what they answer, and they record
 * there what they were asked. Factory puts the agents into the engine's cooperations and gives
 * each the same Script and the producer chain. Requests to one agent come to its direct mailbox
 * and are answered by the handler's return value; start, stop, preset and self-test come over the
 * mailbox named by kBroadcast, and what is reported about them goes to the producer chain.
 * Counters are atomic and the lists of seen values have a mutex, because test and agents may run
 * on different threads. The scripted answers have no lock, so set them before the call that makes
 * an agent read them.
 */
#pragma once

// Stand-in agents for the engine core's tests: an instrument manager, a
// subscription manager and instrument agents whose answers a test scripts.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "actor/actor.h"
#include "calibrationTable.h"
#include "dataProcessor/core/agentFactory.h"
#include "dataProcessor/subscription/channelsInfo.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "exceptions.h"
#include "messages.h"
#include "messanger.h"
#include "setting.h"

namespace fake {

using namespace signalAnalyzer;

// What the fake agents do; shared by a test and its agents.
struct Script
{
    // Failed and Error end the engine's readiness wait with a message; Nothing sends none, so that
    // wait runs into its time-out.
    enum class Report { Ready, Failed, Error, Nothing };
    Report report = Report::Ready; // first report of every instrument
    bool farewell = true;          // managers say goodbye when destroyed
    // Cast to InstrumentState for the reply; not used while a wind-down keeps the manager
    // measuring.
    int processorState = 0;        // subscription manager's MsgReady state
    unsigned maxChans = 2;
    // An instrument whose index lies past the end passes, so an empty list means that all pass.
    std::vector<bool> selftestOk; // per instrument, in creation order
    bool calibrationStepOk = true;
    // The data processors measure from a start on and take this long to wind down after a
    // stop, which first makes the controller's cooperation leave; zero: they stop at once.
    std::chrono::milliseconds windDown{0};

    // Seen by the agents.
    std::atomic<int> settingRequests{0};
    // Stays -1 until a request comes. It is the instrument's own channel: with two channels per
    // instrument, the engine's channel 3 arrives here as 1.
    std::atomic<int> lastSettingChannel{-1};
    std::atomic<int> starts{0};
    // Stops the instruments took, and those of them that found their interrupt flag raised.
    std::atomic<int> instrumentStops{0};
    std::atomic<int> interruptedStops{0};
    std::atomic<int> configs{0};
    // Also the source of each instrument's index, see Factory::makeInstrument.
    std::atomic<int> instrumentsMade{0};
    std::atomic<int> lastExportChannel{-1};
    std::vector<std::string> settingLog; // "name value" of every setting request, under mutex
    // Guards settingLog, presets and instrumentConfigs; a test must hold it too while it reads
    // them.
    std::mutex mutex;
    std::vector<std::string> presets;
    // The configuration each instrument was made with, in creation order.
    std::vector<InstrumentConfigurationImpl> instrumentConfigs;
};

// Mailboxes are found by name, so this must equal the name the engine broadcasts under, or no
// start or stop reaches the fakes.
inline const char *kBroadcast = "instruments request";

inline SettingHolder doubleSetting(const std::string &name, int channel, double value, double low,
                                   double high)
{
    SettingDouble s(Setting(name, name, ""));
    s.setChannel(channel);
    s.setRange(low, high);
    s.setValue(value);
    // s ends with this function, so the holder must not depend on its address afterwards.
    return SettingHolder(&s);
}

// Serves as the instrument manager as it is: it subscribes to nothing, and its one act is the
// goodbye.
class Manager : public actor::Agent
{
public:
    Manager(actor::Context ctx, actor::MchainPtr producer, std::shared_ptr<Script> script, std::string name)
        : actor::Agent(ctx), m_producer(std::move(producer)), m_script(std::move(script)),
          m_name(std::move(name))
    {
    }
    ~Manager() override
    {
        // Read at destruction, not at creation, so a test can silence managers that already run.
        if (m_script->farewell)
            messanger::send<MsgBye>(m_producer, m_name);
    }

protected:
    actor::MchainPtr m_producer;
    std::shared_ptr<Script> m_script;
    std::string m_name;
};

// Stands for the data processors. With a windDown above zero, a start sets m_measuring, a stop
// only schedules WoundDown, and that message ends the measuring and sends the stop notice.
class SubscriptionManager : public Manager
{
public:
    SubscriptionManager(actor::Context ctx, actor::MchainPtr producer, std::shared_ptr<Script> script)
        : Manager(ctx, std::move(producer), std::move(script), "SubscriptionManager")
    {
    }
    void so_define_agent() override
    {
        so_subscribe_self().event([](const ChannelsInfo &) {});
        // Each list replaces the one before, so a start serves the latest orders only.
        so_subscribe_self().event(
            [this](const std::vector<SubscriptionOrder::impl> &orders) { m_orders = orders; });
        so_subscribe_self().event<MsgConfig>([this] { ++m_script->configs; });
        // During a wind-down the reply is InstrumentMeasuring, whatever state the script asks for.
        so_subscribe_self().event([this](const MsgReadyRequest &) {
            const int state = m_measuring ? InstrumentMeasuring : m_script->processorState;
            return MsgReady("subscription manager", InstrumentState(state));
        });
        so_subscribe_self().event<WoundDown>([this] {
            m_measuring = false;
            messanger::send<MsgDataProcessorStopped>(m_producer);
        });
        so_subscribe_self().event([](const MsgCalibrationTableRequest &r) {
            CalibrationTable t;
            t.setChannel(r.channel);
            return t;
        });
        auto broadcast = so_environment().create_mbox(kBroadcast);
        so_subscribe(broadcast).event<MsgStart>([this] {
            ++m_script->starts;
            m_measuring = m_script->windDown.count() > 0;
            // Every order gets one result: the engine reads it through its handle.
            for (auto &o : m_orders) {
                ParameterValFloat v;
                o.send(v);
            }
        });
        so_subscribe(broadcast).event<MsgStop>([this] {
            // A stop with nothing to wind down is still answered, or an engine waiting for the
            // notice would run into its time-out.
            if (!m_measuring) {
                messanger::send<MsgDataProcessorStopped>(m_producer);
                return;
            }
            // Sent ahead of the real notice to show that the engine doesn't take it for the end.
            // With a windDown of 100 ms this goes out at once and MsgDataProcessorStopped 100 ms
            // later.
            messanger::send<MsgCoopDeregistered>(m_producer, std::string("controller"));
            actor::send_delayed<WoundDown>(*this, m_script->windDown);
        });
    }

private:
    struct WoundDown
    {
    };

    std::vector<SubscriptionOrder::impl> m_orders;
    bool m_measuring = false;
};

class Instrument : public actor::Agent
{
public:
    Instrument(actor::Context ctx, actor::MchainPtr producer, std::shared_ptr<Script> script, int index,
               std::shared_ptr<std::atomic_flag> interrupt)
        : actor::Agent(ctx), m_producer(std::move(producer)), m_script(std::move(script)), m_index(index),
          m_interrupt(std::move(interrupt))
    {
        // The order matters: "Couple" in onSetting reaches Fspan as element 0 and channel 1's Ref
        // as element 1, which needs maxChans to be at least 1.
        m_settings.push_back(doubleSetting("Fspan", 0, 1e6, 1e3, 1e8));
        for (int c = 1; c <= static_cast<int>(m_script->maxChans); ++c)
            m_settings.push_back(doubleSetting("Ref", c, 0.0, -100.0, 30.0));
        m_settings.push_back(doubleSetting("RBW", 0, 1e4, 1.0, 1e7));
        // Phase-noise bounds 1 kHz (low index 1) and 1 MHz (high index 3).
        for (auto [name, index] :
             {std::pair<const char *, long>{"phase_noise_F0", 1}, {"phase_noise_F1", 3}}) {
            // Here index is the second member of the pair and hides the constructor's parameter of
            // that name.
            SettingEnum e(Setting(name, name, ""));
            e.setLabels({"a", "b", "c", "d", "e"});
            e.setDefaultValue(index);
            m_settings.push_back(SettingHolder(&e));
        }
        SettingBool autoTune(Setting("phase_noise_auto_tune", "auto tune", ""));
        m_settings.push_back(SettingHolder(&autoTune));
    }

    void so_evt_start() override
    {
        // Read once, when the agent starts: a later change of the report affects only instruments
        // made after it.
        switch (m_script->report) {
        case Script::Report::Ready:
            messanger::send<MsgReady>(m_producer, std::string("InstrumentSA"), InstrumentReady);
            break;
        case Script::Report::Failed:
            messanger::send<MsgReady>(m_producer, std::string("InstrumentSA"), InstrumentFailed);
            break;
        case Script::Report::Error:
            messanger::send<MsgError>(m_producer, std::string("fake-1"), HardwareException("fake", "osc"));
            break;
        case Script::Report::Nothing:
            break;
        }
    }

    void so_define_agent() override
    {
        so_subscribe_self().event([this](const MsgGetConfig &) { return m_settings; });
        so_subscribe_self().event([this](const MsgSettingCollectionRequest &) {
            return MsgSettingCollection({"Fspan", "Ref"});
        });
        so_subscribe_self().event([](const MsgStateRequest &) { return State(0); });
        so_subscribe_self().event([this](const MsgSettingState &m) { return onSetting(m); });
        so_subscribe_self().event([](const MsgCalibrationStart &m) { return m.name == "ok"; });
        // The outcome travels as a message of its own on the producer chain, not as the request's
        // answer, so a test has to poll for it.
        so_subscribe_self().event([this](const MsgCalibrationStep &) {
            messanger::send<MsgCalibrationStepDone>(m_producer, m_script->calibrationStepOk);
        });
        // The channel is recorded even by an instrument that declines; only the one with index 0
        // accepts.
        so_subscribe_self().event([this](const MsgExportCalibrationFile &m) {
            m_script->lastExportChannel = m.channel;
            return m_index == 0;
        });
        auto broadcast = so_environment().create_mbox(kBroadcast);
        so_subscribe(broadcast).event<MsgIsAlive>(
            [this] { messanger::send<MsgState>(m_producer, std::string("InstrumentSA"), InstrumentReady); });
        so_subscribe(broadcast).event<MsgStop>([this] {
            // Taken as the analyser agent takes it: the flag is cleared with the stop.
            if (m_interrupt->test_and_set())
                ++m_script->interruptedStops;
            m_interrupt->clear();
            // Counted last: a test that waits for this number then finds interruptedStops already
            // complete.
            ++m_script->instrumentStops;
        });
        so_subscribe(broadcast).event<MsgPreset>([this] {
            std::lock_guard<std::mutex> lock(m_script->mutex);
            m_script->presets.push_back("preset");
        });
        so_subscribe(broadcast).event<MsgSelftest>([this] {
            MsgSelftestResult r;
            // With selftestOk {true, false}, index 1 fails with "fail 1a" and "fail 1b", and index
            // 2 would pass.
            r.ok = m_index < static_cast<int>(m_script->selftestOk.size()) ? m_script->selftestOk[m_index]
                                                                           : true;
            if (!r.ok)
                r.messages = {"fail " + std::to_string(m_index) + "a",
                              "fail " + std::to_string(m_index) + "b"};
            messanger::send<MsgSelftestResult>(m_producer, r);
        });
    }

private:
    // "Fspan" is clamped into its range; "Couple" changes two settings and
    // answers all of them; "Refuse" is refused with the agent's exception. Like
    // the analyser agent, a setting that took the requested state is answered
    // with nothing, one that took another state with the setting.
    std::vector<SettingHolder> onSetting(const MsgSettingState &m)
    {
        // Counted and logged before the name is looked at, so refused and unknown settings show up
        // as well.
        ++m_script->settingRequests;
        m_script->lastSettingChannel = m.channel;
        {
            std::lock_guard<std::mutex> lock(m_script->mutex);
            m_script->settingLog.push_back(m.name + " " + m.state.toString(false));
        }
        if (m.name == "Refuse")
            throw InvParameterException(m.name);
        // Changes channel 1's Ref whatever channel was asked for: a request for channel 2 leaves
        // that channel's own Ref as it was.
        if (m.name == "Couple") {
            m_settings[0]->setState(SettingState(2e6));
            m_settings[1]->setState(SettingState(-10.0));
            return m_settings;
        }
        for (auto &s : m_settings) {
            // Channel 0 marks a setting shared by all channels and matches any request; a Ref must
            // match its channel exactly.
            if (s->shortName() == m.name && (s->channel() == 0 || s->channel() == m.channel)) {
                s->setState(m.state);
                // Fspan asked for 1e12 ends at 1e8, differs from the request and is returned; RBW
                // asked for 5e3 takes it, and the answer is empty.
                if (s->state() == m.state)
                    return {};
                return {s};
            }
        }
        // An unknown name gets the same empty answer as a setting taken as asked.
        return {};
    }

    actor::MchainPtr m_producer;
    std::shared_ptr<Script> m_script;
    int m_index;
    // Shared with the engine, which raises it before a stop while measuring; the agent lowers it.
    std::shared_ptr<std::atomic_flag> m_interrupt;
    std::vector<SettingHolder> m_settings;
};

class Factory : public AgentFactory
{
public:
    explicit Factory(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    actor::Mbox makeInstrumentManager(actor::Coop &coop, const actor::MchainPtr &producer, Logger &) override
    {
        return coop.make_agent<Manager>(producer, m_script, "InstrumentManager")->so_direct_mbox();
    }
    actor::Mbox makeSubscriptionManager(actor::Coop &coop, const actor::MchainPtr &producer, Logger &,
                                        const Options &) override
    {
        return coop.make_agent<SubscriptionManager>(producer, m_script)->so_direct_mbox();
    }
    InstrumentAgentInfo makeInstrument(actor::Coop &coop, const InstrumentConfigurationImpl &config,
                                       const actor::MchainPtr &producer, const actor::Mbox &, Logger &,
                                       std::shared_ptr<std::atomic_flag> interrupt, const Options &) override
    {
        // Gives the value before the increment, so the first instrument is 0. The count runs on
        // through rebuilds: with the same Script, an instrument made after a failed first one has
        // index 1, which selects its self-test entry and makes it decline exports.
        const int index = m_script->instrumentsMade++;
        {
            std::lock_guard<std::mutex> lock(m_script->mutex);
            m_script->instrumentConfigs.push_back(config);
        }
        InstrumentAgentInfo info;
        info.mbox =
            coop.make_agent<Instrument>(producer, m_script, index, std::move(interrupt))->so_direct_mbox();
        // Decides how the engine's channels are spread: with 2 each, channels 1 and 2 belong to
        // the first instrument and 3 to the second.
        info.maxChans = m_script->maxChans;
        info.maxUserChans = m_script->maxChans;
        info.type = 1;
        return info;
    }

private:
    std::shared_ptr<Script> m_script;
};

} // namespace fake
