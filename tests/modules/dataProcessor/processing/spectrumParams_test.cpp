/*
 * Pins the values a default SpectrumParams starts with and the figures it computes from its
 * fields: range, point count and FFT gain.
 */
#include <gtest/gtest.h>

#include <limits>

#include "dataProcessor/processing/spectrum/spectrumParams.h"

using namespace signalAnalyzer;

TEST(SpectrumParams, InitialValues)
{
    const SpectrumParams p;
    EXPECT_EQ(p.dF, 1.0);
    EXPECT_EQ(p.fMax, 1e21);
    EXPECT_EQ(p.scanSteps, 1);
    EXPECT_EQ(p.scanCycles, -1);
    // The scaled window table has 11 entries, indexes 0 to 10, so this default lies one past its
    // last.
    EXPECT_EQ(p.window, 11);
    EXPECT_EQ(p.peakThreshold, -70.0);
    EXPECT_EQ(p.peakExcursion, 6.0);
    EXPECT_EQ(p.peakIndex, -1);
    EXPECT_TRUE(p.newMaximum);
    EXPECT_TRUE(p.useCalibration);
    EXPECT_EQ(p.displayBlockSize, 2048u);
    EXPECT_EQ(p.excursionBins, 5);
    EXPECT_EQ(p.phaseNoiseF0, 1000.0);
    EXPECT_EQ(p.phaseNoiseF1, 1e6);
    EXPECT_EQ(p.peaks.rowCount(), 0u);
    EXPECT_TRUE(p.channel.empty());
}

TEST(SpectrumParams, DerivedFigures)
{
    SpectrumParams p;
    p.fMin = 1e6;
    p.fMax = 3e6;
    p.dF = 300.0;
    EXPECT_EQ(p.range(), 2e6);
    // 2e6 / 300 is 6666.67: the fraction of a point is dropped, not rounded up.
    EXPECT_EQ(p.totalPoints(), 6666);
    p.size = 1024;
    p.fftScale = 2.0;
    EXPECT_DOUBLE_EQ(p.fftGain(), 2.0 / 1024 / 1024);
    // The default range at 1 Hz spacing saturates instead of overflowing.
    EXPECT_EQ(SpectrumParams().totalPoints(), std::numeric_limits<std::int64_t>::max());
}
