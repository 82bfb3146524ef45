#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "dataProcessor/spectrum/kernels/spectrumSearch.h"

using namespace signalAnalyzer;

namespace {

// The first value above the threshold in [from, to), wherever it lies against the groups the
// search tests at once (eight or sixteen: before, in and after them, at either end, after a NaN
// in its group); to when none is, NaN never being above.
TEST(SpectrumSearch, FirstAboveFindsTheFirstWhereverItLies)
{
    std::vector<float> x(100, -90.0f);
    x[3] = std::nanf("");
    const struct
    {
        long above; // the one value above the threshold; -1: none
        long from;
        long to;
        long found;
    } cases[] = {{-1, 0, 100, 100}, {0, 0, 100, 0},     {5, 0, 100, 5},   {7, 0, 100, 7},   {8, 0, 100, 8},
                 {9, 2, 100, 9},    {15, 0, 100, 15},   {16, 0, 100, 16}, {17, 1, 100, 17}, {99, 0, 100, 99},
                 {99, 0, 99, 99},   {50, 51, 100, 100}, {50, 50, 51, 50}, {40, 37, 90, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.above) + " in " + std::to_string(c.from) + " .. " +
                     std::to_string(c.to));
        std::vector<float> y = x;
        if (c.above >= 0)
            y[static_cast<std::size_t>(c.above)] = -10.0f;
        EXPECT_EQ(firstAbove(Span<const float>(y.data(), y.size()), c.from, c.to, -20.0f), c.found);
    }
}

// The total of all values in double, and the largest of the values after the first that exceeds
// 0: the first value never counts, nor do values of 0 and below.
TEST(SpectrumSearch, SumAndLargestLeaveTheFirstValueOutOfTheLargest)
{
    const struct
    {
        std::vector<float> x;
        float largest;
    } cases[] = {{{100.0f, 1.0f, 3.0f, 2.0f}, 3.0f},
                 {{5.0f, -1.0f, 0.0f, -3.0f}, 0.0f},
                 {{1.0f}, 0.0f},
                 {std::vector<float>(37, 0.25f), 0.25f}};
    for (const auto &c : cases) {
        float largest = -1.0f;
        const double total = sumAndLargest(Span<const float>(c.x.data(), c.x.size()), largest);
        EXPECT_EQ(largest, c.largest);
        EXPECT_DOUBLE_EQ(total, std::accumulate(c.x.begin(), c.x.end(), 0.0));
    }
}

} // namespace
