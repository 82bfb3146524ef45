#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include "dataProcessor/processing/fft/halfLengthReal.h"
#include "dataProcessor/processing/fft/halvesCombined.h"

using namespace signalAnalyzer;
using cdouble = std::complex<double>;

namespace {

// The last pass of the half-length real transform: from the complex transform (in double, by
// the definition) of the samples taken as pairs, the bins of the real transform by the
// definition, to float precision, at sizes taken pair by pair, in groups of eight (sixteen where
// the processor has AVX-512) and both; cut into pieces of any size, which take the pairs one by
// one and in groups of eight, the pass gives what it gives at once, bit for bit.
TEST(HalfLengthReal, TurnsTheHalfLengthTransformIntoTheRealOne)
{
    for (const unsigned n : {4u, 8u, 32u, 64u, 128u, 4096u}) {
        SCOPED_TRACE(std::to_string(n) + " points");
        std::vector<double> x(n);
        for (unsigned i = 0; i < n; ++i)
            x[i] = std::cos(2.0 * M_PI * 3.3 * i / n) + 0.25 * std::sin(0.9 * i) + 1e-3 * ((i * 7919u) % 101);
        const unsigned h = n / 2;
        std::vector<std::complex<float>> z(h + 1);
        for (unsigned k = 0; k < h; ++k) {
            cdouble s = 0.0;
            for (unsigned m = 0; m < h; ++m)
                s += cdouble(x[2 * m], x[2 * m + 1]) * std::polar(1.0, -2.0 * M_PI * (k * m % h) / h);
            z[k] = std::complex<float>(s);
        }
        const HalfLengthTwiddles w(n);
        std::vector<std::complex<float>> whole = z;
        const Span<std::complex<float>> bins(whole.data(), whole.size());
        binsFromHalfLength(bins, w, 1, n / 4 + 1);
        binsFromHalfLengthRest(bins);
        double largest = 0.0;
        for (unsigned k = 0; k <= h; ++k) {
            cdouble direct = 0.0;
            for (unsigned i = 0; i < n; ++i)
                direct += x[i] * std::polar(1.0, -2.0 * M_PI * (std::size_t(k) * i % n) / n);
            largest = std::max(largest, std::abs(direct));
            EXPECT_NEAR(std::abs(cdouble(whole[k]) - direct), 0.0, 2e-6 * n) << "bin " << k;
        }
        EXPECT_GT(largest, 0.3 * n);

        std::vector<std::complex<float>> pieces = z;
        const Span<std::complex<float>> cut(pieces.data(), pieces.size());
        for (std::size_t from = 1; from <= n / 4; from += 13)
            binsFromHalfLength(cut, w, from, std::min<std::size_t>(n / 4 + 1, from + 13));
        binsFromHalfLengthRest(cut);
        EXPECT_EQ(pieces, whole);
    }
}

// The two quarter-length transforms combined and turned into bins in one pass give what the
// combining pass and the last pass give one after the other, bit for bit: at sizes taken quad by
// quad, in blocks of eight and both, at once and cut into pieces of any size.
TEST(HalfLengthReal, OnePassFromTheHalvesGivesTheTwoPassesBins)
{
    for (const unsigned n : {8u, 16u, 32u, 64u, 128u, 192u * 2, 4096u, 1u << 15}) {
        SCOPED_TRACE(std::to_string(n) + " points");
        const unsigned h = n / 2;
        std::vector<std::complex<float>> halves(h + 1);
        for (unsigned k = 0; k < h; ++k)
            halves[k] = std::complex<float>(std::cos(0.37f * static_cast<float>(k)) + 2.0f * (k == 3),
                                            1e-3f * static_cast<float>((k * 7919u) % 101));
        const HalvesTwiddles v(h);
        const HalfLengthTwiddles w(n);

        std::vector<std::complex<float>> twoPasses = halves;
        const Span<std::complex<float>> z(twoPasses.data(), twoPasses.size());
        combineHalves(Span<std::complex<float>>(twoPasses.data(), h), v, 0, h / 2);
        binsFromHalfLength(z, w, 1, n / 4 + 1);
        binsFromHalfLengthRest(z);

        std::vector<std::complex<float>> onePass = halves;
        const Span<std::complex<float>> whole(onePass.data(), onePass.size());
        binsFromHalves(whole, v, w, 0, n / 8 + 1);
        binsFromHalfLengthRest(whole);
        EXPECT_EQ(onePass, twoPasses);

        for (const std::size_t piece : {std::size_t(1), std::size_t(9), std::size_t(24)}) {
            std::vector<std::complex<float>> pieces = halves;
            const Span<std::complex<float>> cut(pieces.data(), pieces.size());
            for (std::size_t from = 0; from <= n / 8; from += piece)
                binsFromHalves(cut, v, w, from, std::min<std::size_t>(n / 8 + 1, from + piece));
            binsFromHalfLengthRest(cut);
            EXPECT_EQ(pieces, twoPasses) << "pieces of " << piece;
        }
    }
}

} // namespace
