// A plot's wait for the first result of a measurement run, tick by tick.
#include "plots/resultwait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Tick
{
    bool awaited;
    int percent;
    bool overdue;
};

struct WaitCase
{
    const char *what;
    std::vector<Tick> ticks;
};

class ResultWaitTest : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(ResultWaitTest, OverdueAfterAFewTicksUntilTheResultOrTheRecordsEnd)
{
    ResultWait wait;
    int n = 0;
    for (const Tick &tick : GetParam().ticks) {
        wait.tick(tick.awaited, tick.percent);
        EXPECT_EQ(wait.overdue(), tick.overdue) << GetParam().what << ", tick " << n;
        if (wait.overdue()) {
            EXPECT_EQ(wait.percent(), tick.percent) << GetParam().what << ", tick " << n;
        }
        ++n;
    }
}

constexpr bool shown = true;
constexpr bool none = false;

INSTANTIATE_TEST_SUITE_P(
    Waits, ResultWaitTest,
    ::testing::Values(
        WaitCase{"a short record answers within the first ticks",
                 {{true, 20, none},
                  {true, 60, none},
                  {false, 100, none},
                  {true, 10, none},
                  {true, 50, none},
                  {false, 100, none}}},
        WaitCase{"a long record shows from the fourth tick until its result",
                 {{true, -1, none},
                  {true, 2, none},
                  {true, 5, none},
                  {true, 8, shown},
                  {true, 11, shown},
                  {true, 90, shown},
                  {false, 100, none}}},
        WaitCase{"the progress comes later than the mark",
                 {{true, -1, none}, {true, -1, none}, {true, -1, none}, {true, -1, shown}, {true, 3, shown}}},
        WaitCase{"a graph that the record ends without a result for waits no more",
                 {{true, 10, none},
                  {true, 40, none},
                  {true, 70, none},
                  {true, 95, shown},
                  {true, 100, none},
                  {true, 5, none},
                  {true, 30, none}}},
        WaitCase{"a new wait after a result counts its ticks afresh",
                 {{true, 10, none},
                  {true, 20, none},
                  {true, 30, none},
                  {true, 40, shown},
                  {false, 100, none},
                  {true, 1, none},
                  {true, 2, none},
                  {true, 3, none},
                  {true, 4, shown}}}));

TEST(ResultWaitReset, AStartCountsTheTicksAfresh)
{
    ResultWait wait;
    for (int i = 0; i < 5; ++i)
        wait.tick(true, 100);
    EXPECT_FALSE(wait.overdue());
    wait.reset();
    for (int i = 0; i < 4; ++i)
        wait.tick(true, 50);
    EXPECT_TRUE(wait.overdue());
    EXPECT_EQ(wait.percent(), 50);
    wait.reset();
    EXPECT_FALSE(wait.overdue());
    EXPECT_EQ(wait.percent(), -1);
}

} // namespace
