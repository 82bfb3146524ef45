#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dataProcessor/processing/fft/halfLengthReal.h"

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

} // namespace
