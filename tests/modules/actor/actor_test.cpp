/*
 * Tests the actor layer with small agents that run on dispatcher threads and report to the test
 * thread. The usual path is: build a cooperation, create its agents, register it, send messages or
 * requests, then read the agents' reports from a message chain. Registration hands the cooperation
 * to the environment, so the tests keep plain agent pointers and use them while it is registered.
 * Checks rest on the order of messages rather than on sleeping, and waits for reports carry a
 * time-out, so that a lost message fails a test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "actor/actor.h"
#include "actor/detail/dispatcher.h"

using namespace std::chrono_literals;

namespace {

// Test-only types: the layer knows nothing of the engine.
struct Ping
{
    int sender;
    int seq;
};
// Carries no data, so it is sent without arguments and its handlers take no parameter; the type
// has to be named, as in event<Tick>.
struct Tick : actor::Signal
{
};
struct Ask
{
    int value;
};
struct Done
{
    std::string who;
};
class TestFailure : public std::runtime_error
{
public:
    explicit TestFailure(const std::string &t) : std::runtime_error(t) {}
};

// Waits for one message of type T and returns a copy. If none arrives in time the check fails, but
// the caller goes on with a value-initialised T, so T needs a default constructor. ASSERT_EQ
// cannot be used here, since it returns without a value.
template <class T> T takeOne(const actor::MchainPtr &chain, std::chrono::milliseconds wait = 5s)
{
    T out{};
    auto r = actor::receive(actor::from(chain).handle_n(1).empty_timeout(wait), [&](const T &m) { out = m; });
    EXPECT_EQ(r.handled, 1u) << "nothing of the expected type arrived";
    return out;
}

// Reports what it saw into a chain; records order and overlap of its events.
class Recorder final : public actor::Agent
{
public:
    // The last number per sender starts at -1, so that 0 is accepted as the first one.
    Recorder(actor::Context ctx, actor::MchainPtr out, int senders)
        : actor::Agent(ctx), m_out(std::move(out)), m_last(senders, -1)
    {
    }

    void so_define_agent() override { so_subscribe_self().event(&Recorder::onPing); }

    void onPing(const Ping &p)
    {
        // exchange() sets the flag and returns its old value in one step. Seeing true means that
        // another event of this agent has not yet left the handler.
        if (m_inside.exchange(true))
            m_overlap = true;
        // Order is promised per sender, not between senders, so each has its own counter. Asking
        // for exactly the next number catches lost and repeated messages as well as swapped ones.
        if (p.seq != m_last[p.sender] + 1)
            m_outOfOrder = true;
        m_last[p.sender] = p.seq;
        ++m_count;
        m_inside = false;
    }

    // Runs after the events queued before deregistration, so the count is final here. An overlap
    // is named in preference to disorder, since it can cause wrong order by itself.
    void so_evt_finish() override
    {
        actor::send<Done>(m_out, std::string(m_overlap      ? "overlap"
                                             : m_outOfOrder ? "disorder"
                                                            : "ok") +
                                     ":" + std::to_string(m_count));
    }

private:
    actor::MchainPtr m_out;
    std::vector<int> m_last;
    std::atomic<bool> m_inside{false};
    bool m_overlap = false;
    bool m_outOfOrder = false;
    int m_count = 0;
};

TEST(ActorOrder, PerAgentFifoAndOneAtATimeUnderParallelLoad)
{
    constexpr int kSenders = 4;
    constexpr int kAgents = 3;
    constexpr int kPerSender = 2000;
    actor::Environment env;
    auto out = env.create_mchain();
    // Three threads serve three agents, so different agents can run in parallel while one agent
    // must still handle its events one by one.
    auto coop = env.make_coop("pool", env.make_thread_pool_dispatcher(3));
    std::vector<Recorder *> agents;
    for (int i = 0; i < kAgents; ++i)
        agents.push_back(coop->make_agent<Recorder>(out, kSenders));
    env.register_coop(std::move(coop));

    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            for (int i = 0; i < kPerSender; ++i)
                for (auto *a : agents)
                    actor::send<Ping>(*a, s, i);
        });
    for (auto &t : senders)
        t.join();
    // The senders have been joined, so the pings are already queued when deregistration starts.
    // Each agent must still handle 4 * 2000 = 8000 of them and report "ok:8000". The reports are
    // equal, so it does not matter which agent finishes first.
    env.deregister_coop("pool");
    for (int i = 0; i < kAgents; ++i)
        EXPECT_EQ(takeOne<Done>(out).who, "ok:" + std::to_string(kSenders * kPerSender));
}

// An agent with two states; Tick only handled in `m_on`; Ask answered only in `m_on`.
class Switch final : public actor::Agent
{
public:
    // The states are members and are built before the constructor body runs, so the agent can
    // enter m_off here, ahead of its first event.
    Switch(actor::Context ctx, actor::MchainPtr out) : actor::Agent(ctx), m_out(std::move(out))
    {
        so_change_state(m_off);
    }

    void so_define_agent() override
    {
        so_subscribe_self().in(m_on).event<Tick>([this] { actor::send<Done>(m_out, "tick"); });
        // One handler is bound to both states, because the agent must be able to leave either of
        // them. The report is sent after the change, so whoever reads "state:on" knows that the
        // agent has already switched.
        so_subscribe_self().in(m_off).in(m_on).event([this](const Done &d) {
            if (d.who == "on")
                so_change_state(m_on);
            else if (d.who == "off")
                so_change_state(m_off);
            actor::send<Done>(m_out, "state:" + d.who);
        });
        // The returned value becomes the answer to a request. There is no such handler in m_off,
        // and a request arriving there is refused.
        so_subscribe_self().in(m_on).event([](const Ask &a) { return a.value * 2; });
    }

    actor::State m_off{this};
    actor::State m_on{this};

private:
    actor::MchainPtr m_out;
};

// Gives each test a fresh environment with one Switch agent in its off state. The agent pointer
// does not own; the environment does, once the cooperation is registered.
class ActorStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        out = env.create_mchain();
        auto coop = env.make_coop("switch");
        agent = coop->make_agent<Switch>(out);
        env.register_coop(std::move(coop));
    }

    actor::Environment env;
    actor::MchainPtr out;
    Switch *agent = nullptr;
};

TEST_F(ActorStates, EventWithoutHandlerInCurrentStateIsDropped)
{
    // The three messages come from one thread and are handled in this order: the first Tick meets
    // m_off and is dropped, "on" switches the state, and the second Tick is reported. Dropped
    // events are not kept for a later state.
    actor::send<Tick>(*agent);
    actor::send<Done>(*agent, "on");
    actor::send<Tick>(*agent);
    std::vector<std::string> seen;
    actor::receive(actor::from(out).handle_n(2).empty_timeout(5s),
                   [&](const Done &d) { seen.push_back(d.who); });
    // The first Tick reached the agent in `off` and vanished.
    EXPECT_EQ(seen, (std::vector<std::string>{"state:on", "tick"}));
    EXPECT_TRUE(agent->so_is_in(agent->m_on));
}

TEST_F(ActorStates, RequestAnsweredInStateWithHandler)
{
    actor::send<Done>(*agent, "on");
    takeOne<Done>(out);
    // The arguments after the time-out build the Ask, here with value 21, and the handler doubles
    // it to 42.
    EXPECT_EQ((actor::request_value<int, Ask>(*agent, 5s, 21)), 42);
}

TEST_F(ActorStates, RequestInStateWithoutHandlerFailsAtOnceWith85)
{
    const auto begin = std::chrono::steady_clock::now();
    try {
        // The agent is still in m_off. It has a subscription for Ask, but not in this state, which
        // gives another error than a mailbox with no subscriber.
        actor::request_value<int, Ask>(*agent, 30s, 1);
        FAIL() << "no error";
    } catch (const actor::Error &e) {
        EXPECT_EQ(e.error_code(), actor::rc_svc_not_handled);
    }
    // Far below the 30 s time-out: the agent refused as soon as it took the request.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 15s);
}

TEST_F(ActorStates, RequestWithoutSubscriberFailsWith83)
{
    auto box = env.create_mbox();
    try {
        // Nobody subscribed to the new mailbox, so no agent could take the request.
        actor::request_value<int, Ask>(box, 1s, 1);
        FAIL() << "no error";
    } catch (const actor::Error &e) {
        EXPECT_EQ(e.error_code(), actor::rc_no_svc_handlers);
    }
}

// Answers Ask after the test lets it; throws for negative values.
class Server final : public actor::Agent
{
public:
    // The gate is a shared_future whose promise stays with the test; asking for 0 holds the
    // agent's thread until the test sets it.
    Server(actor::Context ctx, std::shared_future<void> gate) : actor::Agent(ctx), m_gate(std::move(gate)) {}

    void so_define_agent() override
    {
        so_subscribe_self().event([this](const Ask &a) {
            if (a.value < 0)
                throw TestFailure("refused " + std::to_string(a.value));
            if (a.value == 0)
                m_gate.wait();
            return a.value + 1;
        });
        so_subscribe_self().event([this](const actor::MchainPtr &) {
            // Asking oneself from one's own thread is an error, not a deadlock.
            try {
                // The agent's thread is busy with this handler, so it could not reach the request
                // while waiting for the answer. The error code is stored for the test to read
                // later.
                actor::request_value<int, Ask>(*this, 5s, 1);
            } catch (const actor::Error &e) {
                ownThreadCode = e.error_code();
            }
        });
    }

    std::shared_future<void> m_gate;
    std::atomic<int> ownThreadCode{0};
};

TEST(ActorRequest, TimeoutHandlerExceptionAndOwnThread)
{
    std::promise<void> gate;
    actor::Environment env;
    auto coop = env.make_coop("server");
    auto *server = coop->make_agent<Server>(gate.get_future().share());
    env.register_coop(std::move(coop));

    EXPECT_EQ((actor::request_value<int, Ask>(*server, 5s, 4)), 5);

    // The handler's own exception type reaches the requester.
    EXPECT_THROW((actor::request_value<int, Ask>(*server, 5s, -3)), TestFailure);

    try {
        // A value of 0 keeps the handler waiting at the gate, which is still closed, so the 50 ms
        // must run out.
        actor::request_value<int, Ask>(*server, 50ms, 0);
        FAIL() << "no time-out";
    } catch (const actor::Error &e) {
        EXPECT_EQ(e.error_code(), actor::rc_svc_result_not_received_yet);
    }
    // Frees the server's thread; the requests below would otherwise queue behind the blocked one
    // and time out too.
    gate.set_value();

    // The result type must be the handler's.
    try {
        // The handler returns an int. It is not converted to double, although the language would
        // allow that; asking for another type is an error.
        actor::request_value<double, Ask>(*server, 5s, 1);
        FAIL() << "no type error";
    } catch (const actor::Error &e) {
        EXPECT_EQ(e.error_code(), actor::rc_svc_result_type_mismatch);
    }

    // The chain is a mere trigger: its handler ignores the content and tries to request from
    // itself. The next request is queued behind it, so the answer 2 shows that the trigger was
    // handled and ownThreadCode is set.
    actor::send<actor::MchainPtr>(*server, env.create_mchain());
    EXPECT_EQ((actor::request_value<int, Ask>(*server, 5s, 1)), 2);
    EXPECT_EQ(server->ownThreadCode.load(), actor::rc_svc_request_on_own_thread);
    env.deregister_coop("server");
    // Deregistration goes on after the call returns, so the name is polled, for at most 500 * 10
    // ms = 5 s.
    for (int i = 0; i < 500 && env.has_coop("server"); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(env.has_coop("server"));
}

// A reply value that counts its live copies and can be told to throw when it is moved.
struct Counted
{
    static std::atomic<int> live;
    explicit Counted(int v, bool throwOnMove = false) : value(v), throwOnMove(throwOnMove) { ++live; }
    Counted(const Counted &o) : value(o.value), throwOnMove(o.throwOnMove) { ++live; }
    // Throws before counting: the destructor does not run for an object whose construction failed,
    // so counting it first would leave live too high. The source stays alive after a move and is
    // taken off by its own destructor.
    Counted(Counted &&o) : value(o.value), throwOnMove(o.throwOnMove)
    {
        if (throwOnMove)
            throw TestFailure("moved " + std::to_string(value));
        ++live;
    }
    ~Counted() { --live; }
    int value;
    bool throwOnMove;
};
std::atomic<int> Counted::live{0};

// A reply larger than the pooled blocks, and one aligned beyond the allocator's default.
struct Large
{
    std::array<int, 300> values{};
};
struct alignas(64) Aligned
{
    double value = 0.0;
};

struct AskCounted
{
    int value;
    bool throwOnMove;
};
struct AskLarge
{
    int value;
};
struct AskAligned
{
    double value;
};
struct AskNothing
{
    int value;
};
struct AskOwned
{
    int value;
};

// Answers with replies of several types, after the test lets it when asked for 0.
class ReplyServer final : public actor::Agent
{
public:
    ReplyServer(actor::Context ctx, std::shared_future<void> gate)
        : actor::Agent(ctx), m_gate(std::move(gate))
    {
    }

    void so_define_agent() override
    {
        so_subscribe_self().event([this](const AskCounted &a) {
            if (a.value == 0)
                m_gate.wait();
            // Returning a temporary moves nothing in this statement, so a reply told to throw on a
            // move can still leave the handler.
            return Counted(a.value, a.throwOnMove);
        });
        so_subscribe_self().event([](const AskLarge &a) {
            Large l;
            l.values.fill(a.value);
            return l;
        });
        so_subscribe_self().event([](const AskAligned &a) { return Aligned{a.value}; });
        // Returns nothing, so the requester learns just that the handler has ended. The stored
        // value lets the test see that it ran.
        so_subscribe_self().event([this](const AskNothing &a) { m_last = a.value; });
        // A unique_ptr cannot be copied, so this reply has to be moved the whole way to the
        // requester.
        so_subscribe_self().event([](const AskOwned &a) { return std::make_unique<int>(a.value); });
        so_subscribe_self().event([](const Ask &a) {
            // Multiples of 7 throw and name their value; the requesters on several threads can
            // thus tell their own failure from that of another.
            if (a.value % 7 == 0)
                throw TestFailure("refused " + std::to_string(a.value));
            return std::to_string(a.value);
        });
    }

    std::shared_future<void> m_gate;
    std::atomic<int> m_last{0};
};

// Reply values of every kind reach the requester whole: built in the reply slot, moved out,
// released once; one whose move throws gives the requester that exception; a reply that comes
// after the time-out is released with the request. No answer is asked of a void handler beyond
// its end, and a value asked of it fails with the type error.
TEST(ActorRequest, ReplyValuesOfEveryKindAreDeliveredAndReleasedOnce)
{
    // Declared outside the block, so that the promise outlives the environment and a handler
    // waiting on the gate.
    std::promise<void> gate;
    {
        actor::Environment env;
        auto coop = env.make_coop("replies", env.make_thread_pool_dispatcher(2));
        auto *server = coop->make_agent<ReplyServer>(gate.get_future().share());
        env.register_coop(std::move(coop));

        EXPECT_EQ((actor::request_value<Counted, AskCounted>(*server, 5s, 5, false).value), 5);
        // The handler itself succeeds; the exception comes from moving the reply out, and must
        // reach the requester like one thrown by the handler.
        EXPECT_THROW((actor::request_value<Counted, AskCounted>(*server, 5s, 6, true)), TestFailure);
        const Large large = actor::request_value<Large, AskLarge>(*server, 5s, 9);
        EXPECT_TRUE(std::all_of(large.values.begin(), large.values.end(), [](int v) { return v == 9; }));
        const Aligned aligned = actor::request_value<Aligned, AskAligned>(*server, 5s, 2.5);
        EXPECT_EQ(aligned.value, 2.5);
        EXPECT_EQ(*(actor::request_value<std::unique_ptr<int>, AskOwned>(*server, 5s, 8)), 8);
        actor::request_value<void, AskNothing>(*server, 5s, 3);
        // The request returned after the handler ended, so the value 3 is already stored and no
        // waiting is needed.
        EXPECT_EQ(server->m_last.load(), 3);
        // A requester that wants no value takes any answer.
        actor::request_value<void, AskLarge>(*server, 5s, 1);
        try {
            actor::request_value<int, AskNothing>(*server, 5s, 4);
            FAIL() << "no type error";
        } catch (const actor::Error &e) {
            EXPECT_EQ(e.error_code(), actor::rc_svc_result_type_mismatch);
        }

        try {
            // Asks for 0 while the gate is closed, so the requester gives up after 30 ms and
            // leaves its request with the agent.
            actor::request_value<Counted, AskCounted>(*server, 30ms, 0, false);
            FAIL() << "no time-out";
        } catch (const actor::Error &e) {
            EXPECT_EQ(e.error_code(), actor::rc_svc_result_not_received_yet);
        }
        // Lets the abandoned handler finish. The next request waits behind it in the agent's
        // queue, so once its answer 1 is here, the late reply has been made.
        gate.set_value();
        // The late reply is made after the requester left, and goes with the request.
        EXPECT_EQ((actor::request_value<Counted, AskCounted>(*server, 5s, 1, false).value), 1);
    }
    // Checked after the environment is gone, so nothing can still hold a reply. A result above 0
    // means a leaked one, below 0 one destroyed twice.
    EXPECT_EQ(Counted::live.load(), 0);
}

// Requesters on several threads ask agents on a pool at once, some with time-outs so short that
// the answer races the requester's leaving: each takes its own answer or its own error, never
// another's (run under ThreadSanitizer too).
TEST(ActorRequest, RequestersOnManyThreadsEachTakeTheirOwnAnswer)
{
    constexpr int kRequesters = 4;
    constexpr int kPerRequester = 3000;
    actor::Environment env;
    std::promise<void> open;
    // The gate is open from the start; ReplyServer needs one, but nothing shall block in this
    // test.
    open.set_value();
    const std::shared_future<void> gate = open.get_future().share();
    auto coop = env.make_coop("servers", env.make_thread_pool_dispatcher(2));
    std::vector<ReplyServer *> servers;
    for (int i = 0; i < 3; ++i)
        servers.push_back(coop->make_agent<ReplyServer>(gate));
    env.register_coop(std::move(coop));

    std::atomic<int> wrong{0};
    std::atomic<int> timedOut{0};
    std::vector<std::thread> requesters;
    for (int r = 0; r < kRequesters; ++r)
        requesters.emplace_back([&, r] {
            for (int i = 1; i <= kPerRequester; ++i) {
                // Gives each request its own number: thread 0 asks for 1 to 3000, thread 1 for
                // 3001 to 6000, and so on. An answer that went to the wrong requester therefore
                // cannot match. The number modulo 3 also picks the server.
                const int value = r * kPerRequester + i;
                ReplyServer &server = *servers[static_cast<std::size_t>(value) % servers.size()];
                // Every tenth with a time-out of a microsecond.
                const auto timeout = i % 10 == 0 ? std::chrono::steady_clock::duration(1us)
                                                 : std::chrono::steady_clock::duration(10s);
                // Three outcomes are right: the number as text, a TestFailure naming a multiple of
                // 7, or a time-out on every tenth request. For value 14 the text "refused 14" is
                // expected, and a plain answer counts as wrong. Exceptions have to be caught
                // inside the thread, since one that escaped would end the process.
                try {
                    if (actor::request_value<std::string, Ask>(server, timeout, value) !=
                        std::to_string(value))
                        ++wrong;
                    else if (value % 7 == 0)
                        ++wrong; // should have thrown
                } catch (const TestFailure &e) {
                    if (value % 7 != 0 || e.what() != "refused " + std::to_string(value))
                        ++wrong;
                } catch (const actor::Error &e) {
                    if (e.error_code() != actor::rc_svc_result_not_received_yet || i % 10 != 0)
                        ++wrong;
                    ++timedOut;
                }
            }
        });
    for (auto &t : requesters)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    // How many short requests ran out of time depends on scheduling, so the number is put on
    // record and not checked.
    RecordProperty("timed_out", timedOut.load());
}

// Blocks its finish until released; says goodbye from its destructor.
class Lingerer final : public actor::Agent
{
public:
    Lingerer(actor::Context ctx, actor::MchainPtr out, std::string name, std::shared_future<void> gate = {})
        : actor::Agent(ctx), m_out(std::move(out)), m_name(std::move(name)), m_gate(std::move(gate))
    {
    }
    ~Lingerer() override { actor::send<Done>(m_out, "bye " + m_name); }

    void so_define_agent() override
    {
        so_subscribe_self().event([this](const Done &d) {
            if (d.who == "quit")
                so_deregister_agent_coop_normally();
        });
    }
    void so_evt_start() override { actor::send<Done>(m_out, "start " + m_name); }
    void so_evt_finish() override
    {
        // A default-made shared_future has no state, and waiting on it is undefined; agents made
        // without a gate skip the wait.
        if (m_gate.valid())
            m_gate.wait();
        actor::send<Done>(m_out, "finish " + m_name);
    }

private:
    actor::MchainPtr m_out;
    std::string m_name;
    std::shared_future<void> m_gate;
};

// Turns up to n messages into text, with a cooperation's end as "gone" and its name, so that one
// list shows the order across both types. If the chain stays empty for 5 s the list comes back
// shorter and the caller's comparison fails.
std::vector<std::string> collect(const actor::MchainPtr &chain, std::size_t n)
{
    std::vector<std::string> seen;
    actor::receive(
        actor::from(chain).handle_n(n).empty_timeout(5s), [&](const Done &d) { seen.push_back(d.who); },
        [&](const actor::CoopDeregistered &c) { seen.push_back("gone " + c.coop_name); });
    return seen;
}

TEST(ActorCoop, NameStillBeingDeregisteredIsRefusedWith21)
{
    actor::Environment env;
    auto out = env.create_mchain();
    std::promise<void> gate;
    auto coop = env.make_coop("instruments");
    coop->make_agent<Lingerer>(out, "a", gate.get_future().share());
    coop->add_dereg_notificator(out);
    env.register_coop(std::move(coop));
    EXPECT_EQ(collect(out, 1), std::vector<std::string>{"start a"});

    // Returns while the agent is still waiting at the gate in so_evt_finish(). The cooperation
    // thus stays half gone, and its name taken, until the test opens the gate.
    EXPECT_TRUE(env.deregister_coop("instruments"));
    auto again = env.make_coop("instruments");
    again->make_agent<Lingerer>(out, "b");
    try {
        // The cooperation has been moved in, so the refusal destroys it together with agent b.
        // This happens before the gate opens, hence "bye b" comes first in the list below, without
        // a "start b".
        env.register_coop(std::move(again));
        FAIL() << "registered twice";
    } catch (const actor::Error &e) {
        EXPECT_EQ(e.error_code(), actor::rc_coop_already_registered);
    }
    gate.set_value();
    // The refused cooperation's agent is destroyed without having started.
    EXPECT_EQ(collect(out, 4), (std::vector<std::string>{"bye b", "finish a", "bye a", "gone instruments"}));

    // Once gone, the name is free again.
    auto third = env.make_coop("instruments");
    third->make_agent<Lingerer>(out, "c");
    EXPECT_NO_THROW(env.register_coop(std::move(third)));
    EXPECT_EQ(collect(out, 1), std::vector<std::string>{"start c"});
}

TEST(ActorCoop, ParentTakesChildrenFirstAndNoticeFollowsLastMessage)
{
    actor::Environment env;
    auto out = env.create_mchain();
    auto parent = env.make_coop("instruments", env.make_thread_pool_dispatcher(2));
    parent->make_agent<Lingerer>(out, "parent");
    parent->add_dereg_notificator(out);
    env.register_coop(std::move(parent));

    // Parent and child run on different dispatchers, so the order checked below cannot come from
    // sharing a thread.
    auto child = env.make_coop("data processor", env.make_one_thread_dispatcher());
    child->set_parent("instruments");
    auto *childAgent = child->make_agent<Lingerer>(out, "child");
    child->add_dereg_notificator(out);
    env.register_coop(std::move(child));
    // The two agents start on different threads and may report in either order, so the number of
    // reports is checked and not their sequence. Both must have started before the deregistration
    // below.
    auto started = collect(out, 2);
    ASSERT_EQ(started.size(), 2u);

    // Naming the parent is enough to take the child down too. The child has to be gone, agent
    // destroyed and notice sent, before the parent's agent finishes.
    env.deregister_coop("instruments");
    EXPECT_EQ(collect(out, 6), (std::vector<std::string>{"finish child", "bye child", "gone data processor",
                                                         "finish parent", "bye parent", "gone instruments"}));
    (void)childAgent;
    // The notice has been read, and by then the name must already be free.
    EXPECT_FALSE(env.has_coop("instruments"));
    EXPECT_FALSE(env.has_coop("data processor"));
}

TEST(ActorCoop, DeregistrationFromInsideAndOwnedResources)
{
    struct Resource
    {
        explicit Resource(std::atomic<int> &flag) : m_flag(flag) {}
        ~Resource() { m_flag = 1; }
        std::atomic<int> &m_flag;
    };
    // Declared before the environment and so destroyed after it; the resource writes to this flag
    // from its destructor.
    std::atomic<int> resourceGone{0};
    actor::Environment env;
    auto out = env.create_mchain();
    auto coop = env.make_coop("controller");
    // The cooperation now owns the resource. Its end is seen through the flag, which is checked
    // after the "gone" notice: the release has to come before that notice.
    coop->take_under_control(std::make_unique<Resource>(resourceGone));
    auto *agent = coop->make_agent<Lingerer>(out, "ctl");
    coop->add_dereg_notificator(out);
    env.register_coop(std::move(coop));
    actor::send<Done>(*agent, "quit");
    EXPECT_EQ(collect(out, 4),
              (std::vector<std::string>{"start ctl", "finish ctl", "bye ctl", "gone controller"}));
    EXPECT_EQ(resourceGone.load(), 1);
}

TEST(ActorCoop, EnvironmentDestructionDeregistersWhatIsLeft)
{
    // Made without the environment, so that the chain can still be read after the environment has
    // been destroyed.
    auto out = std::make_shared<actor::Mchain>();
    {
        actor::Environment env;
        auto coop = env.make_coop("left");
        coop->make_agent<Lingerer>(out, "x");
        env.register_coop(std::move(coop));
    }
    // No deregister_coop() was called. The destructor must have let the agent start, finish and be
    // destroyed, so the three reports are already waiting here.
    EXPECT_EQ(collect(out, 3), (std::vector<std::string>{"start x", "finish x", "bye x"}));
}

TEST(ActorCoop, ChildOfUnknownParentIsRefused)
{
    actor::Environment env;
    auto coop = env.make_coop("orphan");
    // The parent is named by text and looked up at registration, so setting an unknown name passes
    // and the error comes from register_coop().
    coop->set_parent("nobody");
    try {
        env.register_coop(std::move(coop));
        FAIL();
    } catch (const actor::Error &e) {
        EXPECT_EQ(e.error_code(), actor::rc_parent_coop_not_registered);
    }
}

// Listens on a named mailbox; subscribes at run time to a mailbox it is sent.
class Listener final : public actor::Agent
{
public:
    Listener(actor::Context ctx, actor::MchainPtr out, std::string name)
        : actor::Agent(ctx), m_out(std::move(out)), m_name(std::move(name))
    {
    }
    void so_define_agent() override
    {
        // Asking for a mailbox by name gives the same one to each caller, so the agents and the
        // test meet there without passing a pointer around.
        so_subscribe(so_environment().create_mbox("instruments request")).event([this](const Ask &a) {
            // Adds the address of the message to the report, so that the test can tell one shared
            // object from separate copies.
            actor::send<Done>(m_out, m_name + ":" + std::to_string(a.value) + "@" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(&a)));
        });
        so_subscribe_self().event([this](const actor::Mbox &box) {
            // Subscribes while the agent is already running, from inside a handler. Messages sent
            // to that mailbox before this point are not delivered afterwards.
            so_subscribe(box).event([this](const Ping &p) {
                actor::send<Done>(m_out, m_name + " ping " + std::to_string(p.seq));
            });
        });
    }

private:
    actor::MchainPtr m_out;
    std::string m_name;
};

TEST(ActorMailbox, NamedMailboxDeliversOneObjectToEverySubscriber)
{
    actor::Environment env;
    auto out = env.create_mchain();
    auto coop = env.make_coop("listeners", env.make_thread_pool_dispatcher(2));
    coop->make_agent<Listener>(out, "a");
    coop->make_agent<Listener>(out, "b");
    env.register_coop(std::move(coop));
    EXPECT_EQ(env.create_mbox("instruments request"), env.create_mbox("instruments request"));
    EXPECT_NE(env.create_mbox("instruments request"), env.create_mbox("other"));

    actor::send<Ask>(env.create_mbox("instruments request"), 7);
    auto seen = collect(out, 2);
    ASSERT_EQ(seen.size(), 2u);
    // Two agents on a pool of two threads may report in either order; sorting puts a before b.
    std::sort(seen.begin(), seen.end());
    // The first four characters hold the agent's name and the value; what follows the @ is the
    // address, compared below.
    EXPECT_EQ(seen[0].substr(0, 4), "a:7@");
    EXPECT_EQ(seen[1].substr(0, 4), "b:7@");
    // Same message object for both.
    EXPECT_EQ(seen[0].substr(4), seen[1].substr(4));
}

TEST(ActorMailbox, RunTimeSubscriptionFromInsideAHandler)
{
    actor::Environment env;
    auto out = env.create_mchain();
    auto coop = env.make_coop("l");
    auto *a = coop->make_agent<Listener>(out, "a");
    env.register_coop(std::move(coop));
    auto feed = env.create_mbox();
    actor::send<Ping>(feed, 0, 1); // nobody listens yet: dropped
    actor::send<actor::Mbox>(*a, feed);
    // Once a later message from this thread was handled, the subscription is in place.
    actor::send<Ask>(env.create_mbox("instruments request"), 1);
    // The report of the Ask has to be awaited before the next Ping. The agent took the mailbox
    // message first, so by now it listens on feed; sent earlier, the Ping could still be dropped.
    ASSERT_EQ(collect(out, 1).size(), 1u);
    actor::send<Ping>(feed, 0, 2);
    // Number 2 arrives as the first report, which also shows that Ping 1 was not kept for the late
    // subscriber.
    EXPECT_EQ(collect(out, 1), std::vector<std::string>{"a ping 2"});
}

TEST(ActorDelayed, ArrivesAfterItsDelay)
{
    actor::Environment env;
    auto out = env.create_mchain();
    auto coop = env.make_coop("l");
    auto *a = coop->make_agent<Lingerer>(out, "d");
    env.register_coop(std::move(coop));
    EXPECT_EQ(collect(out, 1), std::vector<std::string>{"start d"});
    // Taken before the delayed send, so the measured time includes the whole delay. The upper
    // limit is just the 5 s of collect(), since a busy machine may deliver late.
    const auto begin = std::chrono::steady_clock::now();
    actor::send_delayed<Done>(*a, 60ms, "quit");
    EXPECT_EQ(collect(out, 1), std::vector<std::string>{"finish d"});
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 60ms);
}

TEST(ActorErrors, EscapedExceptionIsLoggedAndAgentGoesOn)
{
    struct Thrower final : actor::Agent
    {
        Thrower(actor::Context ctx, actor::MchainPtr out) : actor::Agent(ctx), m_out(std::move(out)) {}
        void so_define_agent() override
        {
            so_subscribe_self().event([this](const Ask &a) {
                if (a.value < 0)
                    throw TestFailure("bad value");
                actor::send<Done>(m_out, "ok");
            });
        }
        actor::MchainPtr m_out;
    };
    actor::Environment env;
    // A promise takes one value, so the test counts on exactly one error being logged.
    std::promise<std::string> logged;
    env.set_error_logger([&](const std::string &text) { logged.set_value(text); });
    auto out = env.create_mchain();
    auto coop = env.make_coop("t");
    auto *t = coop->make_agent<Thrower>(out);
    env.register_coop(std::move(coop));
    // Both messages are sent without waiting. The first makes the handler throw on the agent's
    // thread, and the second must still be handled, which "ok" proves.
    actor::send<Ask>(*t, -1);
    actor::send<Ask>(*t, 1);
    EXPECT_EQ(collect(out, 1), std::vector<std::string>{"ok"});
    // get() waits until the logger has run, so the text is read after it was written on the other
    // thread.
    const std::string text = logged.get_future().get();
    EXPECT_NE(text.find("TestFailure"), std::string::npos) << text;
    EXPECT_NE(text.find("bad value"), std::string::npos) << text;
}

// A dispatcher destroyed by a task on one of its own threads returns, whatever
// the pool size, and the threads it joined are gone.
TEST(ActorDispatcher, DestroyedFromOneOfItsOwnThreads)
{
    // With one thread the destructor has no siblings to join; with two and four it must join the
    // others but not the thread it runs on.
    for (std::size_t threads : {1u, 2u, 4u}) {
        auto *dispatcher = new actor::Dispatcher(threads);
        std::promise<void> destroyed;
        auto done = destroyed.get_future();
        // Keep the siblings busy for a moment, so that they are inside run().
        for (std::size_t i = 1; i < threads; ++i)
            dispatcher->post([] { std::this_thread::sleep_for(5ms); });
        // The task waits until post() has returned here: the dispatcher's
        // context is gone once the task has destroyed it.
        std::promise<void> posted;
        std::shared_future<void> postReturned = posted.get_future().share();
        // The future is captured as a copy, since the task may still use it while this thread goes
        // on. The dispatcher is a plain pointer from new, because the task itself deletes it.
        dispatcher->post([dispatcher, &destroyed, postReturned] {
            postReturned.wait();
            delete dispatcher;
            // Reached after the destructor has returned, so a ready future means that it did not
            // hang. The wait below is limited, or a hang would stop the whole test run.
            destroyed.set_value();
        });
        posted.set_value();
        ASSERT_EQ(done.wait_for(5s), std::future_status::ready)
            << threads << " threads: the destructor hangs";
    }
}

// Destroyed from outside, a dispatcher runs the work queued before it.
TEST(ActorDispatcher, DestroyedFromOutsideFinishesQueuedWork)
{
    std::atomic<int> ran{0};
    {
        // The block ends with the destructor, which has to wait for the queue. Two threads need
        // about 10 ms for 20 tasks of 1 ms, far longer than posting them takes.
        actor::Dispatcher dispatcher(2);
        // Each task takes a moment, so that most are still queued when the dispatcher goes.
        for (int i = 0; i < 20; ++i)
            dispatcher.post([&ran] {
                std::this_thread::sleep_for(1ms);
                ++ran;
            });
    }
    EXPECT_EQ(ran.load(), 20);
}

TEST(ActorChain, BoundedChainDropsOldestWithoutBlocking)
{
    // Room for three messages. Sending 0 to 4 pushes out 0 and then 1, so 2, 3 and 4 remain; the
    // sender neither waits nor gets an error.
    auto chain = std::make_shared<actor::Mchain>(3);
    for (int i = 0; i < 5; ++i)
        actor::send<int>(chain, i);
    EXPECT_EQ(chain->size(), 3u);
    std::vector<int> seen;
    auto r = actor::receive(actor::from(chain).no_wait_on_empty(), [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(r.extracted, 3u);
    EXPECT_EQ(r.handled, 3u);
}

TEST(ActorChain, ReceiveParametersAndUnhandledTypes)
{
    auto chain = std::make_shared<actor::Mchain>();
    actor::send<int>(chain, 1);
    actor::send<std::string>(chain, "dropped");
    actor::send<int>(chain, 2);
    actor::send<Tick>(chain);
    actor::send<int>(chain, 3);

    int sum = 0;
    // The limit counts handled messages, not extracted ones: 1 is handled, the string is taken out
    // without a handler, and 2 is handled. That makes three extracted and two handled, with the
    // Tick and the 3 left for the next call.
    auto r = actor::receive(actor::from(chain).handle_n(2).no_wait_on_empty(), [&](int v) { sum += v; });
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(r.extracted, 3u); // the string was taken out and dropped
    EXPECT_EQ(r.handled, 2u);
    EXPECT_EQ(r.status, actor::ReceiveStatus::handled_enough);

    int ticks = 0;
    // A signal has no content to pass, so on<Tick> names the type for a handler without
    // parameters. The remaining 3 raises the sum from 3 to 6, and with no limit set the call ends
    // because the chain is empty.
    r = actor::receive(actor::from(chain).no_wait_on_empty(), actor::on<Tick>([&] { ++ticks; }),
                       [&](int v) { sum += v; });
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(r.status, actor::ReceiveStatus::empty);

    const auto begin = std::chrono::steady_clock::now();
    // With nothing to extract, the call has to last the full 30 ms before it gives up.
    r = actor::receive(actor::from(chain).empty_timeout(30ms), [&](int) {});
    EXPECT_EQ(r.extracted, 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 30ms);
}

TEST(ActorChain, HandlerExceptionLeavesLaterMessagesInChain)
{
    auto chain = std::make_shared<actor::Mchain>(10);
    for (int i = 0; i < 4; ++i)
        actor::send<int>(chain, i);
    std::vector<int> seen;
    auto handler = [&](int v) {
        if (v == 1)
            throw TestFailure("one");
        seen.push_back(v);
    };
    // 0 is handled, then 1 is taken out and its handler throws. The message is not put back, so
    // the chain keeps 2 and 3, and the second receive goes on from there without meeting 1 again.
    EXPECT_THROW(actor::receive(actor::from(chain).no_wait_on_empty(), handler), TestFailure);
    EXPECT_EQ(chain->size(), 2u);
    actor::receive(actor::from(chain).no_wait_on_empty(), handler);
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 3}));
}

TEST(ActorChain, SeveralReadersGetEachMessageOnce)
{
    auto chain = std::make_shared<actor::Mchain>();
    constexpr int kMessages = 4000;
    std::atomic<long> sum{0};
    std::atomic<int> count{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            // A reader stops once the chain has stayed empty for 300 ms; no closing message is
            // needed. The pause also covers the time until the first message is sent.
            actor::receive(actor::from(chain).empty_timeout(300ms), [&](int v) {
                sum += v;
                ++count;
            });
        });
    for (int i = 1; i <= kMessages; ++i)
        actor::send<int>(chain, i);
    for (auto &t : readers)
        t.join();
    // The count alone would miss one lost message made up by one delivered twice; the sum, 4000 *
    // 4001 / 2 = 8002000, would then normally differ.
    EXPECT_EQ(count.load(), kMessages);
    EXPECT_EQ(sum.load(), long(kMessages) * (kMessages + 1) / 2);
}

} // namespace

namespace {

// Linux keeps thread names of up to 15 characters plus the closing zero, and the call fails with a
// smaller buffer. The array starts zeroed, so a failed call gives an empty string.
std::string threadName()
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

struct WhoRuns
{
};

// Answers with the name of the thread its events run on.
class NameReporter final : public actor::Agent
{
public:
    // An empty name means that the agent sets none and runs under the name of its dispatcher's
    // thread.
    NameReporter(actor::Context ctx, std::string threadName) : actor::Agent(ctx)
    {
        if (!threadName.empty())
            setThreadName(std::move(threadName));
    }
    void so_define_agent() override
    {
        so_subscribe_self().event([](const WhoRuns &) { return threadName(); });
    }
};

} // namespace

// A dispatcher names its threads; an agent with a name of its own renames the thread while its
// events run, and the next agent without one gives the dispatcher's name back. Names longer
// than the kernel keeps are cut to 15 characters.
TEST(ActorThreads, DispatcherAndAgentNameTheirThreads)
{
    actor::Environment env("default role");
    // One thread serves both agents of this cooperation, so the named agent's name could stay
    // behind on it and show up in the plain agent's answers.
    auto coop = env.make_coop("named", env.make_one_thread_dispatcher("pool role"));
    auto *plain = coop->make_agent<NameReporter>("");
    auto *named = coop->make_agent<NameReporter>("a role with a long name");
    env.register_coop(std::move(coop));
    auto defaultCoop = env.make_coop("default");
    auto *onDefault = defaultCoop->make_agent<NameReporter>("");
    env.register_coop(std::move(defaultCoop));

    // The requests go one after the other, plain, named, plain. The second answer is the agent's
    // name cut after 15 characters, and the third shows that the dispatcher's name has come back.
    EXPECT_EQ((actor::request_value<std::string, WhoRuns>(plain->so_direct_mbox(), 5s)), "pool role");
    EXPECT_EQ((actor::request_value<std::string, WhoRuns>(named->so_direct_mbox(), 5s)), "a role with a l");
    EXPECT_EQ((actor::request_value<std::string, WhoRuns>(plain->so_direct_mbox(), 5s)), "pool role");
    EXPECT_EQ((actor::request_value<std::string, WhoRuns>(onDefault->so_direct_mbox(), 5s)), "default role");
}
