#pragma once

// Powers as decibels: the spectrum's levels in dBm.

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "dataProcessor/processing/math/span.h"
#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

// 10 log10 of a positive float to float precision, branch-free so that the compiler can
// vectorize it over a spectrum: exponent plus the atanh series of the mantissa scaled into
// [sqrt(1/2), sqrt(2)), ln m = 2 atanh t with t = (m - 1) / (m + 1). The series is a fit of
// four terms in t^2 over |t| <= 3 - 2 sqrt(2) (relative error 7e-10, far below the float's),
// with 10 / ln 10 taken into its coefficients: fewer operations than the plain series, whose
// count (not the one division) bounds the speed of a spectrum's conversion. Worst error 3.5e-5
// dB (at the largest floats, half a unit in the last place of the result), 3.6 units in the
// last place near 0 dB. Values below the smallest normal float read as that float; infinity and
// NaN read as some finite value (decibelsOfPositive lets them through).
inline float decibelsOfFinite(float x)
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
    const float t = (m - 1.0f) / (m + 1.0f);
    const float s = t * t;
    constexpr float decibelsPerOctave = 3.0102999566398120f; // 10 log10(2)
    const float series = t * (8.6858896321f + s * (2.8953030047f + s * (1.7360854762f + s * 1.2996058415f)));
    return static_cast<float>(e) * decibelsPerOctave + series;
}

// The same, NaN and infinity passing through.
inline float decibelsOfPositive(float x)
{
    const float result = decibelsOfFinite(x);
    // NaN fails the comparison as infinity does: one comparison lets both through.
    return x <= FLT_MAX ? result : x;
}

// The n powers of data as decibels above level, in place; inlined into the kernels that convert
// what they have just made.
RFC_CLONE_INLINE void toDecibelsRun(float *data, unsigned n, float level)
{
    for (unsigned i = 0; i < n; ++i)
        data[i] = decibelsOfPositive(data[i]) + level;
}

// The same where every value is known finite: without the test that lets NaN and infinity
// through, a tenth of the conversion's work.
RFC_CLONE_INLINE void toDecibelsRunOfFinite(float *data, unsigned n, float level)
{
    for (unsigned i = 0; i < n; ++i)
        data[i] = decibelsOfFinite(data[i]) + level;
}

// The powers of data as decibels above level, in place.
void toDecibels(Span<float> data, float level) noexcept;

} // namespace signalAnalyzer
