/*
 * Runs the controller in a real actor environment and checks the messages it sends. A recording
 * agent takes the place of the instrument and also listens on the named broadcast mailbox, while a
 * message chain receives the controller's errors and the notice that its cooperation has ended.
 * The test thread sends configuration, start and measured values, then waits for the record to
 * fill, because the agents handle messages asynchronously.
 */
#include "controller/frangeController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engineLogger.h"

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;

// Records what the controller sends to the broadcast mailbox and to the instrument.
struct Record
{
    // Events are added while the agent handles messages and read by the test thread, so both sides
    // lock.
    std::mutex mutex;
    std::vector<std::string> events;
    void add(std::string e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::move(e));
    }
    // Returns a copy made under the lock, so the caller compares a snapshot that later events
    // cannot change.
    std::vector<std::string> get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

class Recorder : public actor::Agent
{
public:
    Recorder(actor::Context ctx, std::shared_ptr<Record> record)
        : actor::Agent(ctx), m_record(std::move(record))
    {
    }
    void so_define_agent() override
    {
        // Asking the same environment for a mailbox by name yields the same mailbox, so this is
        // the one the fixture holds as broadcast.
        auto b = so_environment().create_mbox("instruments request");
        so_subscribe(b).event<MsgStop>([this] { m_record->add("Stop"); });
        so_subscribe(b).event<MsgDropSavedConfig>([this] { m_record->add("DropSavedConfig"); });
        so_subscribe(b).event<MsgReenableSubscriptions>([this] { m_record->add("Reenable"); });
        so_subscribe(b).event<MsgRestart>([this] { m_record->add("Restart"); });
        // Settings arrive on the agent's own mailbox and are stored as name, channel and value,
        // for example "Fspan 1 5000.000000".
        so_subscribe_self().event([this](const MsgSettingState &m) {
            m_record->add(m.name + " " + std::to_string(m.channel) + " " + m.state.toString(false));
        });
    }

private:
    std::shared_ptr<Record> m_record;
};

class ControllerTest : public ::testing::Test
{
protected:
    // The recorder is registered first, so its subscriptions exist before the controller can send;
    // a message without a subscriber would be lost.
    void SetUp() override
    {
        auto coop = env.make_coop("recorder");
        recorder = coop->make_agent<Recorder>(record)->so_direct_mbox();
        env.register_coop(std::move(coop));
        auto c = env.make_coop("controller");
        // The cooperation owns the agent, so this pointer must not be used after the controller
        // has been deregistered. The lambda maps channel numbers: the configured 3 becomes the 1
        // seen in the recorded settings.
        controller = c->make_agent<FRangeController>(producer, log, [](int ch) { return ch - 2; });
        c->add_dereg_notificator(producer);
        env.register_coop(std::move(c));
    }

    // Polls for at most about 2 s (400 times 5 ms) and returns as soon as n events are in. It
    // checks only the number; content and order are left to the caller.
    bool waitFor(std::size_t n)
    {
        for (int i = 0; i < 400 && record->get().size() < n; ++i)
            std::this_thread::sleep_for(5ms);
        return record->get().size() >= n;
    }

    // The controller subscribes to the data mailbox while it takes its
    // configuration: the value goes as a request, which returns once the
    // controller has handled it, and is tried again while nobody subscribes.
    bool deliverOnceSubscribed(ParameterValFloat value)
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            try {
                actor::request_value<void, messanger::MutableMsg<ParameterValFloat>>(
                    data, 5s, ParameterValFloat(value));
                return true;
            } catch (const actor::Error &e) {
                // Only the lack of a subscriber is worth another try; any other error is passed on
                // and fails the test.
                if (e.error_code() != actor::rc_no_svc_handlers)
                    throw;
            }
            std::this_thread::yield();
        }
        return false;
    }

    MsgControllerConfig config()
    {
        MsgControllerConfig m;
        m.channel = 3;
        m.instrumentMbox = recorder;
        m.dataMbox = data;
        m.cycle = true;
        m.parameter = "phase_noise";
        m.rbw = 100.0;
        m.fspan = 5000.0;
        return m;
    }

    // Declared before the chain and the mailboxes because members are initialised in this order
    // and those are created from it.
    actor::Environment env;
    actor::MchainPtr producer = env.create_mchain();
    Logger log{"", ""};
    std::shared_ptr<Record> record = std::make_shared<Record>();
    actor::Mbox recorder;
    actor::Mbox data = env.create_mbox();
    actor::Mbox broadcast = env.create_mbox("instruments request");
    FRangeController *controller = nullptr;
};

TEST_F(ControllerTest, RetunesAroundTheLastMeasuredFrequency)
{
    messanger::send<MsgControllerConfig>(controller->so_direct_mbox(), config());
    messanger::send<MsgCancel>(broadcast); // ignored before the start
    messanger::send<MsgStart>(broadcast);
    // Waiting for this value to be handled proves that the controller has subscribed, so the plain
    // send after it cannot be lost.
    ASSERT_TRUE(deliverOnceSubscribed(ParameterValFloat(1.0e8f)));
    // The second value must win: the record below shows 150000000 as the centre. A float holds
    // 1.5e8 exactly, so the text ends in plain zeros.
    messanger::send<messanger::MutableMsg<ParameterValFloat>>(data, ParameterValFloat(1.5e8f));
    ASSERT_TRUE(waitFor(2));
    // No data processor runs here, so the test itself announces its end. Both Stop events are
    // awaited first, which keeps them ahead of the settings in the record.
    messanger::send<MsgCoopDeregistered>(broadcast, std::string("data processor"));
    ASSERT_TRUE(waitFor(10));
    EXPECT_EQ(record->get(),
              (std::vector<std::string>{"Stop", "Stop", "Fcenter 1 150000000.000000", "Fspan 1 5000.000000",
                                        "RBW 1 100.000000", "cycle 1 1", "update_at_scan_finish 1 0",
                                        "DropSavedConfig", "Reenable", "Restart"}));
    // The controller's cooperation goes away by itself.
    auto r = messanger::receive(messanger::from(producer).handle_n(1).empty_timeout(2s),
                                [](const MsgCoopDeregistered &m) { EXPECT_EQ(m.coop_name, "controller"); });
    // receive() also returns when its 2 s pass without a message, and the check inside the handler
    // would then never run.
    EXPECT_EQ(r.handled, 1u);
}

TEST_F(ControllerTest, InvalidConfigurationIsReported)
{
    MsgControllerConfig m = config();
    m.channel = -1;
    messanger::send<MsgControllerConfig>(controller->so_direct_mbox(), m);
    bool reported = false;
    messanger::receive(messanger::from(producer).handle_n(1).empty_timeout(2s), [&](const MsgError &e) {
        // The message carries the exception itself, and raise() throws it again with its own
        // class.
        EXPECT_THROW(e.raise(), InvParameterException);
        reported = true;
    });
    EXPECT_TRUE(reported);
    // The controller turns failed just after it has sent the error.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    // The state changes after the error is sent, so reading it once right after the receive could
    // come too early.
    while (!controller->isFailed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(controller->isFailed());
    // A failed controller ignores the start. Proving that nothing comes needs a fixed time:
    // a start taken would ask the instrument to stop within a few milliseconds.
    messanger::send<MsgStart>(broadcast);
    std::this_thread::sleep_for(50ms);
    // An empty record shows that neither the rejected configuration nor the ignored start reached
    // the instrument.
    EXPECT_TRUE(record->get().empty());
    EXPECT_TRUE(controller->isFailed());
}

} // namespace
} // namespace signalAnalyzer
