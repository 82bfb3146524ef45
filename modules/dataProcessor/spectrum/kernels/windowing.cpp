#include "dataProcessor/spectrum/kernels/windowing.h"

#include <cstddef>
#include <cstring>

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

typedef float Floats16 __attribute__((vector_size(64)));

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

// Pairs k in [from, to), 1 <= from, to <= n/2: sixteen from k and the sixteen mirrored below
// n - k, whose weights are those from k reversed. The two groups never overlap, so that loading
// both before storing either is right in place as well.
RFC_WIDE_VECTOR_CLONES void mirroredPairsIn(const float *x, const float *w, std::size_t n, std::size_t from,
                                            std::size_t to, float *y)
{
    std::size_t k = from;
    for (; k + 16 <= to; k += 16) {
        Floats16 wl;
        Floats16 xl;
        Floats16 xh;
        std::memcpy(&wl, w + k, sizeof wl);
        std::memcpy(&xl, x + k, sizeof xl);
        std::memcpy(&xh, x + (n - k - 15), sizeof xh);
        const Floats16 yl = xl * wl;
        const Floats16 yh =
            xh * __builtin_shufflevector(wl, wl, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
        std::memcpy(y + k, &yl, sizeof yl);
        std::memcpy(y + (n - k - 15), &yh, sizeof yh);
    }
    for (; k < to; ++k) {
        const float wk = w[k];
        const float lo = x[k] * wk;
        const float hi = x[n - k] * wk;
        y[k] = lo;
        y[n - k] = hi;
    }
}

typedef float Floats4 __attribute__((vector_size(16)));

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
        const std::size_t inGroup = i % 4;
        (inGroup < 2 ? evens : odds)[2 * (i / 4) + inGroup % 2] = v;
    }
};

template <class Place>
RFC_CLONE_INLINE void windowWithMomentsOf(const float *x, const float *w, std::size_t n, const Place &place,
                                          WindowMoments &moments)
{
    // Kept in registers over the loop.
    LaneSums s1 = moments.weighted;
    LaneSums s2 = moments.squares;
    double t1 = moments.weightedRest;
    double t2 = moments.squaresRest;
    std::size_t i = 0;
    for (; i + LaneSums::width <= n; i += LaneSums::width) {
        for (unsigned g = 0; g < 2; ++g) {
            Floats8 xf;
            Floats8 wf;
            std::memcpy(&xf, x + i + 8 * g, sizeof xf);
            std::memcpy(&wf, w + i + 8 * g, sizeof wf);
            const Doubles8 wd = __builtin_convertvector(wf, Doubles8);
            const Doubles8 v = wd * __builtin_convertvector(xf, Doubles8); // exact: a product of two floats
            s1.sums[g] += wd * v;
            s2.sums[g] += v * v;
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
    moments.weighted = s1;
    moments.squares = s2;
    moments.weightedRest = t1;
    moments.squaresRest = t2;
}

RFC_WIDE_VECTOR_CLONES void windowWithMomentsIn(const float *x, const float *w, std::size_t n, float *y,
                                                WindowMoments &moments)
{
    windowWithMomentsOf(x, w, n, InOrder{y}, moments);
}

RFC_WIDE_VECTOR_CLONES void windowWithMomentsInQuarters(const float *x, const float *w, std::size_t n,
                                                        float *evens, float *odds, WindowMoments &moments)
{
    windowWithMomentsOf(x, w, n, InQuarters{evens, odds}, moments);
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
        mirroredPairsIn(x, w, n, from, to, y);
}

void windowWithMoments(Span<const float> x, Span<const float> w, Span<float> y,
                       WindowMoments &moments) noexcept
{
    windowWithMomentsIn(x.data(), w.data(), x.size(), y.data(), moments);
}

void weightedQuarters(const float *x, const float *w, std::size_t n, std::size_t from, std::size_t to,
                      float *y) noexcept
{
    weightedQuartersIn(x, w, from, to, y, y + n / 2);
}

void windowWithMomentsQuarters(const float *x, const float *w, std::size_t n, std::size_t from,
                               std::size_t to, float *y, WindowMoments &moments) noexcept
{
    windowWithMomentsInQuarters(x + from, w + from, to - from, y + from / 2, y + n / 2 + from / 2, moments);
}

} // namespace signalAnalyzer
