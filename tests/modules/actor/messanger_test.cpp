/*
 * Runs the messaging helpers against a live actor environment: chains read with receive(),
 * requests that wait for an agent's answer, and the dispatcher a cooperation runs on. The request
 * tests share a fixture whose agent answers in one state only, and the value sent picks the
 * outcome: a positive one is answered, a negative one throws, and zero blocks on the fixture's
 * gate. The gate has to be opened before the environment is destroyed, since a handler still
 * waiting on it would hold up the shutdown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "exceptions.h"
#include "messanger.h"
#include "parameters.h"

using namespace std::chrono_literals;
using signalAnalyzer::ParameterValFloat;
using signalAnalyzer::ParameterY;

namespace {

TEST(Messanger, BoundedChainKeepsTheLastResultsAndNeverFailsTheSender)
{
    actor::Environment env;
    auto chain = messanger::createMchain(env, 3);
    // Five values go into a chain of three: 3 and 4 push out 0 and 1, so 2, 3 and 4 are left to
    // receive.
    for (int i = 0; i < 5; ++i)
        EXPECT_NO_THROW(
            messanger::send<messanger::MutableMsg<ParameterValFloat>>(chain, ParameterValFloat(float(i))));
    std::vector<float> seen;
    auto r = messanger::receive(
        messanger::from(chain).no_wait_on_empty(),
        [&](const messanger::MutableMsg<ParameterValFloat> &m) { seen.push_back(m.get().value()); });
    EXPECT_EQ(seen, (std::vector<float>{2.f, 3.f, 4.f}));
    EXPECT_EQ(r.handled, 3u);

    auto unbounded = messanger::createMchain(env);
    for (int i = 0; i < 5; ++i)
        messanger::send<int>(unbounded, i);
    EXPECT_EQ(unbounded->size(), 5u);
}

TEST(Messanger, ReceiverMovesTheResultOutOfMutableMsg)
{
    actor::Environment env;
    auto chain = messanger::createMchain(env, 2);
    ParameterY block;
    block.alloc(1024);
    block.buffer()[5] = 1.5f;
    // Kept from before the send, because equal sample values alone would not tell a move from a
    // copy.
    const float *samples = block.buffer();
    messanger::send<messanger::MutableMsg<ParameterY>>(chain, std::move(block));

    ParameterY taken;
    bool leftEmpty = false;
    messanger::receive(messanger::from(chain).handle_n(1).no_wait_on_empty(),
                       [&](const messanger::MutableMsg<ParameterY> &m) {
                           // The handler gets a const message, yet get() yields a reference that
                           // can be moved from; the block left in the message is then empty.
                           taken = std::move(m.get());
                           leftEmpty = m.get().empty() && m.get().buffer() == nullptr;
                       });
    EXPECT_TRUE(leftEmpty);
    ASSERT_EQ(taken.size(), 1024u);
    EXPECT_EQ(taken.buffer(), samples); // moved, never copied
    EXPECT_FLOAT_EQ(taken.buffer()[5], 1.5f);
    EXPECT_TRUE(chain->empty());
}

struct Question
{
    int value;
};
struct GoBusy : actor::Signal
{
};

// Answers Question in `m_open` only; refuses negative values like a refused setting.
class Answerer final : public actor::Agent
{
public:
    Answerer(actor::Context ctx, std::shared_future<void> gate) : actor::Agent(ctx), m_gate(std::move(gate))
    {
        // Both subscriptions are made in m_open, so the agent has to be in it before the first
        // message arrives.
        so_change_state(m_open);
    }
    void so_define_agent() override
    {
        so_subscribe_self().in(m_open).event([this](const Question &q) {
            if (q.value < 0)
                throw signalAnalyzer::InvParameterException("value");
            // Zero holds the agent's thread here until the gate opens, so the answer comes later
            // than the requester waits.
            if (q.value == 0)
                m_gate.wait();
            return q.value * 10;
        });
        // Nothing is subscribed in m_closed, so the agent neither answers nor returns to m_open
        // after this.
        so_subscribe_self().in(m_open).event<GoBusy>([this] { so_change_state(m_closed); });
    }

private:
    actor::State m_open{this};
    actor::State m_closed{this};
    std::shared_future<void> m_gate;
};

class MessangerRequest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto coop = env.make_coop("answer");
        agent = coop->make_agent<Answerer>(gate.get_future().share());
        env.register_coop(std::move(coop));
    }
    void TearDown() override
    {
        // A promise takes its value once and a second set_value() throws, so a test that opens the
        // gate itself sets released.
        if (!released)
            gate.set_value();
    }

    std::promise<void> gate;
    bool released = false;
    actor::Environment env;
    // Owned by its cooperation in env, not by the fixture.
    Answerer *agent = nullptr;
};

TEST_F(MessangerRequest, AnswerAndHandlerExceptionWithItsOwnType)
{
    EXPECT_EQ((messanger::request_value<int, Question>(agent->so_direct_mbox(), 3s, 4)), 40);
    EXPECT_THROW((messanger::request_value<int, Question>(agent->so_direct_mbox(), 3s, -1)),
                 signalAnalyzer::InvParameterException);
}

TEST_F(MessangerRequest, NoHandlerInStateIsATimeoutAtOnce)
{
    // Sent ahead of the request, so the agent is already in m_closed when the Question reaches it.
    // The 20s timeout against the 10s limit below tells an immediate refusal from a wait that ran
    // out.
    messanger::send<GoBusy>(*agent);
    const auto begin = std::chrono::steady_clock::now();
    try {
        messanger::request_value<int, Question>(agent->so_direct_mbox(), 20s, 1);
        FAIL() << "no error";
    } catch (const signalAnalyzer::TimeoutException &e) {
        EXPECT_NE(std::string(e.what()).find("request_value"), std::string::npos) << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);
}

TEST_F(MessangerRequest, NoAnswerInTimeIsATimeout)
{
    EXPECT_THROW((messanger::request_value<int, Question>(agent->so_direct_mbox(), 1s, 0)),
                 signalAnalyzer::TimeoutException);
    gate.set_value();
    released = true;
}

TEST_F(MessangerRequest, OtherActorErrorsBecomeBusy)
{
    // Nobody subscribed: the actor layer's code 83.
    try {
        messanger::request_value<int, Question>(env.create_mbox(), 1s, 1);
        FAIL() << "no error";
    } catch (const signalAnalyzer::BusyException &e) {
        EXPECT_NE(std::string(e.what()).find("no handler"), std::string::npos) << e.what();
    }
}

TEST(Messanger, SimpleDispatcherRunsItsCooperationOnOneThread)
{
    struct Where
    {
        std::thread::id id;
    };
    struct Reporter final : actor::Agent
    {
        Reporter(actor::Context ctx, actor::MchainPtr out) : actor::Agent(ctx), m_out(std::move(out)) {}
        void so_evt_start() override { messanger::send<Where>(m_out, std::this_thread::get_id()); }
        actor::MchainPtr m_out;
    };
    actor::Environment env;
    auto out = messanger::createMchain(env);
    auto coop = env.make_coop("data processor", messanger::createSimpleDispatcher(env));
    for (int i = 0; i < 3; ++i)
        coop->make_agent<Reporter>(out);
    env.register_coop(std::move(coop));
    std::vector<std::thread::id> ids;
    // Ends after three reports; the 5s limit on an empty chain turns a missing one into a failed
    // size check instead of a hang.
    messanger::receive(messanger::from(out).handle_n(3).empty_timeout(5s),
                       [&](const Where &w) { ids.push_back(w.id); });
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[1], ids[2]);
    EXPECT_NE(ids[0], std::this_thread::get_id());
}

} // namespace
