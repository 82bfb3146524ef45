#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "dataProcessor/spectrum/kernels/windowing.h"

using namespace signalAnalyzer;

namespace {

std::vector<float> samples(std::size_t n)
{
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(0.3 + std::sin(0.01 * static_cast<double>(i)) +
                                  1e-3 * static_cast<double>(i % 17));
    return x;
}

std::vector<float> hann(std::size_t n)
{
    std::vector<float> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
    return w;
}

// Windowed samples are each sample times its weight, rounded once, whether made in place, into
// another array or with the moments; the moments are the sums of w^2 x and of (w x)^2 in double
// over every sample (a tail after the last group of sixteen included), and cut into calls of
// whole groups they come out the same, bit for bit.
TEST(Windowing, GivesTheRoundedProductsAndTheirMomentsOverAnyCalls)
{
    for (const std::size_t n : {std::size_t(5), std::size_t(16), std::size_t(3 * 4096 + 7)}) {
        SCOPED_TRACE(std::to_string(n) + " samples");
        const std::vector<float> x = samples(n);
        const std::vector<float> w = hann(n);
        std::vector<float> inPlace = x;
        applyWeights(Span<float>(inPlace.data(), n), Span<const float>(w.data(), n));
        std::vector<float> copied(n, -1.0f);
        weightedCopy(Span<const float>(x.data(), n), Span<const float>(w.data(), n),
                     Span<float>(copied.data(), n));
        std::vector<float> withMoments(n, -1.0f);
        WindowMoments whole;
        windowWithMoments(Span<const float>(x.data(), n), Span<const float>(w.data(), n),
                          Span<float>(withMoments.data(), n), whole);
        double weighted = 0.0;
        double squares = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const float product = x[i] * w[i];
            ASSERT_EQ(inPlace[i], product) << i;
            ASSERT_EQ(copied[i], product) << i;
            ASSERT_EQ(withMoments[i], product) << i;
            const double wx = static_cast<double>(w[i]) * static_cast<double>(x[i]);
            weighted += static_cast<double>(w[i]) * wx;
            squares += wx * wx;
        }
        EXPECT_NEAR(whole.weightedTotal(), weighted, std::abs(weighted) * 1e-13);
        EXPECT_NEAR(whole.squaresTotal(), squares, squares * 1e-13);

        WindowMoments pieces;
        std::vector<float> inPieces(n, -1.0f);
        for (std::size_t from = 0; from < n; from += 4096) {
            const std::size_t to = std::min(n, from + 4096);
            windowWithMoments(Span<const float>(x.data() + from, to - from),
                              Span<const float>(w.data() + from, to - from),
                              Span<float>(inPieces.data() + from, to - from), pieces);
        }
        EXPECT_EQ(inPieces, withMoments);
        EXPECT_EQ(pieces.weightedTotal(), whole.weightedTotal());
        EXPECT_EQ(pieces.squaresTotal(), whole.squaresTotal());
    }
}

// Weights that mirror about the middle give, from their first half alone, the products of the
// whole table, in place and into another array, the pairs cut into stretches anywhere and run in
// any order (the vector groups of sixteen, their tails and the lone middle and first samples).
TEST(Windowing, MirroredWeightsGiveTheWholeTablesProducts)
{
    for (const std::size_t n : {std::size_t(2), std::size_t(34), std::size_t(64), std::size_t(4096 + 38)}) {
        SCOPED_TRACE(std::to_string(n) + " samples");
        const std::vector<float> x = samples(n);
        std::vector<float> w(n);
        w[0] = 0.08f;
        for (std::size_t k = 1; k <= n / 2; ++k)
            w[k] = w[n - k] =
                static_cast<float>(0.54 - 0.46 * std::cos(M_PI * static_cast<double>(k) / (n / 2)));
        std::vector<float> expected(n);
        for (std::size_t i = 0; i < n; ++i)
            expected[i] = x[i] * w[i];
        // Only the first half and the middle may be read.
        std::vector<float> half(w.begin(), w.begin() + static_cast<long>(n / 2 + 1));
        const std::size_t pairs = n / 2 + 1;
        for (const std::size_t stretch : {pairs, std::size_t(5), std::size_t(16), std::size_t(17)}) {
            SCOPED_TRACE("stretches of " + std::to_string(stretch));
            std::vector<float> copied(n, -1.0f);
            std::vector<float> inPlace = x;
            for (std::size_t end = pairs; end > 0;) {
                const std::size_t from = end > stretch ? end - stretch : 0;
                mirroredWeights(x.data(), half.data(), n, from, end, copied.data());
                mirroredWeights(inPlace.data(), half.data(), n, from, end, inPlace.data());
                end = from;
            }
            EXPECT_EQ(copied, expected);
            EXPECT_EQ(inPlace, expected);
        }
    }
}

// Where a laid-out transform reads sample i: of the complex samples (i / 2), k % parts picks the
// part (in the order 0, 2, 1, 3 for four parts: the even k first, each half split again), and each
// part holds its samples in their order.
std::size_t laidOutAt(std::size_t i, std::size_t n, std::size_t parts)
{
    static const std::size_t ofFour[] = {0, 2, 1, 3};
    const std::size_t k = i / 2;
    const std::size_t part = parts == 4 ? ofFour[k % 4] : k % 2;
    return part * (n / parts) + 2 * (k / parts) + i % 2;
}

// Windowed into a transform of quarters or of eighths, each product lands where the transform
// reads that sample, over stretches of groups cut anywhere; windowed with the moments, their sums
// are those of the samples windowed in their order.
TEST(Windowing, WindowedQuartersAndEighthsAreTheProductsLaidOut)
{
    struct Layout
    {
        std::size_t parts;
        void (*weighted)(const float *, const float *, std::size_t, std::size_t, std::size_t, float *);
        void (*withMoments)(const float *, const float *, std::size_t, std::size_t, std::size_t, float *,
                            WindowMoments &);
    };
    const Layout layouts[] = {{2, weightedQuarters, windowWithMomentsQuarters},
                              {4, weightedEighths, windowWithMomentsEighths}};
    for (const Layout &layout : layouts)
        for (const std::size_t n : {std::size_t(8), std::size_t(64), std::size_t(4096 + 40)}) {
            SCOPED_TRACE(std::to_string(n) + " samples in " + std::to_string(2 * layout.parts) + "ths");
            const std::size_t group = 2 * layout.parts;
            const std::vector<float> x = samples(n);
            const std::vector<float> w = hann(n);
            std::vector<float> expected(n);
            for (std::size_t i = 0; i < n; ++i)
                expected[laidOutAt(i, n, layout.parts)] = x[i] * w[i];
            for (const std::size_t stretch : {n / group, std::size_t(3), std::size_t(16)}) {
                std::vector<float> laidOut(n, -1.0f);
                for (std::size_t from = 0; from < n / group; from += stretch)
                    layout.weighted(x.data(), w.data(), n, from, std::min(n / group, from + stretch),
                                    laidOut.data());
                EXPECT_EQ(laidOut, expected) << "stretches of " << stretch;
            }
            // With the moments, over stretches of samples that start groups: the same products laid
            // out, and the same sums as the samples windowed in their order.
            for (const std::size_t stretch : {n, std::size_t(4096), std::size_t(24)}) {
                SCOPED_TRACE("moments over stretches of " + std::to_string(stretch));
                std::vector<float> laidOut(n, -1.0f);
                std::vector<float> inOrder(n);
                WindowMoments ofLaidOut;
                WindowMoments ofInOrder;
                for (std::size_t from = 0; from < n; from += stretch) {
                    const std::size_t to = std::min(n, from + stretch);
                    layout.withMoments(x.data(), w.data(), n, from, to, laidOut.data(), ofLaidOut);
                    windowWithMoments(Span<const float>(x.data() + from, to - from),
                                      Span<const float>(w.data() + from, to - from),
                                      Span<float>(inOrder.data() + from, to - from), ofInOrder);
                }
                EXPECT_EQ(laidOut, expected);
                EXPECT_EQ(ofLaidOut.weightedTotal(), ofInOrder.weightedTotal());
                EXPECT_EQ(ofLaidOut.squaresTotal(), ofInOrder.squaresTotal());
            }
        }
}

} // namespace
