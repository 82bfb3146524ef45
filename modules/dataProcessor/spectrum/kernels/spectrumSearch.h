#pragma once

// Searches over a spectrum's values that vectorize: the first value past a threshold or equal to
// a value, and the total with the largest value.

#include <cstddef>
#include <cstring>

#include "dataProcessor/processing/math/floatVectors.h"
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

// The sums and largest values of sumAndTop's sixteen lanes, lane 0 to 15 in turn, as they lie:
// into total and top.
template <class LaneSum, class LaneTop>
RFC_CLONE_INLINE void addLanesInTurn(LaneSum sumOf, LaneTop topOf, double &total, float &top)
{
    float m = topOf(0);
    double t = sumOf(0);
    for (unsigned j = 1; j < 16; ++j) {
        m = m < topOf(j) ? topOf(j) : m;
        t += sumOf(j);
    }
    total += t;
    top = m;
}

// sumAndTop's sixteen lanes as four vectors of four doubles and two of eight floats, for AVX2 and
// the baseline: an array of sixteen doubles is wider than their registers, and the compiler then
// keeps it in memory, each addition going through it. Each four floats become doubles with one
// conversion from memory (element by element, which GCC takes as one), where a loaded vector of
// eight took a conversion, an extraction of its upper half and another.
RFC_CLONE_INLINE void sumAndTopInFours(const float *x, unsigned n, double &total, float &top)
{
    Doubles4 sum[4] = {};
    Floats8 lane[2] = {};
    const float *end = x + n / 16 * 16;
    for (const float *g = x; g != end; g += 16) {
        // Unrolled, so that the vectors are indexed by constants and stay in registers.
#pragma GCC unroll 4
        for (unsigned q = 0; q < 4; ++q) {
            const float *f = g + 4 * q;
            sum[q] += Doubles4{static_cast<double>(f[0]), static_cast<double>(f[1]),
                               static_cast<double>(f[2]), static_cast<double>(f[3])};
        }
#pragma GCC unroll 2
        for (unsigned h = 0; h < 2; ++h) {
            Floats8 values;
            std::memcpy(&values, g + 8 * h, sizeof values);
            lane[h] = lane[h] < values ? values : lane[h];
        }
    }
    double rest = sum[0][0];
    float restTop = lane[0][0];
    for (const float *f = end; f != x + n; ++f) {
        rest += static_cast<double>(*f);
        restTop = restTop < *f ? *f : restTop;
    }
    sum[0][0] = rest;
    lane[0][0] = restTop;
    addLanesInTurn([&sum](unsigned j) { return sum[j / 4][j % 4]; },
                   [&lane](unsigned j) { return lane[j / 8][j % 8]; }, total, top);
}

// Sum in double and the largest value above 0 (0 when none) of n values, in independent lanes
// so that neither forms one long dependency chain; the sum is added to total. Sixteen lanes: with
// eight, the additions' latency bounded the power pass. Value k of each sixteen goes to lane k,
// the values after the last sixteen to lane 0. `groups` 1 for AVX-512, whose registers hold the
// sixteen sums as two vectors; 2 for AVX2 and the baseline (sumAndTopInFours).
template <unsigned groups>
RFC_CLONE_INLINE void sumAndTop(const float *x, unsigned n, double &total, float &top)
{
    if constexpr (groups == 2) {
        sumAndTopInFours(x, n, total, top);
    } else {
        constexpr unsigned lanes = 16;
        double sum[lanes] = {};
        float lane[lanes] = {};
        unsigned k = 0;
        for (; k + lanes <= n; k += lanes) {
            const float *g = x + k;
            for (unsigned j = 0; j < lanes; ++j) {
                sum[j] += static_cast<double>(g[j]);
                lane[j] = lane[j] < g[j] ? g[j] : lane[j];
            }
        }
        for (; k < n; ++k) {
            sum[0] += static_cast<double>(x[k]);
            lane[0] = lane[0] < x[k] ? x[k] : lane[0];
        }
        addLanesInTurn([&sum](unsigned j) { return sum[j]; }, [&lane](unsigned j) { return lane[j]; }, total,
                       top);
    }
}

// The first of x[from, to) above threshold, or to when none.
long firstAbove(Span<const float> x, long from, long to, float threshold) noexcept;

// The sum of the values in double, and the largest of values 1 .. n-1 that exceeds 0 (0 when
// none does). At least one value.
double sumAndLargest(Span<const float> x, float &largest) noexcept;

} // namespace signalAnalyzer
