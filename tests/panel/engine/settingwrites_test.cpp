// The operator's setting edits on their way to an engine that takes its time, as the engine
// does while it measures: the GUI thread goes on, the edits arrive in order, and every engine
// call that depends on the settings comes after them.
#include "modelfixture.h"
#include "qtwaits.h"

#include "base/isettingwidget.h"
#include "exceptions.h"

#include <QSignalSpy>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace signalAnalyzer;

namespace {

// Holds each setting write at a gate until the test opens it. A read waits for the write at
// the gate, as the engine's call lock makes it; the other calls are only logged, so that one
// made before a write it should follow shows in the log.
class HeldEngine : public FakeEngine
{
public:
    // A write waits at most this long for the gate: a test that never opens it fails
    // instead of hanging.
    static constexpr auto gateLimit = std::chrono::seconds(30);

    void updateSettingCheckResult(int, const std::string &name, SettingState state, bool &changed) override
    {
        std::lock_guard<std::mutex> call(m_call);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, gateLimit, [&] { return m_passes != 0; });
        if (m_passes > 0)
            --m_passes;
        m_held = false;
        if (name == refused)
            throw InvParameterException(name);
        m_log.push_back("write " + name + " " + state.toString(false));
        m_values[name] = state;
        const auto rule = rules.find(name);
        if (rule != rules.end())
            m_values.insert(rule->second.cbegin(), rule->second.cend());
        changed = changedOthers || rule != rules.end();
    }
    // The measurement type as a whole number, every other setting as a double.
    SettingHolder getSetting(int, const std::string &name) override
    {
        std::lock_guard<std::mutex> call(m_call);
        std::lock_guard<std::mutex> lock(m_mutex);
        const SettingState value = m_values.count(name) ? m_values[name] : SettingState();
        if (name == "meas_type") {
            SettingLong type(Setting(name, name, ""));
            type.setValue(value.longValue);
            return SettingHolder(&type);
        }
        SettingDouble setting(Setting(name, name, ""));
        setting.setValue(value.doubleValue);
        return SettingHolder(&setting);
    }
    ProducerConfig getConfiguration() override
    {
        taken("getConfiguration");
        return configuration;
    }
    void preset() override { taken("preset"); }
    void fullSpan() override { taken("fullSpan"); }
    void setOptions(const signalAnalyzer::Options &) override { taken("setOptions"); }
    void updateConfiguration(const ProducerConfig &) override { taken("updateConfiguration"); }
    void captureSignal() override { taken("captureSignal"); }
    bool selftest() override
    {
        taken("selftest");
        return true;
    }

    void setGate(bool open)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_passes = open ? -1 : 0;
        m_changed.notify_all();
    }
    // Lets that many writes through the closed gate.
    void letThrough(int writes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_passes = writes;
        m_changed.notify_all();
    }
    bool held() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    // Opens the gate from another thread once a write waits at it: the GUI thread may be
    // the one waiting for that write.
    void openOnceHeld()
    {
        m_opener = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait_for(lock, gateLimit, [&] { return m_held; });
            m_passes = -1;
            m_changed.notify_all();
        });
    }
    void joinOpener()
    {
        if (m_opener.joinable())
            m_opener.join();
    }
    std::vector<std::string> log() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log;
    }
    void clearLog()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log.clear();
    }

    std::string refused;
    // The settings the engine's rules set with a write of the key, as the simulator's move
    // start and stop with a centre.
    std::map<std::string, std::map<std::string, SettingState>> rules;

private:
    void taken(const char *what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log.push_back(what);
    }

    std::mutex m_call;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_passes = -1; // -1: open
    bool m_held = false;
    std::vector<std::string> m_log;
    std::map<std::string, SettingState> m_values;
    std::thread m_opener;
};

// A control of the side bar bound to a setting: what the model pushes to it.
class ShownSettingControl : public QWidget, public ISettingWidget
{
public:
    void setState(SettingState state) override { states.push_back(state.doubleValue); }
    std::vector<double> states;
};

class SettingWritesTest : public ModelTest
{
protected:
    void SetUp() override
    {
        held = std::make_shared<HeldEngine>();
        engine = held;
        model = std::make_unique<InstrumentModel>(engine);
        recorder = std::make_unique<SignalRecorder>(model.get());
        ASSERT_NO_FATAL_FAILURE(configure());
        ASSERT_TRUE(model->isOk());
        held->clearLog();
        recorder->clear();
    }
    void TearDown() override
    {
        held->setGate(true);
        held->joinOpener();
        ModelTest::TearDown();
    }

    std::shared_ptr<HeldEngine> held;
};

TEST_F(SettingWritesTest, EditsReturnAtOnceAndReachTheEngineInOrder)
{
    model->info("Fcenter"); // read once, as the side bar does when it is built
    held->setGate(false);
    for (int i = 1; i <= 10; ++i)
        model->queueSetting<double>(i % 2 ? "Fcenter" : "RBW", 1000.0 * i);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return held->held(); }));

    // The first write waits at the gate: the GUI thread goes on, and what it reads shows the
    // edits, without waiting for the engine.
    EXPECT_FALSE(model->settingsWritten());
    const SettingHolder centre = model->info("Fcenter");
    ASSERT_TRUE(centre);
    EXPECT_DOUBLE_EQ(centre->state().doubleValue, 9000.0);
    EXPECT_TRUE(held->held()) << "the read waited for the write";
    EXPECT_TRUE(model->state("Fcenter").isEqual(SettingState(9000.0)));
    EXPECT_TRUE(held->log().empty());

    held->setGate(true);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    std::vector<std::string> expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back(std::string(i % 2 ? "write Fcenter " : "write RBW ") +
                           SettingState(1000.0 * i).toString(false));
    EXPECT_EQ(held->log(), expected);
    EXPECT_TRUE(model->state("Fcenter").isEqual(SettingState(9000.0)));
}

// Engine calls that read or replace the settings wait for the edits made before them.
TEST_F(SettingWritesTest, EngineCallsThatDependOnTheSettingsComeAfterTheEdits)
{
    const struct
    {
        const char *road;
        std::function<void()> call;
        std::string engineCall;
    } roads[] = {
        {"a setting written for its caller", [&] { model->updateSetting<double>("Fspan", 5e5); },
         "write Fspan " + SettingState(5e5).toString(false)},
        {"centred on a marker", [&] { model->centerAround(7e6); },
         "write Fcenter " + SettingState(7e6).toString(false)},
        {"the page left", [&] { model->saveInstrumentState(SpectrumContent); }, "getConfiguration"},
        {"the page shown again", [&] { model->restoreInstrumentState(SpectrumContent); },
         "updateConfiguration"},
        {"Preset", [&] { model->onPreset(); }, "preset"},
        {"full span", [&] { model->onFullSpan(); }, "fullSpan"},
        {"signal capture", [&] { model->onCaptureSignal(); }, "captureSignal"},
        {"new units", [&] { model->setOptions(); }, "setOptions"},
        {"self-test",
         [&] {
             bool done = false;
             ASSERT_TRUE(model->runSelftest([&](bool) { done = true; }));
             ASSERT_TRUE(testsupport::processEventsUntil([&] { return done; }));
         },
         "selftest"},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        held->clearLog();
        held->setGate(false);
        model->queueSetting<double>("Fcenter", 2e6);
        held->openOnceHeld();
        road.call();
        held->joinOpener();
        const std::vector<std::string> log = held->log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], "write Fcenter " + SettingState(2e6).toString(false));
        EXPECT_EQ(log[1], road.engineCall);
        EXPECT_TRUE(testsupport::settingsWritten(*model));
    }
}

TEST_F(SettingWritesTest, MeasurementTypeChangeIsToldWhenTheEngineHasIt)
{
    QSignalSpy typeChanged(model.get(), &InstrumentModel::measurementTypeChanged);
    held->setGate(false);
    model->queueSetting<long>("meas_type", 1L);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return held->held(); }));
    EXPECT_EQ(typeChanged.count(), 0);
    held->setGate(true);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    EXPECT_EQ(typeChanged.count(), 1);

    model->queueSetting<long>("meas_type", 1L);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    EXPECT_EQ(typeChanged.count(), 1) << "the same type again is no change";
}

// The controls are refreshed once the last edit is written, not after each: a refresh
// between two edits would show the engine's value of the first while the second is typed.
TEST_F(SettingWritesTest, CoupledChangesRefreshTheControlsOnceTheLineIsEmpty)
{
    held->changedOthers = true;
    held->setGate(false);
    for (double span : {1e6, 2e6, 3e6})
        model->queueSetting<double>("Fspan", span);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return held->held(); }));
    held->setGate(true);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    testsupport::turnEventLoop();
    EXPECT_EQ(recorder->names.count("updateControl"), 1) << recorder->names.join(", ").toStdString();
}

// A control refreshed while a later edit is on its way shows what the engine took of an
// earlier one, not the read kept from before it: the simulator's shape chosen back after the
// window of another graph was typed would otherwise look unchanged and never be written.
TEST_F(SettingWritesTest, ReadWhileAnEditIsOnItsWayAnswersTheEarlierEditTaken)
{
    model->queueSetting<double>("sim_shape", 3.0);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    ASSERT_EQ(model->info(QStringLiteral("sim_shape"))->state().doubleValue, 3.0);

    model->queueSetting<double>("sim_shape", 4.0);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    held->setGate(false);
    model->queueSetting<double>("FM_t1", 5e-4);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return held->held(); }));
    const SettingHolder shape = model->info(QStringLiteral("sim_shape"));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->state().doubleValue, 4.0) << "the shape read while the window is written";
}

// The engine's answer to a centre moves start and narrows the span: while the span typed next
// is on its way, start reads and shows what the engine took, and the span goes on showing what
// the operator typed, in the model, in its control and in a read.
TEST_F(SettingWritesTest, SettingsChangedWithAnEditFollowItsAnswerUnlessEditedOnTheirOwn)
{
    held->rules["Fcenter"] = {{"F0", SettingState(1e6)}, {"Fspan", SettingState(4e6)}};
    ShownSettingControl start;
    ShownSettingControl span;
    model->addSettingWidget("F0", &start);
    model->addSettingWidget("Fspan", &span);
    start.show();
    span.show();
    for (const char *name : {"F0", "Fspan"})
        ASSERT_TRUE(model->info(name)) << name;
    QSignalSpy answered(model.get(), &InstrumentModel::settingsAnswered);

    held->setGate(false);
    model->queueSetting<double>("Fcenter", 3e6);
    model->queueSetting<double>("Fspan", 2e6);
    held->letThrough(1);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return answered.count() == 1; }));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return held->held(); }));
    EXPECT_EQ(answered.first().first().toStringList().join(", ").toStdString(), "F0");
    EXPECT_TRUE(model->state("F0").isEqual(SettingState(1e6)));
    ASSERT_FALSE(start.states.empty());
    EXPECT_EQ(start.states.back(), 1e6);
    EXPECT_TRUE(model->state("Fspan").isEqual(SettingState(2e6)));
    EXPECT_EQ(std::count(span.states.cbegin(), span.states.cend(), 4e6), 0) << "the span the centre took";
    const SettingHolder startRead = model->info("F0");
    const SettingHolder spanRead = model->info("Fspan");
    ASSERT_TRUE(startRead && spanRead);
    EXPECT_EQ(startRead->state().doubleValue, 1e6);
    EXPECT_EQ(spanRead->state().doubleValue, 2e6);
    EXPECT_TRUE(held->held()) << "the reads waited for the span's write";

    held->setGate(true);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    EXPECT_EQ(model->info("Fspan")->state().doubleValue, 2e6);
    EXPECT_EQ(span.states.back(), 2e6);
    model->removeSettingWidget(&start);
    model->removeSettingWidget(&span);
}

TEST_F(SettingWritesTest, ARefusedEditIsToldAndTheNextOnesStillGo)
{
    held->refused = "RBW";
    model->queueSetting<double>("RBW", 1.0);
    model->queueSetting<double>("Fcenter", 3e6);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    EXPECT_EQ(recorder->messages, QStringList{"invalid parameter RBW"});
    EXPECT_EQ(held->log(), std::vector<std::string>{"write Fcenter " + SettingState(3e6).toString(false)});
    EXPECT_TRUE(model->isOk());
}

TEST_F(SettingWritesTest, ModelClosedWithAnEditOnItsWayWaitsForItAndDropsTheRest)
{
    held->setGate(false);
    model->queueSetting<double>("Fcenter", 1e6);
    model->queueSetting<double>("Fcenter", 2e6);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return held->held(); }));
    held->openOnceHeld();
    recorder.reset();
    model.reset();
    held->joinOpener();
    EXPECT_EQ(held->log(), std::vector<std::string>{"write Fcenter " + SettingState(1e6).toString(false)});
}

} // namespace
