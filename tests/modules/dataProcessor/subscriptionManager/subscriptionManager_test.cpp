/*
 * Drives the subscription manager by messages, with a recording fake in place of the instrument.
 * The fixture registers both in one cooperation and then sends the channel map; a test hands over
 * orders, asks for a configuration and broadcasts the start and the stop. What happened is read
 * from the chain of commands the fake saw, from the producer chain with errors and stop reports,
 * and from the manager's state. A state request also serves as a barrier: its answer comes after
 * the manager has handled what the test sent it before. Commands stay in the chain until taken, so
 * each test takes them in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "dataProcessor/subscription/channelsInfo.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "dataProcessor/subscriptionManager/subscriptionManager.h"
#include "engineLogger.h"
#include "exceptions.h"
#include "instruments/measResult.h"
#include "messages.h"
#include "messanger.h"

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

// What the fake instrument saw, in arrival order.
struct Seen
{
    // Filled for each command. The other fields keep their defaults unless the command carries
    // them: `channel` and `mboxes` come with "channelMbox", `flag` with "disableScan".
    std::string what;
    int channel = 0;
    std::vector<actor::Mbox> mboxes;
    bool flag = false;
};

// Stands in for an instrument agent: records the commands of the manager.
class FakeInstrument final : public actor::Agent
{
public:
    FakeInstrument(actor::Context ctx, actor::MchainPtr seen) : actor::Agent(ctx), m_seen(std::move(seen)) {}

    void so_define_agent() override
    {
        // A mailbox asked for by name is the same one for each caller, so this receives both the
        // broadcasts of the tests and those of the manager. The tests send MsgConfig to the
        // manager alone, so a recorded "config" is one that the manager passed on.
        auto broadcast = so_environment().create_mbox("instruments request");
        so_subscribe(broadcast)
            .event<MsgReset>([this] { record("reset"); })
            .event<MsgConfig>([this] { record("config"); })
            .event<MsgStart>([this] { record("start"); })
            .event<MsgStop>([this] { record("stop"); })
            .event([this](const MsgDisableScan &m) { record("disableScan", 0, {}, m.disable); });
        // Processor mailboxes are meant for a single instrument and so come to its own mailbox,
        // not by broadcast.
        so_subscribe_self().event(
            [this](const MsgChannelMbox &m) { record("channelMbox", m.channel, m.processors); });
    }

private:
    void record(std::string what, int channel = 0, std::vector<actor::Mbox> mboxes = {}, bool flag = false)
    {
        // Goes through a chain because the agent runs on a dispatcher thread and the test reads on
        // its own; no container is shared between them.
        messanger::send<Seen>(m_seen, Seen{std::move(what), channel, std::move(mboxes), flag});
    }
    actor::MchainPtr m_seen;
};

// `channel` counts from 0, whereas the commands to the instrument and the results count from 1:
// order("frequency", 1) is served as channel 2.
SubscriptionOrder::impl order(const std::string &name, int channel, bool enabled = true)
{
    SubscriptionOrder::impl o(name, channel);
    if (!enabled)
        o.setEnabledToAll(false);
    return o;
}

// One piece of a sine sweep of 3072 samples. Phase and x0 both follow from `first`, so consecutive
// blocks join without a jump: the block at 1024 starts at x0 = 1024e-6, one step after the last
// sample of the block before.
MeasResult realBlock(unsigned first, unsigned n, int channel)
{
    MeasResult block;
    block.alloc(n);
    for (unsigned i = 0; i < n; ++i)
        block.buffer()[i] = static_cast<float>(std::sin(0.01 * (first + i)));
    block.setDx(1e-6);
    block.setX0(first * 1e-6);
    block.setDirect();
    block.setChannel({channel});
    // With blocks of 1024 this holds for first = 2048 only (2048 + 1024 = 3072), so each period
    // has exactly one closing block.
    if (first + n >= 3072)
        block.setLastOscBlock();
    return block;
}

// The "instruments" cooperation with the manager and one fake instrument of two channels.
class SubscriptionManagerTest : public ::testing::Test
{
protected:
    // A private working directory with "logs" beside it, so that "DP.log"
    // lands in a folder of the test's own.
    void SetUp() override
    {
        // A writable array and not a literal, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/smTestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // "work" must really exist: the log path goes through it as "work/../logs", and the system
        // resolves ".." only from an existing folder.
        ASSERT_EQ(mkdir((root + "/work").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((root + "/logs").c_str(), 0700), 0);
        Options options;
        options.workingDirectory = root + "/work/";
        start(options);
    }
    // Runs before the members are destroyed, so the agents still exist at this point; POSIX allows
    // removing files that are open.
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    void start(const Options &options)
    {
        auto coop = env.make_coop("instruments", env.make_thread_pool_dispatcher(2));
        // The cooperation owns the logger, which therefore lives as long as the agents that hold a
        // reference to it.
        Logger *log = coop->take_under_control(std::make_unique<Logger>("", ""));
        // Only a borrowed pointer: once registered, the agent belongs to the environment. It is
        // kept for the direct calls to getChannelsToProcess() and logFileName().
        manager = coop->make_agent<SubscriptionManager>(producer, *log);
        manager->setOptions(options);
        managerMbox = manager->so_direct_mbox();
        instrumentMbox = coop->make_agent<FakeInstrument>(seen)->so_direct_mbox();
        env.register_coop(std::move(coop));
        // Sent after the registration, when the agents have subscribed; a message without a
        // subscriber would be lost. The fake's two channels get the numbers 1 and 2.
        ChannelsInfo channels;
        channels.add(2, instrumentMbox, std::make_shared<std::atomic_flag>());
        messanger::send<ChannelsInfo>(managerMbox, channels);
    }

    int state()
    {
        return messanger::request_value<MsgReady, MsgReadyRequest>(managerMbox, std::chrono::seconds(5))
            .state;
    }

    void setOrders(const std::vector<SubscriptionOrder::impl> &orders)
    {
        // Sends copies, so chains and enable flags must be set on the orders before this call. The
        // copies keep posting into the caller's chains.
        messanger::send<std::vector<SubscriptionOrder::impl>>(managerMbox, orders);
    }

    // The next n commands the fake instrument saw.
    std::vector<Seen> commands(std::size_t n)
    {
        std::vector<Seen> out;
        // Returns fewer than n entries if nothing comes for 5 s, so callers compare the names or
        // the size, or wait only to take the commands off. The next call goes on where this one
        // ended.
        messanger::receive(messanger::from(seen).handle_n(n).empty_timeout(5s),
                           [&](const Seen &s) { out.push_back(s); });
        return out;
    }

    std::vector<std::string> names(const std::vector<Seen> &s)
    {
        std::vector<std::string> out;
        for (const auto &e : s)
            out.push_back(e.what);
        return out;
    }

    // Errors and stop reports on the producer chain, without waiting.
    std::vector<std::string> producerReports()
    {
        std::vector<std::string> out;
        // Since this does not wait, call state() or wait for a stop first; otherwise a report may
        // still be on its way.
        messanger::receive(
            messanger::from(producer).handle_all().no_wait_on_empty(),
            [&](const MsgError &e) { out.push_back("error " + e.source); },
            [&](const MsgDataProcessorStopped &) { out.push_back("stopped"); });
        return out;
    }

    bool waitFor(const std::string &report)
    {
        bool found = false;
        // Takes the stop report out of the chain, so a later producerReports() shows only what
        // came besides it.
        messanger::receive(messanger::from(producer).handle_n(1).empty_timeout(5s),
                           [&](const MsgDataProcessorStopped &) { found = report == "stopped"; });
        return found;
    }

    void broadcast_stop() { messanger::send<MsgStop>(env.create_mbox("instruments request")); }
    // Reaches the manager and the fake alike, so each broadcast also adds a command to `seen` if
    // the fake subscribes to its type.
    template <class Msg, class... A> void broadcast(A &&...args)
    {
        messanger::send<Msg>(env.create_mbox("instruments request"), std::forward<A>(args)...);
    }

    std::string root;
    // Declared ahead of the chains, whose initialisers use it.
    actor::Environment env;
    actor::MchainPtr producer = env.create_mchain();
    actor::MchainPtr seen = env.create_mchain();
    SubscriptionManager *manager = nullptr;
    actor::Mbox managerMbox;
    actor::Mbox instrumentMbox;
};

// ---- grouping ----

struct GroupCase
{
    // Entry g of `channels` and entry g of `indices` describe the same expected group; an index is
    // a position in `orders`.
    const char *name;
    std::vector<SubscriptionOrder::impl> orders;
    std::vector<std::vector<int>> channels;
    std::vector<std::vector<int>> indices;
};

TEST_F(SubscriptionManagerTest, GroupsEnabledOrdersByChannelSet)
{
    // Orders with the same channel set share a group: "power" on 0 joins "spectrum" on 0, giving
    // the indices {0, 2}. Network analyser orders are merged into one group that is marked by a
    // leading -1 and placed first, so rows 2 and 8 become {-1, 2, 8}. Progress forms no group; its
    // index is appended to the first one, hence {1, 0}, and alone it yields nothing.
    const std::vector<GroupCase> cases = {
        {"spectra on two channels",
         {order("spectrum", 0), order("spectrum", 1), order("power", 0)},
         {{0}, {1}},
         {{0, 2}, {1}}},
        {"network analyser group first",
         {order("S21_log", 0), order("A_2_im", 0), order("spectrum", 0)},
         {{-1, 2, 8}, {0}},
         {{0, 1}, {2}}},
        {"network analyser order after an ordinary one",
         {order("spectrum", 0), order("S11_GD", 0)},
         {{-1, 0}, {0}},
         {{1}, {0}}},
        {"progress alone", {order("progress", 0)}, {}, {}},
        {"progress rides with the first group",
         {order("progress", 0), order("spectrum", 2)},
         {{2}},
         {{1, 0}}},
        {"disabled order", {order("spectrum", 0, false), order("power", 1)}, {{1}}, {{1}}},
    };
    for (const auto &c : cases) {
        setOrders(c.orders);
        // The grouping is called directly from this thread, so the manager must have finished with
        // the orders before the next line reads them.
        state(); // the orders have arrived
        const auto groups = manager->getChannelsToProcess();
        // Asserted, because the loop indexes the expected lists by g.
        ASSERT_EQ(groups.size(), c.channels.size()) << c.name;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(groups[g].channels, c.channels[g]) << c.name;
            EXPECT_EQ(groups[g].orderIndices, c.indices[g]) << c.name;
        }
    }
    // Adds 1 to each entry, the marker included: -1 becomes 0, 2 becomes 3 and 8 becomes 9.
    EXPECT_EQ(SubscriptionManager::toUserChannels({-1, 2, 8}), (std::vector<int>{0, 3, 9}));
}

TEST(SubscriptionManagerTables, NetworkAnalyserRowsAndLogFile)
{
    const auto &rows = SubscriptionManager::name2channel();
    EXPECT_EQ(rows.size(), 92u);
    // The rows hold plain indices from 0; the -1 seen in the groups is added by the grouping and
    // is not stored here.
    EXPECT_EQ(rows.at("S11_log"), std::vector<int>{0});
    EXPECT_EQ(rows.at("S22_GD"), std::vector<int>{3});
    EXPECT_EQ(rows.at("A_2_im"), std::vector<int>{8});
    EXPECT_EQ(rows.at("RX2_2_re"), std::vector<int>{11});
    EXPECT_EQ(rows.count("A_1_SWR"), 0u);
    EXPECT_EQ(SubscriptionManager::specialParameters().size(), 30u);
}

TEST_F(SubscriptionManagerTest, LogFileFollowsTheWorkingDirectory)
{
    // The name is the working directory with "../logs/DP.log" appended as text, which is why the
    // option has to end in a slash.
    EXPECT_EQ(manager->logFileName(), root + "/work/../logs/DP.log");
    setOrders({order("spectrum", 0)});
    messanger::send<MsgConfig>(managerMbox);
    broadcast<MsgStart>();
    ASSERT_EQ(state(), InstrumentMeasuring);
    broadcast_stop();
    ASSERT_TRUE(waitFor("stopped")); // the cooperation and its log are gone
    // Read only after the stop, when the writer has closed the file and its first line is sure to
    // be on disk.
    std::ifstream log(root + "/logs/DP.log");
    std::string first;
    std::getline(log, first);
    EXPECT_EQ(first, "-- logger started --");
}

// ---- a measurement ----

TEST_F(SubscriptionManagerTest, StartRoutesBlocksAndStopDeregistersTheProcessors)
{
    // Three orders but two groups: the oscillograms differ in channel, and progress rides with the
    // first of them.
    std::vector<SubscriptionOrder::impl> orders = {order("oscillogram", 0), order("oscillogram", 1),
                                                   order("progress", 0)};
    for (auto &o : orders)
        o.setMchain(env.create_mchain(100));
    setOrders(orders);
    messanger::send<MsgConfig>(managerMbox);
    // One "channelMbox" for each of the two channels between "reset" and "disableScan". "config"
    // comes last, so the instrument knows where to send its blocks before it is configured.
    const auto configured = commands(5);
    ASSERT_EQ(names(configured),
              (std::vector<std::string>{"reset", "channelMbox", "channelMbox", "disableScan", "config"}));
    EXPECT_EQ(configured[1].channel, 1);
    EXPECT_EQ(configured[2].channel, 2);
    ASSERT_EQ(configured[1].mboxes.size(), 1u);
    ASSERT_EQ(configured[2].mboxes.size(), 1u);
    // Different mailboxes show that each channel set has a processor of its own.
    EXPECT_NE(configured[1].mboxes[0], configured[2].mboxes[0]);
    // Scanning stays on, as no special parameter is among the orders.
    EXPECT_FALSE(configured[3].flag);
    // The configuration already builds the processors, but the state changes to measuring only
    // with the start.
    EXPECT_EQ(state(), InstrumentReady);
    EXPECT_TRUE(env.has_coop("data processor"));

    broadcast<MsgStart>();
    commands(1);
    EXPECT_EQ(state(), InstrumentMeasuring);

    // The instrument's part: configure each channel's processor and send two periods.
    auto processed = env.create_mchain();
    auto flag = std::make_shared<std::atomic_flag>();
    flag->clear();
    for (int ch = 1; ch <= 2; ++ch) {
        // Entry 0 is "reset", so the entries 1 and 2 happen to match the channel numbers.
        const actor::Mbox &p = configured[ch].mboxes[0];
        // The processor gets its range, settings, acknowledgement target and block size ahead of
        // the first block, which could not be processed without them. "dT" equals the step used by
        // realBlock().
        messanger::send<MsgFrequencyRange>(p, 0.0, 1e6, 1, std::vector<float>{});
        SettingStateMap map;
        map[ChannelSetting("dT", 0)] = SettingState(1e-6);
        map[ChannelSetting("display_T1", 0)] = SettingState(1.0);
        messanger::send<SettingStateMap>(p, map);
        messanger::send<MsgConfigMbox>(p, MsgConfigMbox{processed, flag});
        messanger::send<MsgBlockSize>(p, 1024u);
        for (int period = 0; period < 2; ++period)
            for (unsigned first = 0; first < 3072; first += 1024)
                messanger::send<MeasResult>(p, realBlock(first, 1024, ch));
    }
    std::size_t acknowledged = 0;
    // Acknowledged once per period and not per block: 2 channels x 2 periods = 4, although 12
    // blocks were sent. Waiting for them also lets the result chains be read below without a
    // timeout.
    messanger::receive(messanger::from(processed).handle_n(4).empty_timeout(5s),
                       [&](const MsgProcessed &) { ++acknowledged; });
    EXPECT_EQ(acknowledged, 4u);

    // Each subscription got its parameter with increasing sample numbers.
    for (int i = 0; i < 3; ++i) {
        std::vector<int> samples;
        std::vector<int> channels;
        // Takes the common base, so one function serves both array and scalar results.
        auto take = [&](const ParameterBase &r) {
            samples.push_back(r.sample());
            channels.push_back(r.channel());
        };
        messanger::receive(
            messanger::from(orders[i].mchain()).handle_all().no_wait_on_empty(),
            [&](const messanger::MutableMsg<ParameterY> &m) { take(m.get()); },
            [&](const messanger::MutableMsg<ParameterValFloat> &m) { take(m.get()); });
        // One result per block: 2 periods x 3 blocks = 6, with the count running on across the
        // period boundary.
        EXPECT_EQ(samples, (std::vector<int>{0, 1, 2, 3, 4, 5})) << orders[i].name() << i;
        // Only orders[1] was made for index 1, so its results carry channel 2 and the others
        // channel 1.
        EXPECT_EQ(channels, std::vector<int>(6, i == 1 ? 2 : 1)) << orders[i].name() << i;
    }

    broadcast_stop();
    EXPECT_TRUE(waitFor("stopped"));
    EXPECT_EQ(state(), InstrumentReady);
    EXPECT_FALSE(env.has_coop("data processor"));
    // waitFor() has taken the one stop report; an entry here would be an error or a second stop.
    EXPECT_EQ(producerReports(), std::vector<std::string>{});
}

// Results left unread from the previous run are dropped when the next run is configured, while
// nothing posts. The start must not drain: the instruments take it at the same moment and their
// processors may already have posted the first results of the new run, to some orders and not
// yet to others, which would then assemble different sweeps.
TEST_F(SubscriptionManagerTest, ConfigurationDropsStaleResultsAndTheStartKeepsNewOnes)
{
    std::vector<SubscriptionOrder::impl> orders = {order("S11_re", 0), order("S11_GD", 0)};
    for (auto &o : orders)
        o.setMchain(env.create_mchain(100));
    setOrders(orders);
    // x0 serves as a label: 1.0 marks results of the old run and 2.0 those of the new one.
    ParameterXY stale;
    stale.setX0(1.0);
    for (const auto &o : orders)
        o.sendMutable(stale);

    messanger::send<MsgConfig>(managerMbox);
    // Once "config" is seen, the draining is over, and the chains can be checked and filled again
    // without a race.
    ASSERT_EQ(commands(4).size(), 4u); // the manager's last step is the instruments' "config"
    for (const auto &o : orders)
        EXPECT_EQ(o.mchain()->size(), 0u) << o.name();

    // The first block of the new run reached the first order before the manager took the start.
    ParameterXY fresh;
    fresh.setX0(2.0);
    orders[0].sendMutable(fresh);
    broadcast<MsgStart>();
    commands(1);
    ASSERT_EQ(state(), InstrumentMeasuring);
    // Posted after the start was handled, unlike the one for orders[0]; both have to arrive.
    orders[1].sendMutable(fresh);
    for (const auto &o : orders) {
        std::vector<double> x0;
        messanger::receive(messanger::from(o.mchain()).handle_all().no_wait_on_empty(),
                           [&](const messanger::MutableMsg<ParameterXY> &m) { x0.push_back(m.get().x0()); });
        // Exactly one entry: a kept stale result would give {1.0, 2.0}, and draining at the start
        // would leave orders[0] empty.
        EXPECT_EQ(x0, std::vector<double>{2.0}) << o.name();
    }
    broadcast_stop();
    EXPECT_TRUE(waitFor("stopped"));
}

TEST_F(SubscriptionManagerTest, DisableAndReenableAcrossStopAndStart)
{
    setOrders({order("spectrum", 0), order("frequency", 1), order("AM_index", 0, false)});
    // The name is the parameter to keep: "spectrum" is switched off and "frequency" goes on. It is
    // sent after the orders, since it acts on those the manager holds.
    broadcast<MsgDisableSubscriptions>("frequency");
    messanger::send<MsgConfig>(managerMbox);
    auto first = commands(4);
    ASSERT_EQ(names(first), (std::vector<std::string>{"reset", "channelMbox", "disableScan", "config"}));
    EXPECT_EQ(first[1].channel, 2); // only the frequency order is served
    EXPECT_FALSE(first[2].flag);
    broadcast<MsgStart>();
    commands(1);
    EXPECT_EQ(state(), InstrumentMeasuring);

    broadcast_stop();
    // The processors are gone only when this report arrives; the restart below then begins from a
    // finished run.
    ASSERT_TRUE(waitFor("stopped"));
    broadcast<MsgReenableSubscriptions>();
    broadcast<MsgRestart>();
    // stop, stop (the manager's), reset, 2 x channelMbox, disableScan, config, start
    auto second = commands(8);
    std::vector<std::string> got = names(second);
    // Two mailboxes mean that "spectrum" on channel 1 is served again beside "frequency" on
    // channel 2. Only the count is compared, not the order of the whole batch.
    EXPECT_EQ(std::count(got.begin(), got.end(), "channelMbox"), 2) << ::testing::PrintToString(got);
    EXPECT_EQ(state(), InstrumentMeasuring);

    // The order the client had disabled stays disabled: no scan switch-off.
    for (const auto &s : second) {
        if (s.what == "disableScan") {
            EXPECT_FALSE(s.flag);
        }
    }
    broadcast_stop();
    ASSERT_TRUE(waitFor("stopped"));

    // An enabled special parameter switches scanning off.
    setOrders({order("S11_GD", 0)});
    messanger::send<MsgConfig>(managerMbox);
    bool disabled = false;
    // Searched by name, not by position, because the batch also contains the "stop" broadcast
    // above.
    for (const auto &s : commands(6))
        if (s.what == "disableScan")
            disabled = s.flag;
    EXPECT_TRUE(disabled);
}

// ---- nothing to process ----

TEST_F(SubscriptionManagerTest, NothingToProcessStartsNoProcessorAndStaysIdle)
{
    // Two ways to have no group: progress has no processor of its own, and a disabled order is
    // left out of the grouping.
    for (bool progressOnly : {true, false}) {
        if (progressOnly)
            setOrders({order("progress", 0)});
        else
            setOrders({order("spectrum", 0, false)});
        messanger::send<MsgConfig>(managerMbox);
        // No "channelMbox", as there is no processor to announce, yet the instrument itself is
        // still reset and configured.
        EXPECT_EQ(names(commands(3)), (std::vector<std::string>{"reset", "disableScan", "config"}));
        EXPECT_EQ(state(), InstrumentReady);
        broadcast<MsgStart>();
        commands(1);
        // The start is ignored without an error; going to measuring would leave a run that no
        // processor ends.
        EXPECT_EQ(state(), InstrumentReady);
        EXPECT_FALSE(env.has_coop("data processor"));
        EXPECT_EQ(producerReports(), std::vector<std::string>{});
        broadcast_stop();
        // Takes the "stop" off, so the three commands read in the next round begin with "reset".
        commands(1);
    }

    // The next configuration with something to process works.
    setOrders({order("spectrum", 0)});
    messanger::send<MsgConfig>(managerMbox);
    // One more than above: the single group adds its "channelMbox". This shows that the idle
    // rounds left nothing behind that blocks a later run.
    EXPECT_EQ(commands(4).size(), 4u);
    broadcast<MsgStart>();
    commands(1);
    EXPECT_EQ(state(), InstrumentMeasuring);
    EXPECT_TRUE(env.has_coop("data processor"));
}

TEST_F(SubscriptionManagerTest, ForeignCooperationNoticeChangesNothing)
{
    setOrders({order("spectrum", 0)});
    messanger::send<MsgConfig>(managerMbox);
    commands(4);
    broadcast<MsgStart>();
    commands(1);
    // The end of the run is recognised by the cooperation's name. This notice is for another one
    // and must not be taken for the end of "data processor".
    broadcast<MsgCoopDeregistered>(MsgCoopDeregistered{"controller"});
    EXPECT_EQ(state(), InstrumentMeasuring);
    // A second configuration while the processors run does nothing.
    messanger::send<MsgConfig>(managerMbox);
    EXPECT_EQ(state(), InstrumentMeasuring);
    std::vector<Seen> none;
    // The configuration and start commands were taken above, so an entry here could only come from
    // the second configuration.
    messanger::receive(messanger::from(seen).handle_all().no_wait_on_empty(),
                       [&](const Seen &s) { none.push_back(s); });
    EXPECT_TRUE(none.empty());
}

// ---- calibration tables ----

using SubscriptionManagerCalibrationTest = SubscriptionManagerTest;

TEST_F(SubscriptionManagerCalibrationTest, TableSavedWhileMeasuringIsKept)
{
    // Tells the manager which instrument stands behind the channel; without such a binding a table
    // for it would be refused.
    broadcast<MsgInstrumentId>(MsgInstrumentId{instrumentMbox, 1, "SIM-1"});
    setOrders({order("spectrum", 0)});
    messanger::send<MsgConfig>(managerMbox);
    commands(4);
    broadcast<MsgStart>();
    commands(1);
    ASSERT_EQ(state(), InstrumentMeasuring);

    CalibrationTable table(1);
    table.addPoint({1e6, 0.5});
    table.addPoint({2e6, 1.5});
    // Sent in the middle of a run: the table must be stored without an error report and without
    // leaving the measuring state.
    messanger::send<CalibrationTable>(managerMbox, table);
    // The request follows the table into the same mailbox, so the answer already reflects it. The
    // last argument is the channel.
    const CalibrationTable stored = messanger::request_value<CalibrationTable, MsgCalibrationTableRequest>(
        managerMbox, std::chrono::seconds(5), 1);
    ASSERT_EQ(stored.points().size(), 2u);
    EXPECT_DOUBLE_EQ(stored.points()[1].value, 1.5);
    EXPECT_EQ(state(), InstrumentMeasuring);
    EXPECT_EQ(producerReports(), std::vector<std::string>{});
}

// The instruments announce their identities on their own once registered, so an
// identity can reach the manager before the facade's channel map does; it must
// still bind, or every later table for that channel is refused.
TEST(SubscriptionManagerIdentity, IdentityBeforeTheChannelMapStillBinds)
{
    char pattern[] = "/tmp/smIdXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    {
        // The inner scope ends the environment and its agents before the folder is removed.
        actor::Environment env;
        auto producer = env.create_mchain();
        auto coop = env.make_coop("instruments", env.make_thread_pool_dispatcher(2));
        Logger *log = coop->take_under_control(std::make_unique<Logger>("", ""));
        auto *manager = coop->make_agent<SubscriptionManager>(producer, *log);
        Options options;
        options.workingDirectory = root + "/";
        manager->setOptions(options);
        const actor::Mbox managerMbox = manager->so_direct_mbox();
        // A bare mailbox is enough, because the test needs only its identity to match between the
        // announcement and the channel map.
        const actor::Mbox instrument = env.create_mbox();
        env.register_coop(std::move(coop));

        // Sent after the registration, so that the manager receives it, but before the map, which
        // is the order under test.
        messanger::send<MsgInstrumentId>(env.create_mbox("instruments request"),
                                         MsgInstrumentId{instrument, 1, "SIM-1"});
        ChannelsInfo channels;
        channels.add(2, instrument, std::make_shared<std::atomic_flag>());
        messanger::send<ChannelsInfo>(managerMbox, channels);

        CalibrationTable table(1);
        table.addPoint({1e6, 0.5});
        table.addPoint({2e6, 1.5});
        messanger::send<CalibrationTable>(managerMbox, table);
        const CalibrationTable stored =
            messanger::request_value<CalibrationTable, MsgCalibrationTableRequest>(
                managerMbox, std::chrono::seconds(5), 1);
        EXPECT_EQ(stored.points().size(), 2u);
        bool failed = false;
        // The answer above came after the table was handled, so an error about it would already be
        // in the chain.
        messanger::receive(messanger::from(producer).handle_all().no_wait_on_empty(),
                           [&](const MsgError &) { failed = true; });
        EXPECT_FALSE(failed);
    }
    std::system(("rm -rf '" + root + "'").c_str());
}

// A table the store refuses stores nothing and is only logged: the manager stays
// ready, reports nothing, and keeps the table it held for the channel.
TEST_F(SubscriptionManagerCalibrationTest, RefusedTablesLeaveTheManagerReady)
{
    broadcast<MsgInstrumentId>(MsgInstrumentId{instrumentMbox, 1, "SIM-1"});
    // Accepted first, so that the last check can tell a refused table from one that replaced or
    // erased it.
    CalibrationTable good(1);
    good.addPoint({1e6, 0.5});
    messanger::send<CalibrationTable>(managerMbox, good);

    // Four different grounds for refusal: a channel without an announced instrument, a value of
    // 25.0 where 0.5 is accepted, NaN, and a channel number that is not a plain one. NaN needs its
    // own case because each ordered comparison with it is false, so a simple limit check would let
    // it pass.
    CalibrationTable unbound(2);
    unbound.addPoint({1e6, 1.0});
    CalibrationTable tooHigh(1);
    tooHigh.addPoint({1e6, 25.0});
    CalibrationTable notANumber(1);
    notANumber.addPoint({1e6, std::nan("")});
    // 1, 2 and 0xFF packed into one number: 65536 + 512 + 255 = 66303.
    CalibrationTable sParameter((1 << 16) | (2 << 8) | 0xFF);
    for (const CalibrationTable &refused : {unbound, tooHigh, notANumber, sParameter}) {
        SCOPED_TRACE(refused.channel());
        messanger::send<CalibrationTable>(managerMbox, refused);
        // Asked before the reports are read: the answer shows that the table has been handled, so
        // the read need not wait.
        EXPECT_EQ(state(), InstrumentReady);
        EXPECT_EQ(producerReports(), std::vector<std::string>{});
    }
    const CalibrationTable stored = messanger::request_value<CalibrationTable, MsgCalibrationTableRequest>(
        managerMbox, std::chrono::seconds(5), 1);
    // One point of 0.5 is the first table, so none of the four replaced it.
    ASSERT_EQ(stored.points().size(), 1u);
    EXPECT_DOUBLE_EQ(stored.points()[0].value, 0.5);
}

TEST(SubscriptionManagerLog, WithoutWorkingDirectoryThereIsNoLogInTheCurrentDirectory)
{
    // A private current directory: other test processes write "DP.log" into theirs.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The process id keeps test processes running at the same time apart.
    const std::filesystem::path here =
        std::filesystem::temp_directory_path() / ("dplog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(here);
    // The current directory belongs to the whole process, so it is put back below before the
    // folder is removed.
    std::filesystem::current_path(here);
    {
        actor::Environment env;
        auto producer = env.create_mchain();
        auto coop = env.make_coop("instruments", env.make_thread_pool_dispatcher(2));
        Logger *log = coop->take_under_control(std::make_unique<Logger>("", ""));
        auto *manager = coop->make_agent<SubscriptionManager>(producer, *log);
        manager->setOptions(Options{});
        auto mbox = manager->so_direct_mbox();
        env.register_coop(std::move(coop));
        messanger::send<std::vector<SubscriptionOrder::impl>>(
            mbox, std::vector<SubscriptionOrder::impl>{order("spectrum", 0)});
        messanger::send<MsgConfig>(mbox);
        // The answer comes after the configuration, which is where the processors are built.
        // Without that step a missing log would prove nothing.
        const MsgReady ready =
            messanger::request_value<MsgReady, MsgReadyRequest>(mbox, std::chrono::seconds(5));
        EXPECT_EQ(ready.state, InstrumentReady);
        EXPECT_TRUE(env.has_coop("data processor"));
    }
    // Looked up after the environment has ended and kept in a variable, since the folder is gone
    // by the time of the check.
    const bool written = std::filesystem::exists(here / "DP.log");
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(here);
    EXPECT_FALSE(written);
}

} // namespace
