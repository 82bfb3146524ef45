#include "dataProcessor/spectrum/kernels/spectrumSearch.h"

namespace signalAnalyzer {

namespace {

RFC_WIDE_VECTOR_CLONES long firstAboveIn(const float *x, long from, long to, float threshold)
{
    return firstWhere<16>(x, from, to, [threshold](float value) { return value > threshold; });
}

RFC_VECTOR_CLONES double sumAndLargestIn(const float *x, unsigned n, float &largest)
{
    double total = x[0];
    sumAndTop<2>(x + 1, n - 1, total, largest);
    return total;
}

} // namespace

long firstAbove(Span<const float> x, long from, long to, float threshold) noexcept
{
    return firstAboveIn(x.data(), from, to, threshold);
}

double sumAndLargest(Span<const float> x, float &largest) noexcept
{
    return sumAndLargestIn(x.data(), static_cast<unsigned>(x.size()), largest);
}

} // namespace signalAnalyzer
