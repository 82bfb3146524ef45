#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include "dataProcessor/processing/fft/realForms.h"
#include "dataProcessor/spectrum/kernels/halfSpectra.h"

using namespace signalAnalyzer;
using cdouble = std::complex<double>;

namespace {

std::vector<std::complex<float>> samples(std::size_t n)
{
    std::vector<std::complex<float>> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::polar(0.5f + 0.1f * static_cast<float>(i % 5), 0.37f * static_cast<float>(i % 4099));
    return x;
}

std::vector<float> weights(std::size_t n)
{
    std::vector<float> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = 0.5f + 0.25f * static_cast<float>(i % 3);
    return w;
}

// The windowed real and imaginary parts of x, each in an array of its own.
struct Parts
{
    std::vector<float> a;
    std::vector<float> b;
};

Parts splitIntoArrays(const std::vector<std::complex<float>> &x, const std::vector<float> &w)
{
    const std::size_t n = x.size();
    Parts parts{std::vector<float>(n), std::vector<float>(n)};
    splitWindowed(Span<const std::complex<float>>(x.data(), n), Span<const float>(w.data(), n),
                  Span<float>(parts.a.data(), n), Span<float>(parts.b.data(), n));
    return parts;
}

// Bins 0 .. n/2 of the real samples a, by the definition.
std::vector<std::complex<float>> halfSpectrum(const std::vector<float> &a)
{
    const std::size_t n = a.size();
    std::vector<std::complex<float>> A(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        cdouble s = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            s +=
                static_cast<double>(a[i]) * std::polar(1.0, -2.0 * M_PI * static_cast<double>(k * i % n) / n);
        A[k] = std::complex<float>(s);
    }
    return A;
}

// A complex block's spectrum from the half spectra of its windowed real and imaginary parts,
// negative frequencies first, against the direct transform of the windowed block in double: the
// combination of the halves loses nothing, cut into any stretches.
TEST(HalfSpectra, CombineIntoTheComplexSpectrum)
{
    for (const std::size_t n : {std::size_t(4), std::size_t(8), std::size_t(64)}) {
        SCOPED_TRACE(std::to_string(n) + " samples");
        const auto x = samples(n);
        const auto w = weights(n);
        const auto [a, b] = splitIntoArrays(x, w);
        const auto A = halfSpectrum(a);
        const auto B = halfSpectrum(b);
        const Span<const std::complex<float>> halfA(A.data(), A.size());
        const Span<const std::complex<float>> halfB(B.data(), B.size());
        std::vector<std::complex<float>> whole(n);
        const Span<std::complex<float>> out(whole.data(), n);
        combineUpperHalf(halfA, halfB, out, 0, n / 2);
        combineLowerHalf(halfA, halfB, out, 0, n / 2);
        for (std::size_t m = 0; m < n; ++m) {
            const std::size_t k = (m + n / 2) % n;
            cdouble direct = 0.0;
            for (std::size_t i = 0; i < n; ++i)
                direct += cdouble(x[i]) * static_cast<double>(w[i]) *
                          std::polar(1.0, -2.0 * M_PI * static_cast<double>(k * i % n) / n);
            EXPECT_NEAR(std::abs(cdouble(whole[m]) - direct), 0.0, 1e-5 * n) << "bin " << k;
        }
        std::vector<std::complex<float>> pieces(n);
        const Span<std::complex<float>> cut(pieces.data(), n);
        for (std::size_t from = 0; from < n / 2; from += 3)
            combineUpperHalf(halfA, halfB, cut, from, std::min(n / 2, from + 3));
        for (std::size_t from = 0; from < n / 2; from += 3)
            combineLowerHalf(halfA, halfB, cut, from, std::min(n / 2, from + 3));
        EXPECT_EQ(pieces, whole);
    }
}

// Split over the samples' own storage (the real parts written over it from the front), in pieces
// of any size from a first one at the front, the parts are those split into arrays of their own,
// bit for bit: before, at and past the samples read from a copy.
TEST(HalfSpectra, SplitOverTheSamplesGivesTheSplitIntoOtherArrays)
{
    for (const std::size_t n : {std::size_t(3), std::size_t(splitHeadSamples), std::size_t(5000)}) {
        for (const std::size_t piece : {std::size_t(1), std::size_t(700), std::size_t(4096)}) {
            SCOPED_TRACE(std::to_string(n) + " samples in pieces of " + std::to_string(piece));
            const auto x = samples(n);
            const auto w = weights(n);
            const auto [a, b] = splitIntoArrays(x, w);
            auto storage = x;
            std::vector<float> imaginary(n, -1.0f);
            const Span<std::complex<float>> over(storage.data(), n);
            const std::size_t head = std::min(n, splitHeadSamples);
            splitWindowedOverSamples(over, Span<const float>(w.data(), n), Span<float>(imaginary.data(), n),
                                     0, head);
            for (std::size_t from = head; from < n; from += piece)
                splitWindowedOverSamples(over, Span<const float>(w.data(), n),
                                         Span<float>(imaginary.data(), n), from, std::min(n, from + piece));
            const float *real = reinterpret_cast<const float *>(storage.data());
            EXPECT_EQ(std::vector<float>(real, real + n), a);
            EXPECT_EQ(imaginary, b);
        }
    }
}

// Split for a transform of quarters or of eighths in place, the parts are those split into arrays
// of their own, laid out as that transform reads them, bit for bit, over stretches of groups cut
// anywhere.
TEST(HalfSpectra, SplitIntoQuartersOrEighthsIsTheSplitLaidOut)
{
    struct Layout
    {
        std::size_t group;
        void (*layOut)(const float *, std::size_t, std::size_t, std::size_t, float *);
        void (*split)(const std::complex<float> *, const float *, std::size_t, std::size_t, std::size_t,
                      float *, float *);
    };
    const Layout layouts[] = {{4, layOutQuarters, splitWindowedQuarters},
                              {8, layOutEighths, splitWindowedEighths}};
    for (const Layout &layout : layouts)
        for (const std::size_t n : {std::size_t(8), std::size_t(5000)}) {
            const auto x = samples(n);
            const auto w = weights(n);
            const auto [a, b] = splitIntoArrays(x, w);
            const std::size_t groups = n / layout.group;
            std::vector<float> expectedA(n);
            std::vector<float> expectedB(n);
            layout.layOut(a.data(), n, 0, groups, expectedA.data());
            layout.layOut(b.data(), n, 0, groups, expectedB.data());
            for (const std::size_t stretch : {groups, std::size_t(7)}) {
                SCOPED_TRACE(std::to_string(n) + " samples in groups of " + std::to_string(layout.group) +
                             ", stretches of " + std::to_string(stretch));
                std::vector<float> laidA(n, -1.0f);
                std::vector<float> laidB(n, -1.0f);
                for (std::size_t from = 0; from < groups; from += stretch)
                    layout.split(x.data(), w.data(), n, from, std::min(groups, from + stretch), laidA.data(),
                                 laidB.data());
                EXPECT_EQ(laidA, expectedA);
                EXPECT_EQ(laidB, expectedB);
            }
        }
}

} // namespace
