#include "dataProcessor/processing/fft/halfLengthReal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "dataProcessor/processing/math/floatVectors.h"
#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

HalfLengthTwiddles::HalfLengthTwiddles(unsigned n) : _n(n)
{
    const unsigned quarter = n / 4;
    const unsigned fine = std::min(quarter + 1, 1u << fineBits);
    _fine.resize(fine);
    for (unsigned k = 0; k < fine; ++k)
        _fine[k] = std::polar(1.0, -2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n));
    _coarse.resize((quarter >> fineBits) + 1);
    for (unsigned c = 0; c < _coarse.size(); ++c)
        _coarse[c] = std::polar(1.0, -2.0 * M_PI * static_cast<double>(std::size_t(c) << fineBits) /
                                         static_cast<double>(n));
    _groups.resize(quarter / 8 + 1);
    for (std::size_t g = 0; g < _groups.size(); ++g)
        _groups[g] = at(8 * g);
    for (unsigned m = 0; m < 8; ++m) {
        const std::complex<double> w =
            std::polar(1.0, -2.0 * M_PI * static_cast<double>(m) / static_cast<double>(n));
        _stepsRe[m] = static_cast<float>(w.real());
        _stepsIm[m] = static_cast<float>(w.imag());
    }
}

std::complex<float> HalfLengthTwiddles::at(std::size_t k) const
{
    return std::complex<float>(_coarse[k >> fineBits] * _fine[k & ((1u << fineBits) - 1)]);
}

namespace {

// One pair of bins from Z[k] = (ar, ai), Z[h - k] = (br, bi) and the factor (c, s); of floats or
// of vectors of eight or sixteen, which round alike. Taken by reference: a vector of sixteen
// passed by value would have an ABI of its own where AVX-512 is not enabled.
template <class V>
RFC_CLONE_INLINE void pairOfBins(const V &ar, const V &ai, const V &br, const V &bi, const V &c, const V &s,
                                 V &xr, V &xi, V &yr, V &yi)
{
    const V er = 0.5f * (ar + br);
    const V ei = 0.5f * (ai - bi);
    const V orr = 0.5f * (ai + bi);
    const V oi = -0.5f * (ar - br);
    const V tr = c * orr - s * oi;
    const V ti = c * oi + s * orr;
    xr = er + tr;
    xi = ei + ti;
    yr = er - tr;
    yi = ti - ei;
}

// The pairs k0 .. k0 + lanes - 1 with their factors (c, s), apart from their mirrors: the bins
// below and the bins mirrored above are loaded, combined and stored whole. I: 0 .. lanes - 1.
template <unsigned lanes, std::size_t... I>
RFC_CLONE_INLINE void pairsFrom(float *z, std::size_t h, std::size_t k0,
                                const typename FloatsOf<lanes>::type &c,
                                const typename FloatsOf<lanes>::type &s, std::index_sequence<I...>)
{
    using V = typename FloatsOf<lanes>::type;
    constexpr unsigned half = lanes / 2;
    float *lo = z + 2 * k0;
    float *hi = z + 2 * (h - k0 - (lanes - 1)); // bins h - k0 - (lanes - 1) .. h - k0, ascending
    V l0, l1, h0, h1;
    std::memcpy(&l0, lo, sizeof l0);
    std::memcpy(&l1, lo + lanes, sizeof l1);
    std::memcpy(&h0, hi, sizeof h0);
    std::memcpy(&h1, hi + lanes, sizeof h1);
    const V ar = __builtin_shufflevector(l0, l1, (2 * I)...);
    const V ai = __builtin_shufflevector(l0, l1, (2 * I + 1)...);
    const V br = __builtin_shufflevector(h0, h1, (2 * (lanes - 1 - I))...);
    const V bi = __builtin_shufflevector(h0, h1, (2 * (lanes - 1 - I) + 1)...);
    V xr, xi, yr, yi;
    pairOfBins(ar, ai, br, bi, c, s, xr, xi, yr, yi);
    // Interleaved again: the pairs' bins ascending below, their mirrors descending above.
    l0 = __builtin_shufflevector(xr, xi, (I % 2 == 0 ? I / 2 : lanes + I / 2)...);
    l1 = __builtin_shufflevector(xr, xi, (I % 2 == 0 ? half + I / 2 : lanes + half + I / 2)...);
    h0 = __builtin_shufflevector(yr, yi, (I % 2 == 0 ? lanes - 1 - I / 2 : 2 * lanes - 1 - I / 2)...);
    h1 = __builtin_shufflevector(yr, yi, (I % 2 == 0 ? half - 1 - I / 2 : lanes + half - 1 - I / 2)...);
    std::memcpy(lo, &l0, sizeof l0);
    std::memcpy(lo + lanes, &l1, sizeof l1);
    std::memcpy(hi, &h0, sizeof h0);
    std::memcpy(hi + lanes, &h1, sizeof h1);
}

// The factors of the groups of eight pairs: each group's first one times W^m, m = 0 .. 7
// (rounded once more).
class GroupFactors
{
public:
    explicit GroupFactors(const HalfLengthTwiddles &w) : _w(w)
    {
        std::memcpy(&_stepRe, w.stepsRe(), sizeof _stepRe);
        std::memcpy(&_stepIm, w.stepsIm(), sizeof _stepIm);
    }
    // Those of the group from k0.
    RFC_CLONE_INLINE void of(std::size_t k0, Floats8 &c, Floats8 &s) const
    {
        const std::complex<float> first = _w.group(k0);
        c = first.real() * _stepRe - first.imag() * _stepIm;
        s = first.real() * _stepIm + first.imag() * _stepRe;
    }

private:
    const HalfLengthTwiddles &_w;
    Floats8 _stepRe;
    Floats8 _stepIm;
};

// Pairs k in [from, to) in groups of eight from a multiple of eight, each group apart from its
// mirror.
RFC_WIDE_VECTOR_CLONES void groupsOfPairs(float *z, std::size_t h, const HalfLengthTwiddles &w,
                                          std::size_t from, std::size_t to)
{
    const GroupFactors factors(w);
    for (std::size_t k0 = from; k0 < to; k0 += 8) {
        Floats8 c, s;
        factors.of(k0, c, s);
        pairsFrom<8>(z, h, k0, c, s, std::make_index_sequence<8>());
    }
}

// The same two groups at a time, in sixteen lanes, for processors with AVX-512: each lane
// computes what the group of eight computes for it, so the bins agree bit for bit. Pairs k in
// [from, to), from a multiple of eight, a multiple of sixteen of them.
RFC_TARGET_X86_64_V4 void twoGroupsOfPairsAtATime(float *z, std::size_t h, const HalfLengthTwiddles &w,
                                                  std::size_t from, std::size_t to)
{
    const GroupFactors factors(w);
    for (std::size_t k0 = from; k0 < to; k0 += 16) {
        Floats8 c0, s0, c1, s1;
        factors.of(k0, c0, s0);
        factors.of(k0 + 8, c1, s1);
        const Floats16 c =
            __builtin_shufflevector(c0, c1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const Floats16 s =
            __builtin_shufflevector(s0, s1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        pairsFrom<16>(z, h, k0, c, s, std::make_index_sequence<16>());
    }
}

// One pair, its factor made as the groups make theirs: the same bins however the pairs are cut.
void onePair(float *z, std::size_t h, const HalfLengthTwiddles &w, std::size_t k)
{
    const std::complex<float> first = w.group(k - k % 8);
    const float c = first.real() * w.stepsRe()[k % 8] - first.imag() * w.stepsIm()[k % 8];
    const float s = first.real() * w.stepsIm()[k % 8] + first.imag() * w.stepsRe()[k % 8];
    float xr, xi, yr, yi;
    pairOfBins(z[2 * k], z[2 * k + 1], z[2 * (h - k)], z[2 * (h - k) + 1], c, s, xr, xi, yr, yi);
    z[2 * k] = xr;
    z[2 * k + 1] = xi;
    z[2 * (h - k)] = yr;
    z[2 * (h - k) + 1] = yi;
}

} // namespace

void binsFromHalfLength(Span<std::complex<float>> z, const HalfLengthTwiddles &w, std::size_t from,
                        std::size_t to) noexcept
{
    float *f = reinterpret_cast<float *>(z.data());
    const std::size_t h = w.size() / 2;
    // A group of eight pairs from k0 stays apart from its mirror while k0 + 8 <= n/4.
    const std::size_t groupsTo = std::min(to, h / 2);
    std::size_t k = from;
    while (k < to) {
        if (k % 8 == 0 && k + 16 <= groupsTo && rfcCpuHasX86_64V4()) {
            const std::size_t end = k + (groupsTo - k) / 16 * 16;
            twoGroupsOfPairsAtATime(f, h, w, k, end);
            k = end;
        } else if (k % 8 == 0 && k + 8 <= groupsTo) {
            const std::size_t end = k + (groupsTo - k) / 8 * 8;
            groupsOfPairs(f, h, w, k, end);
            k = end;
        } else {
            onePair(f, h, w, k);
            ++k;
        }
    }
}

void binsFromHalfLengthRest(Span<std::complex<float>> z) noexcept
{
    const std::size_t h = z.size() - 1;
    const std::complex<float> z0 = z[0];
    z[0] = std::complex<float>(z0.real() + z0.imag(), 0.0f);
    z[h] = std::complex<float>(z0.real() - z0.imag(), 0.0f);
}

} // namespace signalAnalyzer
