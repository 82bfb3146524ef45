/*
 * Checks the numeric helpers of the signal processing: the binary logarithm, real and complex
 * statistics, magnitude, phase and decibel conversions, the running SignalStats and the
 * PhaseUnwrapper. Expected values are worked by hand, computed from the direct formulas in double,
 * or taken from a second run over the same data. The last kind feeds one input whole and again in
 * pieces and demands equal bits, so state carried between calls must not depend on where the input
 * is cut. Long statistics are also run under a call-off, which must stop them at a given look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "../../common/calledOffAtLook.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/processing/math/phaseUnwrapper.h"
#include "dataProcessor/processing/math/signalStats.h"

using namespace signalAnalyzer;

TEST(MathFunctions, LogBase2IsThePositionOfTheHighestBit)
{
    // Zero has no highest bit and yields 0, the same as 1. The neighbours 1023, 1024 and 1025
    // catch a result that is rounded instead of cut off: log2(1023) is just under 10 but must give
    // 9.
    const struct
    {
        unsigned v;
        unsigned expected;
    } cases[] = {
        {0, 0},
        {1, 0},
        {2, 1},
        {3, 1},
        {1023, 9},
        {1024, 10},
        {1025, 10},
        {0x80000000u, 31},
        {std::numeric_limits<unsigned>::max(), 31},
    };
    for (const auto &c : cases)
        EXPECT_EQ(math::logBase2(c.v), c.expected) << c.v;
    for (unsigned bit = 0; bit < 32; ++bit)
        EXPECT_EQ(math::logBase2(1u << bit), bit);
}

TEST(MathFunctions, StatsGivesMeanAndUnbiasedVariance)
{
    const float x[] = {1, 2, 3, 4};
    // Starting at -1, which is neither expected result, shows up an output that was left
    // unwritten.
    double mean = -1, var = -1;
    math::stats(4, x, mean, var);
    EXPECT_DOUBLE_EQ(mean, 2.5);
    // The squared deviations from 2.5 add up to 2.25 + 0.25 + 0.25 + 2.25 = 5, divided by n - 1 =
    // 3.
    EXPECT_DOUBLE_EQ(var, 1.6666666666666667);

    const float one[] = {7.5f};
    // With one sample the divisor n - 1 is zero, so the variance has to be given as 0 and not as 0
    // / 0.
    math::stats(1, one, mean, var);
    EXPECT_EQ(mean, 7.5);
    EXPECT_EQ(var, 0.0);

    // A count of zero must overwrite the 7.5 left from the call before.
    math::stats(0, one, mean, var);
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(var, 0.0);
}

TEST(MathFunctions, StatsComplexOfAFullTurnIsNearZero)
{
    // e^(j 2 pi k / 4): the complex second moment cancels, the ordinary variance would be 1.33.
    const std::complex<float> x[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    double meanMagnitude = -1, varianceMagnitude = -1;
    // The squares are taken without conjugation: 1, -1, 1, -1, which add up to 0.
    math::statsComplex(4, x, meanMagnitude, varianceMagnitude);
    EXPECT_NEAR(meanMagnitude, 0.0, 1e-6);
    EXPECT_NEAR(varianceMagnitude, 0.0, 1e-6);

    // A constant value has its magnitude as mean and no spread.
    const std::complex<float> c[] = {{3, 4}, {3, 4}, {3, 4}};
    math::statsComplex(3, c, meanMagnitude, varianceMagnitude);
    EXPECT_NEAR(meanMagnitude, 5.0, 1e-6);
    EXPECT_NEAR(varianceMagnitude, 0.0, 1e-6);

    math::statsComplex(0, c, meanMagnitude, varianceMagnitude);
    EXPECT_EQ(meanMagnitude, 0.0);
    EXPECT_EQ(varianceMagnitude, 0.0);
}

// Taken piece by piece as a measurement's blocks come, pieces of any size (a group of lanes cut
// in two, samples past the last whole group), the statistics are those of the whole, bit for bit.
TEST(MathFunctions, ComplexMomentsOfPiecesAreThoseOfTheWhole)
{
    // The lengths run from a single sample to an odd count, 100003, that leaves samples over after
    // any even-sized group.
    for (const unsigned n : {1u, 7u, 4096u, 100003u}) {
        std::vector<std::complex<float>> x(n);
        for (unsigned i = 0; i < n; ++i)
            x[i] = std::complex<float>(std::complex<double>(0.3, -0.2) + std::polar(0.7, 0.37 * i) +
                                       std::complex<double>(0.05 * std::sin(1.3 * i), 0.0));
        double whole[2] = {-1, -1};
        math::statsComplex(n, x.data(), whole[0], whole[1]);
        for (const unsigned piece : {1u, 3u, 13u, 1024u, 65536u}) {
            SCOPED_TRACE(std::to_string(n) + " samples in pieces of " + std::to_string(piece));
            math::ComplexMoments<float> moments;
            // Each call gets the start of the whole array with the range to add, not a pointer to
            // the piece. The minimum ends the last piece at n: for 100003 samples in pieces of
            // 65536 the ranges are [0, 65536) and [65536, 100003).
            for (unsigned from = 0; from < n; from += piece)
                moments.add(x.data(), from, std::min(n, from + piece), n);
            double pieces[2] = {-1, -1};
            // Comes once, after the ranges have covered 0 to n without a gap; the result is
            // compared with exact equality, so even a different order of rounding would fail.
            moments.finish(n, pieces[0], pieces[1]);
            EXPECT_EQ(pieces[0], whole[0]);
            EXPECT_EQ(pieces[1], whole[1]);
        }
    }
}

// A long record with an offset and a spread: the mean and the complex second moment about it,
// against the direct two-pass formulas in double.
TEST(MathFunctions, StatsComplexMatchesTheDirectFormulas)
{
    constexpr unsigned n = 100000;
    std::vector<std::complex<float>> x(n);
    // The quadratic term is evaluated from the left, (1e-5 * i) * i, in double. Written as i * i
    // first it would wrap in 32-bit unsigned, since 99999 squared is about 1e10.
    for (unsigned i = 0; i < n; ++i)
        x[i] =
            std::complex<float>(std::complex<double>(0.3, -0.2) + std::polar(0.7, 0.37 * i + 1e-5 * i * i) +
                                std::complex<double>(0.05 * std::sin(1.3 * i), 0.0));
    std::complex<double> mean = 0.0;
    for (const auto &v : x)
        mean += std::complex<double>(v);
    mean /= static_cast<double>(n);
    // A plain square, not a product with the conjugate, so the sum is complex and only its
    // magnitude is compared.
    std::complex<double> moment = 0.0;
    for (const auto &v : x)
        moment += (std::complex<double>(v) - mean) * (std::complex<double>(v) - mean);
    moment /= static_cast<double>(n - 1);
    double meanMagnitude = -1, varianceMagnitude = -1;
    math::statsComplex(n, x.data(), meanMagnitude, varianceMagnitude);
    EXPECT_NEAR(meanMagnitude, std::abs(mean), std::abs(mean) * 1e-4);
    EXPECT_NEAR(varianceMagnitude, std::abs(moment), 1e-4);
    // Keeps the check above meaningful: its tolerance is 1e-4, so a moment near zero would pass
    // whatever was computed. The sine ripple on the real part alone contributes about 0.05 * 0.05
    // / 2 = 0.00125.
    ASSERT_GT(std::abs(moment), 1e-3);
}

// The statistics of a long record (a measurement's variance) look at the call-off between
// stretches (workPause.h): not called off, with the same values; called off, no further.
TEST(MathFunctions, StatisticsOfALongRecordAreLeftBetweenStretches)
{
    // Four whole stretches make the number of looks predictable: four for each call that runs to
    // its end.
    constexpr unsigned n = 4 * passStretch;
    std::vector<std::complex<float>> z(n);
    for (unsigned i = 0; i < n; ++i)
        z[i] = std::polar(1.0f + 1e-3f * static_cast<float>(i % 7), 0.01f * static_cast<float>(i));
    // std::complex<float> may be read as two adjacent floats, so this takes the first n of the 2n
    // floats, real and imaginary parts in turn. The values only have to form a real record of the
    // same length.
    const std::vector<float> x(reinterpret_cast<const float *>(z.data()),
                               reinterpret_cast<const float *>(z.data()) + n);
    const auto both = [&](double *out) {
        math::stats(n, x.data(), out[0], out[1]);
        math::statsComplex(n, z.data(), out[2], out[3]);
    };
    double plain[4];
    both(plain);
    {
        CalledOffAtLook counted;
        double looked[4];
        both(looked);
        EXPECT_EQ(std::vector<double>(looked, looked + 4), std::vector<double>(plain, plain + 4));
        // Four looks from stats and four from statsComplex.
        EXPECT_EQ(counted.looks(), 8);
    }
    double ignored[2];
    {
        CalledOffAtLook calledOff(2);
        EXPECT_THROW(math::stats(n, x.data(), ignored[0], ignored[1]), WorkCalledOff);
        // The count equals the look at which the call-off came, so no further stretch was begun
        // after it.
        EXPECT_EQ(calledOff.looks(), 2);
    }
    CalledOffAtLook calledOff(3);
    EXPECT_THROW(math::statsComplex(n, z.data(), ignored[0], ignored[1]), WorkCalledOff);
    EXPECT_EQ(calledOff.looks(), 3);
}

TEST(MathFunctions, ComplexMagnitudePowerAndPhase)
{
    const std::complex<float> z(3.0f, -4.0f);
    EXPECT_FLOAT_EQ(math::norm(z), 25.0f);
    // The square root of 9 + 16 = 25.
    EXPECT_FLOAT_EQ(math::mod(z), 5.0f);
    EXPECT_FLOAT_EQ(math::arg(z), static_cast<float>(std::atan2(-4.0, 3.0)));
    // On the negative real axis with a positive zero as imaginary part, the angle is +pi, not -pi.
    EXPECT_FLOAT_EQ(math::arg(std::complex<float>(-1.0f, 0.0f)), static_cast<float>(M_PI));
}

TEST(MathFunctions, IQ2FMMeasuresThePhaseStepOfARotatingPhasor)
{
    // A phasor turning by w radians per sample: the estimate is sin(2w) ~ 2w
    // over the two-sample span of the neighbours.
    const double w = 0.01;
    std::vector<std::complex<float>> x;
    for (int k = 0; k < 3; ++k)
        x.emplace_back(static_cast<float>(2.0 * std::cos(w * k)), static_cast<float>(2.0 * std::sin(w * k)));
    // The pointer must have a valid sample on either side, hence the middle one of three. The
    // phasor's amplitude of 2 has to drop out: the bare product of the neighbours would give 4 *
    // sin(2w), about 0.08, instead of 0.02.
    EXPECT_NEAR(math::IQ2FM(&x[1]), std::sin(2 * w), 1e-5);
}

TEST(MathFunctions, Decibels)
{
    EXPECT_DOUBLE_EQ(math::toDb10(100.0), 20.0);
    EXPECT_DOUBLE_EQ(math::toDb20(100.0), 40.0);
    // Zero and negative inputs are not clamped: they give the infinity and the NaN of the
    // logarithm.
    EXPECT_TRUE(std::isinf(math::toDb10(0.0)));
    EXPECT_TRUE(std::isnan(math::toDb20(-1.0)));
}

TEST(SignalStats, MinMaxRangeAndMidRange)
{
    // In the first order the first value is the maximum, in the second it is the minimum, so a
    // first value has to set both limits.
    for (const std::vector<double> &values : {std::vector<double>{3, 1, 2}, std::vector<double>{1, 2, 3}}) {
        SignalStats s;
        EXPECT_TRUE(s.empty());
        for (double v : values)
            s.add(v);
        EXPECT_EQ(s.getMin(), 1.0);
        EXPECT_EQ(s.getMax(), 3.0);
        EXPECT_EQ(s.getRange(), 2.0);
        EXPECT_EQ(s.getMedian(), 2.0);
        EXPECT_EQ(s.valueCount(), 3u);
        EXPECT_FALSE(s.empty());
    }
}

TEST(SignalStats, StatAveragesWithoutCounting)
{
    SignalStats s;
    // The second argument is the number of values before this one. The average moves 2, then 2 +
    // (4 - 2) / 2 = 3, then 3 + (6 - 3) / 3 = 4.
    s.stat(2, 0);
    s.stat(4, 1);
    s.stat(6, 2);
    EXPECT_DOUBLE_EQ(s.average(), 4.0);
    EXPECT_EQ(s.getMin(), 2.0);
    EXPECT_EQ(s.getMax(), 6.0);
    EXPECT_TRUE(s.empty());
    s.reset();
    EXPECT_EQ(s.average(), 0.0);
    // The lowest double, so that whatever finite value comes next becomes the maximum.
    EXPECT_EQ(s.getMax(), -std::numeric_limits<double>::max());
}

TEST(SignalStats, SkipCountStopsAtZeroAndSurvivesReset)
{
    SignalStats s;
    EXPECT_EQ(s.skipCount(), 0u);
    s.setSkipCount(3);
    s.skip(2);
    EXPECT_EQ(s.skipCount(), 1u);
    s.reset();
    EXPECT_EQ(s.skipCount(), 1u);
    s.setSkipCount(3);
    // Skipping more than is left stops at 0; a plain unsigned 3 - 5 would wrap to a huge count.
    s.skip(5);
    EXPECT_EQ(s.skipCount(), 0u);
}

TEST(PhaseUnwrapper, UnwrapsJumpsAfterThePassThroughSamples)
{
    PhaseUnwrapper<float> u;
    // A skip count of 1 lets two samples through, so the jump from 3 to -3 stays. The next step,
    // -3 to 3, is +6 and above pi, so a turn is taken off: 3 - 6.283 = -3.283. The step back is
    // -6, which adds the turn again and returns -3.
    u.setSkipCount(1);
    EXPECT_EQ(u.unwrap(3.0f), 3.0f);
    EXPECT_EQ(u.unwrap(-3.0f), -3.0f);
    EXPECT_FLOAT_EQ(u.unwrap(3.0f), 3.0f - 6.2831855f);
    EXPECT_FLOAT_EQ(u.unwrap(-3.0f), -3.0f);
}

TEST(PhaseUnwrapper, DefaultPassesTheFirst101Samples)
{
    PhaseUnwrapper<float> u;
    float x = 0.0f;
    // Indices 0 to 100 are the 101 samples of the default. Each step is 6 in size and would be
    // unwrapped if the pass-through ended early. The last x is -3, so -x below makes one more such
    // jump, now altered.
    for (int i = 0; i <= 100; ++i) {
        x = (i % 2) ? 3.0f : -3.0f;
        EXPECT_EQ(u.unwrap(x), x);
    }
    EXPECT_NE(u.unwrap(-x), -x);
    u.reset();
    // After the reset the pass-through starts over, so the value comes back as it is.
    EXPECT_EQ(u.unwrap(x), x);
}

TEST(PhaseUnwrapper, AFloatHalfTurnCountsAsAJump)
{
    PhaseUnwrapper<float> u;
    u.setSkipCount(0); // raised to 1
    EXPECT_EQ(u.skipCount(), 1);
    // Two zeros use up the pass-through and leave 0 as the previous sample, so the next step
    // equals the next value itself.
    u.unwrap(0.0f);
    u.unwrap(0.0f);
    // 3.1415927f is above pi in double: unwrapped.
    EXPECT_FLOAT_EQ(u.unwrap(3.1415927f), 3.1415927f - 6.2831855f);
    // 3.1415925f is below pi: passes.
    PhaseUnwrapper<float> v;
    v.setSkipCount(1);
    v.unwrap(0.0f);
    v.unwrap(0.0f);
    EXPECT_EQ(v.unwrap(3.1415925f), 3.1415925f);
}

// The block form gives bit for bit what the samples one at a time give: over a ramp that wraps
// (jumps in some groups of samples, none in others), a float half turn, runs that end inside a
// group, in place too.
TEST(PhaseUnwrapper, BlockFormMatchesSampleBySample)
{
    std::vector<float> phase(1000);
    // The ramp advances 0.35 to 0.39 radians a sample, and remainder folds it into -pi to pi, so a
    // wrap comes about every 17 samples.
    for (std::size_t i = 0; i < phase.size(); ++i) {
        const double ramp = 0.37 * static_cast<double>(i) + 2.0 * std::sin(0.01 * static_cast<double>(i));
        phase[i] = static_cast<float>(std::remainder(ramp, 6.283185307179586));
    }
    // With 0 after it, the step from sample 500 to 501 is exactly minus the float half turn, which
    // counts as a jump.
    phase[500] = 3.1415927f;
    phase[501] = 0.0f;
    for (unsigned part : {1u, 7u, 8u, 13u, 250u, 1000u}) {
        SCOPED_TRACE(part);
        PhaseUnwrapper<float> single;
        PhaseUnwrapper<float> block;
        PhaseUnwrapper<float> inPlace;
        // The first six samples pass unchanged. In runs of 1 that count has to carry over six
        // calls; in runs of 7 it ends inside the first.
        for (PhaseUnwrapper<float> *u : {&single, &block, &inPlace})
            u->setSkipCount(5);
        std::vector<float> expected(phase.size());
        for (std::size_t i = 0; i < phase.size(); ++i)
            expected[i] = single.unwrap(phase[i]);
        std::vector<float> out(phase.size());
        // A copy, because the in-place unwrapper overwrites its input while phase is needed again
        // for the next part.
        std::vector<float> same = phase;
        for (std::size_t first = 0; first < phase.size(); first += part) {
            const unsigned n = static_cast<unsigned>(std::min<std::size_t>(part, phase.size() - first));
            block.unwrap(n, phase.data() + first, out.data() + first);
            // Input and output are the same memory, so the raw previous sample must be kept before
            // its place is overwritten; the next step is measured from it, not from the unwrapped
            // value.
            inPlace.unwrap(n, same.data() + first, same.data() + first);
        }
        for (std::size_t i = 0; i < phase.size(); ++i) {
            ASSERT_EQ(out[i], expected[i]) << i;
            ASSERT_EQ(same[i], expected[i]) << i;
        }
    }
}
