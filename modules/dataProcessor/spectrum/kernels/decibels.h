#pragma once

// Powers as decibels: the spectrum's levels in dBm.

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "dataProcessor/processing/math/span.h"
#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

// The conversion's two steps (decibelsOfPositive below), so that a run can take each in a loop
// of its own (toDecibelsInTwoLoops): the octave's decibels into octave, and t of the mantissa,
// returned; then the series in t added to the octave. Infinity and NaN read as some finite
// value.
inline float octaveAndRatio(float x, float &octave)
{
    constexpr std::int32_t smallestNormalBits = 0x00800000; // FLT_MIN
    // max(x, FLT_MIN) on the bits as signed integers, which order the floats as the floats'
    // comparison does (a negative float reads below FLT_MIN): one instruction, where the compiler
    // moved the floats' comparison past the whole conversion and blended its result.
    std::int32_t signedBits;
    std::memcpy(&signedBits, &x, sizeof signedBits);
    std::uint32_t bits = static_cast<std::uint32_t>(std::max(signedBits, smallestNormalBits));
    // The octave counted from sqrt(1/2): the mantissa keeps the rest of the bits.
    const std::int32_t e = static_cast<std::int32_t>(bits - 0x3f3504f3u) >> 23;
    bits -= static_cast<std::uint32_t>(e) << 23;
    float m;
    std::memcpy(&m, &bits, sizeof m);
    constexpr float decibelsPerOctave = 3.0102999566398120f; // 10 log10(2)
    octave = static_cast<float>(e) * decibelsPerOctave;
    return (m - 1.0f) / (m + 1.0f);
}

inline float decibelsOfOctaveAndRatio(float octave, float t)
{
    const float s = t * t;
    const float series = t * (8.6858896321f + s * (2.8953030047f + s * (1.7360854762f + s * 1.2996058415f)));
    return octave + series;
}

// 10 log10 of a positive float to float precision, branch-free so that the compiler can
// vectorize it over a spectrum: exponent plus the atanh series of the mantissa scaled into
// [sqrt(1/2), sqrt(2)), ln m = 2 atanh t with t = (m - 1) / (m + 1). The series is a fit of
// four terms in t^2 over |t| <= 3 - 2 sqrt(2) (relative error 7e-10, far below the float's),
// with 10 / ln 10 taken into its coefficients: fewer operations than the plain series. Worst
// error 3.5e-5 dB (at the largest floats, half a unit in the last place of the result), 3.6
// units in the last place near 0 dB. NaN and infinity pass through; values below the smallest
// normal float read as that float.
inline float decibelsOfPositive(float x)
{
    float octave;
    const float t = octaveAndRatio(x, octave);
    const float result = decibelsOfOctaveAndRatio(octave, t);
    // NaN fails the comparison as infinity does: one comparison lets both through.
    return x <= FLT_MAX ? result : x;
}

// The n values of data as decibels above level, in place, in stretches of at most 512: a loop of
// the first step over the stretch (t in place, the octaves kept aside), then one of the second.
// Each loop's chain of dependent operations is about half the whole conversion's, so the
// processor has more values in flight: 0.8 of the time of one loop over both with AVX2, 0.85
// with AVX-512. The same operations, so the same bits. passThrough: NaN and infinity read as
// themselves (as the octave, to which the series adds a finite value).
template <bool passThrough> RFC_CLONE_INLINE void toDecibelsInTwoLoops(float *data, unsigned n, float level)
{
    constexpr unsigned stretch = 512;
    alignas(64) float octaves[stretch];
    for (unsigned from = 0; from < n; from += stretch) {
        const unsigned m = std::min(stretch, n - from);
        float *x = data + from;
        for (unsigned i = 0; i < m; ++i) {
            float octave;
            const float t = octaveAndRatio(x[i], octave);
            // NaN fails the comparison as infinity does: one comparison lets both through.
            octaves[i] = !passThrough || x[i] <= FLT_MAX ? octave : x[i];
            x[i] = t;
        }
        for (unsigned i = 0; i < m; ++i)
            x[i] = decibelsOfOctaveAndRatio(octaves[i], x[i]) + level;
    }
}

// The n powers of data as decibels above level, in place; inlined into the kernels that convert
// what they have just made.
RFC_CLONE_INLINE void toDecibelsRun(float *data, unsigned n, float level)
{
    toDecibelsInTwoLoops<true>(data, n, level);
}

// The same where every value is known finite: without the test that lets NaN and infinity
// through, 0.8 of the time with AVX2 (AVX-512 tests with a mask, and gains little).
RFC_CLONE_INLINE void toDecibelsRunOfFinite(float *data, unsigned n, float level)
{
    toDecibelsInTwoLoops<false>(data, n, level);
}

// The powers of data as decibels above level, in place.
void toDecibels(Span<float> data, float level) noexcept;

} // namespace signalAnalyzer
