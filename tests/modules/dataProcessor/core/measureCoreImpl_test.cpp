// The engine core against scripted agents: configuration and its failures,
// the settings cache, run control, calibration, self-test and shutdown.

#include "dataProcessor/core/measureCoreImpl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "fakeAgents.h"

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

CoreTimeouts shortTimeouts()
{
    CoreTimeouts t;
    t.ready = 300ms;
    t.farewell = 300ms;
    t.processors = 500ms;
    t.longRequest = 500ms;
    t.request = 1000ms;
    t.silence = 200ms;
    return t;
}

ProducerConfig configOf(std::vector<std::string> resources)
{
    ProducerConfig config;
    for (const auto &r : resources) {
        InstrumentConfigurationImpl impl;
        impl.setAddress(InstrumentAddress("oscSim", r, 1), 0);
        config.add(InstrumentConfiguration(impl));
    }
    return config;
}

std::string textOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no exception";
}

class CoreTest : public ::testing::Test
{
protected:
    std::shared_ptr<fake::Script> script = std::make_shared<fake::Script>();
    std::unique_ptr<MeasureCore::impl> core =
        std::make_unique<MeasureCore::impl>(std::make_shared<fake::Factory>(script), shortTimeouts());
};

TEST_F(CoreTest, ConfigurationErrorsComeBeforeAnyAgent)
{
    EXPECT_THROW(core->setConfig(ProducerConfig()), InvParameterException);
    EXPECT_EQ(textOf([&] { core->setConfig(ProducerConfig()); }),
              InvParameterException("ProducerConfig is empty").what());
    EXPECT_THROW(core->setConfig(configOf({"simulator_a", "simulator_a"})), InvObjectException);
    EXPECT_EQ(script->instrumentsMade, 0);
    EXPECT_TRUE(core->noInstruments());
    EXPECT_THROW(core->checkObject(), InvObjectException);
}

TEST_F(CoreTest, FailedFirstReportClosesTheEngine)
{
    const struct
    {
        fake::Script::Report report;
        const char *detail; // part of the InitializeException text
    } cases[] = {
        {fake::Script::Report::Failed, "InstrumentSA"},
        {fake::Script::Report::Error, "fake"},
        {fake::Script::Report::Nothing, "timeout expired"},
    };
    for (const auto &c : cases) {
        script->report = c.report;
        auto engine =
            std::make_unique<MeasureCore::impl>(std::make_shared<fake::Factory>(script), shortTimeouts());
        engine->setConfig(configOf({"simulator_x"}));
        std::string text;
        try {
            engine->settingCollection(1);
        } catch (const InitializeException &e) {
            text = e.what();
        }
        EXPECT_NE(text.find("not ready"), std::string::npos) << text;
        EXPECT_NE(text.find(c.detail), std::string::npos) << text;
        EXPECT_TRUE(engine->noInstruments());
        EXPECT_THROW(engine->settingCollection(1), InvObjectException);
        EXPECT_EQ(textOf([&] { engine->start(); }), InvObjectException("MeasureCore").what());
    }
}

TEST_F(CoreTest, SimulateRebuildsAfterAFailureClosedTheInstruments)
{
    script->report = fake::Script::Report::Failed;
    core->simulate();
    EXPECT_THROW(core->settingCollection(1), InitializeException);
    script->report = fake::Script::Report::Ready;
    core->simulate();
    EXPECT_EQ(core->settingCollection(1), (std::vector<std::string>{"Fspan", "Ref"}));
    const int made = script->instrumentsMade;
    core->simulate(); // alive: nothing changes
    EXPECT_EQ(script->instrumentsMade, made);
}

TEST_F(CoreTest, PresetRebuildsClosedInstruments)
{
    EXPECT_THROW(core->preset(), InvObjectException); // never configured
    script->report = fake::Script::Report::Failed;
    core->setConfig(configOf({"simulator_p"}));
    EXPECT_THROW(core->settingCollection(1), InitializeException);
    script->report = fake::Script::Report::Ready;
    core->preset();
    EXPECT_FALSE(core->noInstruments());
    EXPECT_TRUE(core->getSetting(1, "Fspan"));
    bool presetSeen = false;
    for (int i = 0; i < 200 && !presetSeen; ++i) {
        std::this_thread::sleep_for(5ms);
        std::lock_guard<std::mutex> lock(script->mutex);
        presetSeen = !script->presets.empty();
    }
    EXPECT_TRUE(presetSeen);
}

TEST_F(CoreTest, SimulatorResourcesCount)
{
    const auto a = MeasureCore::impl::simulatorConfig().address("osc", 0).resource;
    const auto b = MeasureCore::impl::simulatorConfig().address("osc", 0).resource;
    ASSERT_EQ(a.rfind("simulator_", 0), 0u);
    EXPECT_EQ(std::stoi(b.substr(10)), std::stoi(a.substr(10)) + 1);
    EXPECT_TRUE(MeasureCore::impl::simulatorConfig().settingVal("Fcenter", 1).doubleValue == 5.8e7);
}

// The simulator configured by its address starts from the settings simulate() gives it: its
// tone in view. Where the configuration gives states of its own they win, its band edges
// over the simulator's centre and span.
TEST_F(CoreTest, ConfiguredSimulatorStartsFromTheSimulatorsSettings)
{
    ProducerConfig config = configOf({"simulator_1", "simulator_2"});
    InstrumentConfiguration *own = ProducerConfig::next(config.top());
    own->setState("RBW", SettingState(100.0), 0);
    own->setState("F0", SettingState(1e6), 0);
    own->setState("F1", SettingState(2e6), 0);
    core->setConfig(config);

    const auto states = [](const InstrumentConfigurationImpl &c) {
        std::string text;
        for (const auto &[key, state] : c.settingStateMap())
            text += key.name + " " + state.toString(true) + "; ";
        return text;
    };
    std::lock_guard<std::mutex> lock(script->mutex);
    ASSERT_EQ(script->instrumentConfigs.size(), 2u);
    EXPECT_EQ(states(script->instrumentConfigs[0]), states(MeasureCore::impl::simulatorConfig()));
    EXPECT_EQ(
        states(script->instrumentConfigs[1]),
        "AM_t1 d: 0.000600; F0 d: 1000000.000000; F1 d: 2000000.000000; IF_bandwidth d: 1000000.000000; "
        "RBW d: 100.000000; ");
}

TEST_F(CoreTest, SettingCacheFollowsTheInstrument)
{
    core->setConfig(configOf({"simulator_1", "simulator_2"}));
    EXPECT_FALSE(core->getSetting(1, "Fspan")); // nothing cached before the readiness wait
    core->settingCollection(1);
    EXPECT_DOUBLE_EQ(core->getSetting(1, "Fspan").getValue<SettingDouble>(), 1e6);

    // Clamped by the instrument: the cache holds what the instrument took.
    EXPECT_FALSE(core->updateSetting(1, "Fspan", SettingState(1e12)));
    EXPECT_DOUBLE_EQ(core->getSetting(1, "Fspan").getValue<SettingDouble>(), 1e8);

    // Taken as asked: the instrument answers with nothing, and the cache holds
    // the requested state.
    EXPECT_FALSE(core->updateSetting(1, "RBW", SettingState(5e3)));
    EXPECT_DOUBLE_EQ(core->getSetting(1, "RBW").getValue<SettingDouble>(), 5e3);

    // Refused: the caller gets the agent's exception and the cache is unchanged.
    EXPECT_THROW(core->updateSetting(1, "Refuse", SettingState(1.0)), InvParameterException);
    EXPECT_DOUBLE_EQ(core->getSetting(1, "Fspan").getValue<SettingDouble>(), 1e8);

    // Several settings changed: all of them are cached without a further request.
    EXPECT_TRUE(core->updateSetting(2, "Couple", SettingState(1.0)));
    EXPECT_DOUBLE_EQ(core->getSetting(1, "Ref").getValue<SettingDouble>(), -10.0);
    EXPECT_DOUBLE_EQ(core->getSetting(2, "Fspan").getValue<SettingDouble>(), 2e6); // a channel-0 setting
    EXPECT_DOUBLE_EQ(core->getSetting(2, "Ref").getValue<SettingDouble>(), 0.0);

    // The second instrument's first channel is its own channel 1.
    EXPECT_FALSE(core->updateSetting(3, "Ref", SettingState(5.0)));
    EXPECT_EQ(script->lastSettingChannel, 1);
    EXPECT_DOUBLE_EQ(core->getSetting(3, "Ref").getValue<SettingDouble>(), 5.0);
    EXPECT_DOUBLE_EQ(core->getSetting(1, "Ref").getValue<SettingDouble>(), -10.0);

    EXPECT_THROW(core->getSetting(9, "Ref"), ChannelException);
}

// An exception that escapes an agent's handler is written to the engine's log
// ("instruments.log" under the working directory's "../logs/").
TEST_F(CoreTest, EscapedHandlerExceptionReachesTheEngineLog)
{
    struct Boom
    {
    };
    // Answered after every message sent before it, reports included.
    struct Ping
    {
    };
    struct Thrower final : actor::Agent
    {
        using actor::Agent::Agent;
        void so_define_agent() override
        {
            so_subscribe_self().event([](const Boom &) { throw std::runtime_error("thrower went off"); });
            so_subscribe_self().event([](const Ping &) {});
        }
    };
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("rfc_core_error_log_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "work");
    std::filesystem::create_directories(root / "logs");
    Options o;
    o.workingDirectory = (root / "work").string();
    core->setOptions(o);
    core->setConfig(configOf({"simulator_1"}));

    auto coop = core->env().make_coop("thrower");
    auto *thrower = coop->make_agent<Thrower>();
    core->env().register_coop(std::move(coop));
    actor::send<Boom>(*thrower);

    const auto readLog = [&] {
        std::ifstream in(root / "logs" / "instruments.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto deadline = Clock::now() + 3s;
    while (readLog().find("thrower went off") == std::string::npos && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_NE(readLog().find("thrower went off"), std::string::npos) << readLog();

    // After the instruments are gone a report writes nowhere, and nothing breaks.
    core->close();
    actor::send<Boom>(*thrower);
    EXPECT_NO_THROW((actor::request_value<void, Ping>(*thrower, 5s)));
    core.reset();
    std::filesystem::remove_all(root);
}

TEST_F(CoreTest, RunControlConfiguresOncePerStart)
{
    core->setConfig(configOf({"simulator_1"}));
    EXPECT_THROW(core->subscribeData("no such parameter", 1, true), InvParameterException);
    SubscriptionOrder order = core->subscribeData("power", 1, true);
    EXPECT_FALSE(order.isEmpty());
    core->start();
    core->start();
    EXPECT_EQ(script->configs, 1);
    EXPECT_TRUE(core->subscribeData("power", 1, true).isEmpty());
    EXPECT_EQ(core->subscriptionCount(), 1u);
    core->unsubscribe(); // ignored while measuring
    EXPECT_EQ(core->subscriptionCount(), 1u);

    ParameterValFloat value;
    EXPECT_TRUE(order.receive(value, 1000));
    for (int i = 0; i < 200 && script->starts < 2; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(script->starts, 2);

    core->stop();
    EXPECT_FALSE(core->started());
    core->start();
    EXPECT_EQ(script->configs, 2);
    core->stop();
    core->unsubscribe(order);
    EXPECT_EQ(core->subscriptionCount(), 0u);
}

// A stop while measuring raises every instrument's interrupt flag before the stop reaches it, as a
// setting change does: a read under way (a sweep step of the simulator, two blocks of 2^18
// samples) gives way, and the stop, with the call-off of the data processors, is not left to wait
// for the read's end. A stop while nothing measures raises none.
TEST_F(CoreTest, AStopWhileMeasuringInterruptsEveryInstrumentsRead)
{
    core->setConfig(configOf({"simulator_1", "simulator_2"}));
    core->subscribeData("power", 3, true);
    const auto stopsTaken = [&](int count) {
        for (int i = 0; i < 2000 && script->instrumentStops < count; ++i)
            std::this_thread::sleep_for(5ms);
        return script->instrumentStops.load();
    };
    core->start();
    core->stop();
    ASSERT_EQ(stopsTaken(2), 2);
    EXPECT_EQ(script->interruptedStops, 2);

    core->stop();
    ASSERT_EQ(stopsTaken(4), 4);
    EXPECT_EQ(script->interruptedStops, 2);
}

// At every configuration of the data processors a phase-noise subscription
// gets its channel's span and resolution bandwidth for the offsets 1 kHz to 1 MHz.
TEST_F(CoreTest, PhaseNoiseSubscriptionAdjustsSpanAndRbw)
{
    core->setConfig(configOf({"simulator_1"}));
    EXPECT_EQ(core->hardwareState(1), 1); // before the first report: no request
    core->subscribeData("phase_noise", 2, true);
    core->start();
    {
        std::lock_guard<std::mutex> lock(script->mutex);
        EXPECT_EQ(script->settingLog, (std::vector<std::string>{"RBW 1500.000000", "Fspan 4000000.000000"}));
    }
    EXPECT_DOUBLE_EQ(core->getSetting(2, "Fspan").getValue<SettingDouble>(), 4e6);
    EXPECT_DOUBLE_EQ(core->getSetting(2, "RBW").getValue<SettingDouble>(), 1500.0);
    core->stop();
}

// A new configuration of running data processors waits for them to stop, whatever other
// reports come first: neither it nor the session ends before the processors' own notice.
TEST_F(CoreTest, ReconfigurationWaitsForTheProcessorsToStop)
{
    script->windDown = 100ms;
    core->setConfig(configOf({"simulator_1"}));
    core->subscribeData("power", 1, true);
    core->start();
    EXPECT_EQ(textOf([&] { core->configure(); }), "no exception");
    EXPECT_FALSE(core->noInstruments());
    EXPECT_EQ(script->configs, 2);
    core->stop();
}

// Data processors still at work on their stop when the wait for them ends (a long record on a
// starved core) are no broken engine: the caller hears of the time-out, the session stays, and
// the next configuration waits for them again before it goes on.
TEST_F(CoreTest, ProcessorsStillStoppingWhenTheWaitEndsKeepTheSession)
{
    CoreTimeouts timeouts = shortTimeouts();
    timeouts.processors = 1000ms;
    // Longer than one wait, shorter than two.
    script->windDown = 1500ms;
    core = std::make_unique<MeasureCore::impl>(std::make_shared<fake::Factory>(script), timeouts);
    core->setConfig(configOf({"simulator_1"}));
    core->subscribeData("power", 1, true);
    core->start();
    EXPECT_EQ(textOf([&] { core->configure(); }), TimeoutException("data processor is busy").what());
    EXPECT_FALSE(core->noInstruments());
    EXPECT_EQ(script->configs, 1);

    EXPECT_EQ(textOf([&] { core->configure(); }), "no exception");
    EXPECT_FALSE(core->noInstruments());
    EXPECT_EQ(script->configs, 2);
    EXPECT_EQ(textOf([&] { core->start(); }), "no exception");
    core->stop();
}

TEST_F(CoreTest, FailedSubscriptionManagerClosesTheEngine)
{
    core->setConfig(configOf({"simulator_1"}));
    core->subscribeData("power", 1, true);
    script->processorState = InstrumentFailed;
    EXPECT_THROW(core->start(), InstrumentException);
    EXPECT_TRUE(core->noInstruments());
}

TEST_F(CoreTest, CalibrationStepAndSelftest)
{
    bool ok = false;
    EXPECT_FALSE(core->isCalibrationStepCompleted(ok));
    EXPECT_THROW(core->calibrationStep("open"), InvObjectException);
    EXPECT_FALSE(core->isCalibrationStepCompleted(ok));

    script->selftestOk = {true, false};
    core->setConfig(configOf({"simulator_1", "simulator_2"}));
    core->settingCollection(1);
    EXPECT_TRUE(core->calibrationStart("ok"));
    EXPECT_TRUE(core->calibrationStep("open"));
    const auto deadline = Clock::now() + 2s;
    while (!core->isCalibrationStepCompleted(ok) && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(ok);

    EXPECT_FALSE(core->selftest());
    EXPECT_EQ(core->selftestResult(), (std::vector<std::string>{"fail 1a", "fail 1b"}));

    // A channel without instrument: the first channel's agent, with the caller's channel.
    EXPECT_TRUE(core->exportCalibrationFile(7, "cal.txt"));
    EXPECT_EQ(script->lastExportChannel, 7);
    EXPECT_EQ(core->getCalibrations(2).channel(), 2);
}

TEST_F(CoreTest, CloseWithoutFarewellsTimesOut)
{
    script->farewell = false;
    core->setConfig(configOf({"simulator_1"}));
    core->settingCollection(1);
    const auto begin = Clock::now();
    EXPECT_EQ(textOf([&] { core->close(); }), TimeoutException("closeInstrumentManager").what());
    EXPECT_GE(Clock::now() - begin, 250ms);
    EXPECT_TRUE(core->noInstruments());
}

TEST_F(CoreTest, DestructorWithSilentAgentsReturns)
{
    script->farewell = false;
    core->setConfig(configOf({"simulator_1"}));
    const auto begin = Clock::now();
    EXPECT_NO_THROW(core.reset());
    const auto took = Clock::now() - begin;
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 5s);
}

// The engine's own 20 s waits, without the test hook: a silent instrument and
// silent managers. Takes about 40 s; run it by hand with
// --gtest_also_run_disabled_tests.
TEST(CoreDefaultWaits, DISABLED_TwentySecondsForReadinessAndFarewells)
{
    auto script = std::make_shared<fake::Script>();
    script->report = fake::Script::Report::Nothing;
    auto engine =
        std::make_unique<MeasureCore::impl>(std::make_shared<fake::Factory>(script), CoreTimeouts());
    engine->setConfig(configOf({"simulator_d"}));
    auto begin = Clock::now();
    EXPECT_EQ(textOf([&] { engine->settingCollection(1); }),
              InitializeException("not ready", "timeout expired").what());
    const auto readiness = Clock::now() - begin;
    EXPECT_GE(readiness, 19s);
    EXPECT_LT(readiness, 25s);

    script->report = fake::Script::Report::Ready;
    engine->setConfig(configOf({"simulator_d"}));
    engine->settingCollection(1);
    script->farewell = false;
    begin = Clock::now();
    EXPECT_NO_THROW(engine.reset());
    const auto destruction = Clock::now() - begin;
    EXPECT_GE(destruction, 19s);
    EXPECT_LT(destruction, 25s);
}

// A valid reference file timed out when it took the simulator more than the 3 s of a request to
// read (a two-port file of 449 MB on a busy machine). The wait now grows with the file. Here the
// real simulator reads a file of about 10 MiB, and the request's own wait is far too short for it.
TEST(CoreReferenceFile, TheWaitForAReferenceFileGrowsWithTheFile)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rfc_core_reference_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "reference.s2p").string();
    {
        std::ofstream out(file);
        out << "# Hz S RI R 50\n";
        for (int row = 0; row < 120000; ++row) {
            out << 1e6 + row * 1e3;
            for (int column = 0; column < 8; ++column)
                out << ' ' << 0.123456789 * column - 0.5;
            out << '\n';
        }
    }
    CoreTimeouts timeouts;
    timeouts.request = 1ms;
    MeasureCore::impl engine(defaultAgentFactory(), timeouts);
    engine.simulate();
    // The first instrument call waits for readiness, then reads the settings within the short
    // wait; whether that reading came in time does not matter here.
    try {
        engine.settingCollection(1);
    } catch (const TimeoutException &) {
    }
    bool read = false;
    EXPECT_EQ(textOf([&] { read = engine.setCalibrationReferenceFile(1, "open", file); }), "no exception");
    EXPECT_TRUE(read);
    std::filesystem::remove_all(dir);
}

TEST_F(CoreTest, OptionsGetTrailingSlashes)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {{"", ""}, {"a", "a/"}, {"a/", "a/"}, {"a\\", "a\\"}};
    for (const auto &c : cases) {
        std::string p = c.in;
        MeasureCore::impl::pathWithTrailingSlash(p);
        EXPECT_EQ(p, c.out);
    }
    // No working directory, no log: never one in the current folder.
    EXPECT_EQ(core->logFileName(), "");
    Options o;
    o.workingDirectory = "/tmp/w";
    core->setOptions(o);
    EXPECT_EQ(core->logFileName(), "/tmp/w/../logs/instruments.log");
}

} // namespace
} // namespace signalAnalyzer
