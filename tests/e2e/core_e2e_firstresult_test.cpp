// An operator's change while a long record is worked on, on every measuring page: the record
// in flight is given up at once and the change's first result comes at the pace of its own
// record, with the long record's memory given back.

#include "measureCore.h"

#include "e2etestsupport.h"
#include "parameterInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using namespace e2e;

// What a page sets and subscribes on channel 1; the first order is the result waited for.
struct MeasuringPage
{
    const char *name;
    long measType; // "meas_type": 0 scalar, 1 IQ, 2 S parameter
    std::vector<const char *> orders;
};

// The resident memory of the test process, in MiB.
double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

class FirstResultOfAChange : public ::testing::TestWithParam<MeasuringPage>
{
protected:
    void SetUp() override
    {
        const MeasuringPage &page = GetParam();
        residentBefore = residentMiB();
        core.simulate();
        core.updateSetting(1, "meas_type", SettingState(page.measType));
        for (const char *name : page.orders)
            orders.push_back(core.subscribeData(name, 1));
        pointList = core.parameterInfo(page.orders.front()).type() == ParameterInfo::PointList;
    }

    void TearDown() override
    {
        core.stop();
        for (SubscriptionOrder &order : orders)
            core.unsubscribe(order);
    }

    // Polls every order as the pages' tick does, for a while or until the first order gives a
    // result of the run now measured; true when one came.
    bool pollFor(Clock::duration span, bool untilFirstResult)
    {
        const unsigned run = orders.front().generation();
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            unsigned generation = 0;
            const bool came = receiveWaited(generation);
            for (std::size_t i = 1; i < orders.size(); ++i) {
                orders[i].receiveAll([](ParameterY &) {});
                orders[i].receiveAll([](ParameterXY &) {});
                orders[i].receiveAll([](ParameterValFloat &) {});
            }
            if (untilFirstResult && came && generation >= run)
                return true;
        }
        return false;
    }

    // Polls the orders until the progress (the last order) shows the next record read to at
    // least percent: it goes below that first, and then reaches it. True when it did in time.
    bool pollForNextRecordAt(float percent, Clock::duration limit)
    {
        bool started = false;
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            for (std::size_t i = 0; i + 1 < orders.size(); ++i) {
                orders[i].receiveAll([](ParameterY &) {});
                orders[i].receiveAll([](ParameterXY &) {});
                orders[i].receiveAll([](ParameterValFloat &) {});
            }
            ParameterValFloat progress;
            if (!orders.back().receive(progress, 5))
                continue;
            started = started || progress.value() < percent;
            if (started && progress.value() >= percent)
                return true;
        }
        return false;
    }

    // A whole result of the first order within a few milliseconds (a trace, or a sweep's last
    // block), and its run.
    bool receiveWaited(unsigned &generation)
    {
        if (pointList) {
            ParameterXY xy;
            if (!orders.front().receive(xy, 5) || xy.empty())
                return false;
            // A sweep's blocks come one by one: the last one completes it.
            if (!xy.isLastScanBlock())
                return false;
            generation = xy.generation();
            return true;
        }
        ParameterY y;
        if (!orders.front().receive(y, 5) || y.size() == 0)
            return false;
        generation = y.generation();
        return true;
    }

    MeasureCore core;
    std::vector<SubscriptionOrder> orders;
    bool pointList = false;
    double residentBefore = 0.0;
};

// Records of 2^25 samples (RBW 100 Hz, read in 2.6 s), whose repeats are paced over many
// seconds; once the first result is there and the next record is read (its progress shows it
// whole and processed: 90 %; a network analyser's sweep half read), the resolution is typed
// back to the defaults (2^19 samples, read in 40 ms). The repeat is given up for the change:
// the change's first result comes in well under the time the repeat would still take, and a
// second after it the long record's buffers are no longer held.
TEST_P(FirstResultOfAChange, ALongRecordInFlightGivesWayAtOnce)
{
    core.updateSetting(1, "RBW", SettingState(100.0));
    const auto started = Clock::now();
    core.start();
    ASSERT_TRUE(pollFor(wait(120s), true));
    // A network analyser's sweep has as many points before the change as after it: the change's
    // first result comes a whole sweep after it, which a sanitizer's build stretches to tens of
    // seconds, beyond the bound below.
    auto bound = std::chrono::duration_cast<Clock::duration>(wait(1500ms));
    if (GetParam().measType == 2)
        bound = std::max(bound, 3 * (Clock::now() - started) / 2);
    ASSERT_TRUE(pollForNextRecordAt(GetParam().measType == 2 ? 50.f : 90.f, wait(120s)));
    const auto changed = Clock::now();
    core.updateSetting(1, "RBW", SettingState(1e4));
    ASSERT_TRUE(pollFor(wait(60s), true));
    const auto took = Clock::now() - changed;
    EXPECT_LT(took, bound) << std::chrono::duration<double>(took).count() << " s";
    RecordProperty("first_result_ms",
                   static_cast<int>(std::chrono::duration<double, std::milli>(took).count()));
    pollFor(1s, false);
    // A record of 2^25 samples is 128 MiB of real samples, 256 MiB of complex ones. A
    // sanitizer's shadow memory keeps what the program once touched.
    const double grown = residentMiB() - residentBefore;
    RecordProperty("resident_growth_MiB", static_cast<int>(grown));
    if (kWaitFactor == 1) {
        EXPECT_LT(grown, 120.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FirstResultOfAChange,
    ::testing::Values(MeasuringPage{"spectrum", 0, {"spectrum", "peaks", "progress"}},
                      MeasuringPage{"phase_noise", 0, {"phase_noise", "jitter_percent", "progress"}},
                      MeasuringPage{
                          "modulation", 1, {"spectrumAM", "spectrumFM", "spectrumPM", "AM", "progress"}},
                      MeasuringPage{"IQ", 1, {"spectrumIQ", "signal_I", "signal_Q", "progress"}},
                      MeasuringPage{"network_analyser", 2, {"S21_log", "progress"}}),
    [](const ::testing::TestParamInfo<MeasuringPage> &info) { return std::string(info.param.name); });

} // namespace
} // namespace signalAnalyzer
