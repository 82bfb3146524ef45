#pragma once

// The strongest bin of a spectrum whose slice starts on a carrier's slope: the slope the slice
// falls down from its first bin is passed over, and the strongest bin after it taken instead (a
// mean-free input has its strongest line at the modulation itself).

#include <cstddef>

#include "dataProcessor/processing/math/span.h"

namespace signalAnalyzer {

struct PastTheCarrier
{
    float max = 0.0f;  // the largest value so far, from bin 1 on
    int maxIndex = -1; // its bin
    int secIndex = -1; // the strongest bin since the values last rose above the largest
    float secValue = 0.0f;
    float prev = 0.0f; // the value before the next bin

    // The bin taken: the strongest after the carrier's slope, else the largest.
    int peak() const { return secIndex >= 0 ? secIndex : maxIndex; }
};

// Bins [from, to) of p taken into the search; the search starts with prev = p[0] and takes them
// in order from bin 1 on.
void searchPastTheCarrier(Span<const float> p, std::size_t from, std::size_t to,
                          PastTheCarrier &search) noexcept;

} // namespace signalAnalyzer
