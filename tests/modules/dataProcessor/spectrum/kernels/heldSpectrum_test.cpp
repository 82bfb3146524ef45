#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dataProcessor/spectrum/kernels/heldSpectrum.h"

using namespace signalAnalyzer;

namespace {

// Each rule combines the new value with the held one and both keep the result: the larger, the
// smaller (a NaN new value taken, a NaN held one replaced) or 0.9 of the held plus 0.1 of the new;
// Sample holds nothing. Only the bins both spectra have are combined.
TEST(HeldSpectrum, CombinesByTheRuleWhereBothHaveBins)
{
    const float nan = std::nanf("");
    const std::vector<float> fresh = {1.0f, 5.0f, nan, 2.0f, 7.0f};
    const std::vector<float> kept = {3.0f, 4.0f, 1.0f, nan};
    const struct
    {
        HoldType hold;
        std::vector<float> result;
    } cases[] = {{HoldType::MaxHold, {3.0f, 5.0f, nan, 2.0f, 7.0f}},
                 {HoldType::MinHold, {1.0f, 4.0f, nan, 2.0f, 7.0f}},
                 {HoldType::AvgHold, {2.8f, 4.1f, nan, nan, 7.0f}},
                 {HoldType::Sample, {1.0f, 5.0f, nan, 2.0f, 7.0f}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hold));
        std::vector<float> out = fresh;
        std::vector<float> held = kept;
        combineWithHeld(Span<float>(out.data(), out.size()), Span<float>(held.data(), held.size()), c.hold);
        for (std::size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(i);
            if (std::isnan(c.result[i])) {
                EXPECT_TRUE(std::isnan(out[i]));
            } else {
                EXPECT_FLOAT_EQ(out[i], c.result[i]);
            }
            if (i < held.size() && c.hold != HoldType::Sample) {
                if (std::isnan(out[i])) {
                    EXPECT_TRUE(std::isnan(held[i]));
                } else {
                    EXPECT_EQ(held[i], out[i]);
                }
            }
        }
        if (c.hold == HoldType::Sample) {
            EXPECT_FLOAT_EQ(held[0], 3.0f);
        }
    }
}

} // namespace
