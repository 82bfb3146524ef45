#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <vector>

#include "../../common/calledOffAtLook.h"
#include "dataProcessor/processing/window/scaledWindow.h"

using namespace signalAnalyzer;

namespace {

std::vector<float> weights(ScaledWindow w, unsigned n)
{
    std::vector<float> x(n, 1.0f);
    ScaledWindowInfo<float>().at(w).apply(n, x.data());
    return x;
}

} // namespace

// The "window" setting stores the index into this table, and its labels are these names: the
// order is a contract with every configuration saved so far, so it is checked here once.
TEST(ScaledWindow, NamesKeepTheStoredIndexOrder)
{
    const std::vector<std::string> expected = {"Hamming", "rectangle",        "Lanczos",  "Barlett",
                                               "Hann",    "Barlett-Hann",     "Blackman", "Blackman-Harris",
                                               "Nuttall", "Blackman-Nuttall", "flattop"};
    EXPECT_EQ(ScaledWindowInfo<float>::names(), expected);
    EXPECT_EQ(ScaledWindowInfo<float>().elements().size(), 11u);
}

TEST(ScaledWindow, MainLobeWidthAndResolutionBandwidth)
{
    const ScaledWindowInfo<float> table;
    EXPECT_EQ(table.mainLobeWidth(Rectangle), 2.0);
    EXPECT_EQ(table.mainLobeWidth(Blackman), 6.0);
    EXPECT_EQ(table.mainLobeWidth(Flattop), 10.0);
    EXPECT_THROW(table.mainLobeWidth(NoWindow), std::out_of_range);
    EXPECT_THROW(table.mainLobeWidth(static_cast<ScaledWindow>(-1)), std::out_of_range);
    EXPECT_EQ(details::deltaF2rbw(100.0), 600.0);
}

TEST(ScaledWindow, HannOfEightOnes)
{
    const std::vector<float> w = weights(Hann, 8);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[4], 1.0f);
    for (unsigned k = 1; k < 4; ++k) {
        EXPECT_EQ(w[k], w[8 - k]) << k;
        EXPECT_NEAR(w[k], 0.5 - 0.5 * std::cos(2.0 * M_PI * k / 7.0), 1e-7) << k;
    }
}

TEST(ScaledWindow, RectangleAndBarlett)
{
    EXPECT_EQ(weights(Rectangle, 16), std::vector<float>(16, 1.0f));
    const unsigned n = 16;
    const std::vector<float> w = weights(Barlett, n);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[n / 2], 1.0f);
    for (unsigned k = 1; k < n / 2; ++k) {
        EXPECT_FLOAT_EQ(w[k], 2.0f * k / (n - 1)) << k;
        EXPECT_EQ(w[n - k], w[k]) << k;
    }
}

TEST(ScaledWindow, CosineSumWindowsScaleTheEdgeSample)
{
    EXPECT_EQ(weights(Hamming, 8)[0], 0.08f);
    EXPECT_EQ(weights(BarlettHann, 8)[0], 0.0f);
    EXPECT_EQ(weights(BlackmanHarris, 8)[0], 5.9968792e-5f);
    EXPECT_EQ(weights(BlackmanNuttall, 8)[0], 0.0003627967f);
    EXPECT_EQ(weights(Flattop, 8)[0], -0.000421051f);
    EXPECT_EQ(weights(Lanczos, 8)[0], 0.0f);
}

TEST(ScaledWindow, ComplexSamplesGetTheRealWeights)
{
    const ScaledWindowInfo<float> real;
    const ScaledWindowInfo<std::complex<float>> complex;
    const unsigned n = 64;
    for (int w = 0; w < scaledWindowCount; ++w) {
        std::vector<float> r(n, 1.0f);
        std::vector<std::complex<float>> c(n, std::complex<float>(1.0f, -2.0f));
        real.at(w).apply(n, r.data());
        complex.at(w).apply(n, c.data());
        for (unsigned k = 0; k < n; ++k) {
            ASSERT_EQ(c[k].real(), r[k]) << w << " " << k;
            ASSERT_EQ(c[k].imag(), -2.0f * r[k]) << w << " " << k;
        }
    }
}

// The figures the spectrum path derives from the applied weights agree with the
// reference columns of the table.
TEST(ScaledWindow, GainAndNoiseBandwidthMatchTheReferenceFigures)
{
    const ScaledWindowInfo<float> table;
    for (unsigned n : {1024u, 65536u}) {
        for (int w = 0; w < scaledWindowCount; ++w) {
            const auto &e = table.at(w);
            std::vector<float> x(n, 1.0f);
            e.apply(n, x.data());
            double sum = 0.0, sumSquares = 0.0;
            for (float v : x) {
                sum += v;
                sumSquares += static_cast<double>(v) * v;
            }
            const double coherentGainDb = 20.0 * std::log10(sum / n);
            const double enbwBins = n * sumSquares / (sum * sum);
            EXPECT_NEAR(coherentGainDb, e.coherentGainDb, 0.05) << e.name << " n=" << n;
            EXPECT_NEAR(enbwBins, e.enbwBins, 0.01 * e.enbwBins) << e.name << " n=" << n;
        }
    }
}

TEST(ScaledWindow, SmallBlocksAreSafe)
{
    for (int w = 0; w < scaledWindowCount; ++w) {
        for (unsigned n : {0u, 1u, 2u, 3u}) {
            std::vector<float> x(4, 1.0f);
            ScaledWindowInfo<float>().at(w).apply(n, x.data());
            EXPECT_EQ(x[3], 1.0f);
            for (float v : x)
                EXPECT_TRUE(std::isfinite(v)) << w << " n=" << n;
        }
    }
}

// The weights of a long record take a good part of a second: a thread whose work is called off
// leaves them between stretches of the window's half (workPause.h), with the samples of the
// stretches not begun as they were. Not called off, the window is the same either way.
TEST(ScaledWindow, AWindowOfALongRecordIsLeftBetweenStretches)
{
    constexpr unsigned n = 8 * passStretch;
    const std::vector<float> whole = weights(Blackman, n);
    {
        CalledOffAtLook counted;
        EXPECT_EQ(weights(Blackman, n), whole);
        EXPECT_EQ(counted.looks(), 4);
    }
    std::vector<float> x(n, 1.0f);
    CalledOffAtLook calledOff(2);
    EXPECT_THROW(ScaledWindowInfo<float>().at(Blackman).apply(n, x.data()), WorkCalledOff);
    EXPECT_EQ(calledOff.looks(), 2);
    EXPECT_EQ(x[passStretch - 1], whole[passStretch - 1]);
    EXPECT_EQ(x[n - 1], whole[n - 1]);
    for (unsigned k = passStretch; k < n / 2; ++k) {
        ASSERT_EQ(x[k], 1.0f) << k;
        ASSERT_EQ(x[n - k], 1.0f) << k;
    }
}
