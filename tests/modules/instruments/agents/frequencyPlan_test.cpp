#include <gtest/gtest.h>

#include "instruments/agents/frequencyPlan.h"

using signalAnalyzer::details::FrequencyPlan;
using signalAnalyzer::details::FrequencyPlanInput;
using signalAnalyzer::details::planFrequencies;

namespace {

// A down-converter scanning from 125 MHz with 40 MHz effective bandwidth and 1 MHz steps.
FrequencyPlanInput converter(double f0, double f1)
{
    FrequencyPlanInput in;
    in.f0 = f0;
    in.f1 = f1;
    in.freqScanLow = 125e6;
    in.hasDconv = true;
    in.ebw = 40e6;
    in.rfStep = 1e6;
    in.rfMax = 6e9;
    return in;
}

TEST(FrequencyPlanTest, WithoutConverterNoScan)
{
    FrequencyPlanInput in = converter(1e6, 500e6);
    in.hasDconv = false;
    const FrequencyPlan plan = planFrequencies(in);
    EXPECT_FALSE(plan.scanMode);
    EXPECT_EQ(plan.scanSteps, 1);
    EXPECT_TRUE(plan.directFirst);
    EXPECT_DOUBLE_EQ(plan.firstRF, 0.0);
}

TEST(FrequencyPlanTest, BandBelowDirectLimitIsOneDirectStep)
{
    // 100 MHz stays below 125 MHz - 20 MHz.
    const FrequencyPlan plan = planFrequencies(converter(1e6, 100e6));
    EXPECT_FALSE(plan.scanMode);
    EXPECT_EQ(plan.scanSteps, 1);
    EXPECT_DOUBLE_EQ(plan.firstRF, 0.0);
}

TEST(FrequencyPlanTest, WideBandStartsDirectThenTenConvertedSteps)
{
    const FrequencyPlan plan = planFrequencies(converter(1e6, 500e6));
    EXPECT_TRUE(plan.scanMode);
    EXPECT_TRUE(plan.directFirst);
    EXPECT_DOUBLE_EQ(plan.firstRF, 131e6);
    EXPECT_EQ(plan.scanSteps, 10);
}

TEST(FrequencyPlanTest, BandAboveDirectInputStartsConverted)
{
    // Start above the direct limit: the centre 1.01 GHz, first step below it by whole bandwidths.
    const FrequencyPlan plan = planFrequencies(converter(1e9, 1.02e9));
    EXPECT_TRUE(plan.scanMode);
    EXPECT_FALSE(plan.directFirst);
    // n = ceil(((10e6 / 20e6) - 1) * 0.5) = 0: the first step sits on the centre.
    EXPECT_DOUBLE_EQ(plan.firstRF, 1.01e9);
    EXPECT_EQ(plan.scanSteps, 1);
}

TEST(FrequencyPlanTest, StepsAreCutAtTheConverterMaximum)
{
    FrequencyPlanInput in = converter(1e6, 500e6);
    in.rfMax = 500e6;
    const FrequencyPlan plan = planFrequencies(in);
    // 10 steps would end at 531 MHz, above 500 MHz - 1 Hz.
    EXPECT_EQ(plan.scanSteps, 9);
}

TEST(FrequencyPlanTest, StepCountNeverBelowOne)
{
    FrequencyPlanInput in = converter(1e6, 500e6);
    in.rfMax = 132e6;
    // The centre is pulled down to 132 MHz; whatever the cut, at least one step stays.
    const FrequencyPlan plan = planFrequencies(in);
    EXPECT_TRUE(plan.scanMode);
    EXPECT_GE(plan.scanSteps, 1);
}

TEST(FrequencyPlanTest, DisabledScanTunesToTheCentre)
{
    FrequencyPlanInput in = converter(1e6, 500e6);
    in.scanDisabled = true;
    const FrequencyPlan plan = planFrequencies(in);
    EXPECT_TRUE(plan.scanMode);
    EXPECT_EQ(plan.scanSteps, 1);
    EXPECT_DOUBLE_EQ(plan.firstRF, 251e6);
    EXPECT_FALSE(plan.directFirst);
}

} // namespace
