/*
 * Checks that a Range built from a count and a pointer walks just that many elements, real or
 * complex, and that an Interval's range is a signed width.
 */
#include <gtest/gtest.h>

#include <complex>
#include <numeric>

#include "dataProcessor/processing/math/range.h"

using namespace signalAnalyzer;

TEST(Range, ViewsTheGivenElements)
{
    const float data[] = {1, 2, 3, 4};
    Range<const float> r(4, data);
    EXPECT_EQ(r.size(), 4);
    EXPECT_EQ(std::accumulate(r.begin(), r.end(), 0.0f), 10.0f);

    Range<const float> empty(0, data);
    EXPECT_EQ(empty.begin(), empty.end());
    EXPECT_EQ(empty.size(), 0);

    const std::complex<float> c[] = {{1, 2}, {3, 4}};
    Range<const std::complex<float>> rc(2, c);
    EXPECT_EQ(rc.size(), 2);
    EXPECT_EQ(*(rc.end() - 1), std::complex<float>(3, 4));
}

TEST(Interval, RangeMayBeNegative)
{
    EXPECT_EQ((Interval{1.0, 3.5}.range()), 2.5);
    // The first value is subtracted from the second, 1.0 - 2.0, so reversed ends stay negative.
    EXPECT_EQ((Interval{2.0, 1.0}.range()), -1.0);
    EXPECT_EQ(epsilon(), 1e-15);
}
