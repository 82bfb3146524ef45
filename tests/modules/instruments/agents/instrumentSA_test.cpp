// The analyser agent against the built-in simulator, with small processor
// agents that record what reaches them and acknowledge each period.

#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <thread>
#include <unistd.h>
#include <vector>

#include "actor/actor.h"
#include "engineLogger.h"
#include "exceptions.h"
#include "instruments/agents/instrumentSA.h"
#include "messages.h"
#include "messanger.h"

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

constexpr auto waitLimit = 10s;

// A moment of the instrument's run as a processor sees it: a block within a period, the block
// that closes one, the instrument's stop of its processors (a restart's), a start's configuration.
enum class Moment { Block, ClosingBlock, OwnStop, Configured };

// What one test processor saw.
struct ProcessorLog
{
    std::mutex mutex;
    std::condition_variable cv;
    std::set<int> blockChannels;
    int blocks = 0;
    int closingBlocks = 0;
    int restartedBlocks = 0;
    int configMboxes = 0;
    int resets = 0;
    int stops = 0;
    unsigned blockSize = 0;
    bool settingsHaveDT = false;
    std::vector<bool> writeOsc; // "write_osc" of each settings map received
    std::vector<double> rangeStarts;
    std::vector<double> rangeStops;
    // The measurement run of each MsgConfigMbox received.
    std::vector<unsigned> configRuns;
    // The instrument's count of interruptions (MsgConfigMbox) and the count each restarted block
    // carried.
    std::shared_ptr<const std::atomic<unsigned>> interruptions;
    std::vector<unsigned> restartStamps;
    std::vector<std::chrono::steady_clock::time_point> blockTimes; // arrival of each block
    // Runs on the processor's thread before its first block is recorded: a slow processor.
    std::function<void()> holdFirstBlock;
    // Runs once on the processor's thread at the next such moment, before the processor answers it.
    std::optional<std::pair<Moment, std::function<void()>>> hook;
    bool hookRan = false;

    template <class F> void update(F f)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            f();
        }
        cv.notify_all();
    }

    bool waitFor(const std::function<bool()> &pred, std::chrono::milliseconds limit = waitLimit)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, limit, pred);
    }

    void arm(Moment at, std::function<void()> run)
    {
        update([&] {
            hook.emplace(at, std::move(run));
            hookRan = false;
        });
    }

    void reached(Moment moment)
    {
        std::function<void()> run;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!hook || hook->first != moment)
                return;
            run = std::move(hook->second);
            hook.reset();
        }
        run();
        update([&] { hookRan = true; });
    }
};

// Stands in for a data processor: keeps the instrument mailbox from
// MsgConfigMbox, clears the interruptor on a restarted block and acknowledges
// each block that closes a digitizer period with MsgProcessed.
class TestProcessor : public actor::Agent
{
public:
    TestProcessor(actor::Context context, std::shared_ptr<ProcessorLog> log)
        : actor::Agent(context), m_log(std::move(log))
    {
    }

    void so_define_agent() override
    {
        so_subscribe_self().event([this](const MeasResult &block) {
            if (!m_seenBlock && m_log->holdFirstBlock)
                m_log->holdFirstBlock();
            m_seenBlock = true;
            if (block.restarted() && m_interrupt)
                m_interrupt->clear();
            m_log->update([&] {
                ++m_log->blocks;
                m_log->blockTimes.push_back(std::chrono::steady_clock::now());
                for (int c : block.channelVector())
                    m_log->blockChannels.insert(c);
                if (block.restarted()) {
                    ++m_log->restartedBlocks;
                    m_log->restartStamps.push_back(block.interruptionsBefore());
                }
                if (block.isLastOscBlock())
                    ++m_log->closingBlocks;
            });
            m_log->reached(block.isLastOscBlock() ? Moment::ClosingBlock : Moment::Block);
            if (block.isLastOscBlock() && m_instrument)
                messanger::send<MsgProcessed>(m_instrument);
        });
        so_subscribe_self().event([this](const MsgConfigMbox &m) {
            m_instrument = m.instrument;
            m_interrupt = m.interrupt;
            m_log->update([&] {
                ++m_log->configMboxes;
                m_log->configRuns.push_back(m.run);
                m_log->interruptions = m.interruptions;
            });
            m_log->reached(Moment::Configured);
        });
        so_subscribe_self().event(
            [this](const MsgBlockSize &m) { m_log->update([&] { m_log->blockSize = m.size; }); });
        so_subscribe_self().event([this](const SettingStateMap &m) {
            m_log->update([&] {
                m_log->settingsHaveDT = m.count(ChannelSetting("dT", 0)) > 0;
                const auto it = m.find(ChannelSetting("write_osc", 0));
                if (it != m.end())
                    m_log->writeOsc.push_back(it->second.boolValue);
            });
        });
        so_subscribe_self().event([this](const MsgFrequencyRange &m) {
            m_log->update([&] {
                m_log->rangeStarts.push_back(m.fstart);
                m_log->rangeStops.push_back(m.fstop);
            });
        });
        so_subscribe_self().event<MsgReset>([this] { m_log->update([&] { ++m_log->resets; }); });
        so_subscribe_self().event<MsgStop>([this] {
            m_log->update([&] { ++m_log->stops; });
            m_log->reached(Moment::OwnStop);
        });
    }

private:
    std::shared_ptr<ProcessorLog> m_log;
    actor::Mbox m_instrument;
    std::shared_ptr<std::atomic_flag> m_interrupt;
    bool m_seenBlock = false;
};

InstrumentConfigurationImpl simulatorConfig()
{
    InstrumentConfigurationImpl config;
    config.setAddress(InstrumentAddress("oscSim", "simulator", 0), 0);
    return config;
}

class InstrumentSATest : public ::testing::Test
{
protected:
    InstrumentSATest()
        : m_logFile("agents_test_" + std::to_string(::getpid()) + ".log"), m_logger("", m_logFile),
          m_producer(m_env.create_mchain()), m_manager(m_env.create_mbox()),
          m_broadcast(m_env.create_mbox("instruments request"))
    {
        m_interrupt->clear();
    }
    ~InstrumentSATest() override { std::remove(m_logFile.c_str()); }

    // Registers one analyser agent and the given processors on a pool of the given threads and
    // waits for the agent's readiness report.
    InstrumentState startAgent(const InstrumentConfigurationImpl &config, int processors = 0, int threads = 2)
    {
        auto coop = m_env.make_coop("instruments", m_env.make_thread_pool_dispatcher(threads));
        m_agent = coop->make_agent<InstrumentSA>(config, m_producer, m_manager, m_logger, m_interrupt);
        for (int i = 0; i < processors; ++i) {
            m_logs.push_back(std::make_shared<ProcessorLog>());
            m_processors.push_back(coop->make_agent<TestProcessor>(m_logs.back())->so_direct_mbox());
        }
        m_env.register_coop(std::move(coop));
        InstrumentState state = InstrumentWaiting;
        waitProducer<MsgReady>([&](const MsgReady &m) {
            state = m.state;
            return true;
        });
        return state;
    }

    // Handles producer messages until handler returns true; false on time-out.
    template <class Msg> bool waitProducer(const std::function<bool(const Msg &)> &handler)
    {
        const auto deadline = std::chrono::steady_clock::now() + waitLimit;
        bool done = false;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            actor::receive(actor::from(m_producer).handle_n(1).empty_timeout(100ms),
                           [&](const Msg &m) { done = handler(m); });
        }
        return done;
    }

    // Waits until the agent is in the named state.
    bool waitState(const std::string &name)
    {
        const auto deadline = std::chrono::steady_clock::now() + waitLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (name == m_agent->stateName())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    std::vector<SettingHolder> request(int channel, const std::string &name, SettingState state)
    {
        return messanger::request_value<std::vector<SettingHolder>, MsgSettingState>(
            m_agent->so_direct_mbox(), 3s, channel, name, state);
    }

    // Processor i serves the given channels; then configuration and start, as the
    // subscription manager and the engine core do it.
    void wireAndStart(const std::vector<std::vector<int>> &channelsOfProcessor)
    {
        for (int channel = 1; channel <= 4; ++channel) {
            std::vector<actor::Mbox> list;
            for (std::size_t p = 0; p < channelsOfProcessor.size(); ++p)
                for (int c : channelsOfProcessor[p])
                    if (c == channel)
                        list.push_back(m_processors[p]);
            if (!list.empty())
                messanger::send<MsgChannelMbox>(m_agent->so_direct_mbox(), channel, list);
        }
        messanger::send<MsgConfig>(m_broadcast);
        messanger::send<MsgStart>(m_broadcast);
        ASSERT_TRUE(waitState("running"));
    }

    bool waitClosing(int count)
    {
        for (auto &log : m_logs)
            if (!log->waitFor([&] { return log->closingBlocks >= count; }))
                return false;
        return true;
    }

    // A log of the test process's own: parallel test processes share the folder.
    std::string m_logFile;
    // Declared before the environment: destroyed after it has stopped the agents.
    Logger m_logger;
    std::shared_ptr<std::atomic_flag> m_interrupt = std::make_shared<std::atomic_flag>();
    std::vector<std::shared_ptr<ProcessorLog>> m_logs;
    actor::Environment m_env;
    actor::MchainPtr m_producer;
    actor::Mbox m_manager;
    actor::Mbox m_broadcast;
    InstrumentSA *m_agent = nullptr;
    std::vector<actor::Mbox> m_processors;
};

TEST_F(InstrumentSATest, SessionReportsReadyAndAliveState)
{
    ASSERT_EQ(startAgent(simulatorConfig()), InstrumentReady);
    EXPECT_EQ(m_agent->maxChans(), 4);
    EXPECT_EQ(m_agent->maxUserChans(), 4);

    messanger::send<MsgIsAlive>(m_broadcast);
    InstrumentState alive = InstrumentWaiting;
    ASSERT_TRUE(waitProducer<MsgState>([&](const MsgState &m) {
        alive = m.state;
        return true;
    }));
    EXPECT_EQ(alive, InstrumentReady);
    EXPECT_EQ((messanger::request_value<State, MsgStateRequest>(m_agent->so_direct_mbox(), 3s, 1)), 0);
}

TEST_F(InstrumentSATest, MissingDigitizerAddressFailsTheAgent)
{
    auto coop = m_env.make_coop("instruments", m_env.make_thread_pool_dispatcher(2));
    m_agent = coop->make_agent<InstrumentSA>(InstrumentConfigurationImpl(), m_producer, m_manager, m_logger,
                                             m_interrupt);
    m_env.register_coop(std::move(coop));
    std::string object;
    ASSERT_TRUE(waitProducer<MsgError>([&](const MsgError &m) {
        if (auto *e = dynamic_cast<InvObjectException *>(m.error.get()))
            object = e->object();
        return true;
    }));
    EXPECT_EQ(object, "InstrumentSA");
    ASSERT_TRUE(waitState("failed"));

    messanger::send<MsgIsAlive>(m_broadcast);
    InstrumentState alive = InstrumentWaiting;
    ASSERT_TRUE(waitProducer<MsgState>([&](const MsgState &m) {
        alive = m.state;
        return true;
    }));
    EXPECT_EQ(alive, InstrumentFailed);
    EXPECT_EQ((messanger::request_value<State, MsgStateRequest>(m_agent->so_direct_mbox(), 3s, 1)), 5);

    // Nothing is applied after a failure: the reply shows the state in force.
    const std::vector<SettingHolder> reply = request(0, "RBW", SettingState(12345.0));
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0]->shortName(), "RBW");
    EXPECT_NE(reply[0]->state().doubleValue, 12345.0);
}

TEST_F(InstrumentSATest, LoopFeedsEachChannelsBlocksToItsProcessors)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 3), InstrumentReady);
    // Processor 0 serves channel 1, processor 1 channel 2, processor 2 both.
    wireAndStart({{1}, {2}, {1, 2}});
    ASSERT_TRUE(waitClosing(3));

    for (auto &log : m_logs) {
        std::lock_guard<std::mutex> lock(log->mutex);
        EXPECT_GE(log->configMboxes, 1);
        EXPECT_TRUE(log->settingsHaveDT);
        EXPECT_GE(log->resets, 1);
        // A power-of-two multiple of 1024 samples.
        EXPECT_GE(log->blockSize, 1024u);
        EXPECT_EQ(log->blockSize & (log->blockSize - 1), 0u);
    }
    {
        std::lock_guard<std::mutex> lock(m_logs[0]->mutex);
        EXPECT_EQ(m_logs[0]->blockChannels, (std::set<int>{1}));
    }
    {
        std::lock_guard<std::mutex> lock(m_logs[1]->mutex);
        EXPECT_EQ(m_logs[1]->blockChannels, (std::set<int>{2}));
    }
    {
        std::lock_guard<std::mutex> lock(m_logs[2]->mutex);
        EXPECT_EQ(m_logs[2]->blockChannels, (std::set<int>{1, 2}));
    }
    messanger::send<MsgIsAlive>(m_broadcast);
    InstrumentState alive = InstrumentWaiting;
    ASSERT_TRUE(waitProducer<MsgState>([&](const MsgState &m) {
        alive = m.state;
        return true;
    }));
    EXPECT_EQ(alive, InstrumentMeasuring);

    // Stop: the agent returns to ready, and the next start's first block of each channel carries
    // restarted: the processor of channel 2 alone would otherwise drop its first blocks while the
    // stop's interruption still stands.
    messanger::send<MsgStop>(m_broadcast);
    ASSERT_TRUE(waitState("ready"));
    std::vector<int> restartedBefore;
    for (auto &log : m_logs) {
        std::lock_guard<std::mutex> lock(log->mutex);
        restartedBefore.push_back(log->restartedBlocks);
    }
    messanger::send<MsgStart>(m_broadcast);
    ASSERT_TRUE(waitState("running"));
    for (std::size_t i = 0; i < m_logs.size(); ++i)
        ASSERT_TRUE(m_logs[i]->waitFor([&] { return m_logs[i]->restartedBlocks > restartedBefore[i]; }))
            << "processor " << i;
    // The stop was counted as an interruption of the processors; the restarted block carries the
    // count, so that it clears only interruptions that came before it was sent.
    std::lock_guard<std::mutex> lock(m_logs[0]->mutex);
    ASSERT_TRUE(m_logs[0]->interruptions);
    EXPECT_GE(m_logs[0]->interruptions->load(), 1u);
    EXPECT_EQ(m_logs[0]->restartStamps.back(), m_logs[0]->interruptions->load());
}

// The engine core raises the interrupt flag with a stop while measuring, so that a read under way
// gives way. The stop takes the flag: left raised, it would hold the next start's first read back
// for a setting request that never comes. In S-parameter mode a read is two blocks of the signal
// per channel.
TEST_F(InstrumentSATest, AStopThatInterruptedTheReadLeavesTheNextStartReading)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    request(0, "meas_type", SettingState(2L));
    wireAndStart({{1}});
    auto &log = *m_logs[0];
    ASSERT_TRUE(log.waitFor([&] { return log.blocks >= 1; }));
    for (int i = 0; i < 3; ++i) {
        m_interrupt->test_and_set();
        messanger::send<MsgStop>(m_broadcast);
        ASSERT_TRUE(waitState("ready"));
        const int restarted = [&] {
            std::lock_guard<std::mutex> lock(log.mutex);
            return log.restartedBlocks;
        }();
        messanger::send<MsgStart>(m_broadcast);
        EXPECT_TRUE(log.waitFor([&] { return log.restartedBlocks > restarted; })) << "start " << i;
    }
}

// A processor that takes long over a block holds the read loop back: the blocks read meanwhile
// wait in its mailbox, a few of them, not the rest of a record of 16 blocks (the 4 ms record of
// "RBW" 1000 Hz at 2^18 samples per block). Processor 0 stops at its first block until processor
// 1, which shares every block with it, has seen the few blocks allowed ahead, however long a
// starved machine takes to read them, and then for a second more: time in which the simulator
// would read a block every 20 ms, were the loop not held back.
TEST_F(InstrumentSATest, SlowProcessorHoldsTheReadLoopBack)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 2), InstrumentReady);
    request(0, "RBW", SettingState(1000.0));
    auto &slow = *m_logs[0];
    auto &quick = *m_logs[1];
    const int allowed = static_cast<int>(InstrumentSA::minBlocksAhead);
    int quickBlocksWhileHeld = -1;
    slow.holdFirstBlock = [&] {
        quick.waitFor([&] { return quick.blocks >= allowed; });
        quick.waitFor([&] { return quick.blocks > allowed; }, 1s);
        std::lock_guard<std::mutex> lock(quick.mutex);
        quickBlocksWhileHeld = quick.blocks;
    };
    wireAndStart({{1}, {1}});
    ASSERT_TRUE(slow.waitFor([&] { return slow.blocks >= 1; }));
    EXPECT_EQ(quickBlocksWhileHeld, allowed);
    // Released, the loop goes on to the period's end and the next period.
    EXPECT_TRUE(waitClosing(2));
}

TEST_F(InstrumentSATest, RestartingRequestDuringAcquisitionRepliesAllSettings)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    wireAndStart({{1}});
    ASSERT_TRUE(waitClosing(2));
    const int resetsBefore = [&] {
        std::lock_guard<std::mutex> lock(m_logs[0]->mutex);
        return m_logs[0]->resets;
    }();

    const unsigned runBefore = m_agent->runs()->load();

    // The engine core sets the interrupt flag before a request to a measuring agent.
    m_interrupt->test_and_set();
    const std::vector<SettingHolder> reply = request(0, "F1", SettingState(2e7));
    // A new measurement run is counted before the answer: the requester knows the results
    // measured before it from then on.
    const unsigned runAfter = m_agent->runs()->load();
    EXPECT_GT(runAfter, runBefore);
    EXPECT_GT(reply.size(), 1u);
    bool hasF1 = false;
    for (const SettingHolder &h : reply)
        if (h->shortName() == "F1") {
            hasF1 = true;
            EXPECT_DOUBLE_EQ(h->state().doubleValue, 2e7);
        }
    EXPECT_TRUE(hasF1);

    // The scan restarts with the new plan and acquisition goes on.
    auto &log = *m_logs[0];
    EXPECT_TRUE(log.waitFor([&] { return !log.rangeStops.empty() && log.rangeStops.back() == 2e7; }));
    EXPECT_TRUE(log.waitFor([&] { return log.resets > resetsBefore && log.restartedBlocks >= 1; }));
    // The processors take the blocks of the restarted scan as of the new run.
    EXPECT_TRUE(log.waitFor([&] { return !log.configRuns.empty() && log.configRuns.back() >= runAfter; }));
    const int closing = [&] {
        std::lock_guard<std::mutex> lock(log.mutex);
        return log.closingBlocks;
    }();
    EXPECT_TRUE(log.waitFor([&] { return log.closingBlocks >= closing + 2; }));
    EXPECT_TRUE(waitState("running"));
}

// A request that restarts a running acquisition calls off what the processors are working on
// before it is answered: their interruptor is raised and counted, so that they leave a record
// of the former settings at once instead of finishing it first, and the first block of the
// restarted scan, which carries that count, lets them go on.
TEST_F(InstrumentSATest, ARestartingRequestCallsOffTheRecordInFlight)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    wireAndStart({{1}});
    ASSERT_TRUE(waitClosing(1));
    auto &log = *m_logs[0];
    const auto interruptions = [&log] {
        std::lock_guard<std::mutex> lock(log.mutex);
        return log.interruptions ? log.interruptions->load() : 0u;
    };
    const unsigned before = interruptions();
    m_interrupt->test_and_set();
    request(0, "F1", SettingState(2e7));
    EXPECT_EQ(interruptions(), before + 1);
    EXPECT_TRUE(
        log.waitFor([&] { return !log.restartStamps.empty() && log.restartStamps.back() == before + 1; }));
    // A setting the processing takes without a restart leaves the record alone.
    request(0, "peak_threshold", SettingState(-50.0));
    EXPECT_EQ(interruptions(), before + 1);
}

// A span taken while no acquisition runs (before the start, or between a restart and its start)
// counts a new measurement run as well, before the answer: results of the former span still
// queued are known as such before the next start. A setting the processing takes without a
// restart keeps the run; a change of the simulated signal counts one, as a span does. A save
// of the next oscillogram restarts the processors but changes nothing measured: it keeps the run.
TEST_F(InstrumentSATest, RestartingRequestWhileReadyCountsANewRun)
{
    ASSERT_EQ(startAgent(simulatorConfig()), InstrumentReady);
    const unsigned runBefore = m_agent->runs()->load();
    EXPECT_GT(request(0, "F1", SettingState(2e7)).size(), 1u);
    EXPECT_GT(m_agent->runs()->load(), runBefore);
    const unsigned run = m_agent->runs()->load();
    EXPECT_EQ(request(0, "peak_threshold", SettingState(-60.0)).size(), 1u);
    EXPECT_EQ(m_agent->runs()->load(), run);
    EXPECT_GT(request(1, "sim_F", SettingState(1e6)).size(), 1u);
    EXPECT_GT(m_agent->runs()->load(), run);
    const unsigned beforeSave = m_agent->runs()->load();
    request(0, "write_osc", SettingState(true));
    EXPECT_EQ(m_agent->runs()->load(), beforeSave);
    EXPECT_STREQ(m_agent->stateName(), "ready");
}

TEST_F(InstrumentSATest, RequestDuringAcquisitionResumesTheLoop)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    wireAndStart({{1}});
    ASSERT_TRUE(waitClosing(2));
    auto &log = *m_logs[0];
    const unsigned run = m_agent->runs()->load();
    for (int i = 0; i < 10; ++i) {
        const int closing = [&] {
            std::lock_guard<std::mutex> lock(log.mutex);
            return log.closingBlocks;
        }();
        m_interrupt->test_and_set();
        // A setting of the processing: applied without restart, the reply names it, and the
        // results go on in the same run.
        EXPECT_EQ(request(0, "peak_threshold", SettingState(-60.0 - i)).size(), 1u);
        EXPECT_EQ(m_agent->runs()->load(), run);
        EXPECT_TRUE(log.waitFor([&] { return log.closingBlocks >= closing + 2; }));
    }
    EXPECT_STREQ(m_agent->stateName(), "running");
}

// A period of many blocks, each read followed by the digitizer's pause of 20 ms: blocks come
// at most one per pause. Every restart of the measurement (a resolution edit, a stop and a start)
// must leave one chain of reads; a read still pending from before a restart must not start a
// second one.
TEST_F(InstrumentSATest, OneChainOfReadsAfterManyEditsAndStops)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    request(0, "RBW", SettingState(100.0));
    wireAndStart({{1}});
    auto &log = *m_logs[0];
    auto blocks = [&] {
        std::lock_guard<std::mutex> lock(log.mutex);
        return log.blocks;
    };
    auto nextBlock = [&] {
        const int before = blocks();
        return log.waitFor([&] { return log.blocks > before; });
    };
    ASSERT_TRUE(nextBlock());
    // Each edit lands while the loop waits out a pause, as the operator's edits mostly do.
    for (int i = 0; i < 20; ++i) {
        m_interrupt->test_and_set(); // as the engine core does before a request
        request(0, "RBW", SettingState(i % 2 == 0 ? 200.0 : 100.0));
        ASSERT_TRUE(nextBlock()) << "edit " << i;
    }
    for (int i = 0; i < 3; ++i) {
        messanger::send<MsgStop>(m_broadcast);
        messanger::send<MsgStart>(m_broadcast);
        ASSERT_TRUE(nextBlock()) << "stop and start " << i;
    }
    ASSERT_STREQ(m_agent->stateName(), "running");

    // Blocks over a window of a second, counted from their arrival times.
    ASSERT_TRUE(nextBlock());
    const auto from = std::chrono::steady_clock::now();
    const auto window = 1000ms;
    ASSERT_TRUE(
        log.waitFor([&] { return !log.blockTimes.empty() && log.blockTimes.back() > from + window; }));
    int inWindow = 0;
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        for (const auto &when : log.blockTimes)
            if (when > from && when <= from + window)
                ++inWindow;
    }
    // One chain: a block per pause at most, one more for the start of the window and one for
    // a period's end, after which the next period is read at once.
    EXPECT_LE(inWindow, 1000 / 20 + 2);
    EXPECT_GE(inWindow, 1);
    RecordProperty("blocks_per_second_after_edits", inWindow);
}

TEST_F(InstrumentSATest, SinglePeriodEndsWithSoftStop)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    EXPECT_TRUE(request(0, "cycle", SettingState(false)).empty());
    wireAndStart({{1}});
    auto &log = *m_logs[0];
    // The processors get MsgStop on their own mailboxes; the agent stays running without reads.
    ASSERT_TRUE(log.waitFor([&] { return log.closingBlocks == 1 && log.stops >= 1; }));
    // That no second period follows can only be shown over a fixed time: 100 ms is five of the
    // simulator's 20 ms pauses between blocks, room for several reads had the loop gone on.
    std::this_thread::sleep_for(100ms);
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        EXPECT_EQ(log.closingBlocks, 1);
    }
    EXPECT_STREQ(m_agent->stateName(), "running");
}

TEST_F(InstrumentSATest, WriteOscReachesProcessorsOnceThenReadsFalse)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    messanger::send<MsgChannelMbox>(m_agent->so_direct_mbox(), 1, std::vector<actor::Mbox>{m_processors[0]});
    EXPECT_FALSE(request(0, "write_osc", SettingState(true)).empty());
    messanger::send<MsgConfig>(m_broadcast);
    auto &log = *m_logs[0];
    ASSERT_TRUE(log.waitFor([&] { return !log.writeOsc.empty(); }));
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        EXPECT_TRUE(log.writeOsc.back());
    }
    const std::vector<SettingHolder> all =
        messanger::request_value<std::vector<SettingHolder>, MsgGetConfig>(m_agent->so_direct_mbox(), 3s, 1);
    for (const SettingHolder &h : all) {
        if (h->shortName() == "write_osc") {
            EXPECT_FALSE(h->state().boolValue);
        }
    }
}

TEST_F(InstrumentSATest, PresetRestoresTheSessionSettings)
{
    ASSERT_EQ(startAgent(simulatorConfig()), InstrumentReady);
    auto f1 = [this] {
        for (const SettingHolder &h : messanger::request_value<std::vector<SettingHolder>, MsgGetConfig>(
                 m_agent->so_direct_mbox(), 3s, 1))
            if (h->shortName() == "F1")
                return h->state().doubleValue;
        return -1.0;
    };
    const double initial = f1();
    request(0, "F1", SettingState(initial / 2));
    EXPECT_DOUBLE_EQ(f1(), initial / 2);
    messanger::send<MsgPreset>(m_broadcast);
    // Requests are served in order after the preset.
    EXPECT_DOUBLE_EQ(f1(), initial);
}

TEST_F(InstrumentSATest, OptionsSetUnitsAndOneSettingIsAnswered)
{
    ASSERT_EQ(startAgent(simulatorConfig()), InstrumentReady);
    Options options;
    options.powerUnit = PowerUnit::watt;
    messanger::send<Options>(m_broadcast, options);

    const MsgSettingAny any = messanger::request_value<MsgSettingAny, MsgSettingRequestAny>(
        m_agent->so_direct_mbox(), 3s, 0, std::string("peak_threshold"));
    EXPECT_EQ(any.channel, 0);
    ASSERT_TRUE(static_cast<bool>(any.setting));
    const SettingDouble *threshold = any.setting.get<SettingDouble>();
    ASSERT_NE(threshold, nullptr);
    EXPECT_EQ(threshold->unit(), "W");

    const MsgSettingAny missing = messanger::request_value<MsgSettingAny, MsgSettingRequestAny>(
        m_agent->so_direct_mbox(), 3s, 0, std::string("no such setting"));
    EXPECT_FALSE(static_cast<bool>(missing.setting));
}

TEST_F(InstrumentSATest, RequestsReplyTheStateActuallyInForce)
{
    ASSERT_EQ(startAgent(simulatorConfig()), InstrumentReady);

    // A value the setting already holds: nothing to report.
    const std::vector<SettingHolder> all =
        messanger::request_value<std::vector<SettingHolder>, MsgGetConfig>(m_agent->so_direct_mbox(), 3s, 1);
    SettingState threshold;
    for (const SettingHolder &h : all)
        if (h->shortName() == "peak_threshold")
            threshold = h->state();
    ASSERT_TRUE(threshold.isValid());
    EXPECT_TRUE(request(0, "peak_threshold", threshold).empty());

    // A refused value: the reply shows the value kept, not the one asked for.
    const std::vector<SettingHolder> refused = request(0, "peak_threshold", SettingState(-1e9));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0]->shortName(), "peak_threshold");
    EXPECT_DOUBLE_EQ(refused[0]->state().doubleValue, threshold.doubleValue);

    // An accepted change of the simulated signal restarts the measurement: the reply is the
    // whole configuration, the request in force.
    bool replied = false;
    for (const SettingHolder &h : request(1, "sim_F", SettingState(1e6)))
        if (h->shortName() == "sim_F" && h->channel() == 1) {
            EXPECT_DOUBLE_EQ(h->state().doubleValue, 1e6);
            replied = true;
        }
    EXPECT_TRUE(replied);
}

// A setting nobody knows is answered without an error, and the log names it.
TEST_F(InstrumentSATest, UnknownSettingIsLoggedAsAWarning)
{
    ASSERT_EQ(startAgent(simulatorConfig()), InstrumentReady);
    EXPECT_TRUE(request(2, "no_such_setting_xyz", SettingState(1.0)).empty());
    std::ifstream in(m_logFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("warning: unknown setting no_such_setting_xyz channel 2"), std::string::npos) << text;
}

TEST_F(InstrumentSATest, FailingRequestReachesTheRequesterAndStopsInstruments)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    wireAndStart({{1}});
    // The rules refuse channel 0 for a per-channel attenuation.
    EXPECT_THROW(request(0, "attenuation", SettingState(5.0)), InvParameterException);
    // MsgStop went to all instruments.
    EXPECT_TRUE(waitState("ready"));
}

TEST_F(InstrumentSATest, CalibrationCommandsOnlyWhileReady)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    EXPECT_TRUE((messanger::request_value<bool, MsgCalibrationFinish>(m_agent->so_direct_mbox(), 3s)));
    EXPECT_FALSE(
        (messanger::request_value<bool, MsgCalibrationStart>(m_agent->so_direct_mbox(), 3s, "amplitude")));

    messanger::send<MsgCalibrationStep>(m_agent->so_direct_mbox(), std::string("step"));
    bool stepOk = false;
    ASSERT_TRUE(waitProducer<MsgCalibrationStepDone>([&](const MsgCalibrationStepDone &m) {
        stepOk = m.ok;
        return true;
    }));
    EXPECT_TRUE(stepOk);

    wireAndStart({{1}});
    EXPECT_THROW((messanger::request_value<bool, MsgCalibrationFinish>(m_agent->so_direct_mbox(), 3s)),
                 TimeoutException);
    EXPECT_THROW(
        (messanger::request_value<bool, MsgCalibrationStart>(m_agent->so_direct_mbox(), 3s, "amplitude")),
        TimeoutException);
}

TEST_F(InstrumentSATest, SelftestOfHealthySimulatorPasses)
{
    ASSERT_EQ(startAgent(simulatorConfig()), InstrumentReady);
    messanger::send<MsgSelftest>(m_broadcast);
    MsgSelftestResult result;
    ASSERT_TRUE(waitProducer<MsgSelftestResult>([&](const MsgSelftestResult &m) {
        result = m;
        return true;
    }));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.messages.empty());
}

TEST_F(InstrumentSATest, ChannelListOutOfRangeFailsTheAgent)
{
    ASSERT_EQ(startAgent(simulatorConfig()), InstrumentReady);
    messanger::send<MsgChannelMbox>(m_agent->so_direct_mbox(), 13, std::vector<actor::Mbox>{});
    std::string name;
    ASSERT_TRUE(waitProducer<MsgError>([&](const MsgError &m) {
        if (auto *e = dynamic_cast<OutOfRangeException *>(m.error.get()))
            name = e->name();
        return true;
    }));
    EXPECT_EQ(name, "channel");
    EXPECT_TRUE(waitState("failed"));
}

// The engine's stop (Stop pressed, a page or configuration switch) at every point of a restart
// for a setting change: queued behind or before the change, behind it while the period's end
// waits for it, between the restart's stop and its start, after that start. However it falls,
// the instrument ends stopped with no read armed, and the next start reads again.
enum class Sent { SettingThenStop, StopThenSetting, Stop };

struct StopCase
{
    const char *name;
    Moment at;
    // What the processor's hook sends; with Stop alone the test requests the change itself.
    Sent sent;
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

// The instrument and its processor share one thread, so that what the processor's hook sends
// lands in the instrument's queue before the instrument handles anything more: the stop falls at
// the chosen point of the restart every time.
class StopDuringRestartTest : public InstrumentSATest, public ::testing::WithParamInterface<StopCase>
{
protected:
    void sendRestartingChange() const
    {
        m_interrupt->test_and_set(); // as the engine core does before a request to a measuring agent
        messanger::send<MsgSettingState>(m_agent->so_direct_mbox(), 0, std::string("F1"), SettingState(2e7));
    }

    void sendEngineStop() const
    {
        m_interrupt->test_and_set(); // as the engine core's stop does, to cut a read short
        messanger::send<MsgStop>(m_broadcast);
    }

    // Each round trip through the agent's queue is answered after all that the agent queued for
    // itself before it: three of them take a setting change, the restart it queues and the start
    // that queues in turn.
    void passTheRestartsMessages() const
    {
        for (int i = 0; i < 3; ++i)
            messanger::request_value<State, MsgStateRequest>(m_agent->so_direct_mbox(), 3s, 1);
    }

    InstrumentState reportedState()
    {
        messanger::send<MsgIsAlive>(m_broadcast);
        InstrumentState state = InstrumentWaiting;
        EXPECT_TRUE(waitProducer<MsgState>([&](const MsgState &m) {
            state = m.state;
            return true;
        }));
        return state;
    }
};

TEST_P(StopDuringRestartTest, LeavesTheInstrumentStoppedAndTheNextStartReading)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1, 1), InstrumentReady);
    // A record of 16 blocks (2^18 samples each), so that blocks come within a period too.
    request(0, "RBW", SettingState(1000.0));
    wireAndStart({{1}});
    ASSERT_TRUE(waitClosing(1));
    auto &log = *m_logs[0];
    const StopCase &c = GetParam();
    log.arm(c.at, [this, sent = c.sent] {
        if (sent == Sent::SettingThenStop)
            sendRestartingChange();
        sendEngineStop();
        if (sent == Sent::StopThenSetting)
            sendRestartingChange();
    });
    if (c.sent == Sent::Stop) {
        m_interrupt->test_and_set();
        EXPECT_GT(request(0, "F1", SettingState(2e7)).size(), 1u);
    }
    ASSERT_TRUE(log.waitFor([&] { return log.hookRan; }));
    passTheRestartsMessages();

    EXPECT_STREQ(m_agent->stateName(), "ready");
    EXPECT_EQ(reportedState(), InstrumentReady);

    const int blocksWhenStopped = [&] {
        std::lock_guard<std::mutex> lock(log.mutex);
        return log.blocks;
    }();
    messanger::send<MsgStart>(m_broadcast);
    ASSERT_TRUE(log.waitFor([&] { return log.blocks > blocksWhenStopped; }));
    EXPECT_STREQ(m_agent->stateName(), "running");
    EXPECT_EQ(reportedState(), InstrumentMeasuring);
    // The stop was counted as an interruption of the processors, and the first block of the start
    // after it carries the count.
    std::lock_guard<std::mutex> lock(log.mutex);
    ASSERT_FALSE(log.restartStamps.empty());
    EXPECT_EQ(log.restartStamps.back(), log.interruptions->load());
    EXPECT_DOUBLE_EQ(log.rangeStops.back(), 2e7);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, StopDuringRestartTest,
    ::testing::Values(StopCase{"QueuedBehindTheChange", Moment::Block, Sent::SettingThenStop},
                      StopCase{"QueuedBeforeTheChange", Moment::Block, Sent::StopThenSetting},
                      // The period's end waits for the request the interrupt announced.
                      StopCase{"BehindTheChangeAPeriodsEndWaitsFor", Moment::ClosingBlock,
                               Sent::SettingThenStop},
                      StopCase{"BetweenTheRestartsStopAndItsStart", Moment::OwnStop, Sent::Stop},
                      StopCase{"AfterTheRestartsStart", Moment::Configured, Sent::Stop}),
    [](const ::testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

// A request that reaches the agent while a restart for an earlier one is under way (queued behind
// that request, before the restart's start: a second requester's, or the scan mode a full span
// sets after its span) is taken as one that comes after the restart's start: the scan starts
// with it, and its run is the one the start measures.
struct LateRequestCase
{
    const char *name;
    const char *setting;
    double value;
};

void PrintTo(const LateRequestCase &c, std::ostream *os)
{
    *os << c.name;
}

class RequestsDuringARestart : public InstrumentSATest
{
protected:
    void sendRequest(const std::string &name, double value) const
    {
        m_interrupt->test_and_set(); // as the engine core does before a request to a measuring agent
        messanger::send<MsgSettingState>(m_agent->so_direct_mbox(), 0, name, SettingState(value));
    }

    // Each round trip through the agent's queue is answered after all that the agent queued for
    // itself before it: a few of them take the requests, the restart and the start it queues.
    void passTheRestartsMessages() const
    {
        for (int i = 0; i < 4; ++i)
            messanger::request_value<State, MsgStateRequest>(m_agent->so_direct_mbox(), 3s, 1);
    }

    SettingState held(const std::string &name)
    {
        for (const SettingHolder &h : messanger::request_value<std::vector<SettingHolder>, MsgGetConfig>(
                 m_agent->so_direct_mbox(), 3s, 1))
            if (h->shortName() == name && h->channel() == 0)
                return h->state();
        ADD_FAILURE() << "no setting " << name;
        return {};
    }

    double heldDouble(const std::string &name) { return held(name).doubleValue; }
};

class RequestDuringRestartTest : public RequestsDuringARestart,
                                 public ::testing::WithParamInterface<LateRequestCase>
{
};

TEST_P(RequestDuringRestartTest, IsTakenByTheRestartsStart)
{
    // The instrument and its processor share one thread: both requests are in the instrument's
    // queue before it takes the first, whose restart is then under way when the second comes.
    ASSERT_EQ(startAgent(simulatorConfig(), 1, 1), InstrumentReady);
    // A record of 16 blocks (2^18 samples each): the requests come within a record.
    request(0, "RBW", SettingState(1000.0));
    wireAndStart({{1}});
    ASSERT_TRUE(waitClosing(1));
    auto &log = *m_logs[0];
    const LateRequestCase &c = GetParam();
    log.arm(Moment::Block, [this, &c] {
        sendRequest("F1", 2e7);
        sendRequest(c.setting, c.value);
    });
    ASSERT_TRUE(log.waitFor([&] { return log.hookRan; }));
    passTheRestartsMessages();

    EXPECT_DOUBLE_EQ(heldDouble(c.setting), c.value);
    EXPECT_DOUBLE_EQ(heldDouble("F1"), c.setting == std::string("F1") ? c.value : 2e7);
    const double f0 = heldDouble("F0");
    const double f1 = heldDouble("F1");
    ASSERT_STREQ(m_agent->stateName(), "running");
    const int blocks = [&] {
        std::lock_guard<std::mutex> lock(log.mutex);
        return log.blocks;
    }();
    ASSERT_TRUE(log.waitFor([&] { return log.blocks > blocks; }));
    std::lock_guard<std::mutex> lock(log.mutex);
    ASSERT_FALSE(log.rangeStops.empty());
    // The scan started with what the agent holds.
    EXPECT_DOUBLE_EQ(log.rangeStarts.back(), f0);
    EXPECT_DOUBLE_EQ(log.rangeStops.back(), f1);
    // The processors measure the run the last request began.
    EXPECT_EQ(log.configRuns.back(), m_agent->runs()->load());
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestDuringRestartTest,
                         ::testing::Values(
                             // The last of two values wins.
                             LateRequestCase{"TheSameSettingAgain", "F1", 3e7},
                             LateRequestCase{"AnotherSettingOfTheScan", "F0", 1e7},
                             LateRequestCase{"ASettingOfTheProcessing", "peak_threshold", -50.0}),
                         [](const ::testing::TestParamInfo<LateRequestCase> &info) {
                             return std::string(info.param.name);
                         });

// The full span sets the span and then the scan mode. While measuring, the span restarts the
// scan: the scan mode comes while that restart is under way, and is taken all the same.
TEST_F(RequestsDuringARestart, FullSpanWhileMeasuringTakesTheScanModeToo)
{
    ASSERT_EQ(startAgent(simulatorConfig(), 1), InstrumentReady);
    EXPECT_FALSE(request(0, "scan_mode", SettingState(false)).empty());
    EXPECT_FALSE(request(0, "Fspan", SettingState(2e6)).empty());
    wireAndStart({{1}});
    ASSERT_TRUE(waitClosing(1));
    messanger::send<MsgFullSpan>(m_broadcast);
    passTheRestartsMessages();
    EXPECT_TRUE(held("scan_mode").boolValue);
    EXPECT_GT(heldDouble("Fspan"), 2e6);
    EXPECT_TRUE(waitState("running"));
}

} // namespace

// Configuration states are stored in key order, so time windows ("AM_t1",
// "FM_t0", ...) come before "RBW", which sets the record time their ranges
// depend on. The agent must still end up with the configured values.
class InstrumentSAConfigTest : public InstrumentSATest
{
protected:
    double valueOf(const std::string &name)
    {
        for (const SettingHolder &h : messanger::request_value<std::vector<SettingHolder>, MsgGetConfig>(
                 m_agent->so_direct_mbox(), 3s, 1))
            if (h->shortName() == name && h->channel() == 0)
                return h->state().doubleValue;
        ADD_FAILURE() << "no setting " << name;
        return -1.0;
    }
};

TEST_F(InstrumentSAConfigTest, SimulatorConfigurationKeepsTheTimeWindowSetBeforeRBW)
{
    // The states the engine gives the built-in simulator.
    InstrumentConfigurationImpl config = simulatorConfig();
    config.setState("RBW", SettingState(10000.0), 0);
    config.setState("Fspan", SettingState(1e7), 0);
    config.setState("Fcenter", SettingState(5.8e7), 0);
    config.setState("IF_bandwidth", SettingState(1e6), 0);
    config.setState("AM_t1", SettingState(0.0006), 0);
    ASSERT_EQ(startAgent(config), InstrumentReady);

    EXPECT_DOUBLE_EQ(valueOf("RBW"), 10000.0);
    EXPECT_DOUBLE_EQ(valueOf("AM_t1"), 0.0006);
    EXPECT_DOUBLE_EQ(valueOf("Fspan"), 1e7);
    EXPECT_DOUBLE_EQ(valueOf("Fcenter"), 5.8e7);
    EXPECT_DOUBLE_EQ(valueOf("IF_bandwidth"), 1e6);
}

TEST_F(InstrumentSAConfigTest, DependentStatesAreRestoredAtStartAndOnUpdate)
{
    // "FM_t0" needs "FM_t1" in place, which needs the record of "RBW" 1000:
    // two passes after the first. "PM_t1" 10 s fits no record and stays
    // where the rules leave it.
    InstrumentConfigurationImpl config = simulatorConfig();
    config.setState("FM_t0", SettingState(0.003), 0);
    config.setState("FM_t1", SettingState(0.004), 0);
    config.setState("PM_t1", SettingState(10.0), 0);
    config.setState("RBW", SettingState(1000.0), 0);
    ASSERT_EQ(startAgent(config), InstrumentReady);

    auto expectConfigured = [&] {
        EXPECT_DOUBLE_EQ(valueOf("RBW"), 1000.0);
        EXPECT_DOUBLE_EQ(valueOf("FM_t1"), 0.004);
        EXPECT_DOUBLE_EQ(valueOf("FM_t0"), 0.003);
        const double pmT1 = valueOf("PM_t1");
        EXPECT_LE(pmT1, 0.1);
        EXPECT_GT(pmT1, 0.0);
    };
    expectConfigured();

    // A narrower record pulls the windows in; restoring the configuration
    // brings them back.
    request(0, "RBW", SettingState(1e5));
    ASSERT_LT(valueOf("FM_t1"), 0.004);
    ASSERT_LT(valueOf("FM_t0"), 0.003);
    messanger::send<InstrumentConfigurationImpl>(m_agent->so_direct_mbox(), config);
    expectConfigured();
    EXPECT_EQ(m_agent->stateName(), std::string("ready"));
}

TEST_F(InstrumentSAConfigTest, SavedConfigurationIsRestoredWhole)
{
    ASSERT_EQ(startAgent(simulatorConfig()), InstrumentReady);
    request(0, "RBW", SettingState(1000.0));
    request(0, "AM_t1", SettingState(0.005));
    request(0, "AM_t0", SettingState(0.004));
    ASSERT_DOUBLE_EQ(valueOf("AM_t0"), 0.004);

    messanger::send<MsgConfigRequest>(m_broadcast);
    InstrumentConfigurationImpl saved;
    ASSERT_TRUE(waitProducer<InstrumentConfigurationImpl>([&](const InstrumentConfigurationImpl &c) {
        saved = c;
        return true;
    }));

    request(0, "RBW", SettingState(1e5));
    ASSERT_LT(valueOf("AM_t1"), 0.005);
    messanger::send<InstrumentConfigurationImpl>(m_agent->so_direct_mbox(), saved);
    EXPECT_DOUBLE_EQ(valueOf("RBW"), 1000.0);
    EXPECT_DOUBLE_EQ(valueOf("AM_t1"), 0.005);
    EXPECT_DOUBLE_EQ(valueOf("AM_t0"), 0.004);
}

// A stored value meets the rules a typed one does: the limits clamp it and the settings
// coupled to it follow. The agent starts from each case's stored states; after a preset
// the same values are typed (requested one by one, those the operator can edit), and the
// two must end alike.
struct StoredCase
{
    const char *name;
    std::vector<std::pair<std::string, SettingState>> stored;
    std::vector<std::pair<std::string, SettingState>> typed;
};

void PrintTo(const StoredCase &c, std::ostream *os)
{
    *os << c.name;
}

// A record time or sample period reads 0 with the state's six decimals.
std::string fullText(const SettingState &state)
{
    if (state.type != SettingState::Double)
        return state.toString(true);
    std::ostringstream text;
    text << std::setprecision(10) << state.doubleValue;
    return text.str();
}

class StoredValueRulesTest : public InstrumentSAConfigTest, public ::testing::WithParamInterface<StoredCase>
{
protected:
    // The settings the cases touch and those coupled to them, as the agent holds them.
    std::string outcome()
    {
        const std::set<std::string> watched{"RBW", "T",  "dT",    "Fcenter",        "Fspan",
                                            "F0",  "F1", "AM_t1", "phase_noise_F0", "window"};
        std::string text;
        for (const SettingHolder &h : messanger::request_value<std::vector<SettingHolder>, MsgGetConfig>(
                 m_agent->so_direct_mbox(), 3s, 1))
            if (h->channel() == 0 && watched.count(h->shortName()))
                text += h->shortName() + " " + fullText(h->state()) + "; ";
        return text;
    }
};

TEST_P(StoredValueRulesTest, EndsAsTypingTheSameValues)
{
    InstrumentConfigurationImpl config = simulatorConfig();
    for (const auto &[name, state] : GetParam().stored)
        config.setState(name, state, 0);
    ASSERT_EQ(startAgent(config), InstrumentReady);
    const std::string stored = outcome();

    messanger::send<MsgPreset>(m_broadcast);
    for (const auto &[name, state] : GetParam().typed)
        request(0, name, state);
    EXPECT_EQ(stored, outcome());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValueRulesTest,
    ::testing::Values(
        // Below the finest resolution the record allows, with no record time stored.
        StoredCase{"RbwBelowItsLimitAlone", {{"RBW", SettingState(10.0)}}, {{"RBW", SettingState(10.0)}}},
        StoredCase{"RbwAboveItsLimit", {{"RBW", SettingState(1e12)}}, {{"RBW", SettingState(1e12)}}},
        // The record time follows the resolution: one stored beside it does not hold.
        StoredCase{"RbwWithARecordThatDoesNotFitIt",
                   {{"RBW", SettingState(10.0)}, {"T", SettingState(6e-5)}},
                   {{"RBW", SettingState(10.0)}}},
        // The simulator's sample period is fixed.
        StoredCase{"SamplePeriodTheDigitizerDoesNotOffer", {{"dT", SettingState(1e-8)}}, {}},
        StoredCase{
            "CentreBeyondTheBand", {{"Fcenter", SettingState(1e12)}}, {{"Fcenter", SettingState(1e12)}}},
        StoredCase{"BandEdgesBothInside",
                   {{"F0", SettingState(1e7)}, {"F1", SettingState(2e7)}},
                   {{"F0", SettingState(1e7)}, {"F1", SettingState(2e7)}}},
        StoredCase{
            "SpanWiderThanTheBandAlone", {{"Fspan", SettingState(1e12)}}, {{"Fspan", SettingState(1e12)}}},
        StoredCase{
            "TimeWindowBeyondTheRecord", {{"AM_t1", SettingState(10.0)}}, {{"AM_t1", SettingState(10.0)}}},
        // The lowest phase-noise offset sets the resolution.
        StoredCase{"PhaseNoiseOffsetBeyondItsList",
                   {{"phase_noise_F0", SettingState(99L)}},
                   {{"phase_noise_F0", SettingState(99L)}}},
        // A value of another kind than its setting's is no value of it.
        StoredCase{"ResolutionOfAnotherKind", {{"RBW", SettingState(true)}}, {}}),
    [](const ::testing::TestParamInfo<StoredCase> &info) { return std::string(info.param.name); });
