#include "dataProcessor/spectrum/kernels/spectrumSearch.h"

#include "dataProcessor/processing/vectorClones.h"

#if RFC_X86_TARGETS
#include <immintrin.h>
#endif

namespace signalAnalyzer {

namespace {

// Also the last values of the other forms, fewer than a group.
long firstAboveIn(const float *x, long from, long to, float threshold)
{
    return firstWhere<16>(x, from, to, [threshold](float value) { return value > threshold; });
}

#if RFC_X86_TARGETS
// The search from the comparisons' mask, one test and one count of zeros a group: firstWhere's
// fold of a group's comparisons across its lanes took the largest share of a short spectrum's
// peak search. _CMP_GT_OQ is false for NaN, as > is.
RFC_TARGET_X86_64_V4 long firstAboveInSixteens(const float *x, long from, long to, float threshold)
{
    const __m512 t = _mm512_set1_ps(threshold);
    long k = from;
    for (; k + 16 <= to; k += 16) {
        const unsigned hits = _mm512_cmp_ps_mask(_mm512_loadu_ps(x + k), t, _CMP_GT_OQ);
        if (hits != 0)
            return k + __builtin_ctz(hits);
    }
    return firstAboveIn(x, k, to, threshold);
}

RFC_TARGET_AVX2 long firstAboveInEights(const float *x, long from, long to, float threshold)
{
    const __m256 t = _mm256_set1_ps(threshold);
    long k = from;
    for (; k + 8 <= to; k += 8) {
        const int hits = _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(x + k), t, _CMP_GT_OQ));
        if (hits != 0)
            return k + __builtin_ctz(static_cast<unsigned>(hits));
    }
    return firstAboveIn(x, k, to, threshold);
}
#endif

RFC_VECTOR_CLONES double sumAndLargestIn(const float *x, unsigned n, float &largest)
{
    double total = x[0];
    sumAndTop<2>(x + 1, n - 1, total, largest);
    return total;
}

} // namespace

long firstAbove(Span<const float> x, long from, long to, float threshold) noexcept
{
#if RFC_X86_TARGETS
    if (rfcCpuHasX86_64V4())
        return firstAboveInSixteens(x.data(), from, to, threshold);
    if (rfcCpuHasAvx2())
        return firstAboveInEights(x.data(), from, to, threshold);
#endif
    return firstAboveIn(x.data(), from, to, threshold);
}

double sumAndLargest(Span<const float> x, float &largest) noexcept
{
    return sumAndLargestIn(x.data(), static_cast<unsigned>(x.size()), largest);
}

} // namespace signalAnalyzer
