/*
 * Checks how an offset range f0 .. f1 sets the span, four times f1, and caps the bandwidth passed
 * in.
 */
#include <gtest/gtest.h>

#include "dataProcessor/processing/window/scaledWindow.h"
#include "dataProcessor/spectrum/phaseNoiseSettings.h"

using namespace signalAnalyzer;

TEST(PhaseNoiseSettings, SpanAndBandwidth)
{
    struct Case
    {
        double f0, f1, rbwIn, span, d;
    };
    // The expected widths equal the smaller of f0 / 4 and span / 1024: 1e3 / 4 = 250, but 800e3 /
    // 1024 = 781.25.
    for (const Case &c : {Case{1e3, 1e6, 1e12, 4e6, 250.0}, Case{100e3, 200e3, 1e12, 800e3, 781.25},
                          Case{1e3, 1e12, 1e12, 4e12, 250.0}}) {
        double rbw = c.rbwIn;
        double span = 0.0;
        details::calcPhaseNoiseSettings(c.f0, c.f1, rbw, span);
        EXPECT_DOUBLE_EQ(span, c.span);
        EXPECT_DOUBLE_EQ(rbw, details::deltaF2rbw(c.d));
    }
    double rbw = 5.0;
    double span = 0.0;
    details::calcPhaseNoiseSettings(1e3, 1e6, rbw, span);
    EXPECT_DOUBLE_EQ(rbw, 5.0); // a smaller incoming bandwidth is kept
    // With f0 at 0 even the kept 5.0 drops to 0.
    details::calcPhaseNoiseSettings(0.0, 2e6, rbw, span);
    EXPECT_DOUBLE_EQ(span, 8e6);
    EXPECT_DOUBLE_EQ(rbw, 0.0);
}
