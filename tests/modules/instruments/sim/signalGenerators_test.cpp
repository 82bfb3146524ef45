/*
 * Checks the signal generators against closed-form formulas, the standard random engine and
 * measured properties such as tone amplitude, mean frequency and peak. Most tests fill a
 * ChannelSignal, render it through the block helper and compare samples with a reference evaluated
 * at the same times. The running phase or sample position is passed to the generators by reference
 * and updated there, so tests about continuity and advance call them directly and inspect that
 * variable. The noise tests compare seeded draws for exact equality and unseeded ones by range and
 * spread.
 */
#include "instruments/sim/signalGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

using namespace signalAnalyzer::sim;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double dt = 1e-9;

// Amplitude of the component at frequency f (one DFT bin; exact when the block
// spans a whole number of its periods).
double toneAmplitude(std::vector<float> const &x, double f, double step = dt)
{
    // Correlates the block with a rotating phasor at f. A real tone of amplitude A splits evenly
    // between +f and -f, so the sum's magnitude is A/2 times the sample count, and the return
    // value doubles it. At f = 0 there is no such split and the result would be twice the mean.
    std::complex<double> sum = 0.0;
    for (size_t k = 0; k < x.size(); ++k)
        sum += static_cast<double>(x[k]) * std::polar(1.0, -2.0 * pi * f * k * step);
    return 2.0 * std::abs(sum) / static_cast<double>(x.size());
}

// Mean frequency from the number of sign changes.
double zeroCrossingFrequency(std::vector<float> const &x, double step = dt)
{
    int crossings = 0;
    // Zero counts as non-negative, so a sample landing exactly on zero cannot be counted as two
    // sign changes within one crossing.
    for (size_t k = 1; k < x.size(); ++k)
        if ((x[k - 1] < 0.0f) != (x[k] < 0.0f))
            ++crossings;
    // Two sign changes make one period. One crossing more or less moves the result by 0.5 / (n *
    // step): for 5000 samples at 1 ns that is 0.1 MHz, which sets how tight a tolerance on a short
    // block can be.
    return crossings / 2.0 / (x.size() * step);
}

float peak(std::vector<float> const &x)
{
    float m = 0.0f;
    for (float v : x)
        m = std::max(m, std::fabs(v));
    return m;
}

// Takes p and q by value, so the generator advances local copies and the final position is lost.
// Repeated calls with the same arguments therefore start at the same point, which lets tests
// compare two renderings sample by sample.
std::vector<float> block(ChannelSignal const &s, unsigned n, double p = 0.0, double q = 0.0)
{
    std::vector<float> out(n);
    generateBlock(s, dt, p, q, out.data(), n);
    return out;
}

// Sets the noise level to zero because the sample-by-sample comparisons leave no room for it.
// Other fields keep the ChannelSignal defaults until a test sets them.
ChannelSignal noiseless(int shape)
{
    ChannelSignal s;
    s.shape = shape;
    s.noiseLevel = 0.0;
    return s;
}

} // namespace

TEST(SignalGenerators, SquareWaveFollowsHalfTurnParity)
{
    std::vector<float> out(8);
    double p = 0.0;
    // 250 MHz at 1 ns is a quarter turn per sample, so each period is two positive samples
    // followed by two negative ones.
    generateSquare(250e6, 0.1, dt, p, out.data(), 8);
    const std::vector<float> expected{0.1f, 0.1f, -0.1f, -0.1f, 0.1f, 0.1f, -0.1f, -0.1f};
    EXPECT_EQ(out, expected);
    // Eight quarter turns: back to (nearly) zero, reduced below 2*pi.
    EXPECT_TRUE(p < 1e-9 || std::fabs(p - 2.0 * pi) < 1e-9) << p;
}

TEST(SignalGenerators, SquareWaveFrequencyAndLevels)
{
    ChannelSignal s = noiseless(ShapeSquare);
    s.frequency = 1e6;
    s.amplitude = 0.3;
    auto x = block(s, 100000); // 100 whole periods
    // The 1 % margin covers a crossing lost at the block's edge: 199 changes instead of 200 give
    // 0.995 MHz.
    EXPECT_NEAR(zeroCrossingFrequency(x), 1e6, 1e6 * 0.01);
    for (float v : x)
        ASSERT_FLOAT_EQ(std::fabs(v), 0.3f);
    // Fundamental of a square wave of amplitude A is 4A/pi.
    EXPECT_NEAR(toneAmplitude(x, 1e6), 4 * 0.3 / pi, 0.01);
}

TEST(SignalGenerators, SineMatchesFrequencyAndAmplitude)
{
    ChannelSignal s = noiseless(ShapeSine);
    s.frequency = 3.3e7;
    s.amplitude = 0.2;
    auto x = block(s, 100000); // 3300 whole periods
    EXPECT_NEAR(zeroCrossingFrequency(x), 3.3e7, 3.3e7 * 1e-3);
    EXPECT_NEAR(toneAmplitude(x, 3.3e7), 0.2, 1e-4);
    EXPECT_NEAR(peak(x), 0.2, 1e-3);

    // Sample by sample against the formula: the phase advances before each sample.
    double p = 0.25;
    std::vector<float> y(1000);
    generateSine(3.3e7, 0.2, dt, p, y.data(), 1000);
    for (unsigned k = 0; k < y.size(); ++k)
        ASSERT_NEAR(y[k], 0.2 * std::sin(0.25 + (k + 1) * 2 * pi * 3.3e7 * dt), 1e-6) << k;
}

TEST(SignalGenerators, ConsecutiveSineBlocksJoin)
{
    const unsigned B = 4096;
    double pSplit = 1.0, pWhole = 1.0;
    std::vector<float> split(2 * B), whole(2 * B);
    generateSine(5.8e7, 0.1, dt, pSplit, split.data(), B);
    // The phase handed back must already be reduced to [0, 2*pi), so it does not grow with the
    // number of blocks.
    EXPECT_GE(pSplit, 0.0);
    EXPECT_LT(pSplit, 2 * pi);
    generateSine(5.8e7, 0.1, dt, pSplit, split.data() + B, B);
    generateSine(5.8e7, 0.1, dt, pWhole, whole.data(), 2 * B);
    for (unsigned k = 0; k < 2 * B; ++k)
        ASSERT_NEAR(split[k], whole[k], 1e-6) << k;
}

TEST(SignalGenerators, NoiseStaysWithinLevelAndVaries)
{
    std::vector<float> a(100000), b(100000);
    generateNoise(0.5, a.data(), a.size());
    generateNoise(0.5, b.data(), b.size());
    for (float v : a)
        ASSERT_LE(std::fabs(v), 0.5f);
    // No seed is passed, yet two successive calls must not repeat the same sequence.
    EXPECT_NE(a, b);
    // Uniform over [-0.5, 0.5]: mean near 0, spread reaching both ends.
    double mean = 0;
    for (float v : a)
        mean += v;
    EXPECT_NEAR(mean / a.size(), 0.0, 0.01);
    EXPECT_GT(*std::max_element(a.begin(), a.end()), 0.49f);
    EXPECT_LT(*std::min_element(a.begin(), a.end()), -0.49f);

    // A buffer of ones shows that addNoise adds to what is there instead of overwriting it. The
    // extra 1e-6 absorbs float rounding of the sum.
    std::vector<float> c(1000, 1.0f);
    addNoise(0.05, c.data(), c.size());
    for (float v : c)
        ASSERT_NEAR(v, 1.0f, 0.05f + 1e-6f);
    std::vector<float> d = c;
    // Level zero must leave the samples exactly as they were, hence the exact comparison.
    addNoise(0.0, d.data(), d.size());
    EXPECT_EQ(d, c);
}

// The block-wise engine must draw exactly what the standard engine and
// distribution draw, also across state refills and for the rejected value.
TEST(SignalGenerators, NoiseDrawsMatchStandardEngineAndDistribution)
{
    for (std::uint32_t seed : {0u, 1u, 5489u, 0xdeadbeefu}) {
        std::mt19937 engine(seed);
        // The symmetric range holds 2^32 - 1 values while the engine yields 2^32, so one raw value
        // has no counterpart and is rejected. The C++ standard fixes the engine's sequence but not
        // the distribution's algorithm, so exact equality here also depends on the standard
        // library in use.
        std::uniform_int_distribution<int> draw(-2147483647, 2147483647);
        const double level = 0.37;
        // The division is done in double and then narrowed, and each draw is multiplied in float.
        // Changing either precision can alter the last bit and break the exact comparisons below.
        const float scale = static_cast<float>(level / 2147483647.0);
        const unsigned n = 2000; // more than three engine states
        std::vector<float> expected(n), fresh(n), added(n, 0.25f);
        for (unsigned k = 0; k < n; ++k)
            expected[k] = static_cast<float>(draw(engine) * scale);
        details::fillNoise(seed, level, fresh.data(), n, false);
        // The same seed gives the same draws. With the last argument true they are added to the
        // 0.25 already in the buffer; with false they replace the contents.
        details::fillNoise(seed, level, added.data(), n, true);
        for (unsigned k = 0; k < n; ++k) {
            ASSERT_EQ(fresh[k], expected[k]) << seed << " " << k;
            ASSERT_EQ(added[k], static_cast<float>(expected[k] + 0.25f)) << seed << " " << k;
        }
    }

    // A raw value of 0 is rejected; the next one takes its place.
    details::NoiseEngine raw(1u);
    std::mt19937 reference(1u);
    // Compares one refill, stateSize raw outputs, with the standard engine before any scaling to
    // float. The local name hides the block helper in this test.
    const std::uint32_t *block = raw.nextBlock();
    for (unsigned i = 0; i < details::NoiseEngine::stateSize; ++i)
        ASSERT_EQ(block[i], reference()) << i;
}

TEST(SignalGenerators, NoisyShapesStayWithinAmplitudeTimesNoise)
{
    ChannelSignal s;
    s.shape = ShapeSine;
    s.amplitude = 0.2;
    s.noiseLevel = 0.5;
    s.frequency = 1e6;
    auto noisy = block(s, 10000);
    s.noiseLevel = 0.0;
    // Both renderings start at phase zero, so the carriers cancel in the difference and only the
    // noise remains. It is bounded by amplitude times level, 0.2 * 0.5 = 0.1, and the lower limit
    // of 0.05 proves that noise was added at all.
    auto clean = block(s, 10000);
    double maxDiff = 0;
    for (size_t k = 0; k < noisy.size(); ++k)
        maxDiff = std::max(maxDiff, std::fabs(static_cast<double>(noisy[k]) - clean[k]));
    EXPECT_LE(maxDiff, 0.2 * 0.5 + 1e-6);
    EXPECT_GT(maxDiff, 0.05);

    // The pure noise shape ignores the amplitude.
    ChannelSignal n;
    n.shape = ShapeNoise;
    n.amplitude = 100.0;
    n.noiseLevel = 0.25;
    EXPECT_LE(peak(block(n, 10000)), 0.25f);
}

TEST(SignalGenerators, AmplitudeModulationDepth)
{
    ChannelSignal s = noiseless(ShapeAM);
    s.frequency = 2.5e7;
    s.modulationFrequency = 1e5;
    const unsigned n = 20000; // two modulation periods

    s.modulationDepth = 0.0;
    auto flat = block(s, n);
    for (unsigned k = 0; k < n; ++k)
        ASSERT_NEAR(flat[k], 0.5 * std::cos(2 * pi * 2.5e7 * k * dt), 1e-6) << k;

    // The depth is a percentage. At 20 the envelope runs from 0.4 to 0.6, and (0.6 - 0.4) / (0.6 +
    // 0.4) gives back 0.2.
    for (double depth : {20.0, 100.0}) {
        s.modulationDepth = depth;
        auto x = block(s, n);
        for (unsigned k = 0; k < n; ++k) {
            const double t = k * dt;
            const double expected =
                std::cos(2 * pi * 2.5e7 * t) * ((std::cos(2 * pi * 1e5 * t) * depth / 100 + 1) * 0.5);
            ASSERT_NEAR(x[k], expected, 1e-6) << k;
        }
        // Envelope maxima and minima give back the depth: (max - min) / (max + min).
        const double hi = peak(x);
        double lo = 1.0;
        for (unsigned start = 0; start + 40 <= n; start += 40) // one carrier period
            lo = std::min<double>(lo, peak(std::vector<float>(x.begin() + start, x.begin() + start + 40)));
        EXPECT_NEAR((hi - lo) / (hi + lo), depth / 100.0, 0.01) << depth;
        EXPECT_NEAR(toneAmplitude(x, 2.5e7), 0.5, 1e-3);
        // Each sideband carries half the modulated part: 0.5 * 0.2 / 2 = 0.05 at 20 %, 0.25 at 100
        // %. The block spans 502 whole periods of the upper sideband, so the measurement is exact.
        EXPECT_NEAR(toneAmplitude(x, 2.5e7 + 1e5), 0.5 * depth / 100 / 2, 1e-3);
    }
}

TEST(SignalGenerators, FrequencyAndPhaseModulation)
{
    ChannelSignal s = noiseless(ShapeFM);
    s.frequency = 2e7;
    s.modulationFrequency = 1e5;
    s.frequencyDeviation = 2e5;
    s.phaseDeviation = 0.7;
    const unsigned n = 20000;

    auto fm = block(s, n, 3.4); // position 3.4 rounds to sample 3
    for (unsigned k = 0; k < n; ++k) {
        const double t = (k + 3) * dt;
        // The factor 2.0 is the modulation index, frequency deviation over modulation frequency:
        // 2e5 / 1e5. The phase deviation of 0.7 is set as well but must not affect this shape.
        const double expected = 0.5 * std::cos(2 * pi * 2e7 * t + 2.0 * std::cos(2 * pi * 1e5 * t));
        ASSERT_NEAR(fm[k], expected, 2e-6) << k;
    }
    EXPECT_NEAR(zeroCrossingFrequency(fm), 2e7, 2e7 * 2e-3);

    // Here the phase deviation is used directly as the index, and the frequency deviation still
    // set above must have no effect.
    s.shape = ShapePM;
    auto pm = block(s, n);
    for (unsigned k = 0; k < n; ++k) {
        const double t = k * dt;
        ASSERT_NEAR(pm[k], 0.5 * std::cos(2 * pi * 2e7 * t + 0.7 * std::cos(2 * pi * 1e5 * t)), 1e-6) << k;
    }

    // Without deviation both are the bare carrier of amplitude 0.5.
    s.frequencyDeviation = 0.0;
    s.phaseDeviation = 0.0;
    for (int shape : {ShapeFM, ShapePM}) {
        s.shape = shape;
        auto x = block(s, n);
        for (unsigned k = 0; k < n; ++k)
            ASSERT_NEAR(x[k], 0.5 * std::cos(2 * pi * 2e7 * k * dt), 1e-6) << shape << " " << k;
    }
}

TEST(SignalGenerators, ModulatedCarriersAdvanceTheirSamplePosition)
{
    ChannelSignal s = noiseless(ShapeAM);
    std::vector<float> x(100);
    struct Case
    {
        int shape;
        double start;
        double after;
    };
    // AM, FM and PM round the start to the nearest sample before adding the 100 samples, so 2.6
    // becomes 3 and ends at 103. FSK drops the fraction instead: 2.9 becomes 2 and ends at 102.
    for (Case c : {Case{ShapeAM, 2.6, 103.0}, Case{ShapeFM, 0.2, 100.0}, Case{ShapePM, 1.5, 102.0},
                   Case{ShapeFSK, 2.9, 102.0}, Case{ShapeLFM, 0.0, 100.0}}) {
        s.shape = c.shape;
        double p = c.start, q = 0.0;
        generateBlock(s, dt, p, q, x.data(), 100);
        EXPECT_EQ(p, c.after) << c.shape;
    }
}

// A period starts where a fraction of the signal's whole cycle puts it: a phase over the
// carrier's turn, or a sample position over the modulation's period (100000 samples at 10 kHz
// and 1 ns). Starting in [0, pi) as phase and position alike met every modulation within
// 0 to 3 samples of its start.
TEST(SignalGenerators, APeriodStartsWhereItsFractionOfTheWholeCyclePutsIt)
{
    ChannelSignal s = noiseless(ShapeAM);
    s.modulationFrequency = 1e4;
    const struct
    {
        int shape;
        double fraction;
        double start;
    } cases[] = {
        {ShapeAM, 0.25, 25000.0},      {ShapeFM, 0.5, 50000.0},        {ShapePM, 0.99999, 99999.0},
        {ShapeFSK, 0.75, 75000.0},     {ShapeLFM, 0.0, 0.0},           {ShapeSine, 0.5, pi},
        {ShapeSquare, 0.75, 1.5 * pi}, {ShapeTwoTone, 0.25, 0.5 * pi},
    };
    // Modulated shapes return a sample position, fraction / (modulation frequency * dt), for
    // example 0.25 * 100000 = 25000. Sine, square and two-tone return a phase, fraction * 2*pi.
    for (const auto &c : cases) {
        s.shape = c.shape;
        EXPECT_DOUBLE_EQ(periodStart(s, dt, c.fraction), c.start) << c.shape << " at " << c.fraction;
    }
    // The slowest modulation at the finest sampling: a period's record still fits in 32 bits.
    s.shape = ShapeAM;
    s.modulationFrequency = 1.0;
    EXPECT_DOUBLE_EQ(periodStart(s, dt, 0.5), 5e8);
}

// Late in a long run (sample positions near the 32-bit limit, seconds of
// signal) every modulated carrier still follows its formula sample by sample.
TEST(SignalGenerators, ModulatedCarriersFollowTheirFormulaLateInALongRun)
{
    ChannelSignal s = noiseless(ShapeAM);
    s.frequency = 5.8e7;
    s.modulationFrequency = 1e4;
    s.frequencyDeviation = 5e4;
    s.phaseDeviation = 1.0;
    s.modulationDepth = 20.0;
    const double wc = 2 * pi * s.frequency, wm = 2 * pi * s.modulationFrequency;
    const double Fd = s.frequencyDeviation;
    // The frequency is multiplied by t inside the cosine, so the slope of r * t counts twice in
    // the instantaneous frequency. That is why r is half of Fd / Tb. Even symbols sweep up from F
    // - Fd/2 to F + Fd/2, odd ones sweep back down.
    const auto fsk = [&](double t) {
        const double Tb = 0.5 / s.modulationFrequency, r = Fd / Tb / 2;
        const double b = std::floor(t / Tb);
        const double f = (static_cast<long>(b) % 2) ? s.frequency + Fd / 2 - (r * t - b * Fd)
                                                    : (r * t + s.frequency - Fd / 2) - b * Fd;
        return std::cos(2 * pi * t * f);
    };
    // Same construction with a whole modulation period per sweep and no odd-symbol branch, so
    // every period starts again at the lower edge.
    const auto lfm = [&](double t) {
        const double r = Fd * s.modulationFrequency / 2, b = std::floor(t * s.modulationFrequency);
        return std::cos(2 * pi * t * ((r * t + s.frequency - Fd / 2) - b * Fd));
    };
    struct Case
    {
        int shape;
        std::function<double(double)> formula;
    };
    const std::vector<Case> cases = {
        {ShapeAM, [&](double t) { return std::cos(wc * t) * ((std::cos(wm * t) * 0.2 + 1) * 0.5); }},
        {ShapeFM, [&](double t) { return 0.5 * std::cos(wc * t + 5.0 * std::cos(wm * t)); }},
        {ShapePM, [&](double t) { return 0.5 * std::cos(wc * t + 1.0 * std::cos(wm * t)); }},
        {ShapeFSK, fsk},
        {ShapeLFM, lfm},
    };
    const unsigned n = 4096;
    // The later start is about 4.294 s, and its block ends at 4294004096, still below 2^32 =
    // 4294967296. The carrier phase there is about 1.6e9 radians, where neighbouring doubles lie
    // 2.4e-7 apart, so the 1e-6 tolerance allows only a few rounding steps. Regrouping a formula
    // can be enough to exceed it.
    for (const double start : {1e6, 4294000000.0}) {
        for (const Case &c : cases) {
            s.shape = c.shape;
            const auto x = block(s, n, start);
            for (unsigned k = 0; k < n; ++k)
                ASSERT_NEAR(x[k], c.formula((start + k) * dt), 1e-6)
                    << c.shape << " at " << start << "+" << k;
        }
    }
}

TEST(SignalGenerators, FrequencyShiftKeyingSweepsBetweenTones)
{
    ChannelSignal s = noiseless(ShapeFSK);
    s.frequency = 2e7;
    s.modulationFrequency = 1e4;
    s.frequencyDeviation = 1e6;
    const unsigned n = 100000; // one modulation period: two symbols
    auto x = block(s, n);
    const double Tb = 0.5 / 1e4, r = 1e6 / Tb / 2, f1 = 2e7 - 5e5, f2 = 2e7 + 5e5;
    for (unsigned k = 0; k < n; k += 7) {
        const double t = k * dt;
        const double b = std::floor(t / Tb);
        const double f = (static_cast<long>(b) % 2) ? f2 - (r * t - b * 1e6) : (r * t + f1) - b * 1e6;
        ASSERT_NEAR(x[k], std::cos(2 * pi * t * f), 1e-5) << k;
    }
    EXPECT_NEAR(peak(x), 1.0, 1e-3);
    // The instantaneous frequency runs f1 -> f2 -> f1, so it averages to F.
    EXPECT_NEAR(zeroCrossingFrequency(x), 2e7, 2e7 * 1e-3);
    // Early in the first symbol the frequency is near f1, late near f2.
    std::vector<float> head(x.begin(), x.begin() + 5000), tail(x.begin() + 45000, x.begin() + 50000);
    EXPECT_NEAR(zeroCrossingFrequency(head), f1 + 0.05 * 1e6, 0.11e6);
    EXPECT_NEAR(zeroCrossingFrequency(tail), f2 - 0.05 * 1e6, 0.11e6);
}

TEST(SignalGenerators, LinearFrequencyModulationSweepsEveryPeriod)
{
    ChannelSignal s = noiseless(ShapeLFM);
    s.frequency = 2e7;
    s.modulationFrequency = 2e4;
    s.frequencyDeviation = 1e6;
    const unsigned n = 100000; // two sweep periods
    auto x = block(s, n);
    const double r = 1e6 * 2e4 / 2, f0 = 2e7 - 5e5, Tm = 1 / 2e4;
    for (unsigned k = 0; k < n; k += 7) {
        const double t = k * dt;
        const double b = std::floor(t / Tm);
        ASSERT_NEAR(x[k], std::cos(2 * pi * t * ((r * t + f0) - b * 1e6)), 1e-5) << k;
    }
    // The third slice opens the second sweep. It must be back near the lower edge, which tells
    // this shape from FSK, whose second symbol starts at the upper edge.
    std::vector<float> head(x.begin(), x.begin() + 5000), tail(x.begin() + 45000, x.begin() + 50000),
        again(x.begin() + 50000, x.begin() + 55000);
    EXPECT_NEAR(zeroCrossingFrequency(head), f0 + 0.05 * 1e6, 0.11e6);
    EXPECT_NEAR(zeroCrossingFrequency(tail), f0 + 0.95 * 1e6, 0.11e6);
    EXPECT_NEAR(zeroCrossingFrequency(again), f0 + 0.05 * 1e6, 0.11e6);
}

TEST(SignalGenerators, TwoToneAddsScaledSecondTone)
{
    ChannelSignal s = noiseless(ShapeTwoTone);
    s.frequency = 2e7;
    s.amplitude = 0.2;
    s.modulationFrequency = 1e6;
    s.modulationDepth = 20.0;
    auto x = block(s, 100000);
    EXPECT_NEAR(toneAmplitude(x, 2e7), 0.2, 1e-4);
    // The second tone sits at the modulation frequency itself, not at an offset from the carrier,
    // and its amplitude is the depth percentage of the first: 0.2 * 20 / 100 = 0.04.
    EXPECT_NEAR(toneAmplitude(x, 1e6), 0.04, 1e-4);
    EXPECT_LT(toneAmplitude(x, 5e6), 1e-4);
}

TEST(SignalGenerators, UnknownShapeGivesMarkerValue)
{
    ChannelSignal s;
    // Full noise is requested to show that the marker value comes out exact, with no noise added,
    // for shapes below, just above and far above the known ones.
    s.noiseLevel = 1.0;
    for (int shape : {9, -1, 100}) {
        s.shape = shape;
        auto x = block(s, 16);
        for (float v : x)
            ASSERT_EQ(v, 123.0f) << shape;
    }
}
