#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "../../common/calledOffAtLook.h"
#include "dataProcessor/processing/passRunner.h"
#include "workPause.h"

using namespace signalAnalyzer;

namespace {

using Stretches = std::vector<std::pair<std::size_t, std::size_t>>;

// A pass over [begin, end) goes in consecutive stretches of passStretch elements but the last, in
// order, with a look at the call-off before every one: as many looks as stretches, none for an
// empty pass.
TEST(PassRunner, LooksBeforeEveryStretch)
{
    const struct
    {
        std::size_t begin;
        std::size_t end;
        Stretches stretches;
    } cases[] = {
        {0, 0, {}},
        {0, 10, {{0, 10}}},
        {0, passStretch, {{0, passStretch}}},
        {0,
         2 * passStretch + 3,
         {{0, passStretch}, {passStretch, 2 * passStretch}, {2 * passStretch, 2 * passStretch + 3}}},
        {1024, passStretch + 1024, {{1024, passStretch + 1024}}},
        {1024, passStretch + 1025, {{1024, passStretch + 1024}, {passStretch + 1024, passStretch + 1025}}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.begin) + " .. " + std::to_string(c.end));
        CalledOffAtLook counted;
        Stretches seen;
        runPass(c.begin, c.end, [&](std::size_t from, std::size_t to) { seen.emplace_back(from, to); });
        EXPECT_EQ(seen, c.stretches);
        EXPECT_EQ(counted.looks(), static_cast<int>(c.stretches.size()));
    }
}

// Called off, a pass leaves before its next stretch: the kernel is given no stretch after the
// look that saw the call-off, and no later pass begins; a paced pass pauses before each stretch
// and leaves the same way; a pass that cannot be cut looks once before it runs.
TEST(PassRunner, ACalledOffPassLeavesBeforeItsNextStretch)
{
    const std::size_t n = 4 * passStretch;
    for (int at = 1; at <= 4; ++at) {
        SCOPED_TRACE(at);
        CalledOffAtLook calledOff(at);
        int stretches = 0;
        bool laterPass = false;
        EXPECT_THROW(
            {
                runPass(n, [&](std::size_t, std::size_t) { ++stretches; });
                runPass(n, [&](std::size_t, std::size_t) { laterPass = true; });
            },
            WorkCalledOff);
        EXPECT_EQ(stretches, at - 1);
        EXPECT_FALSE(laterPass);
        EXPECT_EQ(calledOff.looks(), at);
    }
    int pauses = 0;
    int calledOffAfter = 3;
    setWorkPause([&] { ++pauses; }, [&] { return pauses >= calledOffAfter; });
    Stretches paced;
    EXPECT_THROW(runPacedPass(10, 3, [&](std::size_t from, std::size_t to) { paced.emplace_back(from, to); }),
                 WorkCalledOff);
    setWorkPause(nullptr);
    EXPECT_EQ(paced, (Stretches{{0, 3}, {3, 6}}));
    EXPECT_EQ(pauses, 3);

    {
        CalledOffAtLook calledOff(1);
        bool ran = false;
        EXPECT_THROW(runWhole([&] { return ran = true; }), WorkCalledOff);
        EXPECT_FALSE(ran);
    }
    CalledOffAtLook counted;
    EXPECT_EQ(runWhole([] { return 7; }), 7);
    EXPECT_EQ(counted.looks(), 1);
}

// A pass whose stretches share nothing is run by the caller and the transform helpers when
// unpaced: every element once, whichever thread takes its stretch. Paced, the caller runs every
// stretch itself, in order, with its pause before each. Called off, it leaves with WorkCalledOff
// and no later pass begins.
TEST(PassRunner, ASharedPassRunsEveryStretchOnce)
{
    const std::size_t n = 8 * passStretch + 5;
    std::vector<std::uint8_t> visits(n, 0);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    runSharedPass(n, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            ++visits[i];
        const std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(std::count(visits.begin(), visits.end(), std::uint8_t(1)), static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(threads.empty());

    int pauses = 0;
    setWorkPause([&] { ++pauses; });
    Stretches paced;
    runSharedPass(passStretch, 3 * passStretch + 1,
                  [&](std::size_t from, std::size_t to) { paced.emplace_back(from, to); });
    setWorkPause(nullptr);
    EXPECT_EQ(paced, (Stretches{{passStretch, 2 * passStretch},
                                {2 * passStretch, 3 * passStretch},
                                {3 * passStretch, 3 * passStretch + 1}}));
    EXPECT_EQ(pauses, 3);

    // Called off by the first stretch's end, from whichever thread runs it.
    std::atomic<bool> off{false};
    setWorkPause(nullptr, [&] { return off.load(); });
    bool laterPass = false;
    EXPECT_THROW(
        {
            runSharedPass(n, [&](std::size_t, std::size_t) { off = true; });
            runSharedPass(n, [&](std::size_t, std::size_t) { laterPass = true; });
        },
        WorkCalledOff);
    setWorkPause(nullptr);
    EXPECT_FALSE(laterPass);
}

} // namespace
