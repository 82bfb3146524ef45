#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "dataProcessor/agent/dataProcessor.h"
#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/blocks/madeAside.h"
#include "dataProcessor/processing/fft/fftProcessor.h"
#include "dataProcessor/spectrum/frequencyDomainProcessor.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "exceptions.h"
#include "instrumentedBuild.h"
#include "instruments/measResult.h"
#include "messages.h"
#include "messanger.h"

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

// A record whose processing after its last block is long enough to watch.
constexpr unsigned longRecord = 1u << 22;

constexpr double dT = 1e-6; // s

// A real block of n samples starting at sample `first`: a 10 kHz sine of amplitude 1 plus 0.5.
MeasResult realBlock(unsigned first, unsigned n, bool last, int channel = 1)
{
    MeasResult block;
    block.alloc(n);
    for (unsigned i = 0; i < n; ++i)
        block.buffer()[i] = static_cast<float>(0.5 + std::sin(2.0 * M_PI * 1e4 * (first + i) * dT));
    block.setDx(dT);
    block.setX0(first * dT);
    block.setRF(0.0);
    block.setDirect();
    block.setChannel({channel});
    if (last)
        block.setLastOscBlock();
    return block;
}

// A network-analyser block: n complex points from grid index `first` on receiver `channel`.
MeasResult sweepBlock(unsigned first, unsigned n, bool last, int channel)
{
    MeasResult block;
    block.setDataType(MeasResult::Complex);
    block.alloc(n);
    for (unsigned i = 0; i < 2 * n; ++i)
        block.buffer()[i] = 0.5f;
    block.setX0(first);
    block.setDx(1.0);
    block.setSweep();
    block.setChannel({channel});
    if (last)
        block.setLastOscBlock();
    return block;
}

// A complex block in time as the IQ page's instrument sends it: n samples of a 1 kHz tone from
// sample `first` on.
MeasResult iqBlock(unsigned first, unsigned n, bool last)
{
    MeasResult block;
    block.setDataType(MeasResult::Complex);
    block.alloc(n);
    for (unsigned i = 0; i < n; ++i) {
        const double phase = 2.0 * M_PI * 1e3 * (first + i) * dT;
        block.buffer()[2 * i] = static_cast<float>(std::cos(phase));
        block.buffer()[2 * i + 1] = static_cast<float>(std::sin(phase));
    }
    block.setDx(dT);
    block.setX0(first * dT);
    block.setDirect();
    block.setChannel({1});
    if (last)
        block.setLastOscBlock();
    return block;
}

SettingStateMap settings(long displayBlockSize = -1)
{
    SettingStateMap map;
    map[ChannelSetting("dT", 0)] = SettingState(dT);
    map[ChannelSetting("display_T0", 0)] = SettingState(0.0);
    map[ChannelSetting("display_T1", 0)] = SettingState(1.0);
    map[ChannelSetting("window", 0)] = SettingState(6L);
    if (displayBlockSize >= 0)
        map[ChannelSetting("display_block_size", 0)] = SettingState(displayBlockSize);
    return map;
}

// The IQ page's settings, under which complex samples in time are demodulated.
SettingStateMap iqPageSettings()
{
    SettingStateMap map = settings();
    const auto set = [&map](const char *name, double v) { map[ChannelSetting(name, 0)] = SettingState(v); };
    set("IQ_t0", 0.0);
    set("IQ_t1", 1.0);
    set("IF_bandwidth", 2e4);
    set("Fcenter", 1e5);
    set("scan_step", 1e6);
    set("F0", 5e4);
    set("F1", 1.5e5);
    return map;
}

// One data processor on its own thread, as the subscription manager makes it,
// with an instrument mailbox (a chain) that collects MsgProcessed.
class DataProcessorTest : public ::testing::Test
{
protected:
    void start(std::vector<int> channels = {1}, Options options = {})
    {
        auto coop = env.make_coop("data processor", env.make_one_thread_dispatcher());
        Logger *logger = coop->take_under_control(std::make_unique<Logger>("", ""));
        agent = coop->make_agent<DataProcessor>(std::move(channels), options, *logger);
        mbox = agent->so_direct_mbox();
        coop->add_dereg_notificator(notices);
        env.register_coop(std::move(coop));
    }

    std::shared_ptr<SubscriptionOrder::impl> subscribe(const std::string &name, int channel = 0,
                                                       std::size_t kept = 1000)
    {
        auto order = std::make_shared<SubscriptionOrder::impl>(name, channel);
        order->setMchain(env.create_mchain(kept));
        messanger::send<SubscriptionOrder::impl>(mbox, *order);
        return order;
    }

    // The configuration an instrument sends before the blocks of a measurement run.
    void configure(unsigned fftSize, const SettingStateMap &map = settings(), int steps = 1, unsigned run = 0)
    {
        messanger::send<MsgFrequencyRange>(mbox, 0.0, 1e6, steps, std::vector<float>{});
        messanger::send<SettingStateMap>(mbox, map);
        messanger::send<MsgConfigMbox>(mbox, MsgConfigMbox{instrument, interrupt, run, interruptions});
        messanger::send<MsgBlockSize>(mbox, fftSize);
    }

    // Every message sent before has been handled once this returns. A record's blocks may wait
    // in between while the processing's budget is spent (seconds after costly work: a large
    // record, a slow sanitizer build), up to the longest wait an acknowledgement makes.
    void sync()
    {
        const MsgReady r = messanger::request_value<MsgReady, MsgReadyRequest>(
            mbox, std::chrono::duration_cast<std::chrono::seconds>(DataProcessor::longestPacing));
        EXPECT_EQ(r.source, "DataProcessorAgent");
        EXPECT_EQ(r.state, InstrumentWaiting);
    }

    // The acknowledgements that came, waiting for the expected ones: after costly processing
    // (a loaded machine makes any processing costly) an acknowledgement is sent up to
    // DataProcessor::longestPacing late. Any more than expected that have come are counted too.
    std::size_t processedCount(std::size_t expected)
    {
        sync();
        std::size_t handled = 0;
        if (expected > 0) {
            const auto wait = DataProcessor::longestPacing + std::chrono::seconds(2);
            handled = messanger::receive(messanger::from(instrument).handle_n(expected).empty_timeout(wait),
                                         [](const MsgProcessed &) {})
                          .handled;
        }
        return handled + messanger::receive(messanger::from(instrument).handle_all().no_wait_on_empty(),
                                            [](const MsgProcessed &) {})
                             .handled;
    }

    template <class T> std::vector<T> results(const std::shared_ptr<SubscriptionOrder::impl> &order)
    {
        sync();
        std::vector<T> out;
        messanger::receive(messanger::from(order->mchain()).handle_all().no_wait_on_empty(),
                           [&](const messanger::MutableMsg<T> &m) { out.push_back(m.get()); });
        return out;
    }

    // Waits for the next result of type T on the order and for those before it; false when none
    // came. A long record's spectra come seconds after its last block, as its processing is
    // paced (DataProcessor::processingRate).
    template <class T>
    bool nextResult(const std::shared_ptr<SubscriptionOrder::impl> &order, float above = -1.f)
    {
        const auto deadline = std::chrono::steady_clock::now() + DataProcessor::longestPacing;
        bool came = false;
        while (!came && std::chrono::steady_clock::now() < deadline) {
            const auto params = messanger::from(order->mchain())
                                    .handle_n(1)
                                    .empty_timeout(deadline - std::chrono::steady_clock::now());
            messanger::receive(params,
                               [&](const messanger::MutableMsg<T> &m) { came = value(m.get()) > above; });
        }
        return came;
    }
    static float value(const ParameterValFloat &v) { return v.value(); }
    static float value(const ParameterY &) { return 0.f; }

    std::vector<std::string> errors(const std::shared_ptr<SubscriptionOrder::impl> &order)
    {
        sync();
        std::vector<std::string> out;
        messanger::receive(messanger::from(order->mchain()).handle_all().no_wait_on_empty(),
                           [&](const MsgChannelError &e) { out.push_back(e.source); });
        return out;
    }

    actor::Environment env;
    actor::MchainPtr instrument = env.create_mchain();
    actor::MchainPtr notices = env.create_mchain();
    std::shared_ptr<std::atomic_flag> interrupt = std::make_shared<std::atomic_flag>();
    // The instrument's count of interruptions, which restarted blocks carry (none so far).
    std::shared_ptr<std::atomic<unsigned>> interruptions = std::make_shared<std::atomic<unsigned>>(0u);
    DataProcessor *agent = nullptr;
    actor::Mbox mbox;
};

TEST_F(DataProcessorTest, BlocksWaitForTheBlockSizeAndResultsAreNumbered)
{
    interrupt->clear();
    start();
    auto progress = subscribe("progress");
    auto osc = subscribe("oscillogram");
    messanger::send<MeasResult>(mbox, realBlock(0, 1024, true)); // no block size yet: ignored
    EXPECT_TRUE(results<ParameterValFloat>(progress).empty());

    configure(1024);
    for (int i = 0; i < 3; ++i)
        messanger::send<MeasResult>(mbox, realBlock(0, 1024, true));
    const auto values = results<ParameterValFloat>(progress);
    ASSERT_EQ(values.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(values[i].sample(), i);
        EXPECT_FLOAT_EQ(values[i].value(), 100.f); // one whole measurement of one step
    }
    const auto waves = results<ParameterY>(osc);
    ASSERT_EQ(waves.size(), 3u);
    EXPECT_EQ(waves[2].sample(), 2);
    EXPECT_EQ(waves[0].channelVector(), std::vector<int>{1});
    EXPECT_EQ(waves[0].size(), 9u); // 1 s of window at 1 us: 123 samples per pair of points
    // Without a spectrum, each ended period is acknowledged.
    EXPECT_EQ(processedCount(3), 3u);

    // After a reset the processor waits for the next block size.
    messanger::send<MsgReset>(mbox);
    messanger::send<MeasResult>(mbox, realBlock(0, 1024, true));
    EXPECT_TRUE(results<ParameterValFloat>(progress).empty());
}

// A record's spectrum comes after its last block, a long record's seconds after it: the
// acquisition fills the progress up to 90 %, the end of the processing gives 100 %, at every
// record size, so that 100 never comes before the spectrum.
TEST_F(DataProcessorTest, ProgressOfARecordEndsWithItsSpectrum)
{
    interrupt->clear();
    start();
    auto progress = subscribe("progress");
    auto spectrum = subscribe("spectrum");
    for (const unsigned n : {1u << 12, longRecord}) {
        SCOPED_TRACE(n);
        configure(n);
        messanger::send<MeasResult>(mbox, realBlock(0, n / 2, false));
        messanger::send<MeasResult>(mbox, realBlock(n / 2, n / 2, true));
        const auto values = results<ParameterValFloat>(progress);
        ASSERT_EQ(values.size(), 4u);
        EXPECT_FLOAT_EQ(values[0].value(), 45.f);
        EXPECT_FLOAT_EQ(values[1].value(), 90.f);
        // The transform made: most of the processing.
        EXPECT_FLOAT_EQ(values[2].value(), 90.f + 10.f * FrequencyDomainProcessor::transformShare);
        EXPECT_FLOAT_EQ(values[3].value(), 100.f);
        EXPECT_EQ(results<ParameterY>(spectrum).size(), 1u);
    }
}

// The progress order keeps one value, as the engine's client subscribes it. The next record's
// first blocks, read while a record was processed, come right after its last result: the
// record's 100 stays until it is read, and the values after it come as before once it is.
TEST_F(DataProcessorTest, ARecordsWholeProgressStaysUntilItIsRead)
{
    interrupt->clear();
    start();
    auto progress = subscribe("progress", 0, 1);
    auto spectrum = subscribe("spectrum");
    const unsigned n = longRecord;
    configure(n);
    const auto latest = [&] {
        const auto values = results<ParameterValFloat>(progress);
        return values.empty() ? -1.f : values.back().value();
    };
    messanger::send<MeasResult>(mbox, realBlock(0, n / 2, false));
    messanger::send<MeasResult>(mbox, realBlock(n / 2, n / 2, true));
    messanger::send<MeasResult>(mbox, realBlock(0, n / 2, false)); // the next record, read ahead
    EXPECT_FLOAT_EQ(latest(), 100.f);
    EXPECT_EQ(results<ParameterY>(spectrum).size(), 1u);
    messanger::send<MeasResult>(mbox, realBlock(n / 2, n / 2, true));
    EXPECT_FLOAT_EQ(latest(), 100.f);
    messanger::send<MeasResult>(mbox, realBlock(0, n / 2, false));
    EXPECT_FLOAT_EQ(latest(), 45.f);
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Seconds that the threads of the process have waited for a core, runnable but not run (the
// second figure of each thread's schedstat), summed; 0 where the kernel does not tell it. On a
// starved machine this is most of the wall time of work that never waits by itself.
double processRunQueueSeconds()
{
    double total = 0.0;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long ranNs = 0;
        unsigned long long waitedNs = 0;
        if (stat >> ranNs >> waitedNs)
            total += 1e-9 * static_cast<double>(waitedNs);
    }
    return total;
}

// The first result after a change (a new configuration, a record restarted for a setting) is
// made as fast as the machine allows; only the repeats after it wait while the budget of the
// measuring work is spent, and the work done before a change (a repeat cut short) is not paid
// for by the change's first result.
TEST_F(DataProcessorTest, TheFirstResultOfAChangeIsUnpacedAndItsRepeatsArePaced)
{
    interrupt->clear();
    start();
    auto progress = subscribe("progress");
    auto spectrum = subscribe("spectrum");
    // Long enough that a repeat waits well over its CPU time; shorter where the instrumented
    // build's budget allows more than a core.
    const unsigned n = instrumentedSlowdown == 1 ? 1u << 24 : 1u << 21;
    configure(n);
    const MeasResult firstHalf = realBlock(0, n / 2, false);
    const MeasResult lastHalf = realBlock(n / 2, n / 2, true);
    // Wall and CPU seconds (the whole process's) from a record sent to its spectrum, and the
    // wall seconds left when the time the threads waited for a core is taken off: the time the
    // work waited by itself, whatever the load of the machine.
    struct Timed
    {
        double wall;
        double cpu;
        double unstarved;
    };
    const auto timedRecord = [&](bool restarted) {
        MeasResult first = firstHalf;
        MeasResult last = lastHalf;
        if (restarted)
            first.setRestarted(interruptions->load());
        const double cpuBefore = processCpuSeconds();
        const double runQueueBefore = processRunQueueSeconds();
        const auto sent = std::chrono::steady_clock::now();
        messanger::send<MeasResult>(mbox, std::move(first));
        messanger::send<MeasResult>(mbox, std::move(last));
        EXPECT_TRUE(nextResult<ParameterY>(spectrum));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        return Timed{wall, processCpuSeconds() - cpuBefore,
                     wall - (processRunQueueSeconds() - runQueueBefore)};
    };
    // The configuration's first result, then repeats: the second one finds the budget's burst
    // spent.
    timedRecord(true);
    timedRecord(false);
    const Timed repeat = timedRecord(false);
    // A repeat cut short by a change once its first block is taken ...
    results<ParameterValFloat>(progress);
    messanger::send<MeasResult>(mbox, firstHalf);
    messanger::send<MeasResult>(mbox, lastHalf);
    ASSERT_TRUE(nextResult<ParameterValFloat>(progress));
    interruptions->fetch_add(1);
    interrupt->test_and_set();
    sync();
    // ... and the change's first result.
    const Timed changed = timedRecord(true);

    // The repeat waited for the budget: it may spend the burst at once, the rest at the rate.
    const double rate = DataProcessor::processingRate * instrumentedSlowdown;
    const double burst = DataProcessor::processingBurst * instrumentedSlowdown;
    EXPECT_GE(repeat.wall, 0.8 * (repeat.cpu - burst) / rate) << repeat.cpu << " s of CPU time";
    // The change's first result waited for nothing. The repeats before it left the budget
    // spent, so that a paced one would wait at least its own CPU time over the rate, several
    // times that time; unpaced, its wall time less the time its threads waited for a core (most
    // of it on a starved machine, where the repeats are not held back either) is its work and a
    // little hand-over. An instrumented build's budget allows more than a core: there the first
    // result is not held back below its own pace.
    if (instrumentedSlowdown == 1) {
        EXPECT_LT(changed.unstarved, 3.0 * changed.cpu + 0.1)
            << changed.cpu << " s of CPU time in " << changed.wall << " s; a paced one waits "
            << changed.cpu / rate << " s";
    }
}

// The first result of a change runs unpaced, as a repeat does not: a long record's window weights
// are then made on a thread of their own while its blocks come, where a paced processing makes
// them itself between its pauses. Counted by the threads started for such makings; the record is
// one the processor has not had before, so that no weights made earlier serve it.
TEST_F(DataProcessorTest, TheFirstResultOfAChangeHasItsLongWindowMadeAside)
{
    interrupt->clear();
    start();
    auto spectrum = subscribe("spectrum");
    const unsigned n = 1u << 20;
    configure(n);
    sync();
    const unsigned long before = AsideMaking::threadsStarted();
    messanger::send<MeasResult>(mbox, realBlock(0, n / 2, false));
    messanger::send<MeasResult>(mbox, realBlock(n / 2, n / 2, true));
    ASSERT_TRUE(nextResult<ParameterY>(spectrum));
    EXPECT_GT(AsideMaking::threadsStarted(), before);
}

// Cheap records that come back to back, as from an instrument that reads on at once: each is
// processed as it comes, but the acknowledgements that let the instrument read on come no
// faster than the GUI looks at the results (the first at once).
TEST_F(DataProcessorTest, CheapRecordsAreAcknowledgedNoFasterThanTheResultsAreLookedAt)
{
    interrupt->clear();
    start();
    auto spectrum = subscribe("spectrum");
    configure(1024);
    sync();
    constexpr int records = 4;
    const auto sent = std::chrono::steady_clock::now();
    for (int i = 0; i < records; ++i)
        messanger::send<MeasResult>(mbox, realBlock(0, 1024, true));
    std::chrono::steady_clock::time_point last;
    const std::size_t came =
        messanger::receive(messanger::from(instrument).handle_n(records).empty_timeout(5s),
                           [&](const MsgProcessed &) { last = std::chrono::steady_clock::now(); })
            .handled;
    ASSERT_EQ(came, static_cast<std::size_t>(records));
    EXPECT_EQ(results<ParameterY>(spectrum).size(), static_cast<std::size_t>(records));
    // A wait may come late, never early.
    EXPECT_GE(last - sent, (records - 1) * DataProcessor::shortestScanInterval);
}

// Released large blocks are kept for the next record of their size; once the record has
// become smaller, the first record of the new size gives them back: the buffers of a large
// record (its samples, the transform's output, the window's weights) do not stay with a small one.
TEST_F(DataProcessorTest, ALargeRecordsBuffersGoBackWhenTheRecordShrinks)
{
    interrupt->clear();
    start();
    auto spectrum = subscribe("spectrum");
    const unsigned large = 1u << 21;
    configure(large);
    messanger::send<MeasResult>(mbox, realBlock(0, large / 2, false));
    messanger::send<MeasResult>(mbox, realBlock(large / 2, large / 2, true));
    ASSERT_EQ(processedCount(1), 1u);

    configure(4096);
    messanger::send<MeasResult>(mbox, realBlock(0, 4096, true));
    ASSERT_EQ(processedCount(1), 1u);
    EXPECT_EQ(results<ParameterY>(spectrum).size(), 2u);
    EXPECT_LT(fft_kept_bytes(), large * sizeof(float));
}

// How many MsgProcessed each digitizer period brings, with a spectrum subscribed.
struct FlowCase
{
    const char *name;
    std::vector<unsigned> blockSizes; // the last one ends the period
    bool interrupted;
    bool restarted;
    std::size_t processed;
    std::size_t spectra;
};

class DataProcessorFlowTest : public DataProcessorTest, public ::testing::WithParamInterface<FlowCase>
{
};

TEST_P(DataProcessorFlowTest, EveryEndedPeriodIsAcknowledgedUnlessInterrupted)
{
    const FlowCase &c = GetParam();
    interrupt->clear();
    start();
    auto spectrum = subscribe("spectrum");
    configure(2048);
    if (c.interrupted)
        interrupt->test_and_set();
    unsigned first = 0;
    for (std::size_t i = 0; i < c.blockSizes.size(); ++i) {
        MeasResult block = realBlock(first, c.blockSizes[i], i + 1 == c.blockSizes.size());
        if (c.restarted && i == 0)
            block.setRestarted();
        messanger::send<MeasResult>(mbox, block);
        first += c.blockSizes[i];
    }
    EXPECT_EQ(processedCount(c.processed), c.processed) << c.name;
    EXPECT_EQ(results<ParameterY>(spectrum).size(), c.spectra) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Periods, DataProcessorFlowTest,
    ::testing::Values(FlowCase{"full buffer", {1024, 1024}, false, false, 1, 1},
                      FlowCase{"incomplete last buffer", {1024, 512}, false, false, 1, 0},
                      FlowCase{"empty last block", {2048, 0}, false, false, 2, 1},
                      FlowCase{"only an empty last block", {0}, false, false, 1, 0},
                      FlowCase{"interrupted", {1024, 1024}, true, false, 0, 0},
                      FlowCase{"restarted after an interrupt", {1024, 1024}, true, true, 1, 1}),
    [](const ::testing::TestParamInfo<FlowCase> &info) {
        std::string n = info.param.name;
        for (char &ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

// Every result carries the measurement run of the blocks it was made of, which the instrument
// names in the configuration before them: the results of blocks sent before a new run's
// configuration carry the former run, whenever they are taken.
TEST_F(DataProcessorTest, ResultsCarryTheRunOfTheirBlocks)
{
    interrupt->clear();
    start();
    auto progress = subscribe("progress");
    auto spectrum = subscribe("spectrum");
    auto peaks = subscribe("peaks");
    configure(1024, settings(), 1, 7);
    messanger::send<MeasResult>(mbox, realBlock(0, 1024, true));
    configure(1024, settings(), 1, 8);
    messanger::send<MeasResult>(mbox, realBlock(0, 1024, true));
    messanger::send<MeasResult>(mbox, realBlock(0, 1024, true));

    const auto runs = [](const auto &list) {
        std::vector<unsigned> out;
        for (const auto &result : list)
            out.push_back(result.generation());
        return out;
    };
    const std::vector<unsigned> expected{7, 8, 8};
    // Each record's progress: its block read, its transform made, its spectrum out.
    const std::vector<unsigned> progressRuns{7, 7, 7, 8, 8, 8, 8, 8, 8};
    EXPECT_EQ(runs(results<ParameterValFloat>(progress)), progressRuns);
    EXPECT_EQ(runs(results<ParameterY>(spectrum)), expected);
    EXPECT_EQ(runs(results<ParameterXY>(peaks)), expected);
}

// A network analyser's sweep (points over frequency) is no signal in time: the IQ outputs get
// nothing of it, and its period is still acknowledged.
TEST_F(DataProcessorTest, SweepIsNoSignalToDemodulate)
{
    interrupt->clear();
    start();
    auto spectrum = subscribe("spectrumIQ");
    auto signal = subscribe("signal_I");
    configure(1024, iqPageSettings());
    // As the instrument sends them outside a scan.
    for (const bool last : {false, true}) {
        MeasResult block = sweepBlock(last ? 512 : 0, 512, last, 1);
        block.setDirect();
        messanger::send<MeasResult>(mbox, block);
    }
    EXPECT_EQ(processedCount(1), 1u);
    EXPECT_TRUE(results<ParameterY>(spectrum).empty());
    EXPECT_TRUE(results<ParameterY>(signal).empty());
}

TEST_F(DataProcessorTest, RestartedBlockClearsTheInterruptFlag)
{
    interrupt->clear();
    start();
    configure(1024);
    interrupt->test_and_set();
    MeasResult block = realBlock(0, 1024, true);
    block.setRestarted();
    messanger::send<MeasResult>(mbox, block);
    EXPECT_EQ(processedCount(1), 1u);
    EXPECT_FALSE(interrupt->test_and_set()); // cleared by the processor
}

// A stop that comes after the instrument sent a restarted block, but before the processor takes
// that block, stands: the block clears only the interruptions counted before it was sent, so that
// it and the rest of its record are dropped unacknowledged. The first block sent after the stop
// clears it.
TEST_F(DataProcessorTest, AStopBehindARestartedBlockStands)
{
    interrupt->clear();
    start();
    auto progress = subscribe("progress");
    configure(1024);
    MeasResult sentBefore = realBlock(0, 1024, true);
    sentBefore.setRestarted(interruptions->load());
    // The stop, as the instrument takes it: counted, then set.
    interruptions->fetch_add(1);
    interrupt->test_and_set();
    messanger::send<MeasResult>(mbox, sentBefore);
    EXPECT_EQ(processedCount(0), 0u);
    EXPECT_TRUE(results<ParameterValFloat>(progress).empty());
    EXPECT_TRUE(interrupt->test_and_set());

    MeasResult sentAfter = realBlock(0, 1024, true);
    sentAfter.setRestarted(interruptions->load());
    messanger::send<MeasResult>(mbox, sentAfter);
    EXPECT_EQ(processedCount(1), 1u);
    EXPECT_FALSE(results<ParameterValFloat>(progress).empty());
    EXPECT_FALSE(interrupt->test_and_set());
}

// A long record's processing is cut short by an interrupt (a stop, a new configuration): its
// stages left are abandoned at once, so that the stop queued behind the record is taken long
// before the record would have ended, and nothing more of it is published. The next record,
// restarted, is processed whole. The first record of its size is abandoned as soon, while the
// plans of its transforms are made: on the planner thread, behind the plan of a long transform,
// which takes a second of CPU time and more.
TEST_F(DataProcessorTest, AnInterruptAbandonsALongRecordBetweenItsStages)
{
    interrupt->clear();
    start();
    auto progress = subscribe("progress");
    auto am = subscribe("spectrumAM");
    auto iq = subscribe("spectrumIQ");
    // The AM spectrum is the first of the record's two stages.
    SettingStateMap map = iqPageSettings();
    const std::pair<const char *, double> amSettings[] = {
        {"AM_t0", 0.0}, {"AM_t1", 1.0}, {"AM_f0", 0.0}, {"AM_f1", 5e3}};
    for (const auto &[name, value] : amSettings)
        map[ChannelSetting(name, 0)] = SettingState(value);
    // Long enough for its processing to be shown: each stage reports its end.
    const unsigned n = longRecord;
    configure(n, map);
    const auto recordBlocks = [n](bool restarted) {
        constexpr unsigned blocks = 4;
        std::vector<MeasResult> record;
        for (unsigned b = 0; b < blocks; ++b) {
            record.push_back(iqBlock(b * (n / blocks), n / blocks, b + 1 == blocks));
            if (restarted && b == 0)
                record.back().setRestarted();
        }
        return record;
    };
    const auto send = [this](const std::vector<MeasResult> &record) {
        for (const MeasResult &block : record)
            messanger::send<MeasResult>(mbox, block);
    };
    const auto sendRecord = [&](bool restarted) { send(recordBlocks(restarted)); };
    using Clock = std::chrono::steady_clock;

    constexpr unsigned longTransform = 1u << 24;
    FFTWbuffer<float> longInput;
    longInput.alloc(longTransform);
    std::fill(longInput.get(), longInput.get() + longTransform, 0.25f);
    FFTWbuffer<std::complex<float>> longOutput;
    longOutput.alloc(longTransform / 2 + 1);
    const auto longPlanAndTransform = [&] {
        FFTprocessor fft;
        fft.setSize(longTransform);
        fft.process(longInput.get(), longOutput.get());
    };
    const auto aloneFrom = Clock::now();
    longPlanAndTransform();
    const auto alone = Clock::now() - aloneFrom;
    const std::vector<MeasResult> first = recordBlocks(true);
    std::promise<void> asking;
    Clock::duration alongside{};
    std::thread other([&] {
        asking.set_value();
        const auto from = Clock::now();
        longPlanAndTransform();
        alongside = Clock::now() - from;
    });
    asking.get_future().wait();
    send(first);
    // Told once its first block is taken, before the plans are asked for.
    const bool taken = nextResult<ParameterValFloat>(progress);
    interrupt->test_and_set();
    const auto firstInterrupted = Clock::now();
    sync();
    const auto firstAbandoned = Clock::now() - firstInterrupted;
    other.join();
    ASSERT_TRUE(taken);
    // Against the long transform timed alone and alongside the abandon, whichever the machine
    // made slower: a loaded machine slows both, and the record is still left long before it.
    // The library's transform is not instrumented where the processing is.
    EXPECT_LT(firstAbandoned, std::max(alone, alongside) * instrumentedSlowdown / 3);
    EXPECT_TRUE(results<ParameterY>(am).empty());
    EXPECT_TRUE(results<ParameterY>(iq).empty());
    results<ParameterValFloat>(progress);

    const auto sent = Clock::now();
    sendRecord(true);
    ASSERT_TRUE(nextResult<ParameterY>(iq));
    const auto wholeRecord = Clock::now() - sent;
    EXPECT_EQ(results<ParameterY>(am).size(), 1u);
    results<ParameterValFloat>(progress);

    sendRecord(false);
    // 90 % once the record is acquired, 95 % once the AM spectrum is made.
    ASSERT_TRUE(nextResult<ParameterValFloat>(progress, 90.5f));
    interrupt->test_and_set();
    const auto interrupted = Clock::now();
    sync();
    EXPECT_LT(Clock::now() - interrupted, wholeRecord / 3);
    EXPECT_EQ(results<ParameterY>(am).size(), 1u);
    EXPECT_TRUE(results<ParameterY>(iq).empty());

    sendRecord(true);
    ASSERT_TRUE(nextResult<ParameterY>(iq));
    EXPECT_EQ(results<ParameterY>(am).size(), 1u);
}

// The display block size limits the oscillogram; 0 or a missing setting means 8192.
TEST_F(DataProcessorTest, DisplayBlockSizeDefaultsTo8192)
{
    interrupt->clear();
    start();
    auto osc = subscribe("oscillogram");
    SettingStateMap map = settings(); // no "display_block_size"
    map[ChannelSetting("display_T1", 0)] = SettingState(20000 * dT);
    configure(1024, map);
    messanger::send<MeasResult>(mbox, realBlock(0, 20000, true));

    map[ChannelSetting("display_block_size", 0)] = SettingState(0L);
    messanger::send<SettingStateMap>(mbox, map);
    messanger::send<MeasResult>(mbox, realBlock(0, 20000, true));

    map[ChannelSetting("display_block_size", 0)] = SettingState(1000L);
    messanger::send<SettingStateMap>(mbox, map);
    messanger::send<MeasResult>(mbox, realBlock(0, 20000, true));

    const auto waves = results<ParameterY>(osc);
    ASSERT_EQ(waves.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LE(waves[i].size(), 8192u);
        EXPECT_GE(waves[i].size(), 4096u);
    }
    EXPECT_LE(waves[2].size(), 1000u);
    EXPECT_GE(waves[2].size(), 500u);
}

TEST_F(DataProcessorTest, VarianceOfTheFftBuffer)
{
    interrupt->clear();
    start();
    auto variance = subscribe("variance");
    subscribe("spectrum");
    configure(4096);
    // About 41 periods of the 10 kHz sine of amplitude 1: variance close to 0.5.
    messanger::send<MeasResult>(mbox, realBlock(0, 4096, true));
    messanger::send<MeasResult>(mbox, realBlock(0, 10000, false)); // overflows: logged, dropped
    const auto values = results<ParameterValFloat>(variance);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0].value(), 0.5, 0.01);
}

TEST_F(DataProcessorTest, ErrorsReachTheProgressSubscribers)
{
    interrupt->clear();
    start({2, 3});
    auto osc = subscribe("oscillogram");
    auto variance = subscribe("variance");
    messanger::send<MsgError>(mbox, "instrument-1", HardwareException("osc", "lost"));
    EXPECT_EQ(errors(osc), std::vector<std::string>{"instrument-1"});

    // Processing errors go to "progress" only, from "data processor" on the first channel.
    auto progress = subscribe("progress");
    messanger::send<MsgError>(mbox, "instrument-2", HardwareException("osc", "lost"));
    EXPECT_EQ(errors(progress), std::vector<std::string>{"instrument-2"});
    EXPECT_EQ(errors(variance), std::vector<std::string>{});

    // A failing setting reaches the progress subscribers as an error of
    // "data processor" on the group's first channel.
    subscribe("AM");
    messanger::send<SettingStateMap>(mbox, settings());
    sync();
    int errorChannel = 0;
    std::string source;
    auto r = messanger::receive(messanger::from(progress->mchain()).handle_all().no_wait_on_empty(),
                                [&](const MsgChannelError &e) {
                                    errorChannel = e.channel;
                                    source = e.source;
                                    EXPECT_THROW(e.raise(), InvParameterException);
                                });
    EXPECT_EQ(r.handled, 1u);
    EXPECT_EQ(errorChannel, 2);
    EXPECT_EQ(source, "data processor");
}

TEST_F(DataProcessorTest, StopComesOnlyThroughTheBroadcastMailbox)
{
    interrupt->clear();
    start();
    messanger::send<MsgStop>(mbox);
    sync(); // still serving
    EXPECT_TRUE(env.has_coop("data processor"));

    messanger::send<MsgStop>(env.create_mbox("instruments request"));
    auto notice =
        messanger::receive(messanger::from(notices).handle_n(1).empty_timeout(5s),
                           [](const MsgCoopDeregistered &n) { EXPECT_EQ(n.coop_name, "data processor"); });
    EXPECT_EQ(notice.handled, 1u);
}

TEST_F(DataProcessorTest, ContinueRequestIsAnswered)
{
    interrupt->clear();
    start();
    auto reply = env.create_mchain();
    messanger::send<MsgContinueRequest>(mbox, MsgContinueRequest{reply});
    auto r =
        messanger::receive(messanger::from(reply).handle_n(1).empty_timeout(5s), [](const MsgContinue &) {});
    EXPECT_EQ(r.handled, 1u);
}

// Raw saving writes the next whole oscillogram of each channel, once per request.
class RawSavingTest : public DataProcessorTest
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/dpRawXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
    }
    void TearDown() override
    {
        for (const char *f : {"1.txt", "1.bin", "1_2.txt", "1_2.bin", "S21.txt", "3.txt"})
            std::remove((dir + f).c_str());
        rmdir(dir.c_str());
    }
    static long fileSize(const std::string &path)
    {
        std::ifstream f(path, std::ios::binary | std::ios::ate);
        return f ? static_cast<long>(f.tellg()) : -1;
    }
    static std::string text(const std::string &path)
    {
        std::ifstream f(path);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // A processor of channel 1 saving into the test folder, asked for its next oscillogram
    // ("write_osc"); the settings that ask for it again.
    SettingStateMap askForTheNextOscillogram()
    {
        interrupt->clear();
        Options options;
        options.dataDirectory = dir;
        start({1}, options);
        configure(1024);
        SettingStateMap map = settings();
        map[ChannelSetting("write_osc", 0)] = SettingState(true);
        messanger::send<SettingStateMap>(mbox, map);
        return map;
    }
    std::string dir;
};

TEST_F(RawSavingTest, BinaryFilesOfTheNextOscillogram)
{
    askForTheNextOscillogram();
    messanger::send<MeasResult>(mbox, realBlock(0, 100, false));
    messanger::send<MeasResult>(mbox, realBlock(100, 50, true));
    messanger::send<MeasResult>(mbox, realBlock(0, 70, true)); // a new oscillogram ends the request
    sync();
    EXPECT_EQ(fileSize(dir + "1.bin"), 150 * 4);
    const std::string header = text(dir + "1.txt");
    EXPECT_NE(header.find("name: channel 1\ndx: 1e-06 s\nU, V\nFormat FLOAT, 32 bit\nBinary data file: "),
              std::string::npos)
        << header;
}

// A second request writes the next oscillogram under the next free name: the first stays.
TEST_F(RawSavingTest, SecondRequestKeepsTheFirstCapture)
{
    const SettingStateMap map = askForTheNextOscillogram();
    messanger::send<MeasResult>(mbox, realBlock(0, 100, true));
    messanger::send<MeasResult>(mbox, realBlock(0, 70, true)); // ends the first request
    messanger::send<SettingStateMap>(mbox, map);
    messanger::send<MeasResult>(mbox, realBlock(0, 30, true));
    sync();
    EXPECT_EQ(fileSize(dir + "1.bin"), 100 * 4);
    EXPECT_EQ(fileSize(dir + "1_2.bin"), 30 * 4);
    EXPECT_NE(text(dir + "1.txt").find("Binary data file: 1.bin\n"), std::string::npos);
    EXPECT_NE(text(dir + "1_2.txt").find("Binary data file: 1_2.bin\n"), std::string::npos);
}

TEST_F(RawSavingTest, SparameterFilesAreNamedAfterTheParameter)
{
    interrupt->clear();
    Options options;
    options.dataDirectory = dir;
    start({0, 3}, options);
    auto s21 = subscribe("S21_log", 2);
    std::vector<float> grid = {1e6f, 2e6f, 3e6f, 4e6f};
    messanger::send<MsgFrequencyRange>(mbox, 1e6, 4e6, 1, grid);
    SettingStateMap map = settings();
    map[ChannelSetting("write_osc", 0)] = SettingState(true);
    messanger::send<SettingStateMap>(mbox, map);
    messanger::send<MsgConfigMbox>(mbox, MsgConfigMbox{instrument, interrupt});
    messanger::send<MsgBlockSize>(mbox, 1024u);
    // S21 is receiver 3: its blocks carry channel 3.
    messanger::send<MeasResult>(mbox, sweepBlock(0, 2, false, 3));
    messanger::send<MeasResult>(mbox, sweepBlock(2, 2, true, 3));
    EXPECT_EQ(results<ParameterXY>(s21).size(), 2u);
    EXPECT_EQ(processedCount(1), 1u);
    const std::string content = text(dir + "S21.txt");
    EXPECT_EQ(content.rfind("name: S21\nF, MHz \t (Real, Imaginary), V\n", 0), 0u) << content;
    EXPECT_EQ(fileSize(dir + "3.txt"), -1);
}

} // namespace
