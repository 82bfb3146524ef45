#pragma once

// The per-sample arithmetic of the demodulated spectra's inputs: the envelope and the
// instantaneous frequency of complex samples with their sums, plain sums, the centring on a mean
// and the phase unit. Each works on [from, to) of its arrays; those that sum go on from where a
// sum over the elements before left it, in one fixed order, so that a sum made stretch by stretch
// is the sum made at once, bit for bit.

#include <complex>
#include <cstddef>

#include "dataProcessor/processing/math/laneSums.h"
#include "options.h"

namespace signalAnalyzer {

// A sum in double over float values: the groups of LaneSums::width values in the lanes, the rest
// after them in rest. A stretch of a pass passes only whole groups but the pass's last one.
struct PassSum
{
    LaneSums lanes;
    double rest = 0.0;

    double total() const { return lanes.total(rest); }
};

// x[from, to) added to sum.
void addToSum(const float *x, std::size_t from, std::size_t to, PassSum &sum) noexcept;

// a[i] = the envelope 2|z[i]| for i in [from, to), added to sum.
void envelopeWithSum(const std::complex<float> *z, std::size_t from, std::size_t to, float *a,
                     PassSum &sum) noexcept;

// f[i] = the instantaneous frequency at z[i] times scale (its phase step to the neighbours
// z[i - 1] and z[i + 1] over 2; 0 for a zero sample) for i in [from, to), added to sum; from is
// at least 1, and z holds a sample past to - 1.
void frequenciesWithSum(const std::complex<float> *z, std::size_t from, std::size_t to, double scale,
                        float *f, PassSum &sum) noexcept;

// x[i] = (x[i] - mean) * scale for i in [from, to); with a scale of 1 the same values as x[i] - mean.
void centreValues(float *x, std::size_t from, std::size_t to, double mean, double scale) noexcept;

// Phases in radians into the unit (degrees folded into 0 .. 180 for degree180).
void toPhaseUnit(float *p, std::size_t from, std::size_t to, PhaseUnit unit) noexcept;

} // namespace signalAnalyzer
