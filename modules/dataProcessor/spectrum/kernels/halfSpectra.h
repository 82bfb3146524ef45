#pragma once

// A complex block transformed as two real transforms of the same size (its real and its
// imaginary parts, windowed), and its spectrum made from their half spectra. With z = a + j b,
// a and b real, Z[k] = A[k] + j B[k], and for the upper half Z[n - k] = conj(A[k]) + j conj(B[k]).

#include <complex>
#include <cstddef>

#include "dataProcessor/processing/math/span.h"

namespace signalAnalyzer {

// The windowed real and imaginary parts of the samples x into a and b, which share no storage
// with x.
void splitWindowed(Span<const std::complex<float>> x, Span<const float> w, Span<float> a,
                   Span<float> b) noexcept;

// The same for the groups of four samples g in [from, to), to <= n/4, of n samples, a and b laid
// out as a real transform of quarters in place reads them (layOutQuarters in realForms.h).
void splitWindowedQuarters(const std::complex<float> *x, const float *w, std::size_t n, std::size_t from,
                           std::size_t to, float *a, float *b) noexcept;

// The same for the groups of eight samples g in [from, to), to <= n/8, laid out as a real
// transform of eighths in place reads them (layOutEighths in realForms.h).
void splitWindowedEighths(const std::complex<float> *x, const float *w, std::size_t n, std::size_t from,
                          std::size_t to, float *a, float *b) noexcept;

// Samples before this one are split from a copy by splitWindowedOverSamples.
constexpr std::size_t splitHeadSamples = 1024;

// Samples [from, to) of x split as splitWindowed does, the real parts written over x's own
// storage (the real part of sample i to float i) and the imaginary ones into b. Float i lies
// before the floats 2i and 2i + 1 of sample i, so that a piece of samples [i, i + len), len <= i,
// writes only floats that it does not read and that no later piece reads; the first
// splitHeadSamples samples (from 0) are read from a copy. Called in order of from.
void splitWindowedOverSamples(Span<std::complex<float>> x, Span<const float> w, Span<float> b,
                              std::size_t from, std::size_t to) noexcept;

// Bins k in [from, to) of the non-negative frequencies of a + j b from the half spectra A and B,
// into out[n/2 + k]: the spectrum's negative frequencies come first (out[m] holds bin
// (m + n/2) mod n).
void combineUpperHalf(Span<const std::complex<float>> A, Span<const std::complex<float>> B,
                      Span<std::complex<float>> out, std::size_t from, std::size_t to) noexcept;
// Bins n/2 + k, k in [from, to), of a + j b from the mirrored half spectra, into out[k]; bin n/2
// (the Nyquist bin, out[0]) with from 0.
void combineLowerHalf(Span<const std::complex<float>> A, Span<const std::complex<float>> B,
                      Span<std::complex<float>> out, std::size_t from, std::size_t to) noexcept;

} // namespace signalAnalyzer
