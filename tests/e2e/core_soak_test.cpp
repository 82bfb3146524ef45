// Many rounds of the GUI's life cycle on the simulator: configure, subscribe,
// start, change settings while measuring, stop, re-configure, destroy. Every
// wait inside is bounded; a hang fails the test through the CTest time-out.

#include "measureCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "e2etestsupport.h"
#include "exceptions.h"

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;

#ifndef RFC_SOAK_ROUNDS
#define RFC_SOAK_ROUNDS 200
#endif

// The first spectrum of a round comes within this, longer where a sanitizer slows the engine.
constexpr long spectrumWaitMs = e2e::wait(std::chrono::milliseconds(2000)).count();

int rounds()
{
    if (const char *env = std::getenv("RFC_SOAK_ROUNDS"))
        return std::max(1, std::atoi(env));
    return RFC_SOAK_ROUNDS;
}

TEST(EngineSoak, ConfigureMeasureStopReconfigure)
{
    const int n = rounds();
    int spectra = 0;
    for (int round = 0; round < n; ++round) {
        MeasureCore core;
        core.simulate();
        core.settingCollection(1);
        SubscriptionOrder spectrum = core.subscribeData("spectrum", 1);
        core.start();
        core.updateSetting(1, "Fspan", SettingState(round % 2 ? 2e6 : 5e6));
        ParameterY y;
        if (spectrum.receive(y, spectrumWaitMs))
            ++spectra;
        core.updateSetting(1, "RBW", SettingState(round % 2 ? 3e3 : 1e4));
        core.stop();
        // Re-configuration of the running instruments with their own configuration.
        core.setConfiguration(core.getConfiguration());
        EXPECT_NO_THROW(core.getSetting(1, "Fspan"));
        if (round % 4 == 0) {
            core.start();
            spectrum.receive(y, 500);
            core.stop();
        }
    }
    // Nearly every round saw a spectrum within its wait.
    EXPECT_GE(spectra, n * 9 / 10);
}

} // namespace
} // namespace signalAnalyzer
