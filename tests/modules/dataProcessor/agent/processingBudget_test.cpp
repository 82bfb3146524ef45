#include "dataProcessor/agent/processingBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <utility>

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

using Clock = ProcessingBudget::Clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

Clock::duration wall(double s)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// A sixth of a core with a burst of 0.3 CPU seconds.
class ProcessingBudgetTest : public ::testing::Test
{
protected:
    ProcessingBudget budget{1.0 / 6.0, 0.3};
    const Clock::time_point t0 = Clock::now();
};

TEST_F(ProcessingBudgetTest, WorkWithinTheBurstGoesOnAtOnceAndDebtIsPaidAtTheRate)
{
    EXPECT_EQ(budget.book(0.0, t0), Clock::duration::zero());
    EXPECT_EQ(budget.book(0.2, t0 + 200ms), Clock::duration::zero());
    // 0.1 left, a second at a sixth added, 0.4 booked: 0.1333 in debt, 0.8 s at the rate.
    EXPECT_NEAR(seconds(budget.book(0.4, t0 + 1200ms)), 0.8, 1e-6);
    // Waiting only part of it leaves the rest.
    EXPECT_NEAR(seconds(budget.book(0.0, t0 + 1600ms)), 0.4, 1e-6);
    EXPECT_EQ(budget.book(0.0, t0 + 2001ms), Clock::duration::zero());
}

TEST_F(ProcessingBudgetTest, IdleTimeSavesUpNoMoreThanTheBurst)
{
    EXPECT_EQ(budget.book(0.0, t0), Clock::duration::zero());
    // A minute idle: still only 0.3 to spend at once.
    EXPECT_NEAR(seconds(budget.book(0.9, t0 + 60s)), 3.6, 1e-6);
}

// A worker that runs pieces of work of a given size back to back on one core, waiting as told,
// for ten minutes: no window of 20 s holds more work than the burst, the rate over the window
// and one piece; over the whole run the rate is used, not much less (the time a piece runs
// fills the bucket no further than the burst: long pieces leave a little unused).
struct PieceCase
{
    const char *name;
    double piece; // CPU seconds, done at one core
};

class ProcessingBudgetWindowTest : public ::testing::TestWithParam<PieceCase>
{
};

TEST_P(ProcessingBudgetWindowTest, AnyWindowHoldsAtMostTheBurstTheRateAndOnePiece)
{
    const double rate = 0.16;
    const double burst = 0.2;
    const double window = 20.0;
    const double piece = GetParam().piece;
    ProcessingBudget budget(rate, burst);
    const Clock::time_point t0 = Clock::now();
    Clock::time_point now = t0;
    // Pieces done so far: their end and their work, each counted when it ends.
    std::deque<std::pair<Clock::time_point, double>> inWindow;
    double heldInWindow = 0.0;
    double worst = 0.0;
    double total = 0.0;
    budget.book(0.0, now);
    while (now - t0 < 600s) {
        now += wall(piece);
        total += piece;
        inWindow.emplace_back(now, piece);
        heldInWindow += piece;
        while (now - inWindow.front().first >= wall(window)) {
            heldInWindow -= inWindow.front().second;
            inWindow.pop_front();
        }
        worst = std::max(worst, heldInWindow);
        now += budget.book(piece, now);
    }
    EXPECT_LE(worst, burst + rate * window + piece + 1e-9) << GetParam().name;
    EXPECT_GE(total / seconds(now - t0), rate * 0.9) << GetParam().name;
    EXPECT_LE(total / seconds(now - t0), rate * 1.01) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Pieces, ProcessingBudgetWindowTest,
                         ::testing::Values(PieceCase{"blocks", 0.002}, PieceCase{"transform jobs", 0.15},
                                           PieceCase{"a whole record", 2.0}),
                         [](const ::testing::TestParamInfo<PieceCase> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
