// Agent-to-agent message throughput and request round trip of the actor layer,
// each beside the same work done with a bare Asio post in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include "actor/actor.h"
#include "benchMain.h"
#include "machineContext.h"

using namespace std::chrono_literals;

namespace {

// The benchmark thread arms the receiver with an expected count, triggers the sender with one
// message and sleeps until the handler of the last item sets a flag. Arming has to come before the
// trigger, because the count decides when the flag is set. The bare versions capture their state
// by reference from the benchmark's stack, so they join their threads before it goes.
constexpr int kBatch = 10000;

struct Item
{
    int value;
};
struct Query
{
    int value;
};

// Counts items; signals when a batch has arrived.
class Sink final : public actor::Agent
{
public:
    using actor::Agent::Agent;
    void so_define_agent() override
    {
        so_subscribe_self().event([this](const Item &i) {
            m_sum += i.value;
            // Equality holds once per batch, so the lock is taken for item 10000 and not for the
            // 9999 before it.
            if (++m_count == m_expected) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done = true;
                m_cv.notify_one();
            }
        });
        so_subscribe_self().event([](const Query &q) { return q.value + 1; });
    }
    // Call this only between batches: the counters are written outside the lock, which relies on
    // the previous wait() having returned.
    void expect(long n)
    {
        m_count = 0;
        m_expected = n;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = false;
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate also covers a batch that finished before this call: m_done is already true
        // and no notification is needed.
        m_cv.wait(lock, [this] { return m_done; });
    }

private:
    long m_count = 0;
    long m_expected = 0;
    long m_sum = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
};

// Sends a batch of items to the sink from its own worker thread.
struct Go
{
    int n;
};
class Source final : public actor::Agent
{
public:
    Source(actor::Context ctx, Sink *sink) : actor::Agent(ctx), m_sink(sink) {}
    void so_define_agent() override
    {
        so_subscribe_self().event([this](const Go &g) {
            for (int i = 0; i < g.n; ++i)
                actor::send<Item>(*m_sink, i);
        });
    }

private:
    Sink *m_sink;
};

struct ActorFixture
{
    actor::Environment env;
    Sink *sink = nullptr;
    Source *source = nullptr;
    ActorFixture()
    {
        auto coop = env.make_coop("bench", env.make_thread_pool_dispatcher(2));
        // The sink is made first because the source's constructor takes its pointer.
        sink = coop->make_agent<Sink>();
        source = coop->make_agent<Source>(sink);
        env.register_coop(std::move(coop));
    }
};

void BM_AgentToAgent(benchmark::State &state)
{
    ActorFixture f;
    for (auto _ : state) {
        f.sink->expect(kBatch);
        actor::send<Go>(*f.source, kBatch);
        f.sink->wait();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
// The work runs on other threads while this one sleeps, so its own CPU time would understate the
// cost.
BENCHMARK(BM_AgentToAgent)->UseRealTime();

// The same work with bare posts: one thread posts to a second thread that counts.
void BM_BareAsioPost(benchmark::State &state)
{
    asio::io_context producer(1), consumer(1);
    // The guards keep run() from returning while a queue is empty, as it is before the first post.
    auto g1 = asio::make_work_guard(producer);
    auto g2 = asio::make_work_guard(consumer);
    std::thread t1([&] { producer.run(); });
    std::thread t2([&] { consumer.run(); });
    long count = 0, expected = 0, sum = 0;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    for (auto _ : state) {
        // Resetting on the consumer's thread keeps count and expected unshared; queued before the
        // producer starts, it runs ahead of the items.
        asio::post(consumer, [&] {
            count = 0;
            expected = kBatch;
        });
        {
            // Cleared before the producer is triggered, since a later clear could erase the
            // completion and leave the wait hanging.
            std::lock_guard<std::mutex> lock(m);
            done = false;
        }
        asio::post(producer, [&] {
            for (int i = 0; i < kBatch; ++i)
                asio::post(consumer, [&, i] {
                    sum += i;
                    if (++count == expected) {
                        std::lock_guard<std::mutex> lock(m);
                        done = true;
                        cv.notify_one();
                    }
                });
        });
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return done; });
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    // Without these resets run() would not return and the joins would block forever.
    g1.reset();
    g2.reset();
    t1.join();
    t2.join();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BareAsioPost)->UseRealTime();

void BM_RequestRoundTrip(benchmark::State &state)
{
    ActorFixture f;
    // Each reply is the next request's value (0, 1, 2 and so on), so requests never overlap.
    int v = 0;
    for (auto _ : state)
        v = actor::request_value<int, Query>(*f.sink, 5s, v);
    benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_RequestRoundTrip)->UseRealTime();

// The same round trip with a bare post and a promise.
void BM_BarePostRoundTrip(benchmark::State &state)
{
    asio::io_context worker(1);
    auto guard = asio::make_work_guard(worker);
    std::thread t([&] { worker.run(); });
    int v = 0;
    for (auto _ : state) {
        std::promise<int> p;
        auto fut = p.get_future();
        asio::post(worker, [&p, v] { p.set_value(v + 1); });
        // Blocks until the worker has set the value, so one post is outstanding at a time.
        v = fut.get();
    }
    benchmark::DoNotOptimize(v);
    guard.reset();
    t.join();
}
BENCHMARK(BM_BarePostRoundTrip)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    addMachineContext();
    return runBenchmarks(argc, argv);
}
