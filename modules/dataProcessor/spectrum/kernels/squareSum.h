#pragma once

// The sum of the squares of a window's weights, in double, in their order: a constant of the
// window that its spectra's levels and mean square are divided by.

#include "dataProcessor/processing/math/span.h"

namespace signalAnalyzer {

// The squares of w added to sum, one after the other.
void addSquares(Span<const float> w, double &sum) noexcept;

} // namespace signalAnalyzer
