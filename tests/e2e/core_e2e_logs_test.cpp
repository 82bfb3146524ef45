// The engine's own logs ("instruments.log" and "DP.log" in "../logs/" beside the working
// directory) across runs of the program, each run a process of its own.

#include "measureCore.h"

#include "e2etestsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "options.h"

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using namespace e2e;
namespace fs = std::filesystem;

// Configures the simulator and measures until a spectrum arrives.
bool measure(MeasureCore &core, const Options &options)
{
    core.setOptions(options);
    core.simulate();
    const SubscriptionOrder spectrum = core.subscribeData("spectrum", 1);
    core.start();
    ParameterY trace;
    return receiveTrace(spectrum, trace, 30s);
}

class EngineLogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        // The run that crashes is this test again in a child process, which finds the folder here.
        const char *const inherited = std::getenv(rootVariable);
        root = inherited ? fs::path(inherited)
                         : fs::temp_directory_path() / ("rfc_e2e_logs_" + std::to_string(::getpid()));
        ::setenv(rootVariable, root.c_str(), 1);
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::create_directories(root / "logs");
        options.workingDirectory = (root / "work").string() + "/";
    }
    void TearDown() override
    {
        fs::remove_all(root);
        ::unsetenv(rootVariable);
    }

    static constexpr const char *rootVariable = "RFC_E2E_LOGS_ROOT";
    fs::path root;
    Options options;
};

// Each start emptied the engine's logs, so the start after a crash erased the engine's record
// of it. A run killed while measuring leaves its logs; the next run keeps them as "<name>.1"
// and writes its own beside them.
TEST_F(EngineLogs, TheRunAfterACrashKeepsTheLogsOfTheRunThatCrashed)
{
    const auto measureThenCrash = [&] {
        MeasureCore core;
        measure(core, options);
        ::raise(SIGKILL);
    };
    EXPECT_EXIT(measureThenCrash(), ::testing::KilledBySignal(SIGKILL), "");
    const char *const logs[] = {"instruments.log", "DP.log"};
    std::string crashed[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(logs[i]);
        crashed[i] = bytesOf(root / "logs" / logs[i]);
        ASSERT_EQ(crashed[i].rfind("-- logger started --\n", 0), 0u) << crashed[i];
        EXPECT_EQ(crashed[i].find("-- logger destroyed --"), std::string::npos) << "the run ended in order";
    }

    {
        MeasureCore next;
        EXPECT_TRUE(measure(next, options));
        next.stop();
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(logs[i]);
        EXPECT_EQ(bytesOf(root / "logs" / (std::string(logs[i]) + ".1")), crashed[i]);
        const std::string own = bytesOf(root / "logs" / logs[i]);
        EXPECT_EQ(own.rfind("-- logger started --\n", 0), 0u) << own;
        EXPECT_NE(own.find("-- logger destroyed --"), std::string::npos) << own;
    }
}

} // namespace
} // namespace signalAnalyzer
