#include "dataProcessor/processing/fft/halfLengthReal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "dataProcessor/processing/fft/halvesCombined.h"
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

// Eight complex values go into vectors of their real and imaginary parts "crossed": lane L holds
// value crossed(L) = 0, 1, 4, 5, 2, 3, 6, 7, the order that shuffles within each half of a vector
// leave them in. The arithmetic goes lane by lane, so the order changes no bit; with AVX2 it takes
// two shuffles where the values in order take six. Sixteen lanes (AVX-512) take the values in
// order: one shuffle there reads both vectors whatever the order.
constexpr unsigned crossed(unsigned lane)
{
    return (lane & 1u) | ((lane & 2u) << 1) | ((lane & 4u) >> 1);
}

// The value in lane L of a vector of `lanes`.
template <unsigned lanes> constexpr unsigned valueInLane(unsigned lane)
{
    return lanes == 8 ? crossed(lane) : lane;
}

// Complex values p[0 .. 7] into re and im, lane L holding value crossed(L); out through
// references: a vector returned by value would have an ABI of its own where its width is not
// enabled.
RFC_CLONE_INLINE void loadValues(const float *p, Floats8 &re, Floats8 &im)
{
    Floats8 a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + 8, sizeof b);
    re = __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14);
    im = __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
}

// The same, lane L holding value 7 - crossed(L): the shuffles within the halves leave values
// 5, 4, 1, 0 | 7, 6, 3, 2, and the halves swap.
RFC_CLONE_INLINE void loadValuesReversed(const float *p, Floats8 &re, Floats8 &im)
{
    Floats8 a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + 8, sizeof b);
    const Floats8 r = __builtin_shufflevector(b, a, 2, 0, 10, 8, 6, 4, 14, 12);
    const Floats8 i = __builtin_shufflevector(b, a, 3, 1, 11, 9, 7, 5, 15, 13);
    re = __builtin_shufflevector(r, r, 4, 5, 6, 7, 0, 1, 2, 3);
    im = __builtin_shufflevector(i, i, 4, 5, 6, 7, 0, 1, 2, 3);
}

// loadValues' inverse: p[0 .. 7] from lanes crossed.
RFC_CLONE_INLINE void storeValues(float *p, const Floats8 &re, const Floats8 &im)
{
    const Floats8 a = __builtin_shufflevector(re, im, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats8 b = __builtin_shufflevector(re, im, 2, 10, 3, 11, 6, 14, 7, 15);
    std::memcpy(p, &a, sizeof a);
    std::memcpy(p + 8, &b, sizeof b);
}

// loadValuesReversed's inverse: interleaved within the halves, then each vector's four values
// reversed.
RFC_CLONE_INLINE void storeValuesReversed(float *p, const Floats8 &re, const Floats8 &im)
{
    const Floats8 upper = __builtin_shufflevector(re, im, 2, 10, 3, 11, 6, 14, 7, 15);
    const Floats8 lower = __builtin_shufflevector(re, im, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats8 a = __builtin_shufflevector(upper, upper, 6, 7, 4, 5, 2, 3, 0, 1);
    const Floats8 b = __builtin_shufflevector(lower, lower, 6, 7, 4, 5, 2, 3, 0, 1);
    std::memcpy(p, &a, sizeof a);
    std::memcpy(p + 8, &b, sizeof b);
}

// Sixteen complex values in order (or reversed) and back.
template <std::size_t... I>
RFC_CLONE_INLINE void loadSixteen(const float *p, bool reversed, Floats16 &re, Floats16 &im,
                                  std::index_sequence<I...>)
{
    Floats16 a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + 16, sizeof b);
    if (reversed) {
        re = __builtin_shufflevector(a, b, (2 * (15 - I))...);
        im = __builtin_shufflevector(a, b, (2 * (15 - I) + 1)...);
    } else {
        re = __builtin_shufflevector(a, b, (2 * I)...);
        im = __builtin_shufflevector(a, b, (2 * I + 1)...);
    }
}

template <std::size_t... I>
RFC_CLONE_INLINE void storeSixteen(float *p, bool reversed, const Floats16 &re, const Floats16 &im,
                                   std::index_sequence<I...>)
{
    Floats16 a, b;
    if (reversed) {
        a = __builtin_shufflevector(re, im, (I % 2 == 0 ? 15 - I / 2 : 31 - I / 2)...);
        b = __builtin_shufflevector(re, im, (I % 2 == 0 ? 7 - I / 2 : 23 - I / 2)...);
    } else {
        a = __builtin_shufflevector(re, im, (I % 2 == 0 ? I / 2 : 16 + I / 2)...);
        b = __builtin_shufflevector(re, im, (I % 2 == 0 ? 8 + I / 2 : 24 + I / 2)...);
    }
    std::memcpy(p, &a, sizeof a);
    std::memcpy(p + 16, &b, sizeof b);
}

RFC_CLONE_INLINE void loadValues(const float *p, Floats16 &re, Floats16 &im)
{
    loadSixteen(p, false, re, im, std::make_index_sequence<16>());
}

RFC_CLONE_INLINE void loadValuesReversed(const float *p, Floats16 &re, Floats16 &im)
{
    loadSixteen(p, true, re, im, std::make_index_sequence<16>());
}

RFC_CLONE_INLINE void storeValues(float *p, const Floats16 &re, const Floats16 &im)
{
    storeSixteen(p, false, re, im, std::make_index_sequence<16>());
}

RFC_CLONE_INLINE void storeValuesReversed(float *p, const Floats16 &re, const Floats16 &im)
{
    storeSixteen(p, true, re, im, std::make_index_sequence<16>());
}

// Real values p[0 .. lanes - 1] laid out as the complex ones are: lane L holds
// p[valueInLane(L)], or p[lanes - 1 - valueInLane(L)] reversed.
RFC_CLONE_INLINE void loadLaidOut(const float *p, bool reversed, Floats8 &v)
{
    std::memcpy(&v, p, sizeof v);
    v = reversed ? __builtin_shufflevector(v, v, 7, 6, 3, 2, 5, 4, 1, 0)
                 : __builtin_shufflevector(v, v, 0, 1, 4, 5, 2, 3, 6, 7);
}

RFC_CLONE_INLINE void loadLaidOut(const float *p, bool reversed, Floats16 &v)
{
    std::memcpy(&v, p, sizeof v);
    if (reversed)
        v = __builtin_shufflevector(v, v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

// The pairs k0 .. k0 + lanes - 1 with their factors (c, s, laid out as loadValues lays the
// values), apart from their mirrors: the bins below and the bins mirrored above are loaded,
// combined and stored whole.
template <class V>
RFC_CLONE_INLINE void pairsFrom(float *z, std::size_t h, std::size_t k0, const V &c, const V &s)
{
    constexpr unsigned lanes = sizeof(V) / sizeof(float);
    float *lo = z + 2 * k0;
    float *hi = z + 2 * (h - k0 - (lanes - 1)); // bins h - k0 - (lanes - 1) .. h - k0, ascending
    V ar, ai, br, bi;
    loadValues(lo, ar, ai);
    loadValuesReversed(hi, br, bi);
    V xr, xi, yr, yi;
    pairOfBins(ar, ai, br, bi, c, s, xr, xi, yr, yi);
    storeValues(lo, xr, xi);
    storeValuesReversed(hi, yr, yi);
}

// The factors of the groups of eight pairs: each group's first one times W^m, m = 0 .. 7
// (rounded once more), in order or crossed.
class GroupFactors
{
public:
    explicit GroupFactors(const HalfLengthTwiddles &w) : _w(w)
    {
        std::memcpy(&_stepRe, w.stepsRe(), sizeof _stepRe);
        std::memcpy(&_stepIm, w.stepsIm(), sizeof _stepIm);
        loadLaidOut(w.stepsRe(), false, _crossedRe);
        loadLaidOut(w.stepsIm(), false, _crossedIm);
    }
    // Those of the group from k0, in order.
    RFC_CLONE_INLINE void of(std::size_t k0, Floats8 &c, Floats8 &s) const
    {
        made(k0, _stepRe, _stepIm, c, s);
    }
    // The same, lane L holding the factor of pair k0 + crossed(L).
    RFC_CLONE_INLINE void crossedOf(std::size_t k0, Floats8 &c, Floats8 &s) const
    {
        made(k0, _crossedRe, _crossedIm, c, s);
    }

private:
    RFC_CLONE_INLINE void made(std::size_t k0, const Floats8 &stepRe, const Floats8 &stepIm, Floats8 &c,
                               Floats8 &s) const
    {
        const std::complex<float> first = _w.group(k0);
        c = first.real() * stepRe - first.imag() * stepIm;
        s = first.real() * stepIm + first.imag() * stepRe;
    }

    const HalfLengthTwiddles &_w;
    Floats8 _stepRe;
    Floats8 _stepIm;
    Floats8 _crossedRe;
    Floats8 _crossedIm;
};

// The factors of the pairs from k0 (a multiple of eight), laid out as the values are
// (valueInLane): one group of eight crossed, or two groups in order.
RFC_CLONE_INLINE void factorsFrom(const GroupFactors &factors, std::size_t k0, Floats8 &c, Floats8 &s)
{
    factors.crossedOf(k0, c, s);
}

RFC_CLONE_INLINE void factorsFrom(const GroupFactors &factors, std::size_t k0, Floats16 &c, Floats16 &s)
{
    Floats8 c0, s0, c1, s1;
    factors.of(k0, c0, s0);
    factors.of(k0 + 8, c1, s1);
    c = __builtin_shufflevector(c0, c1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    s = __builtin_shufflevector(s0, s1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// Pairs k in [from, to) in groups of eight from a multiple of eight, each group apart from its
// mirror.
RFC_WIDE_VECTOR_CLONES void groupsOfPairs(float *z, std::size_t h, const HalfLengthTwiddles &w,
                                          std::size_t from, std::size_t to)
{
    const GroupFactors factors(w);
    for (std::size_t k0 = from; k0 < to; k0 += 8) {
        Floats8 c, s;
        factorsFrom(factors, k0, c, s);
        pairsFrom(z, h, k0, c, s);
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
        Floats16 c, s;
        factorsFrom(factors, k0, c, s);
        pairsFrom(z, h, k0, c, s);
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

// Quad j of a transform of h points made of two halves of q = h/2: the butterflies at j and
// q - j, then the pairs of bins j and q - j, whose mirrors h - j and q + j are the butterflies'
// other outputs. j = 0 takes the butterfly at 0 and the pair q (with itself), j = q/2 the
// butterfly and the pair at q/2; Z[0] is left to binsFromHalfLengthRest.
void oneQuad(float *z, std::size_t h, const HalvesTwiddles &v, const HalfLengthTwiddles &w, std::size_t j)
{
    const std::size_t q = h / 2;
    const auto butterflyAt = [&](std::size_t k) {
        float er = z[2 * k], ei = z[2 * k + 1], orr = z[2 * (q + k)], oi = z[2 * (q + k) + 1];
        butterfly(er, ei, orr, oi, v.re()[k], v.im()[k]);
        z[2 * k] = er;
        z[2 * k + 1] = ei;
        z[2 * (q + k)] = orr;
        z[2 * (q + k) + 1] = oi;
    };
    if (j == 0) {
        butterflyAt(0);
        onePair(z, h, w, q);
        return;
    }
    butterflyAt(j);
    if (2 * j == q) {
        onePair(z, h, w, j);
        return;
    }
    butterflyAt(q - j);
    onePair(z, h, w, j);
    onePair(z, h, w, q - j);
}

// The steps of the descending pairs q - j0 - m, m the value in lane L (valueInLane): value 0 the
// first factor of the group from q - j0, the others the step 8 - m of the group below, in every
// eight values. (Out through a reference: a vector returned by value would have an ABI of its own
// where its width is not enabled.)
template <class V> RFC_CLONE_INLINE void stepsDescending(const float *steps, V &v)
{
    constexpr unsigned lanes = sizeof(V) / sizeof(float);
    for (unsigned i = 0; i < lanes; ++i)
        v[i] = steps[(8 - valueInLane<lanes>(i) % 8) % 8];
}

// The first factors of the descending pairs from k (a multiple of eight) down: lane 8m holds that
// of the group from k - 8m, lanes 8m + 1 .. 8m + 7 that of the group below it.
RFC_CLONE_INLINE void descendingFirsts(const HalfLengthTwiddles &w, std::size_t k, Floats8 &fr, Floats8 &fi)
{
    const std::complex<float> upper = w.group(k);
    const std::complex<float> lower = w.group(k - 8);
    fr = __builtin_shufflevector(upper.real() + Floats8{}, lower.real() + Floats8{}, 0, 9, 10, 11, 12, 13, 14,
                                 15);
    fi = __builtin_shufflevector(upper.imag() + Floats8{}, lower.imag() + Floats8{}, 0, 9, 10, 11, 12, 13, 14,
                                 15);
}

RFC_CLONE_INLINE void descendingFirsts(const HalfLengthTwiddles &w, std::size_t k, Floats16 &fr, Floats16 &fi)
{
    const std::complex<float> g0 = w.group(k);
    const std::complex<float> g1 = w.group(k - 8);
    const std::complex<float> g2 = w.group(k - 16);
    const Floats16 r01 = __builtin_shufflevector(g0.real() + Floats16{}, g1.real() + Floats16{}, 0, 17, 18,
                                                 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const Floats16 i01 = __builtin_shufflevector(g0.imag() + Floats16{}, g1.imag() + Floats16{}, 0, 17, 18,
                                                 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    fr = __builtin_shufflevector(r01, g2.real() + Floats16{}, 0, 1, 2, 3, 4, 5, 6, 7, 8, 25, 26, 27, 28, 29,
                                 30, 31);
    fi = __builtin_shufflevector(i01, g2.imag() + Floats16{}, 0, 1, 2, 3, 4, 5, 6, 7, 8, 25, 26, 27, 28, 29,
                                 30, 31);
}

// `lanes` quads from j0 (a multiple of eight, j0 + lanes <= q/2): the lane holding value m
// (valueInLane) takes quad j0 + m, its values below (j, q + j) ascending and above (q - j, h - j)
// descending. Ascending, the pairs' factors are those of whole groups (GroupFactors); descending,
// each eight values hold the first pair of one group and seven of the group below.
template <class V>
RFC_CLONE_INLINE void quadsFrom(float *z, std::size_t h, const HalvesTwiddles &v, const HalfLengthTwiddles &w,
                                std::size_t j0, const V &ascendingC, const V &ascendingS, const V &stepRe,
                                const V &stepIm)
{
    constexpr unsigned lanes = sizeof(V) / sizeof(float);
    const std::size_t q = h / 2;
    const std::size_t top = q - j0 - (lanes - 1); // the lowest of the quads' values below q
    V ar, ai, cr, ci, br, bi, dr, di;
    loadValues(z + 2 * j0, ar, ai);
    loadValues(z + 2 * (q + j0), cr, ci);
    loadValuesReversed(z + 2 * top, br, bi);
    loadValuesReversed(z + 2 * (q + top), dr, di);
    V vr, vi, ur, ui;
    loadLaidOut(v.re() + j0, false, vr);
    loadLaidOut(v.im() + j0, false, vi);
    loadLaidOut(v.re() + top, true, ur);
    loadLaidOut(v.im() + top, true, ui);
    butterfly(ar, ai, cr, ci, vr, vi); // Z[j] in a, Z[q + j] in c
    butterfly(br, bi, dr, di, ur, ui); // Z[q - j] in b, Z[h - j] in d
    V xr, xi, yr, yi;
    pairOfBins(ar, ai, dr, di, ascendingC, ascendingS, xr, xi, yr, yi); // pairs j and h - j
    storeValues(z + 2 * j0, xr, xi);
    storeValuesReversed(z + 2 * (q + top), yr, yi);
    V fr, fi;
    descendingFirsts(w, q - j0, fr, fi);
    const V c = fr * stepRe - fi * stepIm;
    const V s = fr * stepIm + fi * stepRe;
    pairOfBins(br, bi, cr, ci, c, s, xr, xi, yr, yi); // pairs q - j and q + j
    storeValuesReversed(z + 2 * top, xr, xi);
    storeValues(z + 2 * (q + j0), yr, yi);
}

// Quads [from, to) `lanes` at a time (from a multiple of eight, to <= q/2).
template <unsigned lanes>
RFC_CLONE_INLINE void quadsInBlocks(float *z, std::size_t h, const HalvesTwiddles &v,
                                    const HalfLengthTwiddles &w, std::size_t from, std::size_t to)
{
    using V = typename FloatsOf<lanes>::type;
    const GroupFactors factors(w);
    V stepRe, stepIm;
    stepsDescending(w.stepsRe(), stepRe);
    stepsDescending(w.stepsIm(), stepIm);
    for (std::size_t j0 = from; j0 < to; j0 += lanes) {
        V c, s;
        factorsFrom(factors, j0, c, s);
        quadsFrom(z, h, v, w, j0, c, s, stepRe, stepIm);
    }
}

RFC_WIDE_VECTOR_CLONES void quadsInEights(float *z, std::size_t h, const HalvesTwiddles &v,
                                          const HalfLengthTwiddles &w, std::size_t from, std::size_t to)
{
    quadsInBlocks<8>(z, h, v, w, from, to);
}

// The same sixteen at a time, for processors with AVX-512; each lane computes what the eight
// lanes compute for it, so the bins agree bit for bit.
RFC_TARGET_X86_64_V4 void quadsInSixteens(float *z, std::size_t h, const HalvesTwiddles &v,
                                          const HalfLengthTwiddles &w, std::size_t from, std::size_t to)
{
    quadsInBlocks<16>(z, h, v, w, from, to);
}

// Items [from, to) in blocks where they allow: sixteen at a time with AVX-512, eight else, each
// block from a multiple of eight in [blocksFrom, blocksTo); one at a time around them.
template <class Sixteens, class Eights, class One>
void inBlocks(std::size_t from, std::size_t to, std::size_t blocksFrom, std::size_t blocksTo,
              Sixteens sixteens, Eights eights, One one)
{
    std::size_t k = from;
    while (k < to) {
        const bool block = k % 8 == 0 && k >= blocksFrom;
        if (block && k + 16 <= blocksTo && rfcCpuHasX86_64V4()) {
            const std::size_t end = k + (blocksTo - k) / 16 * 16;
            sixteens(k, end);
            k = end;
        } else if (block && k + 8 <= blocksTo) {
            const std::size_t end = k + (blocksTo - k) / 8 * 8;
            eights(k, end);
            k = end;
        } else {
            one(k);
            ++k;
        }
    }
}

} // namespace

void binsFromHalves(Span<std::complex<float>> z, const HalvesTwiddles &v, const HalfLengthTwiddles &w,
                    std::size_t from, std::size_t to) noexcept
{
    float *f = reinterpret_cast<float *>(z.data());
    const std::size_t h = w.size() / 2;
    // Quad 0 takes the pair n/4 and the last quad the pair n/8 with itself: both go alone.
    inBlocks(
        from, to, 1, std::min(to, h / 4),
        [&](std::size_t j, std::size_t end) { quadsInSixteens(f, h, v, w, j, end); },
        [&](std::size_t j, std::size_t end) { quadsInEights(f, h, v, w, j, end); },
        [&](std::size_t j) { oneQuad(f, h, v, w, j); });
}

void binsFromHalfLength(Span<std::complex<float>> z, const HalfLengthTwiddles &w, std::size_t from,
                        std::size_t to) noexcept
{
    float *f = reinterpret_cast<float *>(z.data());
    const std::size_t h = w.size() / 2;
    // A group of eight pairs from k0 stays apart from its mirror while k0 + 8 <= n/4.
    inBlocks(
        from, to, 0, std::min(to, h / 2),
        [&](std::size_t k, std::size_t end) { twoGroupsOfPairsAtATime(f, h, w, k, end); },
        [&](std::size_t k, std::size_t end) { groupsOfPairs(f, h, w, k, end); },
        [&](std::size_t k) { onePair(f, h, w, k); });
}

void binsFromHalfLengthRest(Span<std::complex<float>> z) noexcept
{
    const std::size_t h = z.size() - 1;
    const std::complex<float> z0 = z[0];
    z[0] = std::complex<float>(z0.real() + z0.imag(), 0.0f);
    z[h] = std::complex<float>(z0.real() - z0.imag(), 0.0f);
}

} // namespace signalAnalyzer
