/*
 * Converts a span of powers to decibels in place, handing pointer and length to the header's
 * two-loop conversion.
 */
#include "dataProcessor/spectrum/kernels/decibels.h"

namespace signalAnalyzer {

namespace {

RFC_VECTOR_CLONES void toDecibelsOf(float *data, unsigned n, float level)
{
    toDecibelsRun(data, n, level);
}

} // namespace

void toDecibels(Span<float> data, float level) noexcept
{
    toDecibelsOf(data.data(), static_cast<unsigned>(data.size()), level);
}

} // namespace signalAnalyzer
