/*
 * Carries the search's state in locals through a stretch and stores it back at the end, so that
 * the next stretch resumes where this one stopped.
 */
#include "dataProcessor/spectrum/kernels/strongestBin.h"

#include <algorithm>

namespace signalAnalyzer {

void searchPastTheCarrier(Span<const float> p, std::size_t from, std::size_t to,
                          PastTheCarrier &search) noexcept
{
    float max = search.max;
    int maxIndex = search.maxIndex;
    int secIndex = search.secIndex;
    float secValue = search.secValue;
    float prev = search.prev;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) {
        const float v = p[i];
        if (v > max) {
            max = v;
            maxIndex = static_cast<int>(i);
            // A new largest value voids the second candidate; its stale secValue is not read while
            // secIndex is -1.
            secIndex = -1;
        } else if ((secIndex == -1 && v > prev) || (secIndex >= 0 && v > secValue)) {
            // The first rise after a fall starts it: 9, 5, 3, 4, 2 gives maxIndex 1, secIndex 3.
            secIndex = static_cast<int>(i);
            secValue = v;
        }
        prev = v;
    }
    search = PastTheCarrier{max, maxIndex, secIndex, secValue, prev};
}

} // namespace signalAnalyzer
