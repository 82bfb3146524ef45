#include <gtest/gtest.h>

#include "dataProcessor/processing/spectrum/spectrumProcessor.h"

using namespace signalAnalyzer;

namespace {

// The message the frequency-domain processor forwards, as far as the slice uses it.
struct FrequencyRangeMessage
{
    double fstart;
    double fstop;
    int steps;
};

// N = 1024 points at 1 kHz spacing: the real FFT reaches 512 kHz.
SpectrumProcessor makeProcessor(double fMin, double fMax, int steps)
{
    SpectrumProcessor p;
    p.setFrequencyRange(FrequencyRangeMessage{fMin, fMax, steps});
    p.setFFTsize(1024);
    p.setCurrentBlockParams(1000.0, 512000.0);
    return p;
}

} // namespace

TEST(SpectrumProcessor, Defaults)
{
    SpectrumProcessor p;
    EXPECT_FALSE(p.isScanMode());
    EXPECT_EQ(p.intermidiateFrequency(), 2e8);
    EXPECT_EQ(p.stepHalfSpan(), 2.5e7);
    EXPECT_EQ(p.fMin(), 0.0);
    EXPECT_EQ(p.fMax(), 1e21);
    p.setIFspan(1e6);
    EXPECT_EQ(p.stepHalfSpan(), 5e5);
    p.setFrequencyRange(FrequencyRangeMessage{1.0, 2.0, 3});
    EXPECT_TRUE(p.isScanMode());
}

TEST(SpectrumProcessor, StepBandClippedToTheRangeAndMovedToTheIF)
{
    SpectrumProcessor p;
    p.setFrequencyRange(990e6, 1010e6, 1);
    p.setIF(200e6);
    p.setIFspan(50e6);
    p.setRF(1e9);
    double lo = 0, hi = 0;
    ASSERT_TRUE(p.curStepFrequencyWindow(lo, hi));
    EXPECT_DOUBLE_EQ(lo, 190e6);
    EXPECT_DOUBLE_EQ(hi, 210e6);

    // With 100 kHz bins of a 4096-point FFT the slice is bins 1900 .. 2047 (clamped
    // below the Nyquist bin 2048).
    p.setFFTsize(4096);
    p.setCurrentBlockParams(1e5, 204.8e6);
    int i0 = -1, i1 = -1;
    p.getBlockWindowIndexes(i0, i1);
    EXPECT_EQ(i0, 1900);
    EXPECT_EQ(i1, 2047);
}

TEST(SpectrumProcessor, StepOutsideTheRangeGivesNoBins)
{
    SpectrumProcessor p = makeProcessor(0.0, 1e6, 4);
    p.setIF(200e3);
    p.setIFspan(100e3);
    p.setRF(2e6); // RF - half step far above fMax
    double lo = 0, hi = 0;
    EXPECT_FALSE(p.curStepFrequencyWindow(lo, hi));
    int i0 = -1, i1 = -1;
    p.getBlockWindowIndexes(i0, i1);
    EXPECT_EQ(i0, 0);
    EXPECT_EQ(i1, 0);
}

TEST(SpectrumProcessor, BasebandSliceLiesAroundTheMiddleBin)
{
    SpectrumProcessor p = makeProcessor(0.0, 1e21, 1);
    p.setIF(0.0);
    p.setIFspan(200e3);
    p.setRF(1e9);
    int i0 = -1, i1 = -1;
    p.getBlockWindowIndexes(i0, i1);
    EXPECT_EQ(i0, 512 - 100);
    EXPECT_EQ(i1, 512 + 100);

    // Wider than the FFT: clamped to the whole output.
    p.setIFspan(4e6);
    p.getBlockWindowIndexes(i0, i1);
    EXPECT_EQ(i0, 0);
    EXPECT_EQ(i1, 1023);
}

TEST(SpectrumProcessor, DirectBlocks)
{
    // Outside scan mode: fMin up to the FFT's top, never bin 0 or the Nyquist bin.
    SpectrumProcessor p = makeProcessor(0.0, 1e21, 1);
    p.setRightFreq(5e6);
    double lo = 0, hi = 0;
    ASSERT_TRUE(p.curStepFrequencyWindow(lo, hi));
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 512000.0);
    int i0 = -1, i1 = -1;
    p.getBlockWindowIndexes(i0, i1);
    EXPECT_EQ(i0, 1);
    EXPECT_EQ(i1, 511);

    // A range inside the FFT: fMin to fMax, the bin at fMax included.
    SpectrumProcessor q = makeProcessor(10e3, 300e3, 1);
    q.setRightFreq(5e6);
    q.getBlockWindowIndexes(i0, i1);
    EXPECT_EQ(i0, 10);
    EXPECT_EQ(i1, 301);

    // In scan mode the direct block ends half a step below its right frequency.
    SpectrumProcessor s = makeProcessor(10e3, 1e9, 5);
    s.setIFspan(100e3);
    s.setRightFreq(250e3);
    s.curStepFrequencyWindow(lo, hi);
    EXPECT_EQ(hi, 200e3);
    s.getBlockWindowIndexes(i0, i1);
    EXPECT_EQ(i0, 10);
    EXPECT_EQ(i1, 200);
}

// The range's edges between bins: the slice takes the bin at or below the start and the bin
// at or above the stop, whichever way rounding would go, so a line standing a bin inside
// either edge keeps both its neighbours. Between two scan steps the edges round to the
// nearest bin, so that the steps meet.
TEST(SpectrumProcessor, SliceCoversTheRangesEdgesBetweenBins)
{
    const struct
    {
        const char *what;
        double fMin, fMax;
        int steps;
        bool direct;
        double rf;
        int i0, i1;
    } cases[] = {
        {"direct, start rounds up, stop rounds down", 10.4e3, 300.3e3, 1, true, 0.0, 10, 302},
        {"direct, start rounds down, stop rounds up", 10.6e3, 300.6e3, 1, true, 0.0, 10, 302},
        // IF 200 kHz, steps 100 kHz wide: the step at RF 1.05 MHz ends at the range's stop.
        {"by RF, the range's stop inside the step", 0.95e6, 1.0803e6, 1, false, 1.05e6, 150, 232},
        {"by RF, a step between two others", 0.0, 1e9, 5, false, 1.05e6, 150, 250},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SpectrumProcessor p = makeProcessor(c.fMin, c.fMax, c.steps);
        p.setIF(200e3);
        p.setIFspan(100e3);
        if (c.direct)
            p.setRightFreq(5e6);
        else
            p.setRF(c.rf);
        int i0 = -1, i1 = -1;
        p.getBlockWindowIndexes(i0, i1);
        EXPECT_EQ(i0, c.i0);
        EXPECT_EQ(i1, c.i1);
    }
}

// A band whose edges lie beyond the transform's output by more bins than an int counts (an
// open range ends at 1e21 Hz; the IQ page's band is that wide in S-parameter mode) ends at the
// output's first and last bins: the whole output, never an empty or a wrapped slice.
TEST(SpectrumProcessor, EdgesBeyondTheOutputEndAtItsFirstAndLastBins)
{
    const struct
    {
        const char *what;
        double intermediate;
        double stepWidth;
        int i0, i1;
    } cases[] = {
        {"complex baseband, the range's stop at 1e21 Hz", 0.0, 4e21, 0, 1023},
        {"complex baseband, both edges between steps far out", 0.0, 1e20, 0, 1023},
        {"real FFT by the IF, the range's stop at 1e21 Hz", 200e3, 4e21, 1, 511},
        {"real FFT by the IF, both edges between steps far out", 200e3, 1e20, 1, 511},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SpectrumProcessor p = makeProcessor(0.0, 1e21, c.stepWidth < 1e21 ? 5 : 1);
        p.setIF(c.intermediate);
        p.setIFspan(c.stepWidth);
        p.setRF(5e20);
        int i0 = -1, i1 = -1;
        p.getBlockWindowIndexes(i0, i1);
        EXPECT_EQ(i0, c.i0);
        EXPECT_EQ(i1, c.i1);
    }
}
