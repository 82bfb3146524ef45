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
#include <ostream>
#include <string>
#include <thread>
#include <utility>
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

// When each order of a page first gave a result of the run measured, and when the progress
// first read 100 in it.
struct RecordTimeline
{
    std::vector<double> firstResult; // seconds from the start, per order but the progress; < 0: none
    double progressWhole = -1.0;
    std::vector<std::pair<double, float>> progress; // every progress value taken, with its time
    // The orders that had given no result by the poll in which the progress first read 100:
    // the progress is taken first in each poll, so a result that came before it is counted.
    std::vector<std::string> missingAtWhole;
};

// Every result of a page's first record as a client polling every period takes them (the
// pages' tick polls every 100 ms: the next record's blocks, read while this one is processed,
// come within milliseconds of its end), until the progress reads 100 and every order has given
// one, or the limit.
RecordTimeline firstRecordTimeline(MeasureCore &core, const MeasuringPage &page,
                                   std::vector<SubscriptionOrder> &orders, Clock::duration limit,
                                   Clock::duration period)
{
    RecordTimeline t;
    t.firstResult.assign(orders.size() - 1, -1.0);
    const auto start = Clock::now();
    const auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const auto end = start + limit;
    const bool sweep = page.measType == 2;
    // Every order has given its result, or the progress read 100 a while ago (a parameter
    // without a value to show gives none).
    const auto complete = [&] {
        return t.progressWhole >= 0.0 &&
               (since() > t.progressWhole + 2.0 ||
                std::all_of(t.firstResult.begin(), t.firstResult.end(), [](double s) { return s >= 0.0; }));
    };
    // Every result order taken once.
    const auto takeResults = [&] {
        for (std::size_t i = 0; i + 1 < orders.size(); ++i) {
            const auto seen = [&](const auto &value) {
                if (t.firstResult[i] < 0.0 && value.generation() >= 1)
                    t.firstResult[i] = since();
            };
            // A drain of one type drops the results of the others.
            const ParameterInfo::ParamType type = core.parameterInfo(orders[i].name()).type();
            if (type == ParameterInfo::Array)
                orders[i].receiveAll([&](ParameterY &y) {
                    if (y.size() > 0)
                        seen(y);
                });
            else if (type == ParameterInfo::PointList)
                orders[i].receiveAll([&](ParameterXY &xy) {
                    // A sweep's blocks come one by one: the last one completes it. A list of
                    // peaks comes whole, and may be empty.
                    if (!sweep || (!xy.empty() && xy.isLastScanBlock()))
                        seen(xy);
                });
            else
                orders[i].receiveAll([&](ParameterValFloat &v) { seen(v); });
        }
    };
    while (Clock::now() < end && !complete()) {
        takeResults();
        // The progress last: a result is stamped when its order is read, after the orders before
        // it (a long curve takes tens of milliseconds to read under a sanitizer), so that results
        // already there when the progress read 100 are not stamped after it.
        bool wholeNow = false;
        orders.back().receiveAll([&](ParameterValFloat &p) {
            t.progress.emplace_back(since(), p.value());
            if (t.progressWhole < 0.0 && p.value() >= 100.f) {
                t.progressWhole = since();
                wholeNow = true;
            }
        });
        if (wholeNow) {
            // The orders were taken before the progress: a result sent between the two reads
            // is in its order now, as is every result the processor sent before the 100.
            takeResults();
            for (std::size_t i = 0; i + 1 < orders.size(); ++i)
                if (t.firstResult[i] < 0.0)
                    t.missingAtWhole.push_back(page.orders[i]);
        }
        std::this_thread::sleep_for(period);
    }
    return t;
}

// The orders' first results and the progress values of a timeline, for a failure's message.
std::string describe(const MeasuringPage &page, const RecordTimeline &t)
{
    std::string seen;
    for (std::size_t i = 0; i + 1 < page.orders.size(); ++i)
        seen += std::string(page.orders[i]) + " " + std::to_string(t.firstResult[i]) + " s; ";
    seen += "progress:";
    for (const auto &p : t.progress)
        seen += " " + std::to_string(p.second) + " at " + std::to_string(p.first) + " s";
    return seen;
}

// The first record's timeline of a page at a resolution, polled every period.
RecordTimeline pageTimeline(const MeasuringPage &page, double rbw, Clock::duration period)
{
    MeasureCore core;
    core.simulate();
    core.updateSetting(1, "meas_type", SettingState(page.measType));
    core.updateSetting(1, "RBW", SettingState(rbw));
    std::vector<SubscriptionOrder> orders;
    for (const char *name : page.orders)
        orders.push_back(core.subscribeData(name, 1));
    core.start();
    RecordTimeline t = firstRecordTimeline(core, page, orders, wait(60s), period);
    core.stop();
    for (SubscriptionOrder &order : orders)
        core.unsubscribe(order);
    return t;
}

// The pages whose results of a record come after its last block.
const MeasuringPage recordPages[] = {
    {"spectrum", 0, {"spectrum", "peaks", "frequency", "amplitude", "progress"}},
    {"phase_noise", 0, {"phase_noise", "jitter_percent", "jitter_time", "progress"}},
    {"modulation",
     1,
     {"spectrumAM", "spectrumFM", "spectrumPM", "AM", "FM", "PM", "AM_index", "FM_deviation", "PM_deviation",
      "progress"}},
    {"IQ",
     1,
     {"spectrumIQ", "peaks_IQ", "IQ_frequency", "IQ_amplitude", "IQ_RMS", "signal_I", "signal_Q",
      "IQ_variance", "progress"}}};

class RecordProgress : public ::testing::TestWithParam<MeasuringPage>
{
};

// A record of 2^22 samples, whose processing after its last block shows in the progress: the
// progress reads 100 when the record's last result comes, not a record later.
TEST_P(RecordProgress, ReadsWholeWithTheRecordsLastResult)
{
    const MeasuringPage &page = GetParam();
    const RecordTimeline t = pageTimeline(page, 1250.0, 100ms);
    const double last = *std::max_element(t.firstResult.begin(), t.firstResult.end());
    const std::string seen = describe(page, t);
    ASSERT_GE(t.progressWhole, 0.0) << seen;
    ASSERT_GE(last, 0.0) << seen;
    // Read with the last result, at that tick or the next, and not before it.
    const double slack = std::chrono::duration<double>(wait(300ms)).count();
    EXPECT_LT(t.progressWhole, last + slack) << seen;
    EXPECT_GE(t.progressWhole, last - 0.05) << seen;
}

INSTANTIATE_TEST_SUITE_P(Pages, RecordProgress, ::testing::ValuesIn(recordPages),
                         [](const ::testing::TestParamInfo<MeasuringPage> &info) {
                             return std::string(info.param.name);
                         });

// A page and the resolution of its record.
struct PageRecord
{
    MeasuringPage page;
    double rbw;
    const char *record;
};

void PrintTo(const PageRecord &r, std::ostream *os)
{
    *os << r.page.name << " at " << r.record;
}

class EndOfRecordProgress : public ::testing::TestWithParam<PageRecord>
{
};

// Taken every millisecond, the progress never reads 100 before every result of the record has
// come, and it does read 100, also on the pages whose results need no processing after the
// record (a sweep's, the oscillogram's). A short record's results follow its last block by
// milliseconds.
TEST_P(EndOfRecordProgress, NeverReadsWholeBeforeTheRecordsResults)
{
    const MeasuringPage &page = GetParam().page;
    const RecordTimeline t = pageTimeline(page, GetParam().rbw, 1ms);
    const std::string seen = describe(page, t);
    ASSERT_GE(t.progressWhole, 0.0) << seen;
    std::string missing;
    for (const std::string &name : t.missingAtWhole)
        missing += name + " ";
    EXPECT_TRUE(t.missingAtWhole.empty()) << "no " << missing << "by the 100; " << seen;
}

const MeasuringPage networkAnalyserPage{"network_analyser", 2, {"S21_log", "S11_log", "progress"}};
const MeasuringPage oscillogramPage{"oscillogram", 0, {"oscillogram", "progress"}};

INSTANTIATE_TEST_SUITE_P(Pages, EndOfRecordProgress,
                         ::testing::Values(PageRecord{recordPages[0], 80000.0, "2_16"},
                                           PageRecord{recordPages[1], 80000.0, "2_16"},
                                           PageRecord{recordPages[2], 80000.0, "2_16"},
                                           PageRecord{recordPages[3], 80000.0, "2_16"},
                                           PageRecord{networkAnalyserPage, 80000.0, "2_16"},
                                           PageRecord{oscillogramPage, 80000.0, "2_16"},
                                           PageRecord{networkAnalyserPage, 1250.0, "2_22"},
                                           PageRecord{oscillogramPage, 1250.0, "2_22"}),
                         [](const ::testing::TestParamInfo<PageRecord> &info) {
                             return std::string(info.param.page.name) + "_" + info.param.record;
                         });

} // namespace
} // namespace signalAnalyzer
