#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dataProcessor/processing/blocks/blockAside.h"
#include "dataProcessor/processing/blocks/madeAside.h"
#include "engineNames.h"
#include "workPause.h"

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

std::string threadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// What is made aside is made on a thread of its own, named as the transforms' helpers, while
// the owner goes on; the owner takes it whole, and its taking waits for the making. Others may
// read it in place, from any thread, as often as they like.
TEST(MadeAside, IsMadeOnAThreadOfItsOwnAndTakenWhole)
{
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::thread::id madeOn;
    std::string madeBy;
    const unsigned long started = AsideMaking::threadsStarted();
    MadeAside<std::vector<int>> made([&] {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return go; });
        madeOn = std::this_thread::get_id();
        madeBy = threadName();
        return std::vector<int>{1, 2, 3};
    });
    EXPECT_TRUE(made.aside());
    EXPECT_EQ(AsideMaking::threadsStarted(), started + 1);
    // The owner goes on while the making waits.
    EXPECT_FALSE(made.failed());
    std::thread release([&] {
        std::this_thread::sleep_for(20ms);
        std::lock_guard<std::mutex> lock(mutex);
        go = true;
        released.notify_all();
    });
    const std::vector<int> *inPlace = made.get();
    release.join();
    ASSERT_NE(inPlace, nullptr);
    EXPECT_NE(madeOn, std::this_thread::get_id());
    EXPECT_EQ(madeBy, names::threads::transformHelper);
    std::vector<const std::vector<int> *> seen(4);
    std::vector<std::thread> readers;
    for (auto &s : seen)
        readers.emplace_back([&made, &s] { s = made.get(); });
    for (auto &r : readers)
        r.join();
    for (const auto *s : seen)
        EXPECT_EQ(s, inPlace);
    EXPECT_GE(made.seconds(), 0.0);
    const std::optional<std::vector<int>> taken = made.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, (std::vector<int>{1, 2, 3}));
}

// A making that fails (throws) gives nothing and says so. A block made aside comes zeroed.
TEST(MadeAside, AFailedMakingGivesNothing)
{
    MadeAside<int> made([]() -> int { throw std::runtime_error("no"); });
    EXPECT_FALSE(made.take());
    EXPECT_TRUE(made.failed());
    EXPECT_EQ(made.get(), nullptr);

    BlockAside<std::complex<float>> block(1000);
    const FFTWbuffer<std::complex<float>> taken = block.take();
    ASSERT_EQ(taken.size(), 1000u);
    EXPECT_EQ(taken.get()[999], std::complex<float>());
}

// An owner that gives the making up calls its work off: a making that looks at its call-off
// ends at its next look. An owner whose own work is called off leaves its wait for the making.
TEST(MadeAside, GivingUpOrACallOffEndsTheWait)
{
    auto ended = std::make_shared<std::atomic<bool>>(false);
    {
        MadeAside<int> made([ended] {
            while (!workCalledOff())
                std::this_thread::sleep_for(1ms);
            *ended = true;
            return 0;
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!*ended && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(*ended);

    auto finish = std::make_shared<std::atomic<bool>>(false);
    MadeAside<int> slow([finish] {
        while (!*finish)
            std::this_thread::sleep_for(1ms);
        return 1;
    });
    std::atomic<bool> calledOff{false};
    setWorkPause(nullptr, [&] { return calledOff.load(); });
    std::thread callOff([&] {
        std::this_thread::sleep_for(30ms);
        calledOff = true;
    });
    EXPECT_THROW(slow.take(), WorkCalledOff);
    callOff.join();
    setWorkPause(nullptr);
    *finish = true;
}

} // namespace
