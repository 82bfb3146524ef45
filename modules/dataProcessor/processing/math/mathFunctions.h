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

// The sums behind statsComplex, taken over consecutive pieces of the samples as they come (a
// measurement block by block): every sample goes to the lane and in the order it takes over the
// whole, so the statistics agree with statsComplex's bit for bit. In double, about the first
// sample (which keeps a large offset from cancelling the spread), in independent lanes so that
// no long dependency chain forms.
template <typename T> class ComplexMoments
{
public:
    // Samples [from, to) of the n samples x (to <= n), after those before from.
    void add(const std::complex<T> *x, unsigned from, unsigned to, unsigned n)
    {
        const T *p = reinterpret_cast<const T *>(x);
        if (from == 0 && to > 0) {
            _r0 = static_cast<double>(p[0]);
            _i0 = static_cast<double>(p[1]);
        }
        // Whole groups of lanes up to here; the rest goes to the first lane.
        const unsigned groupsEnd = n - n % lanes;
        const unsigned inGroups = std::min(to, groupsEnd);
        // Summed in locals, which the compiler keeps in vector registers.
        Sums sums = _sums;
        unsigned k = from;
        for (; k < inGroups && k % lanes != 0; ++k)
            addOne(sums, p, k, k % lanes);
        static_assert(passStretch % lanes == 0, "a stretch holds whole groups");
        while (k + lanes <= inGroups) {
            leaveIfCalledOff();
            const unsigned stop = static_cast<unsigned>(std::min<std::size_t>(inGroups, k + passStretch));
            for (; k + lanes <= stop; k += lanes) {
                // A pointer per group: an unsigned 2 (k + j) might wrap, which would keep the
                // compiler from loading the group as one vector.
                const T *g = p + 2 * static_cast<std::size_t>(k);
                for (unsigned j = 0; j < lanes; ++j) {
                    const double a = static_cast<double>(g[2 * j]) - _r0;
                    const double b = static_cast<double>(g[2 * j + 1]) - _i0;
                    sums.r[j] += a;
                    sums.i[j] += b;
                    sums.rr[j] += a * a - b * b;
                    sums.ri[j] += a * b;
                }
            }
        }
        for (; k < inGroups; ++k)
            addOne(sums, p, k, k % lanes);
        for (; k < to; ++k)
            addOne(sums, p, k, 0);
        _sums = sums;
    }

    // The statistics of the n samples once all are added (see statsComplex).
    void finish(unsigned n, double &meanMagnitude, double &varianceMagnitude) const
    {
        meanMagnitude = 0.0;
        varianceMagnitude = 0.0;
        if (n == 0)
            return;
        double sr = _sums.r[0], si = _sums.i[0], srr = _sums.rr[0], sri = _sums.ri[0];
        for (unsigned j = 1; j < lanes; ++j) {
            sr += _sums.r[j];
            si += _sums.i[j];
            srr += _sums.rr[j];
            sri += _sums.ri[j];
        }
        const double count = static_cast<double>(n);
        const std::complex<double> shift(sr / count, si / count);
        meanMagnitude = std::abs(std::complex<double>(_r0, _i0) + shift);
        if (n > 1) {
            // Sum of (d - mean d)^2 = sum of d^2 - n (mean d)^2, d = x - x[0].
            const std::complex<double> squares(srr, 2.0 * sri);
            varianceMagnitude = std::abs((squares - count * shift * shift) / (count - 1.0));
        }
    }

private:
    static constexpr unsigned lanes = 4;

    struct Sums
    {
        double r[lanes] = {};
        double i[lanes] = {};
        double rr[lanes] = {};
        double ri[lanes] = {};
    };

    void addOne(Sums &sums, const T *p, unsigned k, unsigned j) const
    {
        const double a = static_cast<double>(p[2 * static_cast<std::size_t>(k)]) - _r0;
        const double b = static_cast<double>(p[2 * static_cast<std::size_t>(k) + 1]) - _i0;
        sums.r[j] += a;
        sums.i[j] += b;
        sums.rr[j] += a * a - b * b;
        sums.ri[j] += a * b;
    }

    double _r0 = 0.0;
    double _i0 = 0.0;
    Sums _sums;
};

// Mean of complex samples and the magnitude of their complex second moment about it (no
// conjugate, divided by n - 1), which is near 0 for a constant-magnitude signal turning through
// full circles (ComplexMoments). n = 1 gives (|x[0]|, 0); n = 0 gives (0, 0).
template <typename T>
inline void statsComplex(unsigned n, const std::complex<T> *x, double &meanMagnitude,
                         double &varianceMagnitude)
{
    ComplexMoments<T> moments;
    if (n > 0)
        moments.add(x, 0, n, n);
    moments.finish(n, meanMagnitude, varianceMagnitude);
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
