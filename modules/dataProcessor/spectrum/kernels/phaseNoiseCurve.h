#pragma once

// The phase-noise curve of a spectrum: the power of each offset from the carrier in dB against
// the carrier (its density over a bin's width), with the running mean of the powers.

#include <cstddef>

#include "dataProcessor/processing/math/span.h"

namespace signalAnalyzer {

// Offsets [from, to): curve[k] = 10 log10(power[k]) + reference, the mean of power[0 .. k]
// carried in mean (0 before the first offset).
void phaseNoiseCurve(Span<const float> power, Span<float> curve, std::size_t from, std::size_t to,
                     double reference, double &mean) noexcept;

} // namespace signalAnalyzer
