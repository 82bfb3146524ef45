#pragma once

// The one pass over a slice's bins after the transform: each bin's power with its floor, the
// bins' calibration and the hold, the total of the powers and the strongest bin after bin 0;
// with decibels, the powers are then written as dB above a level.

#include <complex>
#include <cstddef>

#include "dataProcessor/processing/holds/paramHolder.h"
#include "dataProcessor/processing/math/span.h"

namespace signalAnalyzer {

struct PowerPassBins
{
    Span<const std::complex<float>> bins;
    float gain = 1.0f;         // power of a bin: |bin|^2 gain
    float floor = 0.0f;        // no power below it, before and after the calibration
    Span<const float> factors; // the bins' calibration factors; empty: none
    HoldType hold = HoldType::Sample;
    Span<float> held; // the held values, combined and kept; empty: no hold
    Span<float> out;  // the powers (or decibels), one a bin
    bool decibels = false;
    float level = 0.0f; // with decibels: added to every value
};

struct PowerPass
{
    // The bins go in runs that stay in the first-level cache between the power loop, the loop of
    // the total and the largest value, and the conversion: a stretch of the pass starts at a
    // multiple of this.
    static constexpr std::size_t run = 512;

    double total = 0.0;   // sum of the bin powers
    float largest = 0.0f; // largest power after bin 0 that exceeds 0; 0 when none
    unsigned at = 0;      // its first bin; 0 when none
    float second = 0.0f;  // the power of bin 1
    unsigned topRun = 0;  // the first bin of the run that holds it
};

// Bins [from, to) of the pass into out, their total and strongest bin added to pass.
void powerPassStretch(const PowerPassBins &bins, std::size_t from, std::size_t to, PowerPass &pass) noexcept;
// Once every bin has passed: the strongest bin's position, when the powers are kept as powers
// (with decibels each run finds it while it still holds powers).
void finishPowerPass(const PowerPassBins &bins, PowerPass &pass) noexcept;

} // namespace signalAnalyzer
