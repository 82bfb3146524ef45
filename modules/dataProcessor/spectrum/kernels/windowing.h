#pragma once

// A block's samples multiplied by the window's weights before the transform: in place, into
// another array, or with the sums that give the block's mean square.

#include <cstddef>

#include "dataProcessor/processing/math/laneSums.h"
#include "dataProcessor/processing/math/span.h"

namespace signalAnalyzer {

// x multiplied by w, in place.
void applyWeights(Span<float> x, Span<const float> w) noexcept;

// x multiplied by w into y, which shares no storage with x.
void weightedCopy(Span<const float> x, Span<const float> w, Span<float> y) noexcept;

// The n samples x multiplied by weights that mirror about n/2 (w[n - k] == w[k]) into y (x itself
// or an array that shares no storage with it), for the pairs k, n - k with k in [from, to),
// 0 <= from <= to <= n/2 + 1 (n even; k = 0 and k = n/2 stand alone): only w[0 .. n/2] is read, so that a
// long record's pass reads its weights once where it would read twice as many. The products
// are those of the whole table.
void mirroredWeights(const float *x, const float *w, std::size_t n, std::size_t from, std::size_t to,
                     float *y) noexcept;

// The n samples x multiplied by w into y (which shares no storage with x) laid out as a real
// transform of quarters in place reads them (layOutQuarters in realForms.h), for the groups of
// four samples g in [from, to), to <= n/4.
void weightedQuarters(const float *x, const float *w, std::size_t n, std::size_t from, std::size_t to,
                      float *y) noexcept;

// The same laid out as a real transform of eighths in place reads them (layOutEighths in
// realForms.h), for the groups of eight samples g in [from, to), to <= n/8.
void weightedEighths(const float *x, const float *w, std::size_t n, std::size_t from, std::size_t to,
                     float *y) noexcept;

// The sums of w^2 x and of (w x)^2 over the samples windowed so far, in double, each kind in
// LaneSums (groups of sixteen) plus the samples after the last whole group.
struct WindowMoments
{
    LaneSums weighted;
    LaneSums squares;
    double weightedRest = 0.0;
    double squaresRest = 0.0;

    double weightedTotal() const { return weighted.total(weightedRest); }
    double squaresTotal() const { return squares.total(squaresRest); }
};

// x multiplied by w into y (x itself or another array), the sums added to moments. Every call but
// the last takes whole groups of LaneSums::width samples.
void windowWithMoments(Span<const float> x, Span<const float> w, Span<float> y,
                       WindowMoments &moments) noexcept;

// The same for the samples x[from, to) of n, from a multiple of four, the products written into y
// laid out as weightedQuarters writes them: the same products and sums, in the same lanes.
void windowWithMomentsQuarters(const float *x, const float *w, std::size_t n, std::size_t from,
                               std::size_t to, float *y, WindowMoments &moments) noexcept;

// The same, from a multiple of eight, laid out as weightedEighths writes them.
void windowWithMomentsEighths(const float *x, const float *w, std::size_t n, std::size_t from, std::size_t to,
                              float *y, WindowMoments &moments) noexcept;

} // namespace signalAnalyzer
