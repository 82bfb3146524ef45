// The carrier's leakage through the analysis window and where the phase-noise curve starts.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dataProcessor/processing/window/scaledWindow.h"
#include "dataProcessor/spectrum/fftCalculation.h"
#include "dataProcessor/spectrum/phaseNoiseLeakage.h"

using namespace signalAnalyzer;

namespace {

constexpr double pi = 3.14159265358979323846;

double db(double x)
{
    return 10.0 * std::log10(x);
}

// Highest leakage from the first bin past the main lobe on.
double highestSideLobe(ScaledWindow w, long from)
{
    double worst = 0.0;
    for (long m = from; m < 400; ++m)
        worst = std::max(worst, details::windowLeakage(w, m, 8192));
    return worst;
}

// Power spectrum, bins 0 .. bins - 1, of n samples of a unit sine at `cycles` periods per
// record through window w, by the direct transform; plus a flat floor of `floor` per bin.
std::vector<float> windowedSine(ScaledWindow w, unsigned n, double cycles, unsigned bins, double floor)
{
    std::vector<float> x(n);
    for (unsigned i = 0; i < n; ++i)
        x[i] = static_cast<float>(std::sin(2.0 * pi * cycles * i / n));
    ScaledWindowInfo<float>().at(w).apply(n, x.data());
    std::vector<float> P(bins);
    for (unsigned k = 0; k < bins; ++k) {
        std::complex<double> sum = 0.0;
        for (unsigned i = 0; i < n; ++i)
            sum += double(x[i]) * std::polar(1.0, -2.0 * pi * k * i / n);
        P[k] = static_cast<float>(std::norm(sum) + floor);
    }
    return P;
}

} // namespace

// The side lobes of the windows as their transforms give them: the rectangle's first at
// -13.3 dB (a line half a bin off reads sinc^2(1.5) = -13.5 dB two bins away), Hann -31.5 dB,
// Blackman -58 dB falling 18 dB per octave; Blackman-Nuttall, -98 dB on paper, lies below
// -90 dB from 8192 points on (its weights are rounded to single precision).
TEST(WindowLeakage, SideLobesOfTheWindows)
{
    const struct
    {
        ScaledWindow window;
        long firstBin;
        double sideLobeDb;
        double toleranceDb;
    } cases[] = {
        {Rectangle, 2, -13.5, 0.5},
        {Hann, 3, -31.5, 1.0},
        {Blackman, 4, -58.1, 1.0},
        {BlackmanNuttall, 5, -95.0, 5.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_DOUBLE_EQ(details::windowLeakage(c.window, 0, 8192), 1.0);
        EXPECT_NEAR(db(highestSideLobe(c.window, c.firstBin)), c.sideLobeDb, c.toleranceDb);
    }
    // Four octaves further out Blackman's lobes lie 60 to 75 dB lower.
    EXPECT_NEAR(db(details::windowLeakage(Blackman, 64, 8192)) -
                    db(details::windowLeakage(Blackman, 4, 8192)),
                -67.5, 7.5);
    // Beyond the table the leakage keeps falling.
    EXPECT_LT(details::windowLeakage(Hamming, 40000, 8192), details::windowLeakage(Hamming, 4000, 8192));
    EXPECT_EQ(details::windowLeakage(NoWindow, 3, 8192), details::windowLeakage(Rectangle, 3, 8192));
}

// A clean carrier a third of a bin off its bin, on a noise floor 80 dB below it per bin,
// through the Blackman window: its skirt stands up to 20 dB above the floor next to the main
// lobe. The curve starts where the skirt has fallen below the floor: every point reads the
// floor within 3 dB. With the Blackman-Nuttall window, whose side lobes lie below that
// floor, it starts right past the main lobe.
TEST(WindowLeakage, PhaseNoiseCurveStartsPastTheSkirt)
{
    const unsigned n = 8192, bins = 400;
    const int b = 100;
    Logger logger("", "");
    for (ScaledWindow window : {Blackman, BlackmanNuttall}) {
        SCOPED_TRACE(window);
        SpectrumParams params;
        FFTcalc calc(logger);
        calc.setSpectrumParams(&params);
        std::vector<float> P = windowedSine(window, n, b + 1.0 / 3.0, bins, 0.0);
        const double floor = double(P[b]) * 1e-8;
        for (float &v : P)
            v = static_cast<float>(v + floor);
        params.window = window;
        params.dF = 100.0;
        params.phaseNoiseF0 = 150.0;
        params.phaseNoiseF1 = 20000.0;
        params.spectrumSize = static_cast<int>(bins);
        params.size = n;
        params.peakIndex = b;
        calc.calcPnoise(P.data());
        ASSERT_FALSE(params.phaseNoise.empty());
        const int first = params.phaseNoiseFirstBin() + params.phaseNoiseSkipped;
        const double carrier = details::carrierLobePower(P.data(), b, bins, window);
        const double level = db(floor / carrier / params.dF);
        for (std::size_t k = 0; k < params.phaseNoise.size(); ++k)
            ASSERT_NEAR(params.phaseNoise[k], level, 3.0) << "offset bin " << first + static_cast<int>(k);
        if (window == BlackmanNuttall)
            EXPECT_EQ(params.phaseNoiseSkipped, 0);
        else
            EXPECT_LT(first, 30);
    }
}

// A noise-free carrier with a phase-modulation sideband: the sideband stands far above the
// window's leakage and the curve starts no later than it.
TEST(WindowLeakage, ASidebandAboveTheSkirtStartsTheCurve)
{
    std::vector<float> P(200, 0.0f);
    const long b = 50;
    P[b] = 1.0f;
    P[b + 30] = 1e-6f; // sideband 30 bins off
    for (int k = 1; k < 150; ++k)
        if (k != 30)
            P[b + k] = 1e-30f;
    EXPECT_EQ(details::leakageFreeOffset(P.data(), b, 4, 140, 1.0, Hann, 1024), 30);
    // Nothing but the skirt: at most half the offsets are passed over.
    P[b + 30] = 1e-30f;
    EXPECT_EQ(details::leakageFreeOffset(P.data(), b, 4, 140, 1.0, Hann, 1024), 72);
}

// A unit sine at 0, a quarter and half a bin off bin 100 on white noise of variance s^2: the
// noise's one-sided density against the carrier's power 1/2 is 4 s^2 / n per bin width. Each
// bin holds the noise's expected power through the window, s^2 times the sum of the squared
// weights, so that the curve is a level, not a random trace. The curve's mean reads that level
// and the integrated rms phase the density over the offsets, wherever the carrier falls: the
// carrier's own power, summed over its main lobe, carries the window's noise bandwidth as each
// bin of noise does. Within 0.1 dB: the sum misses only the side lobes' energy and adds the
// noise of the lobe's few bins, together below 0.01 dB, and Blackman's skirt just below the
// floor past the curve's start adds up to 0.05 dB (half a bin off); while the carrier's two
// strongest bins alone miss 0.46 dB (half a bin off) to 1.06 dB (on its bin) of it with
// Blackman and 0.8 to 1.34 dB with Blackman-Nuttall, and read the curve that much high.
TEST(WindowLeakage, PhaseNoiseReadsTheNoiseFloorWhereverTheCarrierFalls)
{
    const unsigned n = 4096, bins = 320;
    const int b = 100;
    const double noiseVariance = 1e-5;
    Logger logger("", "");
    for (ScaledWindow window : {Blackman, BlackmanNuttall}) {
        std::vector<float> weights(n, 1.0f);
        ScaledWindowInfo<float>().at(window).apply(n, weights.data());
        double squares = 0.0;
        for (float w : weights)
            squares += double(w) * double(w);
        for (double offset : {0.0, 0.25, 0.5}) {
            SCOPED_TRACE(testing::Message() << "window " << window << ", " << offset << " bin off");
            SpectrumParams params;
            FFTcalc calc(logger);
            calc.setSpectrumParams(&params);
            std::vector<float> P = windowedSine(window, n, b + offset, bins, noiseVariance * squares);
            params.window = window;
            params.dF = 100.0;
            params.phaseNoiseF0 = 150.0;
            params.phaseNoiseF1 = 20000.0;
            params.spectrumSize = static_cast<int>(bins);
            params.size = n;
            params.peakIndex = b;
            calc.calcPnoise(P.data());
            ASSERT_FALSE(params.phaseNoise.empty());
            const double perBin = 4.0 * noiseVariance / n;
            double mean = 0.0;
            for (float v : params.phaseNoise)
                mean += std::pow(10.0, v / 10.0) / static_cast<double>(params.phaseNoise.size());
            EXPECT_NEAR(db(mean), db(perBin / params.dF), 0.1);
            const double rms = std::sqrt(2.0 * perBin * static_cast<double>(params.phaseNoise.size()));
            EXPECT_NEAR(db(params.rmsPhase * params.rmsPhase), db(rms * rms), 0.1);
        }
    }
}
