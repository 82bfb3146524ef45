// Settings that reach the instrument while it restarts for an earlier one, or before it is
// ready: each one is taken, the last value winning, and the measurement goes on with it.

#include "measureCore.h"

#include "e2etestsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using namespace e2e;

class EditsDuringARestart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core.simulate();
        spectrum = core.subscribeData("spectrum", 1);
        ASSERT_FALSE(spectrum.isEmpty());
    }

    void TearDown() override
    {
        core.stop();
        core.unsubscribe(spectrum);
    }

    // What the instrument agent itself holds, asked afresh (not the engine's cache).
    SettingState held(const std::string &name)
    {
        const ProducerConfig config = core.getConfiguration();
        EXPECT_NE(config.top(), nullptr);
        return config.top() ? config.top()->settingVal(name, 1) : SettingState();
    }

    double cachedDouble(const std::string &name)
    {
        return core.getSetting(1, name).getValue<SettingDouble>();
    }

    // The first trace of the run now measured (results of the runs before are skipped).
    bool traceOfThisRun(ParameterY &y)
    {
        const unsigned run = spectrum.generation();
        const auto deadline = Clock::now() + wait(20s);
        while (Clock::now() < deadline)
            if (receiveTrace(spectrum, y, wait(20s)) && y.generation() >= run)
                return true;
        return false;
    }

    MeasureCore core;
    SubscriptionOrder spectrum;
};

// "Full span" sets the widest span and the scan mode. While measuring, the span restarts the
// scan, and the scan mode reaches the instrument while that restart is under way: it is taken
// all the same, and the engine's settings read back show it.
TEST_F(EditsDuringARestart, FullSpanWhileMeasuringTakesTheScanModeToo)
{
    core.updateSetting(1, "scan_mode", SettingState(false));
    core.updateSetting(1, "Fspan", SettingState(2e6));
    core.start();
    ParameterY y;
    ASSERT_TRUE(traceOfThisRun(y));

    core.fullSpan();
    EXPECT_TRUE(core.getSetting(1, "scan_mode").getValue<SettingBool>());
    EXPECT_TRUE(held("scan_mode").boolValue);
    const double span = cachedDouble("Fspan");
    EXPECT_GT(span, 2e6);
    EXPECT_DOUBLE_EQ(held("Fspan").doubleValue, span);
    ASSERT_TRUE(traceOfThisRun(y));
    EXPECT_NEAR(y.dx() * y.size(), span, 0.05 * span);
}

// The operator types a resolution and a span, and again, faster than the measurement restarts
// for each: every edit reaches the instrument after the restart of the one before, so the last
// values hold and the next trace shows both (the span as its width, the finer resolution as
// narrower bins).
TEST_F(EditsDuringARestart, EditsTypedFasterThanTheRestartsAllHold)
{
    core.start();
    ParameterY y;
    ASSERT_TRUE(traceOfThisRun(y));
    const double coarseBin = y.dx();
    ASSERT_DOUBLE_EQ(cachedDouble("RBW"), 1e4);

    const double spans[] = {4e6, 6e6};
    const double resolutions[] = {3e3, 1e4};
    for (int round = 0; round < 10; ++round) {
        core.updateSetting(1, "RBW", SettingState(resolutions[round % 2 == 0 ? 0 : 1]));
        core.updateSetting(1, "Fspan", SettingState(spans[round % 2]));
    }
    core.updateSetting(1, "RBW", SettingState(resolutions[0]));
    core.updateSetting(1, "Fspan", SettingState(spans[0]));

    EXPECT_DOUBLE_EQ(held("RBW").doubleValue, resolutions[0]);
    EXPECT_DOUBLE_EQ(held("Fspan").doubleValue, spans[0]);
    EXPECT_DOUBLE_EQ(cachedDouble("RBW"), resolutions[0]);
    EXPECT_DOUBLE_EQ(cachedDouble("Fspan"), spans[0]);
    ASSERT_TRUE(traceOfThisRun(y));
    EXPECT_NEAR(y.dx() * y.size(), spans[0], 0.05 * spans[0]);
    EXPECT_LT(y.dx(), 0.75 * coarseBin);
}

// A configuration switch straight after the engine was configured, before its instrument has
// opened its session: the second configuration's settings are the ones in force.
TEST(ConfigurationBeforeReadiness, TheLastConfigurationHolds)
{
    ProducerConfig first;
    ProducerConfig second;
    {
        MeasureCore probe;
        probe.simulate();
        first = probe.getConfiguration();
        second = probe.getConfiguration();
    }
    ASSERT_NE(first.top(), nullptr);
    ASSERT_NE(second.top(), nullptr);
    first.top()->setState("RBW", SettingState(1e3), 0);
    first.top()->setState("peak_threshold", SettingState(-60.0), 0);
    second.top()->setState("RBW", SettingState(3e3), 0);
    second.top()->setState("peak_threshold", SettingState(-50.0), 0);

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        MeasureCore core;
        core.setConfiguration(first);
        core.setConfiguration(second);
        const ProducerConfig now = core.getConfiguration();
        ASSERT_NE(now.top(), nullptr);
        EXPECT_DOUBLE_EQ(now.top()->settingVal("RBW", 1).doubleValue, 3e3);
        EXPECT_DOUBLE_EQ(now.top()->settingVal("peak_threshold", 1).doubleValue, -50.0);
        EXPECT_DOUBLE_EQ(core.getSetting(1, "RBW").getValue<SettingDouble>(), 3e3);
    }
}

} // namespace
} // namespace signalAnalyzer
