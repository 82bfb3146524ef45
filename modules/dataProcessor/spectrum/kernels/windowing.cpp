#include "dataProcessor/spectrum/kernels/windowing.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "dataProcessor/processing/math/floatVectors.h"
#include "dataProcessor/processing/math/pairsOfGroups.h"
#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

namespace {

RFC_WIDE_VECTOR_CLONES void applyWeightsIn(float *x, const float *w, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        x[i] *= w[i];
}

RFC_WIDE_VECTOR_CLONES void weightedCopyIn(const float *__restrict x, const float *__restrict w, unsigned n,
                                           float *__restrict y)
{
    for (unsigned i = 0; i < n; ++i)
        y[i] = x[i] * w[i];
}

RFC_WIDE_VECTOR_CLONES void weightedQuartersIn(const float *__restrict x, const float *__restrict w,
                                               std::size_t from, std::size_t to, float *__restrict evens,
                                               float *__restrict odds)
{
    for (std::size_t g = from; g < to; ++g) {
        evens[2 * g] = x[4 * g] * w[4 * g];
        evens[2 * g + 1] = x[4 * g + 1] * w[4 * g + 1];
        odds[2 * g] = x[4 * g + 2] * w[4 * g + 2];
        odds[2 * g + 1] = x[4 * g + 3] * w[4 * g + 3];
    }
}

// Of each group of eight samples, the pairs in turn into p0, p2, p1 and p3 (layOutEighths).
RFC_WIDE_VECTOR_CLONES void weightedEighthsIn(const float *__restrict x, const float *__restrict w,
                                              std::size_t from, std::size_t to, float *__restrict p0,
                                              float *__restrict p1, float *__restrict p2,
                                              float *__restrict p3)
{
    for (std::size_t g = from; g < to; ++g) {
        const float *s = x + 8 * g;
        const float *v = w + 8 * g;
        p0[2 * g] = s[0] * v[0];
        p0[2 * g + 1] = s[1] * v[1];
        p2[2 * g] = s[2] * v[2];
        p2[2 * g + 1] = s[3] * v[3];
        p1[2 * g] = s[4] * v[4];
        p1[2 * g + 1] = s[5] * v[5];
        p3[2 * g] = s[6] * v[6];
        p3[2 * g + 1] = s[7] * v[7];
    }
}

#if RFC_X86_TARGETS
// Four groups at a time with AVX2, whose clone of the loop above stores each pair apart: at 8,192
// points on one machine it took three times as long as the quarters' loop.
RFC_TARGET_AVX2 void weightedEighthsInFours(const float *__restrict x, const float *__restrict w,
                                            std::size_t from, std::size_t to, float *__restrict p0,
                                            float *__restrict p1, float *__restrict p2, float *__restrict p3)
{
    std::size_t g = from;
    for (; g + 4 <= to; g += 4) {
        Floats8 groups[4];
        for (unsigned k = 0; k < 4; ++k) {
            Floats8 xs;
            Floats8 ws;
            std::memcpy(&xs, x + 8 * (g + k), sizeof xs);
            std::memcpy(&ws, w + 8 * (g + k), sizeof ws);
            groups[k] = xs * ws;
        }
        storePairsOfFourGroups(groups, p0 + 2 * g, p1 + 2 * g, p2 + 2 * g, p3 + 2 * g);
    }
    weightedEighthsIn(x, w, g, to, p0, p1, p2, p3);
}
#endif

// The lanes of v in reverse order, into r (a vector taken by reference: one returned by value
// would change the calling convention between the targets).
template <class V, std::size_t... I>
RFC_CLONE_INLINE void reverseLanes(const V &v, V &r, std::index_sequence<I...>)
{
    r = __builtin_shufflevector(v, v, (sizeof...(I) - 1 - I)...);
}

// Pairs k in [from, to), 1 <= from, to <= n/2: `lanes` from k and the `lanes` mirrored below
// n - k, whose weights are those from k reversed. The two groups never overlap, so that loading
// both before storing either is right in place as well.
template <unsigned lanes>
RFC_CLONE_INLINE void mirroredPairsOf(const float *x, const float *w, std::size_t n, std::size_t from,
                                      std::size_t to, float *y)
{
    using V = typename FloatsOf<lanes>::type;
    std::size_t k = from;
    for (; k + lanes <= to; k += lanes) {
        V wl;
        V xl;
        V xh;
        std::memcpy(&wl, w + k, sizeof wl);
        std::memcpy(&xl, x + k, sizeof xl);
        std::memcpy(&xh, x + (n - k - (lanes - 1)), sizeof xh);
        V wh;
        reverseLanes(wl, wh, std::make_index_sequence<lanes>());
        const V yl = xl * wl;
        const V yh = xh * wh;
        std::memcpy(y + k, &yl, sizeof yl);
        std::memcpy(y + (n - k - (lanes - 1)), &yh, sizeof yh);
    }
    for (; k < to; ++k) {
        const float wk = w[k];
        const float lo = x[k] * wk;
        const float hi = x[n - k] * wk;
        y[k] = lo;
        y[n - k] = hi;
    }
}

// Sixteen lanes where one register holds them; on AVX2 and the baseline the compiler takes a
// reversal of sixteen apart float by float, so they take eight.
RFC_TARGET_X86_64_V4 void mirroredSixteensIn(const float *x, const float *w, std::size_t n, std::size_t from,
                                             std::size_t to, float *y)
{
    mirroredPairsOf<16>(x, w, n, from, to, y);
}

RFC_VECTOR_CLONES void mirroredEightsIn(const float *x, const float *w, std::size_t n, std::size_t from,
                                        std::size_t to, float *y)
{
    mirroredPairsOf<8>(x, w, n, from, to, y);
}

// Where windowWithMomentsOf puts the products: in the samples' order.
struct InOrder
{
    float *y;

    RFC_CLONE_INLINE void eight(std::size_t i, const Floats8 &v) const { std::memcpy(y + i, &v, sizeof v); }
    RFC_CLONE_INLINE void one(std::size_t i, float v) const { y[i] = v; }
};

// Laid out as the quarters in place read them: of each group of four samples, the first pair
// into evens and the second into odds, at twice the group's index. i counts from a group's start.
struct InQuarters
{
    float *evens;
    float *odds;

    RFC_CLONE_INLINE void eight(std::size_t i, const Floats8 &v) const
    {
        const Floats4 e = __builtin_shufflevector(v, v, 0, 1, 4, 5);
        const Floats4 o = __builtin_shufflevector(v, v, 2, 3, 6, 7);
        std::memcpy(evens + i / 2, &e, sizeof e);
        std::memcpy(odds + i / 2, &o, sizeof o);
    }
    RFC_CLONE_INLINE void one(std::size_t i, float v) const
    {
        float *const half = i % 4 < 2 ? evens : odds;
        half[2 * (i / 4) + i % 2] = v;
    }
};

// Laid out as the eighths in place read them: of each group of eight samples, the pairs in turn
// into p0, p2, p1 and p3, at a quarter of the group's start. i counts from a group's start.
struct InEighths
{
    float *p0;
    float *p1;
    float *p2;
    float *p3;

    RFC_CLONE_INLINE void eight(std::size_t i, const Floats8 &v) const
    {
        float f[8];
        std::memcpy(f, &v, sizeof f);
        std::memcpy(p0 + i / 4, f, 2 * sizeof(float));
        std::memcpy(p2 + i / 4, f + 2, 2 * sizeof(float));
        std::memcpy(p1 + i / 4, f + 4, 2 * sizeof(float));
        std::memcpy(p3 + i / 4, f + 6, 2 * sizeof(float));
    }
    RFC_CLONE_INLINE void one(std::size_t i, float v) const
    {
        float *const parts[4] = {p0, p2, p1, p3};
        const std::size_t inGroup = i % 8;
        parts[inGroup / 2][2 * (i / 8) + inGroup % 2] = v;
    }
};

// The sums in vectors of `width` doubles (laneSums.h).
template <unsigned width, class Place>
RFC_CLONE_INLINE void windowWithMomentsOf(const float *x, const float *w, std::size_t n, const Place &place,
                                          WindowMoments &moments)
{
    using Lanes = LaneRegisters<width>;
    Lanes s1(moments.weighted);
    Lanes s2(moments.squares);
    double t1 = moments.weightedRest;
    double t2 = moments.squaresRest;
    std::size_t i = 0;
    for (; i + LaneSums::width <= n; i += LaneSums::width) {
        // Both loops unrolled, so that the sums are indexed by constants and stay in registers.
#pragma GCC unroll 2
        for (unsigned g = 0; g < 2; ++g) {
            Floats8 xf;
            Floats8 wf;
            std::memcpy(&xf, x + i + 8 * g, sizeof xf);
            std::memcpy(&wf, w + i + 8 * g, sizeof wf);
#pragma GCC unroll 2
            for (unsigned p = 0; p < Lanes::perEight; ++p) {
                const std::size_t at = i + 8 * g + width * p;
                typename Lanes::Doubles wd;
                typename Lanes::Doubles xd;
                Lanes::widen(w + at, wd);
                Lanes::widen(x + at, xd);
                const typename Lanes::Doubles v = wd * xd; // exact: a product of two floats
                s1.sums[g * Lanes::perEight + p] += wd * v;
                s2.sums[g * Lanes::perEight + p] += v * v;
            }
            // The float product is that exact product rounded once, as converting v would round it.
            place.eight(i + 8 * g, wf * xf);
        }
    }
    for (; i < n; ++i) {
        const double wi = static_cast<double>(w[i]);
        const double yi = wi * static_cast<double>(x[i]);
        t1 += wi * yi;
        t2 += yi * yi;
        place.one(i, static_cast<float>(yi));
    }
    s1.keepIn(moments.weighted);
    s2.keepIn(moments.squares);
    moments.weightedRest = t1;
    moments.squaresRest = t2;
}

RFC_TARGET_X86_64_V4 void windowWithMomentsWide(const float *x, const float *w, std::size_t n, float *y,
                                                WindowMoments &moments)
{
    windowWithMomentsOf<8>(x, w, n, InOrder{y}, moments);
}

RFC_VECTOR_CLONES void windowWithMomentsNarrow(const float *x, const float *w, std::size_t n, float *y,
                                               WindowMoments &moments)
{
    windowWithMomentsOf<4>(x, w, n, InOrder{y}, moments);
}

RFC_TARGET_X86_64_V4 void windowWithMomentsQuartersWide(const float *x, const float *w, std::size_t n,
                                                        float *evens, float *odds, WindowMoments &moments)
{
    windowWithMomentsOf<8>(x, w, n, InQuarters{evens, odds}, moments);
}

RFC_VECTOR_CLONES void windowWithMomentsQuartersNarrow(const float *x, const float *w, std::size_t n,
                                                       float *evens, float *odds, WindowMoments &moments)
{
    windowWithMomentsOf<4>(x, w, n, InQuarters{evens, odds}, moments);
}

RFC_TARGET_X86_64_V4 void windowWithMomentsEighthsWide(const float *x, const float *w, std::size_t n,
                                                       const InEighths &parts, WindowMoments &moments)
{
    windowWithMomentsOf<8>(x, w, n, parts, moments);
}

RFC_VECTOR_CLONES void windowWithMomentsEighthsNarrow(const float *x, const float *w, std::size_t n,
                                                      const InEighths &parts, WindowMoments &moments)
{
    windowWithMomentsOf<4>(x, w, n, parts, moments);
}

} // namespace

void applyWeights(Span<float> x, Span<const float> w) noexcept
{
    applyWeightsIn(x.data(), w.data(), static_cast<unsigned>(x.size()));
}

void weightedCopy(Span<const float> x, Span<const float> w, Span<float> y) noexcept
{
    weightedCopyIn(x.data(), w.data(), static_cast<unsigned>(x.size()), y.data());
}

void mirroredWeights(const float *x, const float *w, std::size_t n, std::size_t from, std::size_t to,
                     float *y) noexcept
{
    if (from == 0 && to > 0) {
        y[0] = x[0] * w[0];
        from = 1;
    }
    const std::size_t half = n / 2;
    if (to > half) {
        y[half] = x[half] * w[half];
        to = half;
    }
    if (from < to)
        (rfcCpuHasX86_64V4() ? mirroredSixteensIn : mirroredEightsIn)(x, w, n, from, to, y);
}

void windowWithMoments(Span<const float> x, Span<const float> w, Span<float> y,
                       WindowMoments &moments) noexcept
{
    (rfcCpuHasX86_64V4() ? windowWithMomentsWide : windowWithMomentsNarrow)(x.data(), w.data(), x.size(),
                                                                            y.data(), moments);
}

void weightedQuarters(const float *x, const float *w, std::size_t n, std::size_t from, std::size_t to,
                      float *y) noexcept
{
    weightedQuartersIn(x, w, from, to, y, y + n / 2);
}

void weightedEighths(const float *x, const float *w, std::size_t n, std::size_t from, std::size_t to,
                     float *y) noexcept
{
#if RFC_X86_TARGETS
    if (!rfcCpuHasX86_64V4() && rfcCpuHasAvx2())
        return weightedEighthsInFours(x, w, from, to, y, y + n / 4, y + n / 2, y + 3 * (n / 4));
#endif
    weightedEighthsIn(x, w, from, to, y, y + n / 4, y + n / 2, y + 3 * (n / 4));
}

void windowWithMomentsEighths(const float *x, const float *w, std::size_t n, std::size_t from, std::size_t to,
                              float *y, WindowMoments &moments) noexcept
{
    const std::size_t at = from / 4;
    const InEighths parts{y + at, y + n / 4 + at, y + n / 2 + at, y + 3 * (n / 4) + at};
    (rfcCpuHasX86_64V4() ? windowWithMomentsEighthsWide
                         : windowWithMomentsEighthsNarrow)(x + from, w + from, to - from, parts, moments);
}

void windowWithMomentsQuarters(const float *x, const float *w, std::size_t n, std::size_t from,
                               std::size_t to, float *y, WindowMoments &moments) noexcept
{
    (rfcCpuHasX86_64V4() ? windowWithMomentsQuartersWide : windowWithMomentsQuartersNarrow)(
        x + from, w + from, to - from, y + from / 2, y + n / 2 + from / 2, moments);
}

} // namespace signalAnalyzer
