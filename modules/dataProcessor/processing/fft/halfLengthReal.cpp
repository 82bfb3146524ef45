#include "dataProcessor/processing/fft/halfLengthReal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Eight lanes; their shuffles name the lanes as constants, which GCC and clang both take.
typedef float Floats8 __attribute__((vector_size(32)));

// Pairs k in [from, to) in groups of eight from a multiple of eight, each group apart from its
// mirror: the eight bins below and the eight mirrored above are loaded, combined and stored
// whole. The factors of a group are its first one times W^m, m = 0 .. 7 (rounded once more).
RFC_WIDE_VECTOR_CLONES void groupsOfPairs(float *z, std::size_t h, const HalfLengthTwiddles &w,
                                          std::size_t from, std::size_t to)
{
    Floats8 stepRe;
    Floats8 stepIm;
    std::memcpy(&stepRe, w.stepsRe(), sizeof stepRe);
    std::memcpy(&stepIm, w.stepsIm(), sizeof stepIm);
    for (std::size_t k0 = from; k0 < to; k0 += 8) {
        const std::complex<float> first = w.group(k0);
        const Floats8 c = first.real() * stepRe - first.imag() * stepIm;
        const Floats8 s = first.real() * stepIm + first.imag() * stepRe;
        float *lo = z + 2 * k0;
        float *hi = z + 2 * (h - k0 - 7); // bins h - k0 - 7 .. h - k0, ascending
        Floats8 l0, l1, h0, h1;
        std::memcpy(&l0, lo, sizeof l0);
        std::memcpy(&l1, lo + 8, sizeof l1);
        std::memcpy(&h0, hi, sizeof h0);
        std::memcpy(&h1, hi + 8, sizeof h1);
        const Floats8 ar = __builtin_shufflevector(l0, l1, 0, 2, 4, 6, 8, 10, 12, 14);
        const Floats8 ai = __builtin_shufflevector(l0, l1, 1, 3, 5, 7, 9, 11, 13, 15);
        const Floats8 br = __builtin_shufflevector(h0, h1, 14, 12, 10, 8, 6, 4, 2, 0);
        const Floats8 bi = __builtin_shufflevector(h0, h1, 15, 13, 11, 9, 7, 5, 3, 1);
        Floats8 xr, xi, yr, yi;
        pairOfBins(ar, ai, br, bi, c, s, xr, xi, yr, yi);
        l0 = __builtin_shufflevector(xr, xi, 0, 8, 1, 9, 2, 10, 3, 11);
        l1 = __builtin_shufflevector(xr, xi, 4, 12, 5, 13, 6, 14, 7, 15);
        h0 = __builtin_shufflevector(yr, yi, 7, 15, 6, 14, 5, 13, 4, 12);
        h1 = __builtin_shufflevector(yr, yi, 3, 11, 2, 10, 1, 9, 0, 8);
        std::memcpy(lo, &l0, sizeof l0);
        std::memcpy(lo + 8, &l1, sizeof l1);
        std::memcpy(hi, &h0, sizeof h0);
        std::memcpy(hi + 8, &h1, sizeof h1);
    }
}

typedef float Floats16 __attribute__((vector_size(64)));

// The same two groups at a time, in sixteen lanes, for processors with AVX-512: each lane
// computes what the group of eight computes for it, so the bins agree bit for bit. Pairs k in
// [from, to), from a multiple of eight, a multiple of sixteen of them.
RFC_TARGET_X86_64_V4 void twoGroupsOfPairsAtATime(float *z, std::size_t h, const HalfLengthTwiddles &w,
                                                  std::size_t from, std::size_t to)
{
    Floats8 stepRe;
    Floats8 stepIm;
    std::memcpy(&stepRe, w.stepsRe(), sizeof stepRe);
    std::memcpy(&stepIm, w.stepsIm(), sizeof stepIm);
    for (std::size_t k0 = from; k0 < to; k0 += 16) {
        const std::complex<float> first = w.group(k0);
        const std::complex<float> second = w.group(k0 + 8);
        const Floats8 c0 = first.real() * stepRe - first.imag() * stepIm;
        const Floats8 s0 = first.real() * stepIm + first.imag() * stepRe;
        const Floats8 c1 = second.real() * stepRe - second.imag() * stepIm;
        const Floats8 s1 = second.real() * stepIm + second.imag() * stepRe;
        const Floats16 c =
            __builtin_shufflevector(c0, c1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const Floats16 s =
            __builtin_shufflevector(s0, s1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        float *lo = z + 2 * k0;
        float *hi = z + 2 * (h - k0 - 15); // bins h - k0 - 15 .. h - k0, ascending
        Floats16 l0, l1, h0, h1;
        std::memcpy(&l0, lo, sizeof l0);
        std::memcpy(&l1, lo + 16, sizeof l1);
        std::memcpy(&h0, hi, sizeof h0);
        std::memcpy(&h1, hi + 16, sizeof h1);
        const Floats16 ar =
            __builtin_shufflevector(l0, l1, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const Floats16 ai =
            __builtin_shufflevector(l0, l1, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
        const Floats16 br =
            __builtin_shufflevector(h0, h1, 30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
        const Floats16 bi =
            __builtin_shufflevector(h0, h1, 31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1);
        Floats16 xr, xi, yr, yi;
        pairOfBins(ar, ai, br, bi, c, s, xr, xi, yr, yi);
        l0 = __builtin_shufflevector(xr, xi, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        l1 = __builtin_shufflevector(xr, xi, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
        h0 = __builtin_shufflevector(yr, yi, 15, 31, 14, 30, 13, 29, 12, 28, 11, 27, 10, 26, 9, 25, 8, 24);
        h1 = __builtin_shufflevector(yr, yi, 7, 23, 6, 22, 5, 21, 4, 20, 3, 19, 2, 18, 1, 17, 0, 16);
        std::memcpy(lo, &l0, sizeof l0);
        std::memcpy(lo + 16, &l1, sizeof l1);
        std::memcpy(hi, &h0, sizeof h0);
        std::memcpy(hi + 16, &h1, sizeof h1);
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
