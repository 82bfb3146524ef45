// The program keeps its engine in a static object, so a program that quits while
// measuring destroys the engine among the other static objects, while the
// engine's processor threads are still at work.

#include "measureCore.h"

#include "e2etestsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using namespace e2e;

// Measures the phase-noise curve (it takes the window table on every block) with an
// engine owned by a function-local static, then exits. The pause registered between
// the engine's construction and the measurement runs at exit after the static objects
// the measurement made on first use are destroyed and before the engine is: the
// processor threads keep measuring through it. Anything of theirs that was destroyed
// shows up under AddressSanitizer as a use after free and a non-zero exit.
TEST(EngineAtExit, AnEngineInAStaticObjectMeasuresSafelyWhileTheProgramExits)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const auto measureThenExit = [] {
        static MeasureCore core;
        core.simulate();
        std::atexit([] { std::this_thread::sleep_for(300ms); });
        const SubscriptionOrder pnoise = core.subscribeData("phase_noise", 1);
        core.start();
        ParameterY curve;
        const bool measured = receiveTrace(pnoise, curve, 30s);
        std::exit(measured ? 0 : 2);
    };
    EXPECT_EXIT(measureThenExit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace signalAnalyzer
