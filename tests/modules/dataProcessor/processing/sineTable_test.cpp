#include <gtest/gtest.h>

#include <cmath>

#include "dataProcessor/processing/math/sineTable.h"

using signalAnalyzer::math::SineTable;

TEST(SineTable, ErrorStaysBelow1e7OverAFineSweep)
{
    // Several turns both ways, with a step that is not a fraction of the table step.
    const double from = -5.0 * 2.0 * M_PI;
    const double to = 5.0 * 2.0 * M_PI;
    const int points = 2000003;
    double worstSin = 0.0, worstCos = 0.0;
    for (int i = 0; i < points; ++i) {
        const double x = from + (to - from) * i / (points - 1);
        worstSin = std::max(worstSin, std::fabs(SineTable::sin(x) - std::sin(x)));
        worstCos = std::max(worstCos, std::fabs(SineTable::cos(x) - std::cos(x)));
    }
    EXPECT_LT(worstSin, 1e-7);
    EXPECT_LT(worstCos, 1e-7);
}

TEST(SineTable, ValuesAtTheQuarterTurns)
{
    const struct
    {
        double x;
        double expected;
    } cases[] = {
        {0.0, 0.0},        {M_PI / 2, 1.0}, {M_PI, 0.0},  {3 * M_PI / 2, -1.0},
        {-M_PI / 2, -1.0}, {2 * M_PI, 0.0}, {-M_PI, 0.0}, {1e6 * M_PI + M_PI / 2, 1.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(SineTable::sin(c.x), c.expected, 1e-7) << c.x;
    EXPECT_NEAR(SineTable::cos(0.0), 1.0, 1e-12);
    EXPECT_NEAR(SineTable::cos(M_PI), -1.0, 1e-7);
}

TEST(SineTable, QuarterWaveLayout)
{
    const SineTable::Table &t = SineTable::table();
    EXPECT_EQ(t.size(), 2047);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[2046], 1.0);
    EXPECT_EQ(t[2047], 1.0);
    // getValue(0.25) reads the last sample with weight 0 on the guard entry.
    EXPECT_EQ(t.getValue(0.25), t[2046]);
    EXPECT_EQ(t.getValue(0.0), 0.0);
    // Halfway between two samples: their mean.
    const double q = 10.5 / 8184.0;
    EXPECT_DOUBLE_EQ(t.getValue(q), 0.5 * (t[10] + t[11]));
}
