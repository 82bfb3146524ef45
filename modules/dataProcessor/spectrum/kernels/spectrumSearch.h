#pragma once

// Searches over a spectrum's values that vectorize: the first value past a threshold or equal to
// a value, and the total with the largest value.

#include <cstddef>

#include "dataProcessor/processing/math/span.h"
#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

// The first of x[from, to) for which hit is true, or to when none: groups of `lanes` values are
// tested at once, so that the search vectorizes.
template <unsigned lanes, class Index, class Hit>
RFC_CLONE_INLINE Index firstWhere(const float *x, Index from, Index to, Hit hit)
{
    Index k = from;
    for (; k + lanes <= to; k += lanes) {
        const float *g = x + k;
        int hits = 0;
        for (unsigned j = 0; j < lanes; ++j)
            hits |= hit(g[j]) ? 1 : 0;
        if (hits != 0)
            break;
    }
    while (k < to && !hit(x[k]))
        ++k;
    return k;
}

// The first of x[from, to) equal to v, or to when none.
RFC_CLONE_INLINE unsigned firstEqual(const float *x, unsigned from, unsigned to, float v)
{
    return firstWhere<8>(x, from, to, [v](float value) { return value == v; });
}

// Sum in double and the largest value above 0 (0 when none) of n values, in independent lanes
// so that neither forms one long dependency chain; the sum is added to total. Sixteen lanes: with
// eight, the additions' latency bounded the power pass. They go as `groups` arrays of their own,
// two for AVX2 and the baseline: an array of sixteen doubles is wider than AVX2's registers, and
// the compiler then keeps it in memory, each addition going through it. One for AVX-512.
template <unsigned groups>
RFC_CLONE_INLINE void sumAndTop(const float *x, unsigned n, double &total, float &top)
{
    constexpr unsigned lanes = 16;
    constexpr unsigned width = lanes / groups;
    double sum[groups][width] = {};
    float lane[groups][width] = {};
    // Indexed from a pointer per group: an unsigned k + j might wrap, which would keep the
    // compiler from loading the group as one vector.
    unsigned k = 0;
    for (; k + lanes <= n; k += lanes) {
        // Unrolled, so that the groups are indexed by constants and stay in registers.
#pragma GCC unroll 2
        for (unsigned q = 0; q < groups; ++q) {
            const float *g = x + k + q * width;
            for (unsigned j = 0; j < width; ++j) {
                sum[q][j] += static_cast<double>(g[j]);
                lane[q][j] = lane[q][j] < g[j] ? g[j] : lane[q][j];
            }
        }
    }
    for (; k < n; ++k) {
        sum[0][0] += static_cast<double>(x[k]);
        lane[0][0] = lane[0][0] < x[k] ? x[k] : lane[0][0];
    }
    // Lane 0 to 15 in turn, as they lie.
    float m = lane[0][0];
    double t = sum[0][0];
    for (unsigned j = 1; j < lanes; ++j) {
        m = m < lane[j / width][j % width] ? lane[j / width][j % width] : m;
        t += sum[j / width][j % width];
    }
    total += t;
    top = m;
}

// The first of x[from, to) above threshold, or to when none.
long firstAbove(Span<const float> x, long from, long to, float threshold) noexcept;

// The sum of the values in double, and the largest of values 1 .. n-1 that exceeds 0 (0 when
// none does). At least one value.
double sumAndLargest(Span<const float> x, float &largest) noexcept;

} // namespace signalAnalyzer
