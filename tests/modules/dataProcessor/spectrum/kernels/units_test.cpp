#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dataProcessor/spectrum/kernels/units.h"

using namespace signalAnalyzer;

namespace {

// Volts are the square root of each power, watts the power, each times the scale; 0 stays 0.
TEST(Units, VoltsAndWattsOfEachPower)
{
    const std::vector<float> power = {0.0f, 1e-12f, 0.25f, 1.0f, 4.0f, 3e8f, 2.0f, 9.0f, 1e-3f};
    std::vector<float> volts = power;
    std::vector<float> watts = power;
    toVolts(Span<float>(volts.data(), volts.size()), 2.0f);
    toWatts(Span<float>(watts.data(), watts.size()), 0.5f);
    for (std::size_t i = 0; i < power.size(); ++i) {
        SCOPED_TRACE(power[i]);
        EXPECT_FLOAT_EQ(volts[i], 2.0f * std::sqrt(power[i]));
        EXPECT_FLOAT_EQ(watts[i], 0.5f * power[i]);
    }
}

} // namespace
