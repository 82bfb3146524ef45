#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dataProcessor/demodulation/kernels/demodulatedValues.h"

using namespace signalAnalyzer;

namespace {

constexpr double pi = 3.14159265358979323846;

// A tone of frequency f sampled every dx, its level rippled by ripple.
std::vector<std::complex<float>> tone(std::size_t n, double f, double dx, float ripple = 0.0f)
{
    std::vector<std::complex<float>> z(n);
    for (std::size_t i = 0; i < n; ++i)
        z[i] =
            std::polar(0.5f + ripple * static_cast<float>(i % 13), static_cast<float>(2 * pi * f * dx * i));
    return z;
}

// The sums in stretches the way a pass makes them: whole groups of LaneSums::width, the rest last.
template <class Kernel>
double inStretches(std::size_t from, std::size_t to, std::size_t stretch, Kernel kernel)
{
    PassSum sum;
    const std::size_t whole = from + (to - from) / LaneSums::width * LaneSums::width;
    for (std::size_t a = from; a < whole; a += stretch)
        kernel(a, std::min(whole, a + stretch), sum);
    kernel(whole, to, sum);
    return sum.total();
}

// Each sum made in stretches of whole groups is the sum made at once, bit for bit, and the
// values are those made at once: the envelope 2|z|, the frequency of a tone, and a plain sum.
TEST(DemodulatedValues, SumsInStretchesAreTheSumsAtOnce)
{
    constexpr std::size_t n = 1000 + 7;
    constexpr double dx = 1e-5;
    constexpr double f = 1250.0;
    const auto z = tone(n, f, dx, 0.001f);
    const auto steady = tone(n, f, dx);
    const double scale = 1.0 / (2 * pi) / (2.0 * dx);

    std::vector<float> once(n), pieces(n);
    const auto envelope = [&z](std::vector<float> &a) {
        return [&z, &a](std::size_t from, std::size_t to, PassSum &sum) {
            envelopeWithSum(z.data(), from, to, a.data(), sum);
        };
    };
    const double envelopeOnce = inStretches(0, n, n, envelope(once));
    EXPECT_EQ(inStretches(0, n, 3 * LaneSums::width, envelope(pieces)), envelopeOnce);
    EXPECT_EQ(pieces, once);
    double plain = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(once[i], 2.0f * std::abs(z[i])) << i;
        plain += once[i];
    }
    EXPECT_NEAR(envelopeOnce, plain, 1e-9 * plain);

    const auto frequency = [&steady, scale](std::vector<float> &out) {
        return [&steady, &out, scale](std::size_t from, std::size_t to, PassSum &sum) {
            frequenciesWithSum(steady.data(), from, to, scale, out.data(), sum);
        };
    };
    const double frequencyOnce = inStretches(1, n - 1, n, frequency(once));
    EXPECT_EQ(inStretches(1, n - 1, 2 * LaneSums::width, frequency(pieces)), frequencyOnce);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        EXPECT_EQ(pieces[i], once[i]) << i;
        EXPECT_NEAR(once[i], f, 0.01 * f) << i;
    }

    const auto sumOf = [&once](std::size_t from, std::size_t to, PassSum &sum) {
        addToSum(once.data(), from, to, sum);
    };
    EXPECT_EQ(inStretches(1, n - 1, LaneSums::width, sumOf), frequencyOnce);
}

// A sample of zero has no frequency: 0, not a division by zero.
TEST(DemodulatedValues, AZeroSampleHasNoFrequency)
{
    std::vector<std::complex<float>> z = tone(40, 1000.0, 1e-5);
    z[20] = 0.0f;
    std::vector<float> f(40, -1.0f);
    PassSum sum;
    frequenciesWithSum(z.data(), 1, 39, 1.0, f.data(), sum);
    EXPECT_EQ(f[20], 0.0f);
    EXPECT_TRUE(std::isfinite(sum.total()));
}

// Centring takes the mean off and scales; a scale of 1 gives exactly x - mean.
TEST(DemodulatedValues, CentringOnAMean)
{
    std::vector<float> x = {1.0f, 2.5f, -3.0f, 4.0f, 0.1f};
    std::vector<float> shifted = x;
    centreValues(shifted.data(), 1, 4, 0.5, 1.0);
    std::vector<float> scaled = x;
    centreValues(scaled.data(), 0, x.size(), 0.5, 2.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_EQ(shifted[i], i >= 1 && i < 4 ? static_cast<float>(x[i] - 0.5) : x[i]) << i;
        EXPECT_EQ(scaled[i], static_cast<float>((x[i] - 0.5) * 2.0)) << i;
    }
}

// Phases in radians go into degrees as they stand, or folded into 0 .. 180 degrees.
TEST(DemodulatedValues, PhasesIntoTheirUnit)
{
    struct
    {
        PhaseUnit unit;
        float radians, expected;
    } cases[] = {{PhaseUnit::radian, 4.0f, 4.0f},
                 {PhaseUnit::degree, static_cast<float>(pi / 2), 90.0f},
                 {PhaseUnit::degree, static_cast<float>(-3 * pi), -540.0f},
                 {PhaseUnit::degree180, static_cast<float>(pi / 2), 90.0f},
                 {PhaseUnit::degree180, static_cast<float>(3 * pi / 2), 90.0f}};
    for (const auto &c : cases) {
        float p[3] = {c.radians, c.radians, c.radians};
        toPhaseUnit(p, 1, 2, c.unit);
        EXPECT_EQ(p[0], c.radians);
        EXPECT_NEAR(p[1], c.expected, 1e-4f) << static_cast<int>(c.unit) << " " << c.radians;
        EXPECT_EQ(p[2], c.radians);
    }
}

} // namespace
