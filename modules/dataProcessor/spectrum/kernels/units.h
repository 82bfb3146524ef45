#pragma once

// Powers in the linear units of a spectrum: volts (the square root of the power, scaled) and
// watts (the power, scaled). Decibels: decibels.h.

#include "dataProcessor/processing/math/span.h"

namespace signalAnalyzer {

// sqrt(p) scale for every power p of data, in place.
void toVolts(Span<float> data, float scale) noexcept;
// p scale for every power p of data, in place.
void toWatts(Span<float> data, float scale) noexcept;

} // namespace signalAnalyzer
