#pragma once

// A real transform of n points made from the complex transform of half its length: the n real
// samples taken as n/2 complex ones z[m] = x[2m] + j x[2m+1] (the same storage), their transform
// Z, and one pass that turns Z into the real transform's n/2 + 1 bins:
//     X[k] = E[k] + W^k O[k],   X[n/2 - k] = conj(E[k] - W^k O[k]),   W = exp(-2 pi j / n),
// E[k] = (Z[k] + conj Z[n/2 - k]) / 2 and O[k] = (Z[k] - conj Z[n/2 - k]) / 2j the transforms of
// the even and the odd samples. Where the library's complex transform is the faster one (small
// records, records past the caches), this is a faster real transform than its own.

#include <complex>
#include <cstddef>
#include <vector>

#include "dataProcessor/processing/math/span.h"

namespace signalAnalyzer {

class HalvesTwiddles;

// The factors W^k of a real transform of n points (n a power of two, 4 or more) for k from 1 to
// n/4: for the eight from each multiple of eight, the first one W^(8g) and the steps W^m,
// m = 0 .. 7, whose products in float make them. W^(8g) is the product in double of two tables'
// entries (1024 and n/4096 of them, however long the transform), rounded once to float.
class HalfLengthTwiddles
{
public:
    explicit HalfLengthTwiddles(unsigned n);
    unsigned size() const { return _n; }

    std::complex<float> at(std::size_t k) const;
    // The first factor of the group of eight pairs from k (a multiple of eight).
    std::complex<float> group(std::size_t k) const { return _groups[k / 8]; }
    // W^m for m = 0 .. 7.
    const float *stepsRe() const { return _stepsRe; }
    const float *stepsIm() const { return _stepsIm; }

private:
    static constexpr unsigned fineBits = 10;
    unsigned _n;
    std::vector<std::complex<double>> _fine;   // W^k, k < 1024
    std::vector<std::complex<double>> _coarse; // W^(1024 c)
    std::vector<std::complex<float>> _groups;  // W^(8 g)
    float _stepsRe[8];
    float _stepsIm[8];
};

// Pairs of bins (k, n/2 - k) for k in [from, to), 1 <= from, to <= n/4 + 1 (k = n/4 pairs with
// itself): the transform of half the length in z[0 .. n/2) turned into the real transform's bins
// in place. The bins 0 and n/2 come from z[0] alone (rest()).
void binsFromHalfLength(Span<std::complex<float>> z, const HalfLengthTwiddles &w, std::size_t from,
                        std::size_t to) noexcept;
// The same pairs from the two transforms of n/4 points that make the one of half the length (the
// even-numbered half-length inputs' transform in z[0 .. n/4), the odd-numbered ones' in
// z[n/4 .. n/2)), combined (combineHalves) and turned into bins in one pass over memory: quad j
// takes the butterflies at j and n/4 - j and the pairs of bins j and n/4 - j, whose values all lie
// at j, n/4 - j, n/4 + j and n/2 - j. Quads j in [from, to), to <= n/8 + 1 (quad 0 takes the pair
// n/4, quad n/8 the pair n/8); the same bins, bit for bit, as the two passes.
void binsFromHalves(Span<std::complex<float>> z, const HalvesTwiddles &v, const HalfLengthTwiddles &w,
                    std::size_t from, std::size_t to) noexcept;
// Bins 0 and n/2 (z[n/2], the slot after the half-length transform) from z[0]; after every pair.
void binsFromHalfLengthRest(Span<std::complex<float>> z) noexcept;

} // namespace signalAnalyzer
