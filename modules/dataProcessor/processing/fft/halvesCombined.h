#pragma once

// A complex transform of h points (h a power of two, 2 or more) made from two of h/2 points: the
// even-numbered and the odd-numbered inputs transformed apart, E into z[0 .. h/2) and O into
// z[h/2 .. h), and one pass that combines them in place:
//     Z[k] = E[k] + V^k O[k],   Z[k + h/2] = E[k] - V^k O[k],   V = exp(-2 pi j / h).
// Where the library's transform of h/2 points is much faster than its own of h (on one machine
// twice as fast at 4,096 points as one of 8,192), the two halves and the pass beat it.

#include <complex>
#include <cstddef>
#include <vector>

#include "dataProcessor/processing/math/span.h"
#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

// The factors V^k, k < h/2, of a transform of h points, each rounded once to float from double.
class HalvesTwiddles
{
public:
    explicit HalvesTwiddles(unsigned h);
    unsigned size() const { return _h; }
    const float *re() const { return _re.data(); }
    const float *im() const { return _im.data(); }

private:
    unsigned _h;
    std::vector<float> _re;
    std::vector<float> _im;
};

// The butterfly at k: E[k] = (er, ei) becomes Z[k], O[k] = (orr, oi) becomes Z[k + h/2], with the
// factor V^k = (c, s); of floats or of the compiler's vectors, which round alike. Every pass that
// combines halves takes it, so that they agree bit for bit.
template <class V> RFC_CLONE_INLINE void butterfly(V &er, V &ei, V &orr, V &oi, const V &c, const V &s)
{
    const V tr = c * orr - s * oi;
    const V ti = c * oi + s * orr;
    orr = er - tr;
    oi = ei - ti;
    er = er + tr;
    ei = ei + ti;
}

// The pairs (k, k + h/2) for k in [from, to), to <= h/2, of the two half transforms in z[0 .. h)
// combined in place into the whole transform's bins.
void combineHalves(Span<std::complex<float>> z, const HalvesTwiddles &v, std::size_t from,
                   std::size_t to) noexcept;

// The same for a transform of v.size()/2 points, z[0 .. v.size()/2), with every other factor of v:
// factor k of h points is factor 2k of 2h, bit for bit (both angles are computed in double with a
// power of two between them), so that no table of its own is kept.
void combineHalvesOfHalf(Span<std::complex<float>> z, const HalvesTwiddles &v, std::size_t from,
                         std::size_t to) noexcept;

} // namespace signalAnalyzer
