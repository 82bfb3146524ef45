#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include "dataProcessor/processing/fft/halvesCombined.h"

using namespace signalAnalyzer;
using cdouble = std::complex<double>;

namespace {

// The transform of m points of x taken from `first` every `step`, by the definition, in double.
std::vector<cdouble> definition(const std::vector<cdouble> &x, std::size_t first, std::size_t step,
                                std::size_t m)
{
    std::vector<cdouble> bins(m);
    for (std::size_t k = 0; k < m; ++k)
        for (std::size_t i = 0; i < m; ++i)
            bins[k] +=
                x[first + i * step] * std::polar(1.0, -2.0 * M_PI * static_cast<double>(k * i % m) / m);
    return bins;
}

// The transforms of the even and the odd inputs (by the definition) combined give the transform
// of them all, to float precision; cut into pieces of any size, the pass gives what it gives at
// once, bit for bit.
TEST(HalvesCombined, TwoHalfTransformsMakeTheWholeOne)
{
    for (const unsigned h : {2u, 4u, 16u, 64u, 2048u}) {
        SCOPED_TRACE(std::to_string(h) + " points");
        std::vector<cdouble> x(h);
        for (unsigned i = 0; i < h; ++i)
            x[i] = cdouble(std::cos(2.0 * M_PI * 3.3 * i / h) + 1e-3 * ((i * 7919u) % 101),
                           0.25 * std::sin(0.9 * i));
        const std::vector<cdouble> even = definition(x, 0, 2, h / 2);
        const std::vector<cdouble> odd = definition(x, 1, 2, h / 2);
        std::vector<std::complex<float>> halves(h);
        for (unsigned k = 0; k < h / 2; ++k) {
            halves[k] = std::complex<float>(even[k]);
            halves[h / 2 + k] = std::complex<float>(odd[k]);
        }
        const HalvesTwiddles v(h);

        std::vector<std::complex<float>> whole = halves;
        combineHalves(Span<std::complex<float>>(whole.data(), h), v, 0, h / 2);
        const std::vector<cdouble> reference = definition(x, 0, 1, h);
        double largest = 0.0;
        for (unsigned k = 0; k < h; ++k) {
            largest = std::max(largest, std::abs(reference[k]));
            EXPECT_NEAR(std::abs(cdouble(whole[k]) - reference[k]), 0.0, 2e-6 * h) << "bin " << k;
        }
        EXPECT_GT(largest, 0.3 * h);

        std::vector<std::complex<float>> pieces = halves;
        for (std::size_t from = 0; from < h / 2; from += 7)
            combineHalves(Span<std::complex<float>>(pieces.data(), h), v, from,
                          std::min<std::size_t>(h / 2, from + 7));
        EXPECT_EQ(pieces, whole);
    }
}

// Combined with every other factor of a table of twice the points, the halves give the transform
// that the table of their own points gives, bit for bit, in pieces of any size as well: the
// eighths' first pass and the quarters' pass agree.
TEST(HalvesCombined, EveryOtherFactorOfTwiceThePointsIsTheSame)
{
    for (const unsigned h : {2u, 64u, 1200u * 2, 1u << 20}) {
        SCOPED_TRACE(std::to_string(h) + " points");
        std::vector<std::complex<float>> halves(h);
        for (unsigned i = 0; i < h; ++i)
            halves[i] = std::complex<float>(std::cos(0.37f * static_cast<float>(i)),
                                            1e-3f * static_cast<float>((i * 7919u) % 101));
        std::vector<std::complex<float>> own = halves;
        combineHalves(Span<std::complex<float>>(own.data(), h), HalvesTwiddles(h), 0, h / 2);
        const HalvesTwiddles twice(2 * h);
        std::vector<std::complex<float>> taken = halves;
        for (std::size_t from = 0; from < h / 2; from += 5)
            combineHalvesOfHalf(Span<std::complex<float>>(taken.data(), h), twice, from,
                                std::min<std::size_t>(h / 2, from + 5));
        EXPECT_EQ(taken, own);
    }
}

} // namespace
