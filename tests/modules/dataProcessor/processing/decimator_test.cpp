/*
 * Tests a decimator that turns each whole group of 2 * factor points into two, the group's minimum
 * and maximum in the order they occur, so that peaks survive. The raw kernel is run through
 * runKernel and compared with vectors worked out by hand or with a sequential reference. Blocks
 * made by makeBlock then check the axis data, time windows and reading through a callback, whose
 * result has to equal that of the block decimated directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "dataProcessor/processing/decimator.h"
#include "instruments/measResult.h"

using namespace signalAnalyzer;

namespace {

// Places the kernel leaves alone come back as -999, which is how a caller sees that nothing was
// written.
std::vector<float> runKernel(const std::vector<float> &in, unsigned factor, unsigned m)
{
    // One spare place beyond m catches writes past the output.
    std::vector<float> out(m + 1, -999.0f);
    Decimator().decimate(in.data(), static_cast<unsigned>(in.size()), factor, out.data(), m);
    EXPECT_EQ(out[m], -999.0f) << "wrote past the output";
    out.pop_back();
    return out;
}

ParameterY makeBlock(const std::vector<float> &values, double x0, double dx)
{
    ParameterY p;
    p.alloc(static_cast<unsigned>(values.size()));
    std::copy(values.begin(), values.end(), p.buffer());
    p.setX0(x0);
    p.setDx(dx);
    p.setChannel({3});
    return p;
}

std::vector<float> toVector(const ParameterY &p)
{
    return std::vector<float>(p.buffer(), p.buffer() + p.size());
}

} // namespace

TEST(Decimator, Factors)
{
    Decimator d;
    EXPECT_EQ(d.decimationFactor(), 1u);
    EXPECT_EQ(d.blockSizeOut(), 2048u);
    d.setBlockSizeIn(10000);
    // Rounded up: 10000 / 2048 is 4.88, so 5; below, 4096 / 1000 is 4.096, so 5 again.
    EXPECT_EQ(d.decimationFactor(), 5u);
    d.setBlockSizeIn(0);
    EXPECT_EQ(d.decimationFactor(), 1u);
    d.setBlockSizeIn(4096);
    EXPECT_EQ(d.decimationFactor(), 2u);
    d.setBlockSizeOut(1000);
    EXPECT_EQ(d.decimationFactor(), 5u);
    // No output size: no decimation rather than a division by zero.
    d.setBlockSizeOut(0);
    EXPECT_EQ(d.decimationFactor(), 1u);
    EXPECT_EQ(decimationFactor(7, 7), 1u);
    EXPECT_EQ(decimationFactor(8, 7), 2u);
    EXPECT_EQ(decimationFactor(0xFFFFFFFFu, 1), 0xFFFFFFFFu);
}

TEST(Decimator, KernelCases)
{
    // With factor 2 a group is four points: {7, 3, 4, 5} gives 7, 3 because its maximum comes
    // first. In the last case the first 1 is at index 1 and the last 7 at index 4, hence 1, 7; the
    // last 1 (index 3) and the first 7 (index 2) would come out the other way round.
    const struct
    {
        const char *what;
        std::vector<float> in;
        unsigned factor;
        unsigned m;
        std::vector<float> expected;
    } cases[] = {
        {"min before max", {1, 5, 3, 4}, 2, 2, {1, 5}},
        {"max before min", {5, 1, 3, 4}, 2, 2, {5, 1}},
        {"constant group", {2, 2, 2, 2}, 2, 2, {2, 2}},
        {"two groups", {0, 9, 8, 1, 7, 3, 4, 5}, 2, 4, {0, 9, 7, 3}},
        {"remainder of up to factor points gives its max", {0, 9, 8, 1, 6, 2}, 2, 3, {0, 9, 6}},
        {"longer remainder gives min and max in order", {0, 9, 8, 1, 6, 2, 3}, 2, 4, {0, 9, 6, 2}},
        {"factor 1 copies", {4, 3, 2}, 1, 3, {4, 3, 2}},
        {"places left repeat the last value", {1, 2}, 1, 4, {1, 2, 2, 2}},
        {"first min and last max", {3, 1, 7, 1, 7, 3}, 3, 2, {1, 7}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(runKernel(c.in, c.factor, c.m), c.expected) << c.what;
    // A factor too large for any whole group: the remainder rule alone.
    EXPECT_EQ(runKernel({1, 4, 2}, 0x80000000u, 1), (std::vector<float>{4}));
    // Twice this factor is 0 in 32 bits, so a group length held in an unsigned would wrap. One
    // place gets the maximum alone, two get minimum and maximum in order.
    EXPECT_EQ(runKernel({1, 4, 2}, 0x80000000u, 2), (std::vector<float>{1, 4}));
    // Nothing to read or no room: nothing written.
    EXPECT_EQ(runKernel({}, 2, 2), (std::vector<float>{-999, -999}));
}

TEST(Decimator, KernelNeverOverrunsAShortOutput)
{
    std::vector<float> in(100);
    std::iota(in.begin(), in.end(), 0.0f);
    // Factor 2 would need 50 places for 100 points. Two whole groups fill four of the five with 0,
    // 3, 4, 7, and points 8 to 99 share the last.
    const std::vector<float> out = runKernel(in, 2, 5);
    EXPECT_EQ(out.size(), 5u);
    // The last place gets the maximum of every point not yet read.
    EXPECT_EQ(out.back(), 99.0f);
}

TEST(Decimator, PreservesTheExtremesOfEveryGroup)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> in(10007);
    for (float &v : in)
        v = dist(gen);
    in[5000] = 50.0f; // a lone peak
    in[777] = -50.0f;
    const unsigned factor = 5;
    // Rounded up to 2002: 1000 whole groups of 10 fill 2000 places, and the 7 points left over get
    // the other two.
    const unsigned m = (static_cast<unsigned>(in.size()) + factor - 1) / factor;
    const std::vector<float> out = runKernel(in, factor, m);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 50.0f);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), -50.0f);
    for (unsigned g = 0; g < in.size() / (2 * factor); ++g) {
        const auto first = in.begin() + g * 2 * factor;
        // The standard function returns the first of equal minima and the last of equal maxima,
        // the kernel's own rule for ties.
        const auto mm = std::minmax_element(first, first + 2 * factor);
        const bool minFirst = mm.first < mm.second;
        ASSERT_EQ(out[2 * g], minFirst ? *mm.first : *mm.second) << g;
        ASSERT_EQ(out[2 * g + 1], minFirst ? *mm.second : *mm.first) << g;
    }
}

// Long groups are reduced in vector lanes; they give bit for bit what the sequential rule gives
// (first of equal minima, last of equal maxima, the earlier one first), for ties, signed zeros,
// infinities and NaN (which the sequential rule takes as a maximum); short groups too.
TEST(Decimator, LongGroupsFollowTheSequentialRule)
{
    const auto sequential = [](const std::vector<float> &in, unsigned len) {
        std::vector<float> out;
        for (std::size_t first = 0; first + len <= in.size(); first += len) {
            const float *p = in.data() + first;
            float mn = p[0], mx = p[0];
            unsigned imn = 0, imx = 0;
            for (unsigned i = 1; i < len; ++i) {
                // The strict comparison keeps the first of equal minima. A NaN at p[0] stays the
                // minimum, as nothing compares less than it.
                if (p[i] < mn) {
                    mn = p[i];
                    imn = i;
                }
                // Negated so that an equal value or a NaN replaces the maximum. A NaN held here is
                // itself replaced by the next point, whatever that is, so it lasts only from the
                // final place of the group.
                if (!(p[i] < mx)) {
                    mx = p[i];
                    imx = i;
                }
            }
            out.push_back(imn < imx ? mn : mx);
            out.push_back(imn < imx ? mx : mn);
        }
        return out;
    };
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> level(-3, 3);
    std::uniform_int_distribution<int> rare(0, 400);
    // Groups of 16, 256, 262 and 4096 points; 262 is not a multiple of four, so lanes of four or
    // more leave points over.
    for (unsigned factor : {8u, 128u, 131u, 2048u}) {
        const unsigned len = 2 * factor;
        const unsigned groups = 60;
        std::vector<float> in(static_cast<std::size_t>(len) * groups);
        for (std::size_t i = 0; i < in.size(); ++i) {
            float &v = in[i];
            const unsigned g = static_cast<unsigned>(i / len);
            const int r = rare(gen);
            if (g % 3 == 0) {
                v = static_cast<float>(level(gen)); // small integers: many ties
                if (r == 2)
                    v = std::numeric_limits<float>::infinity();
            } else {
                // Zeros of both signs as the minimum (or the maximum) of the group.
                v = r % 2 == 0 ? -0.0f : 0.0f;
                // Nine of the 401 values of r pass, about one point in 45. A group of 16 may well
                // have none and hold zeros alone.
                if (r % 50 == 0)
                    v = g % 3 == 1 ? 0.5f : -0.5f;
            }
        }
        // The place moves with the group: index 0 in group 0, and 259 % 16 = 3 in group 7 when
        // groups have 16 points.
        for (unsigned g = 0; g < groups; g += 7)
            in[static_cast<std::size_t>(g) * len + (g * 37 % len)] = std::numeric_limits<float>::quiet_NaN();
        const std::vector<float> expected = sequential(in, len);
        const std::vector<float> out = runKernel(in, factor, 2 * groups);
        ASSERT_EQ(out.size(), expected.size());
        SCOPED_TRACE(factor);
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (std::isnan(expected[i])) {
                ASSERT_TRUE(std::isnan(out[i])) << i;
                continue;
            }
            ASSERT_EQ(out[i], expected[i]) << i;
            // 0.0 and -0.0 compare equal, so only the sign bit tells which of the two zeros was
            // picked.
            ASSERT_EQ(std::signbit(out[i]), std::signbit(expected[i])) << i;
        }
    }
}

TEST(Decimator, WholeBlock)
{
    std::vector<float> values(10);
    std::iota(values.begin(), values.end(), 0.0f);
    ParameterY block = makeBlock(values, 1.0, 0.5);
    block.setLastScanBlock();
    block.setSample(7);

    Decimator copyAll;
    ParameterY same = copyAll.decimate(block);
    EXPECT_EQ(toVector(same), values);
    EXPECT_EQ(same.dx(), 0.5);
    EXPECT_TRUE(same.isLastScanBlock());

    Decimator d;
    d.setDecimationFactor(3);
    ParameterY out = d.decimate(block);
    // ceil(10 / 3) = 4 points: groups of 6, then a remainder of 4 points.
    EXPECT_EQ(toVector(out), (std::vector<float>{0, 5, 6, 9}));
    // The spacing grows with the factor, 3 * 0.5, while the start stays.
    EXPECT_EQ(out.dx(), 1.5);
    EXPECT_EQ(out.x0(), 1.0);
    EXPECT_EQ(out.sample(), 7);
    EXPECT_EQ(out.channelVector(), std::vector<int>{3});
    EXPECT_TRUE(out.isLastScanBlock());
}

TEST(Decimator, TimeWindowOfABlock)
{
    std::vector<float> values(100);
    std::iota(values.begin(), values.end(), 0.0f);
    const ParameterY block = makeBlock(values, 10.0, 0.125); // x from 10 to 22.5
    Decimator d;
    d.setDecimationFactor(2);

    // [12, 13.25]: 10 points from index 16, decimated to 5.
    ParameterY w = d.decimate(block, 12.0, 13.25);
    EXPECT_EQ(w.x0(), 12.0);
    // The end is exclusive, so the window holds 16 to 25: two groups of four give 16, 19 and 20,
    // 23, and the remainder {24, 25} its maximum.
    EXPECT_EQ(toVector(w), (std::vector<float>{16, 19, 20, 23, 25}));
    EXPECT_EQ(w.dx(), 0.25);

    // A window of exactly one point is copied even with a factor.
    ParameterY one = d.decimate(block, 12.0, 12.125);
    EXPECT_EQ(toVector(one), std::vector<float>{16});
    // Nothing was reduced, so the spacing is not multiplied by the factor.
    EXPECT_EQ(one.dx(), 0.125);

    // Wholly outside: collapses to the edge, no points.
    ParameterY outside = d.decimate(block, 30.0, 40.0);
    EXPECT_EQ(outside.size(), 0u);
    // The edge is 10 + 100 * 0.125, one step past the last point at 22.375.
    EXPECT_EQ(outside.x0(), 22.5);
    ParameterY before = d.decimate(block, 0.0, 5.0);
    EXPECT_EQ(before.size(), 0u);
    EXPECT_EQ(before.x0(), 10.0);

    // A window larger than the block takes all of it.
    ParameterY all = d.decimate(block, 0.0, 100.0);
    EXPECT_EQ(all.size(), 50u);
    EXPECT_EQ(all.buffer()[49], 99.0f);
}

TEST(Decimator, AcquiredBlockWindow)
{
    MeasResult m;
    m.alloc(8);
    std::iota(m.buffer(), m.buffer() + 8, 0.0f);
    m.setDx(1.0);
    Decimator d;
    // The default factor of 1 copies the points; the one at 6.0 is left out.
    ParameterY w = d.decimate(m, 2.0, 6.0);
    EXPECT_EQ(toVector(w), (std::vector<float>{2, 3, 4, 5}));
    EXPECT_EQ(w.x0(), 2.0);
}

// A block read piece by piece gives what the whole block gives: every group, the points after the
// last whole group, windows cut at both ends, a copy without a factor, groups longer than a piece.
TEST(Decimator, PiecewiseReadingGivesTheWholeBlocksResult)
{
    struct Case
    {
        unsigned size;
        unsigned factor;
        // The blocks start at 0 with a spacing of 1, so times are also indices, and 1e9 reaches
        // past every block.
        double t0;
        double t1;
    };
    const Case cases[] = {{100, 1, 0.0, 1e9},
                          {100, 3, 0.0, 1e9},
                          {100, 3, 7.3, 81.9},
                          {70001, 2, 0.0, 1e9},
                          {70001, 7, 13.0, 65000.5},
                          {200000, 5000, 0.0, 1e9},
                          {200000, 9000, 3.0, 190000.0},
                          {50000, 20000, 0.0, 1e9},
                          {1, 4, 0.0, 1e9},
                          {100, 3, 500.0, 600.0}};
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size << " points, factor " << c.factor << ", window " << c.t0 << " .. " << c.t1);
        std::vector<float> values(c.size);
        for (float &v : values)
            v = noise(random);
        const ParameterY block = makeBlock(values, 0.0, 1.0);
        Decimator d;
        d.setDecimationFactor(c.factor);
        unsigned reads = 0;
        // Passed as its base type, the block goes in with a reader that supplies the samples: n of
        // them from index first of the whole block.
        const ParameterY pieces =
            d.decimate(static_cast<const ParameterBasePeriodic &>(block), c.t0, c.t1,
                       [&values, &reads](unsigned first, unsigned n, float *out) {
                           // Widened before adding, so that the sum cannot wrap in 32 bits and
                           // slip past the check.
                           ASSERT_LE(std::size_t(first) + n, values.size());
                           std::copy(values.begin() + first, values.begin() + first + n, out);
                           ++reads;
                       });
        const ParameterY whole = d.decimate(block, c.t0, c.t1);
        EXPECT_EQ(toVector(pieces), toVector(whole));
        EXPECT_EQ(pieces.x0(), whole.x0());
        EXPECT_EQ(pieces.dx(), whole.dx());
        EXPECT_EQ(pieces.channelVector(), whole.channelVector());
        // Both cases of 200000 points come here; more than two calls show that the reading really
        // was split.
        if (c.size > 100000 && c.factor < 10000) {
            EXPECT_GT(reads, 2u);
        }
    }
}
