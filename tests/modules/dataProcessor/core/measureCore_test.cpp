// The exported handle: lifecycle, moves, and calls serialised across threads.

#include "measureCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dataProcessor/core/measureCoreImpl.h"
#include "fakeAgents.h"

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;

// Half-second limits keep a test that provokes a time-out, such as the close without a farewell,
// from waiting long.
CoreTimeouts quick()
{
    CoreTimeouts t;
    t.ready = 500ms;
    t.farewell = 500ms;
    t.processors = 500ms;
    t.longRequest = 500ms;
    t.silence = 200ms;
    return t;
}

MeasureCore makeCore(std::shared_ptr<fake::Script> script)
{
    // The factory shares the script with the test, so a test can change the engine's behaviour
    // after the core is built by setting a field such as farewell or report.
    return MeasureCore(std::make_unique<MeasureCore::impl>(std::make_shared<fake::Factory>(script), quick()));
}

TEST(MeasureCoreTest, HandleLifecycle)
{
    auto script = std::make_shared<fake::Script>();
    MeasureCore core = makeCore(script);
    EXPECT_TRUE(core.isOk());
    // Nothing is configured yet: the handle is ok and stop() is harmless, but a call that needs a
    // channel's setting throws.
    EXPECT_THROW(core.getSetting(1, "Fspan"), InvObjectException);
    EXPECT_TRUE(core.getConfiguration().empty());
    EXPECT_NO_THROW(core.stop());
    EXPECT_EQ(core.channelCount(), 0);

    MeasureCore moved(std::move(core));
    // The moved-from handle is used on purpose: its queries must still answer with defaults, while
    // start() throws.
    EXPECT_FALSE(core.isOk());
    EXPECT_EQ(core.version(), "1.0.0");
    EXPECT_EQ(core.channelCount(), 0);
    EXPECT_EQ(core.options().workingDirectory, "");
    EXPECT_THROW(core.start(), InvObjectException);

    moved.simulate();
    EXPECT_EQ(moved.channelCount(), 2);
    moved.close();
    EXPECT_FALSE(moved.isOk());
    try {
        moved.start();
        FAIL();
    } catch (const InvObjectException &e) {
        // Comparing with a freshly built exception checks which object is named without repeating
        // the message text here.
        EXPECT_STREQ(e.what(), InvObjectException("ProducerImpl").what());
    }
    MeasureCore fromClosed(std::move(moved));
    EXPECT_FALSE(fromClosed.isOk());
}

// An engine that closed itself after a failed readiness report answers isOk()
// false, as every call that needs its instruments throws; a new configuration
// makes it usable again.
TEST(MeasureCoreTest, EngineClosedByAFailureIsNotOk)
{
    auto script = std::make_shared<fake::Script>();
    script->report = fake::Script::Report::Failed;
    MeasureCore core = makeCore(script);
    core.simulate();
    // simulate() returns normally despite the failed report; the failure surfaces at the first
    // call that needs the instruments, which also closes the engine.
    EXPECT_TRUE(core.isOk());
    EXPECT_THROW(core.settingCollection(1), InitializeException);
    EXPECT_FALSE(core.isOk());
    EXPECT_THROW(core.start(), InvObjectException);

    script->report = fake::Script::Report::Ready;
    core.simulate();
    EXPECT_NO_THROW(core.settingCollection(1));
    EXPECT_TRUE(core.isOk());
}

TEST(MeasureCoreTest, CloseTimeOutKeepsTheEngineUntilDestruction)
{
    auto script = std::make_shared<fake::Script>();
    MeasureCore core = makeCore(script);
    core.simulate();
    // This must succeed before the farewell is withheld, so that the time-out below comes from
    // closing and not from the start.
    core.settingCollection(1);
    script->farewell = false;
    EXPECT_THROW(core.close(), TimeoutException);
    EXPECT_FALSE(core.isOk());
    EXPECT_EQ(core.channelCount(), 2); // the engine is still held
    EXPECT_THROW(core.start(), InvObjectException);
}

TEST(MeasureCoreTest, FlagUntouchedWhenTheCallThrows)
{
    auto script = std::make_shared<fake::Script>();
    MeasureCore core = makeCore(script);
    core.simulate();
    // Starts as true, so a refused call that cleared the flag would be noticed; the two accepted
    // calls then drive it to false and back to true.
    bool changed = true;
    EXPECT_THROW(core.updateSettingCheckResult(1, "Refuse", SettingState(1.0), changed),
                 InvParameterException);
    EXPECT_TRUE(changed);
    core.updateSettingCheckResult(1, "Fspan", SettingState(2e6), changed);
    EXPECT_FALSE(changed);
    core.updateSettingCheckResult(1, "Couple", SettingState(1.0), changed);
    EXPECT_TRUE(changed);
}

// A worker thread and the caller use one handle at once, as the GUI's thread
// pool and GUI thread do; the engine's lock keeps its state whole.
TEST(MeasureCoreTest, OverlappingCallsAreSerialised)
{
    auto script = std::make_shared<fake::Script>();
    MeasureCore core = makeCore(script);
    core.simulate();
    core.settingCollection(1);
    // Only the worker writes; the caller's loop just reads, so the final value depends on the
    // worker alone.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            core.updateSetting(1, "Fspan", SettingState(1e6 + i));
            core.selftestResult();
        }
    });
    for (int i = 0; i < 100; ++i) {
        core.getSetting(2, "Ref");
        core.hardwareState(1);
    }
    // Joining first makes the last write visible to the check, and destroying a thread still
    // joinable would terminate the program.
    worker.join();
    // The last pass has i = 99, so 1000099 must remain.
    EXPECT_DOUBLE_EQ(core.getSetting(1, "Fspan").getValue<SettingDouble>(), 1e6 + 99);
}

} // namespace
} // namespace signalAnalyzer
