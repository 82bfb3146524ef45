// The subscription manager with the real analyser agent on the built-in
// simulated digitizer: the "instruments" cooperation as the engine builds it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "dataProcessor/subscription/channelsInfo.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "dataProcessor/subscriptionManager/subscriptionManager.h"
#include "engineLogger.h"
#include "instrumentAddress.h"
#include "instrumentConfigurationImpl.h"
#include "instruments/agents/instrumentSA.h"
#include "instruments/manager/instrumentManager.h"
#include "messages.h"
#include "messanger.h"

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

// Runs the manager, the instrument manager and a simulated instrument in one environment. SetUp
// returns only when the instrument is ready, so a test can call measure() at once and
// stopAndWait() after it, and repeat the pair for a second run.
class SimulatorFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto coop = env.make_coop("instruments", env.make_thread_pool_dispatcher(2));
        Logger *log = coop->take_under_control(std::make_unique<Logger>("", ""));
        // Created first because the instrument below takes this mailbox in its constructor.
        const actor::Mbox managerMbox = coop->make_agent<InstrumentManager>(producer, *log)->so_direct_mbox();
        auto *manager = coop->make_agent<SubscriptionManager>(producer, *log);
        manager->setOptions(options);
        subscriptionManager = manager->so_direct_mbox();

        InstrumentConfigurationImpl config;
        config.setAddress(InstrumentAddress("oscSim", "simulator_dp", 1), 0);
        config.setState("RBW", SettingState(10000.0), 0);
        config.setState("Fspan", SettingState(1e7), 0);
        config.setState("Fcenter", SettingState(5.8e7), 0);
        // The same flag goes to the instrument and into the channel map, so both sides see one
        // interrupt state. It is cleared explicitly because before C++20 a default-constructed
        // atomic_flag has an unspecified state.
        auto flag = std::make_shared<std::atomic_flag>();
        flag->clear();
        auto *instrument = coop->make_agent<InstrumentSA>(config, producer, managerMbox, *log, flag);
        instrument->setOptions(options);
        ChannelsInfo channels;
        channels.add(static_cast<unsigned>(instrument->maxChans()), instrument->so_direct_mbox(), flag);
        env.register_coop(std::move(coop));
        messanger::send<ChannelsInfo>(subscriptionManager, channels);

        // The instrument reports ready once its session is open.
        bool ready = false;
        // A silent chain ends the wait after 10 s with `ready` still false, which the assertion
        // then reports.
        messanger::receive(messanger::from(producer).handle_n(1).empty_timeout(10s),
                           [&](const MsgReady &r) { ready = r.state == InstrumentReady; });
        ASSERT_TRUE(ready);
    }

    int managerState()
    {
        // The request queues behind what this thread already sent to the manager, so the answer
        // also tells that those messages have been handled.
        return messanger::request_value<MsgReady, MsgReadyRequest>(subscriptionManager,
                                                                   std::chrono::seconds(5))
            .state;
    }

    void broadcast_start() { messanger::send<MsgStart>(env.create_mbox("instruments request")); }
    void broadcast_stop() { messanger::send<MsgStop>(env.create_mbox("instruments request")); }

    // Configures and starts as the engine does, then collects at least `wanted`
    // sample numbers per order.
    std::vector<std::vector<int>> measure(std::vector<SubscriptionOrder::impl> &orders, std::size_t wanted)
    {
        // The chains are set before the orders are sent: the message carries copies, and copies
        // post into the chain they were given, which is the one read below.
        for (auto &o : orders)
            o.setMchain(env.create_mchain(1000));
        messanger::send<std::vector<SubscriptionOrder::impl>>(subscriptionManager, orders);
        messanger::send<MsgConfig>(subscriptionManager);
        // Also holds back the start until the configuration has been handled.
        EXPECT_EQ(managerState(), InstrumentReady);
        broadcast_start();

        std::vector<std::vector<int>> samples(orders.size());
        // One deadline for all orders together, so several silent orders cannot add up to several
        // times 20 s.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (std::size_t i = 0; i < orders.size(); ++i) {
            // A disabled order is skipped, as no result will come and waiting for one would use up
            // the deadline. Its entry in `samples` stays empty.
            while (orders[i].isEnabled() && samples[i].size() < wanted &&
                   std::chrono::steady_clock::now() < deadline) {
                // Takes one result at a time and waits at most 1 s, so the size and the deadline
                // are checked again between results. Array results and scalar ones such as
                // progress are different message types and need a handler each.
                messanger::receive(
                    messanger::from(orders[i].mchain()).handle_n(1).empty_timeout(1s),
                    [&](const messanger::MutableMsg<ParameterY> &m) {
                        samples[i].push_back(m.get().sample());
                    },
                    [&](const messanger::MutableMsg<ParameterValFloat> &m) {
                        samples[i].push_back(m.get().sample());
                    });
            }
        }
        return samples;
    }

    bool stopAndWait()
    {
        broadcast_stop();
        bool stopped = false;
        messanger::receive(messanger::from(producer).handle_n(1).empty_timeout(10s),
                           [&](const MsgDataProcessorStopped &) { stopped = true; });
        return stopped;
    }

    // The order of these members matters: `env` has to exist before `producer`, whose initialiser
    // uses it.
    Options options;
    actor::Environment env;
    actor::MchainPtr producer = env.create_mchain();
    actor::Mbox subscriptionManager;
};

// Accepts no gap and no repeat: 0, 1, 2 passes, while 0, 2 fails at k = 1. The minimum is asserted
// first, since an empty list would pass the loop.
void expectIncreasingFromZero(const std::vector<int> &samples, std::size_t wanted, const std::string &what)
{
    ASSERT_GE(samples.size(), wanted) << what;
    for (std::size_t k = 0; k < samples.size(); ++k)
        EXPECT_EQ(samples[k], static_cast<int>(k)) << what;
}

TEST_F(SimulatorFlowTest, TwoChannelsMeasureStopAndMeasureAgain)
{
    // The indices count from 0, so "spectrum" with index 1 is measured on the second channel.
    std::vector<SubscriptionOrder::impl> orders = {
        SubscriptionOrder::impl("oscillogram", 0), SubscriptionOrder::impl("oscillogram", 1),
        SubscriptionOrder::impl("progress", 0), SubscriptionOrder::impl("spectrum", 1)};
    auto samples = measure(orders, 3);
    EXPECT_EQ(managerState(), InstrumentMeasuring);
    expectIncreasingFromZero(samples[0], 3, "oscillogram 1");
    expectIncreasingFromZero(samples[1], 3, "oscillogram 2");
    expectIncreasingFromZero(samples[2], 3, "progress");
    expectIncreasingFromZero(samples[3], 3, "spectrum 2");

    // The stop report has to be taken here; left in the chain, it would satisfy the wait after the
    // second run too early.
    ASSERT_TRUE(stopAndWait());
    EXPECT_EQ(managerState(), InstrumentReady);
    EXPECT_FALSE(env.has_coop("data processor"));

    // A second start with the second channel disabled serves the first one only.
    std::vector<SubscriptionOrder::impl> again = {SubscriptionOrder::impl("oscillogram", 0),
                                                  SubscriptionOrder::impl("oscillogram", 1)};
    // Done before measure(), so the copies sent to the manager already carry the disabled state
    // and the collecting loop skips this order.
    again[1].setEnabledToAll(false);
    auto second = measure(again, 2);
    expectIncreasingFromZero(second[0], 2, "oscillogram 1 again");
    ASSERT_TRUE(stopAndWait());
    // The chain was made new in measure(), so anything in it would be a result posted for the
    // disabled order.
    EXPECT_EQ(again[1].mchain()->size(), 0u);
}

} // namespace
