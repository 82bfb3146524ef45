/*
 * Builds the table of combining factors and joins two half transforms in place, pair by pair. Both
 * combining functions end in the same butterflies loop: one hands it the table as it stands, the
 * other first gathers every second factor into a small buffer. Each pass touches just the pairs in
 * its range, so disjoint ranges can be combined in any order.
 */
#include "dataProcessor/processing/fft/halvesCombined.h"

#include <algorithm>
#include <cmath>

#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

HalvesTwiddles::HalvesTwiddles(unsigned h) : _h(h), _re(h / 2), _im(h / 2)
{
    for (unsigned k = 0; k < h / 2; ++k) {
        const std::complex<double> v =
            std::polar(1.0, -2.0 * M_PI * static_cast<double>(k) / static_cast<double>(h));
        _re[k] = static_cast<float>(v.real());
        _im[k] = static_cast<float>(v.imag());
    }
}

namespace {

RFC_WIDE_VECTOR_CLONES void butterflies(float *z, std::size_t half, const float *c, const float *s,
                                        std::size_t from, std::size_t to)
{
    float *e = z;
    // Counted in floats, two to a complex value: with half = 4 the odd half starts at float 8.
    float *o = z + 2 * half;
    for (std::size_t k = from; k < to; ++k) {
        float er = e[2 * k];
        float ei = e[2 * k + 1];
        float orr = o[2 * k];
        float oi = o[2 * k + 1];
        butterfly(er, ei, orr, oi, c[k], s[k]);
        e[2 * k] = er;
        e[2 * k + 1] = ei;
        o[2 * k] = orr;
        o[2 * k + 1] = oi;
    }
}

} // namespace

void combineHalves(Span<std::complex<float>> z, const HalvesTwiddles &v, std::size_t from,
                   std::size_t to) noexcept
{
    butterflies(reinterpret_cast<float *>(z.data()), v.size() / 2, v.re(), v.im(), from, to);
}

void combineHalvesOfHalf(Span<std::complex<float>> z, const HalvesTwiddles &v, std::size_t from,
                         std::size_t to) noexcept
{
    // The factors gathered a run at a time, then the very butterflies of combineHalves: a loop that
    // read them two apart was vectorized for AVX-512 into fused multiply-adds, which round
    // otherwise than the other clones.
    constexpr std::size_t run = 256;
    float c[run];
    float s[run];
    float *pairs = reinterpret_cast<float *>(z.data());
    // With a table for 16 points the transform has 8, its halves 4 each, and pairs 0 to 3 take
    // factors 0, 2, 4 and 6.
    const std::size_t half = v.size() / 4;
    for (std::size_t k = from; k < to; k += run) {
        // The last run may be short: 600 pairs go as 256, 256 and 88.
        const std::size_t m = std::min(run, to - k);
        for (std::size_t j = 0; j < m; ++j) {
            c[j] = v.re()[2 * (k + j)];
            s[j] = v.im()[2 * (k + j)];
        }
        // Shifting the base by k pairs lets index 0 meet both pair k and c[0].
        butterflies(pairs + 2 * k, half, c, s, 0, m);
    }
}

} // namespace signalAnalyzer
