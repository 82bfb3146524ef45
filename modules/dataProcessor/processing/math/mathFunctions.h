#pragma once

// Small numeric building blocks of the signal-processing chain: complex
// magnitude, power and phase, instantaneous frequency from I/Q samples, mean and
// variance of blocks, decibels and the integer base-2 logarithm.
//
// Where a value is rounded to float and where double is used matters: the last
// bits of demodulated waveforms and measured values depend on it, so each
// function states its precision.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>

#include "workPause.h"

namespace signalAnalyzer {
namespace math {

// Power |z|^2: the real square is rounded to float before the imaginary square
// is added (float arithmetic throughout).
template <typename T> inline T norm(const std::complex<T> &z)
{
    const T rr = z.real() * z.real();
    const T ii = z.imag() * z.imag();
    return rr + ii;
}

// Magnitude: the square root, taken in double, of the float power.
template <typename T> inline T mod(const std::complex<T> &z)
{
    return static_cast<T>(std::sqrt(static_cast<double>(math::norm(z))));
}

// Phase in radians, atan2 computed in double and rounded.
template <typename T> inline T arg(const std::complex<T> &z)
{
    return static_cast<T>(std::atan2(static_cast<double>(z.imag()), static_cast<double>(z.real())));
}

// Phase derivative estimate at p[0] from its neighbours p[-1] and p[1]
// (p must have valid samples on both sides). Multiplied by 1 / (2 pi * 2 dt)
// it is the instantaneous frequency in Hz.
template <typename T> inline T IQ2FM(const std::complex<T> *p)
{
    const T dI = p[1].imag() - p[-1].imag();
    const T dR = p[1].real() - p[-1].real();
    const T a = p[0].real() * dI;
    const T b = p[0].imag() * dR;
    const T num = a - b;
    return num / math::norm(p[0]);
}

// Mean and unbiased sample variance by Welford's method, in double.
// n = 1 gives (x[0], 0); n = 0 gives (0, 0). A long record's is left between stretches once the
// thread's work is called off (workPause.h), as are those below.
template <typename T> inline void stats(unsigned n, const T *x, double &mean, double &variance)
{
    if (n == 0) {
        mean = 0.0;
        variance = 0.0;
        return;
    }
    double m = static_cast<double>(x[0]);
    double m2 = 0.0;
    forEachStretch(n, [x, &m, &m2](std::size_t from, std::size_t to) {
        for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) {
            const double v = static_cast<double>(x[i]);
            const double old = m;
            m = old + (v - old) / (static_cast<double>(i) + 1.0);
            m2 += (v - old) * (v - m);
        }
    });
    mean = m;
    variance = n > 1 ? m2 / (static_cast<double>(n) - 1.0) : 0.0;
}

// Mean of complex samples and the magnitude of their complex second moment about it (no
// conjugate, divided by n - 1), which is near 0 for a constant-magnitude signal turning through
// full circles. In double, from sums about the first sample (which keeps a large offset from
// cancelling the spread), in independent lanes so that no long dependency chain forms.
// n = 1 gives (|x[0]|, 0); n = 0 gives (0, 0).
template <typename T>
inline void statsComplex(unsigned n, const std::complex<T> *x, double &meanMagnitude,
                         double &varianceMagnitude)
{
    meanMagnitude = 0.0;
    varianceMagnitude = 0.0;
    if (n == 0)
        return;
    const T *p = reinterpret_cast<const T *>(x);
    const double r0 = static_cast<double>(p[0]);
    const double i0 = static_cast<double>(p[1]);
    constexpr unsigned lanes = 4;
    double sr[lanes] = {}, si[lanes] = {}, srr[lanes] = {}, sri[lanes] = {};
    static_assert(passStretch % lanes == 0, "a stretch holds whole groups");
    unsigned k = 0;
    while (k + lanes <= n) {
        leaveIfCalledOff();
        const unsigned stop = static_cast<unsigned>(std::min<std::size_t>(n, k + passStretch));
        for (; k + lanes <= stop; k += lanes) {
            // A pointer per group: an unsigned 2 (k + j) might wrap, which would keep the
            // compiler from loading the group as one vector.
            const T *g = p + 2 * static_cast<std::size_t>(k);
            for (unsigned j = 0; j < lanes; ++j) {
                const double a = static_cast<double>(g[2 * j]) - r0;
                const double b = static_cast<double>(g[2 * j + 1]) - i0;
                sr[j] += a;
                si[j] += b;
                srr[j] += a * a - b * b;
                sri[j] += a * b;
            }
        }
    }
    for (; k < n; ++k) {
        const double a = static_cast<double>(p[2 * k]) - r0;
        const double b = static_cast<double>(p[2 * k + 1]) - i0;
        sr[0] += a;
        si[0] += b;
        srr[0] += a * a - b * b;
        sri[0] += a * b;
    }
    for (unsigned j = 1; j < lanes; ++j) {
        sr[0] += sr[j];
        si[0] += si[j];
        srr[0] += srr[j];
        sri[0] += sri[j];
    }
    const double count = static_cast<double>(n);
    const std::complex<double> shift(sr[0] / count, si[0] / count);
    meanMagnitude = std::abs(std::complex<double>(r0, i0) + shift);
    if (n > 1) {
        // Sum of (d - mean d)^2 = sum of d^2 - n (mean d)^2, d = x - x[0].
        const std::complex<double> squares(srr[0], 2.0 * sri[0]);
        varianceMagnitude = std::abs((squares - count * shift * shift) / (count - 1.0));
    }
}

// Decibels of a power ratio and of an amplitude ratio. No guard for x <= 0:
// minus infinity or NaN passes through.
inline double toDb10(double x)
{
    return 10.0 * std::log10(x);
}
inline double toDb20(double x)
{
    return 20.0 * std::log10(x);
}

// floor(log2 v) for v >= 1, 0 for v = 0 (position of the highest set bit).
inline unsigned logBase2(unsigned v)
{
    static constexpr unsigned masks[] = {0x2u, 0xCu, 0xF0u, 0xFF00u, 0xFFFF0000u};
    static constexpr unsigned shifts[] = {1u, 2u, 4u, 8u, 16u};
    unsigned result = 0;
    for (int i = 4; i >= 0; --i) {
        if (v & masks[i]) {
            v >>= shifts[i];
            result |= shifts[i];
        }
    }
    return result;
}

} // namespace math
} // namespace signalAnalyzer
