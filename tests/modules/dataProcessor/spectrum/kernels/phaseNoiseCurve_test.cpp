/*
 * Checks phaseNoiseCurve on 300 small powers against logarithms and a mean taken in double, then
 * repeats the run in stretches that share one mean variable and must match the single call
 * exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dataProcessor/spectrum/kernels/phaseNoiseCurve.h"

using namespace signalAnalyzer;

namespace {

// Each offset's power in dB above the reference, and the mean of the powers; made in pieces, the
// same, bit for bit.
TEST(PhaseNoiseCurve, DecibelsOfEachOffsetAndTheMeanPower)
{
    std::vector<float> power(300);
    // Powers from 1e-9 to 5e-8; the smallest is -90 dB, which the 60 dB passed below lifts to -30.
    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = 1e-9f * static_cast<float>(1 + k % 50);
    std::vector<float> whole(power.size());
    double mean = 0.0;
    phaseNoiseCurve(Span<const float>(power.data(), power.size()), Span<float>(whole.data(), whole.size()), 0,
                    power.size(), 60.0, mean);
    double sum = 0.0;
    for (std::size_t k = 0; k < power.size(); ++k) {
        EXPECT_NEAR(whole[k], 10.0 * std::log10(static_cast<double>(power[k])) + 60.0, 1e-4) << k;
        sum += power[k];
    }
    EXPECT_NEAR(mean, sum / static_cast<double>(power.size()), 1e-12 * sum);

    std::vector<float> pieces(power.size());
    double piecesMean = 0.0;
    // The last stretch is short, 256 to 300. piecesMean starts at 0 and is carried through the
    // calls in order, holding the mean after the final one.
    for (std::size_t from = 0; from < power.size(); from += 64)
        phaseNoiseCurve(Span<const float>(power.data(), power.size()),
                        Span<float>(pieces.data(), pieces.size()), from,
                        std::min<std::size_t>(power.size(), from + 64), 60.0, piecesMean);
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(piecesMean, mean);
}

} // namespace
