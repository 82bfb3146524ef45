#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../common/calledOffAtLook.h"
#include "dataProcessor/processing/blocks/madeAside.h"
#include "dataProcessor/processing/fft/realForms.h"
#include "dataProcessor/spectrum/fftCalculation.h"
#include "dataProcessor/spectrum/phaseNoiseLeakage.h"
#include "dataProcessor/spectrum/processorRegistry.h"
#include "dataProcessor/spectrum/scalarCalculators.h"
#include "measuringThreads.h"
#include "spectrumRig.h"

using namespace signalAnalyzer;
using namespace spectrumTest;

namespace {

// The linear power spectrum of bins [0, bins) of the block calc last took, at unit scale.
std::vector<float> linearSpectrum(FFTcalc &calc, SpectrumParams &params, unsigned bins)
{
    params.dF = 1.0;
    params.fftScale = 1.0;
    params.powerUnit = 3; // linear
    calc.setStartStopIndexes(0, static_cast<int>(bins));
    std::vector<float> out(bins);
    calc.calcSpectrum(out.data());
    return out;
}

struct FftFixture : ::testing::Test
{
    FftFixture() : logger("", ""), calc(logger)
    {
        calc.setSpectrumParams(&params);
        calc.setParameterCalc(calculators);
    }
    Logger logger;
    SpectrumParams params;
    std::vector<ParameterCalcBase *> calculators;
    FFTcalc calc;
    std::vector<float> input = std::vector<float>(4096);
};

TEST_F(FftFixture, RealSizeAndSlice)
{
    calc.setSize(1024, input.data());
    EXPECT_EQ(calc.outputBins(), 513u);
    calc.setPeriod(1e-6);
    EXPECT_DOUBLE_EQ(calc.fmaxFFT(), 512 * calc.dF());
    EXPECT_THROW(calc.setSize(2048, nullptr), std::bad_alloc);

    calc.setDBref(0.05);
    const double ref = calc.referenceDbm();
    calc.setDBref(0.0);
    calc.setDBref(-1.0);
    EXPECT_DOUBLE_EQ(calc.referenceDbm(), ref);
    EXPECT_NEAR(ref, 13.0103, 1e-4);

    // Slices of two bins or more inside the output are computed; others are not.
    calc.setStartStopIndexes(511, 513);
    EXPECT_TRUE(calc.sliceValid());
    calc.setStartStopIndexes(512, 514);
    EXPECT_FALSE(calc.sliceValid());
    calc.setStartStopIndexes(5, 6);
    EXPECT_FALSE(calc.sliceValid());
    calc.setStartStopIndexes(-1, 6);
    EXPECT_FALSE(calc.sliceValid());
}

TEST_F(FftFixture, ComplexToneAtBlockRfLandsInTheMiddle)
{
    calc.setComplex();
    calc.setSize(256, input.data());
    FFTWbuffer<std::complex<float>> buffer;
    buffer.alloc(256);
    for (unsigned i = 0; i < 256; ++i)
        buffer.get()[i] = {1.0f, 0.0f}; // 0 Hz offset from the RF
    calc.setScaledWindow(Rectangle);
    calc.calcBlock(std::move(buffer));
    const std::vector<float> out = linearSpectrum(calc, params, 256);
    EXPECT_EQ(params.peakIndex, 128);
    EXPECT_NEAR(out[128], 1.0f, 1e-5f);
}

// Every bin of a complex block's spectrum, negative frequencies first, against a direct DFT: the
// sizes that go through two real transforms and the smallest, which does not.
TEST_F(FftFixture, ComplexSpectrumMatchesDirectTransformInEveryBin)
{
    for (const unsigned n : {2u, 4u, 8u, 64u}) {
        FFTcalc c(logger);
        SpectrumParams p;
        c.setSpectrumParams(&p);
        c.setParameterCalc(calculators);
        c.setComplex();
        c.setSize(n, input.data());
        c.setScaledWindow(Rectangle);
        std::vector<std::complex<double>> z(n);
        FFTWbuffer<std::complex<float>> buffer;
        buffer.alloc(n);
        for (unsigned i = 0; i < n; ++i) {
            z[i] = {std::cos(0.7 * i * i + 1.0) + 0.3, std::sin(1.3 * i + 0.2 * i * i) - 0.1};
            buffer.get()[i] = std::complex<float>(z[i]);
        }
        c.calcBlock(std::move(buffer));
        const std::vector<float> out = linearSpectrum(c, p, n);
        std::vector<double> direct(n);
        for (unsigned m = 0; m < n; ++m) {
            const unsigned k = (m + n / 2) % n;
            std::complex<double> sum = 0.0;
            for (unsigned i = 0; i < n; ++i)
                sum += z[i] * std::polar(1.0, -2.0 * pi * k * i / n);
            direct[m] = std::norm(sum);
        }
        // The output's scale is the calculation's own: compare with it fixed by the largest bin.
        const unsigned top =
            static_cast<unsigned>(std::max_element(direct.begin(), direct.end()) - direct.begin());
        ASSERT_GT(out[top], 0.0f) << n;
        for (unsigned m = 0; m < n; ++m)
            EXPECT_NEAR(out[m] / out[top], direct[m] / direct[top], 1e-5) << "n " << n << " bin " << m;
    }
}

// Calculations of the same size share window weights while their windows agree; a change of
// window in one leaves the other's weights alone.
TEST_F(FftFixture, WindowWeightsFollowEachCalculationsOwnWindow)
{
    struct Calc
    {
        explicit Calc(Logger &logger) : calc(logger)
        {
            calc.setSpectrumParams(&params);
            calc.setParameterCalc(calculators);
        }
        // Linear power of bin 0 for a block of ones.
        float dc(std::vector<float> &input)
        {
            calc.setSize(256, input.data());
            FFTWbuffer<float> buffer;
            buffer.alloc(256);
            std::fill(buffer.get(), buffer.get() + 256, 1.0f);
            calc.calcBlock(std::move(buffer));
            return linearSpectrum(calc, params, 8)[0];
        }
        SpectrumParams params;
        std::vector<ParameterCalcBase *> calculators;
        FFTcalc calc;
    };
    Calc hann(logger);
    Calc other(logger);
    hann.calc.setScaledWindow(Hann);
    other.calc.setScaledWindow(Hann);
    const float shared = hann.dc(input);
    EXPECT_FLOAT_EQ(other.dc(input), shared);
    other.calc.setScaledWindow(Rectangle);
    const float rectangle = other.dc(input);
    EXPECT_NEAR(hann.dc(input) / rectangle, 0.25, 0.01); // Hann's mean weight is 1/2
    EXPECT_FLOAT_EQ(hann.dc(input), shared);
}

// Long blocks are windowed from the first half of the weights where the weights mirror about the
// middle: their spectrum is that of the samples multiplied by every weight, with a leading blank
// (whose weights do not mirror) as without, for a window that mirrors and one of its own shape.
TEST(FftCalcLongBlocks, SpectrumIsThatOfTheSamplesTimesEveryWeight)
{
    Logger logger("", "");
    std::vector<ParameterCalcBase *> none;
    struct Case
    {
        unsigned n;
        unsigned blank;
        int window;
    };
    for (const Case c : {Case{1u << 14, 0u, Hann}, Case{1u << 15, 0u, Flattop}, Case{1u << 14, 300u, Hann},
                         Case{1u << 15, 1000u, Blackman}}) {
        SCOPED_TRACE(std::to_string(c.n) + " samples, blank " + std::to_string(c.blank));
        std::vector<float> x(c.n);
        for (unsigned i = 0; i < c.n; ++i)
            x[i] = static_cast<float>(std::sin(0.37 * i) + 0.2 * std::cos(0.011 * i * i) + 0.05);
        const auto spectrum = [&](FFTcalc &calc, SpectrumParams &p, const std::vector<float> &samples) {
            FFTWbuffer<float> buffer;
            buffer.alloc(c.n);
            std::copy(samples.begin(), samples.end(), buffer.get());
            calc.calcBlock(std::move(buffer));
            return linearSpectrum(calc, p, c.n / 2);
        };
        SpectrumParams windowedParams;
        FFTcalc windowed(logger);
        windowed.setSpectrumParams(&windowedParams);
        windowed.setParameterCalc(none);
        windowed.setSize(c.n, x.data());
        windowed.setScaledWindow(c.window);
        windowed.setLeadingBlank(c.blank);
        const std::vector<float> got = spectrum(windowed, windowedParams, x);
        ASSERT_NE(windowed.weights(), nullptr);

        // The same samples multiplied here by every weight, through the rectangle (weights of 1).
        std::vector<float> product(c.n);
        for (unsigned i = 0; i < c.n; ++i)
            product[i] = x[i] * windowed.weights()[i];
        SpectrumParams plainParams;
        FFTcalc plain(logger);
        plain.setSpectrumParams(&plainParams);
        plain.setParameterCalc(none);
        plain.setSize(c.n, x.data());
        plain.setScaledWindow(Rectangle);
        const std::vector<float> expected = spectrum(plain, plainParams, product);
        // The scales differ by the windows' gains: compared with each fixed by its largest bin.
        const unsigned top =
            static_cast<unsigned>(std::max_element(expected.begin(), expected.end()) - expected.begin());
        for (unsigned m = 0; m < c.n / 2; ++m)
            ASSERT_NEAR(got[m] / got[top], expected[m] / expected[top],
                        1e-6f * (1.0f + expected[m] / expected[top]))
                << "bin " << m;
    }
}

// Calculations on several threads (data processors of several channels) take the shared
// weights safely and each gets its own window's values.
TEST(FftCalcThreads, SharedWindowWeightsAcrossThreads)
{
    std::vector<float> results(4, 0.0f);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &results] {
            Logger logger("", "");
            SpectrumParams params;
            std::vector<ParameterCalcBase *> calculators;
            std::vector<float> input(512);
            float last = 0.0f;
            for (int round = 0; round < 50; ++round) {
                FFTcalc calc(logger);
                calc.setSpectrumParams(&params);
                calc.setParameterCalc(calculators);
                calc.setSize(round % 2 == 0 ? 256u : 512u, input.data());
                calc.setScaledWindow(t % 2 == 0 ? Hann : Rectangle);
                FFTWbuffer<float> buffer;
                buffer.alloc(calc.size());
                std::fill(buffer.get(), buffer.get() + calc.size(), 1.0f);
                calc.calcBlock(std::move(buffer));
                last = linearSpectrum(calc, params, 8)[0] / static_cast<float>(calc.size()) /
                       static_cast<float>(calc.size());
            }
            results[static_cast<std::size_t>(t)] = last;
        });
    for (std::thread &thread : threads)
        thread.join();
    // Bin 0 of ones scales with the squared mean weight: 1/4 for Hann, 1 for the rectangle.
    EXPECT_NEAR(results[0] / results[1], 0.25, 0.01);
    EXPECT_FLOAT_EQ(results[0], results[2]);
    EXPECT_FLOAT_EQ(results[1], results[3]);
}

// A real block through window, transform, power with floor, hold, total, strongest bin, dBm and
// the mean square of its samples, against the same quantities written out directly in double
// precision: a direct DFT of the windowed samples, the window's weights, the textbook weighted
// variance. Two blocks with MaxHold, the second weaker in some bins and stronger in others.
TEST_F(FftFixture, RealBlockPathMatchesDirectFormulas)
{
    constexpr unsigned n = 1024;
    calc.setSize(n, input.data());
    calc.setScaledWindow(Hann);
    calc.setDBref(0.05);
    calc.setHoldType(HoldType::MaxHold);
    SubscriptionOrder::impl order("AM_RMS", 0);
    std::unique_ptr<ParameterCalcBase> rms(
        details::ParameterCalcFactory::instance().createObj("AM_RMS", &params, order));
    ASSERT_TRUE(rms);
    calculators.push_back(rms.get());
    calc.config();
    calc.reset();

    std::vector<double> w(n, 1.0);
    {
        std::vector<float> ones(n, 1.0f);
        ScaledWindowInfo<float>::applyWindowHann(n, ones.data());
        std::copy(ones.begin(), ones.end(), w.begin());
    }
    const double gain = 2.0 / n / n;
    std::vector<double> held(n / 2 + 1, 0.0);
    for (int block = 0; block < 2; ++block) {
        std::vector<float> x(n);
        for (unsigned i = 0; i < n; ++i)
            x[i] = static_cast<float>(0.7 + (block == 0 ? 0.5 : 0.2) * std::sin(0.3 * i) +
                                      (block == 0 ? 0.01 : 0.05) * std::sin(1.7 * i + 0.4) +
                                      1e-4 * ((i * 7919u) % 101));
        // Direct formulas.
        double weight = 0.0;
        double weighted = 0.0;
        for (unsigned i = 0; i < n; ++i) {
            weight += w[i] * w[i];
            weighted += w[i] * w[i] * x[i];
        }
        const double mean = weighted / weight;
        double squares = 0.0;
        for (unsigned i = 0; i < n; ++i)
            squares += w[i] * w[i] * (x[i] - mean) * (x[i] - mean);
        const double meanSquare = squares / weight;
        std::vector<double> power(n / 2 + 1);
        for (unsigned k = 0; k <= n / 2; ++k) {
            std::complex<double> sum = 0.0;
            for (unsigned i = 0; i < n; ++i)
                sum += w[i] * x[i] * std::polar(1.0, -2.0 * pi * k * i / n);
            power[k] = std::max(std::norm(sum) * gain, gain * 1e-10);
            held[k] = block == 0 ? power[k] : std::max(held[k], power[k]);
        }

        FFTWbuffer<float> buffer;
        buffer.alloc(n);
        std::copy(x.begin(), x.end(), buffer.get());
        calc.setFFTscaleFactor<float>(0.0);
        calc.setPeriod(1e-6);
        calc.calcBlock(std::move(buffer));
        calc.setFrequencyWindow(0, static_cast<int>(n / 2));
        std::vector<float> out(n / 2);
        calc.calcSpectrum(out.data());

        EXPECT_NEAR(params.blockMeanSquare, meanSquare, meanSquare * 1e-9) << block;
        double total = 0.0;
        for (unsigned k = 0; k < n / 2; ++k)
            total += held[k];
        EXPECT_NEAR(params.blockPower, total, total * 1e-5) << block;
        const auto strongest = std::max_element(held.begin() + 1, held.begin() + n / 2) - held.begin();
        EXPECT_EQ(params.peakIndex, strongest) << block;
        const double level = params.referenceDbm - params.coherentPowerGainDb;
        EXPECT_NEAR(params.coherentPowerGainDb, -6.02, 0.01);
        const double top = *std::max_element(held.begin(), held.end());
        for (unsigned k = 0; k < n / 2; ++k) {
            // Float transform: bins far below the strongest carry its rounding.
            if (held[k] > top * 1e-9)
                EXPECT_NEAR(out[k], 10.0 * std::log10(held[k]) + level, 0.02)
                    << "block " << block << " bin " << k;
            else
                EXPECT_LT(out[k], 10.0 * std::log10(top * 1e-8) + level) << "block " << block << " bin " << k;
        }
    }
}

// Forward transform in double precision (radix 2, n a power of two), the reference of the
// float transforms.
std::vector<std::complex<double>> referenceTransform(std::vector<std::complex<double>> a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * std::polar(1.0, -2.0 * pi * k / len);
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
    return a;
}

// A block is windowed into the array its transform's form reads (complex ones as two real
// halves): its own, the storage of the transform's output, or that storage laid out in quarters or
// in eighths.
// In the form measured on the machine and in each form given, real and complex, with and without
// the block's mean square, the linear spectrum matches a double-precision transform of the
// windowed samples and the mean square the direct formula.
TEST(FftLargeBlocks, SpectraMatchADoublePrecisionTransform)
{
    const std::optional<RealForm> forms[] = {std::nullopt,
                                             RealForm::OutOfPlace,
                                             RealForm::InPlace,
                                             RealForm::HalfOutOfPlace,
                                             RealForm::HalfInPlace,
                                             RealForm::QuartersOutOfPlace,
                                             RealForm::QuartersInPlace,
                                             RealForm::EighthsInPlace};
    for (const bool complex : {false, true})
        for (const unsigned n : {4096u, 65536u})
            for (const bool meanSquare : {false, true})
                for (const std::optional<RealForm> form : forms) {
                    if (complex && meanSquare)
                        continue; // complex blocks have no mean square
                    SCOPED_TRACE(std::to_string(n) + (complex ? " complex" : " real") +
                                 (meanSquare ? " mean square" : "") + " form " +
                                 (form ? std::to_string(static_cast<int>(*form)) : "measured"));
                    Logger logger("", "");
                    SpectrumParams p;
                    std::vector<ParameterCalcBase *> calculators;
                    SubscriptionOrder::impl order("AM_RMS", 0);
                    std::unique_ptr<ParameterCalcBase> rms(
                        details::ParameterCalcFactory::instance().createObj("AM_RMS", &p, order));
                    ASSERT_TRUE(rms);
                    ASSERT_TRUE(rms->usesBlockMeanSquare());
                    if (meanSquare)
                        calculators.push_back(rms.get());
                    FFTcalc c(logger);
                    c.setSpectrumParams(&p);
                    c.setParameterCalc(calculators);
                    if (complex)
                        c.setComplex();
                    if (form)
                        c.setTransformForm(*form);
                    std::vector<float> dummy(n);
                    c.setSize(n, dummy.data());
                    c.setScaledWindow(Hann);
                    c.config();
                    c.reset();
                    std::vector<float> w(n, 1.0f);
                    ScaledWindowInfo<float>::applyWindowHann(n, w.data());

                    std::vector<std::complex<double>> windowed(n);
                    std::vector<double> x(n);
                    std::vector<double> y(n);
                    for (unsigned i = 0; i < n; ++i) {
                        const double re = 0.6 + 0.5 * std::sin(0.3 * i) + 0.01 * std::sin(1.7 * i + 0.4) +
                                          1e-4 * ((i * 7919u) % 101);
                        const double im = complex ? 0.4 * std::cos(0.11 * i) - 0.02 * std::sin(2.1 * i) : 0.0;
                        x[i] = static_cast<double>(static_cast<float>(re));
                        y[i] = static_cast<double>(static_cast<float>(im));
                        windowed[i] = static_cast<double>(w[i]) * std::complex<double>(x[i], y[i]);
                    }
                    const std::vector<std::complex<double>> spectrum = referenceTransform(windowed);
                    const unsigned bins = complex ? n : n / 2;
                    std::vector<double> direct(bins);
                    for (unsigned m = 0; m < bins; ++m)
                        direct[m] = std::norm(
                            spectrum[complex ? (m + n / 2) % n : m]); // complex: negative frequencies first

                    if (complex) {
                        FFTWbuffer<std::complex<float>> buffer;
                        buffer.alloc(n);
                        for (unsigned i = 0; i < n; ++i)
                            buffer.get()[i] =
                                std::complex<float>(static_cast<float>(x[i]), static_cast<float>(y[i]));
                        c.calcBlock(std::move(buffer));
                    } else {
                        FFTWbuffer<float> buffer;
                        buffer.alloc(n);
                        for (unsigned i = 0; i < n; ++i)
                            buffer.get()[i] = static_cast<float>(x[i]);
                        c.calcBlock(std::move(buffer));
                    }
                    const std::vector<float> out = linearSpectrum(c, p, bins);
                    const unsigned top = static_cast<unsigned>(
                        std::max_element(direct.begin(), direct.end()) - direct.begin());
                    ASSERT_GT(out[top], 0.0f);
                    for (unsigned m = 0; m < bins; ++m)
                        ASSERT_NEAR(out[m] / out[top], direct[m] / direct[top], 2e-6) << "bin " << m;
                    if (meanSquare) {
                        double weight = 0.0;
                        double weightedSum = 0.0;
                        for (unsigned i = 0; i < n; ++i) {
                            weight += static_cast<double>(w[i]) * w[i];
                            weightedSum += static_cast<double>(w[i]) * w[i] * x[i];
                        }
                        const double mean = weightedSum / weight;
                        double squares = 0.0;
                        for (unsigned i = 0; i < n; ++i)
                            squares += static_cast<double>(w[i]) * w[i] * (x[i] - mean) * (x[i] - mean);
                        EXPECT_NEAR(p.blockMeanSquare, squares / weight, squares / weight * 1e-9);
                    }
                }
}

// A calculation of a long record (the spectrum page's at a narrow resolution), real or complex,
// on a Blackman window, with the spectrum in dBm.
struct LongRecord
{
    static constexpr unsigned n = 8 * passStretch;

    // outputReleased: one of the calculations that take turns with one output.
    explicit LongRecord(bool complex, bool outputReleased = false)
        : complex(complex), logger("", ""), calc(logger)
    {
        calc.setSpectrumParams(&params);
        calc.setParameterCalc(calculators);
        calc.setOutputReleased(outputReleased);
        if (complex)
            calc.setComplex();
        calc.setSize(n, placeholder.data());
        calc.setScaledWindow(Blackman);
    }
    unsigned bins() const { return complex ? n : n / 2; }
    void transform()
    {
        if (complex) {
            FFTWbuffer<std::complex<float>> block;
            block.alloc(n);
            for (unsigned i = 0; i < n; ++i)
                block.get()[i] = std::polar(0.5f, 0.37f * static_cast<float>(i % 4096));
            calc.calcBlock(std::move(block));
        } else {
            FFTWbuffer<float> block;
            block.alloc(n);
            for (unsigned i = 0; i < n; ++i)
                block.get()[i] = 0.5f * std::sin(0.37f * static_cast<float>(i % 4096));
            calc.calcBlock(std::move(block));
        }
    }
    void levels(std::vector<float> &out)
    {
        params.dF = 1.0;
        params.fftScale = 2.0;
        calc.setStartStopIndexes(0, static_cast<int>(bins()));
        out.assign(bins(), -12345.0f);
        calc.calcSpectrum(out.data());
    }
    std::vector<float> wholeBlock()
    {
        std::vector<float> out;
        transform();
        levels(out);
        return out;
    }

    bool complex;
    Logger logger;
    SpectrumParams params;
    std::vector<ParameterCalcBase *> calculators;
    std::vector<float> placeholder = std::vector<float>(n);
    FFTcalc calc;
};

// The passes over a long record look at the call-off between stretches (workPause.h): the
// window's weights, the windowing (and the split and combination of a complex record's halves)
// and the spectrum's levels. Called off, a pass ends at its next stretch and the block makes no
// spectrum; the weights left by the configuration are made with the first block. The next block
// gives the spectrum of a calculation never called off, bit for bit.
TEST(FftLongRecord, CalledOffPassesEndBetweenStretchesAndTheNextBlockIsWhole)
{
    for (const bool complex : {false, true}) {
        SCOPED_TRACE(complex ? "complex" : "real");
        LongRecord record(complex);
        {
            CalledOffAtLook calledOff(6);
            record.calc.config();
            EXPECT_EQ(calledOff.looks(), 6);
        }
        EXPECT_EQ(record.calc.weights(), nullptr);
        std::vector<float> first;
        {
            CalledOffAtLook counted;
            first = record.wholeBlock();
            // The window's half and the sum of its squared weights; every stretch of the samples
            // (and of both halves' bins of a complex record); the levels of the bins.
            const int bins = static_cast<int>(record.bins() / passStretch);
            EXPECT_GE(counted.looks(), 4 + 8 + (complex ? 8 + 4 + 4 : 8) + bins);
        }
        LongRecord plain(complex);
        plain.calc.config();
        const std::vector<float> whole = plain.wholeBlock();
        EXPECT_EQ(first, whole);

        {
            CalledOffAtLook calledOff(4);
            EXPECT_THROW(record.transform(), WorkCalledOff);
            // A pass the transform helpers share ends at each helper's next look: the helpers
            // that took a stretch meanwhile look once more each before they leave it undone.
            EXPECT_GE(calledOff.looks(), 4);
        }
        EXPECT_FALSE(record.calc.transformPending());
        record.transform();
        std::vector<float> out;
        {
            CalledOffAtLook calledOff(2);
            EXPECT_THROW(record.levels(out), WorkCalledOff);
            EXPECT_EQ(calledOff.looks(), 2);
        }
        EXPECT_EQ(out.back(), -12345.0f);
        EXPECT_EQ(record.wholeBlock(), whole);
    }
}

// A calculator that counts the spectra it is given; it reads the linear powers or only the FFT
// output.
struct CountingCalculator : ParameterCalcBase
{
    CountingCalculator(SpectrumParams *params, bool readsPower)
        : ParameterCalcBase(params, SubscriptionOrder::impl("counting", 0)), readsPower(readsPower)
    {
    }
    void spectrumProcess(const float *, const std::complex<float> *, const std::complex<float> *) override
    {
        ++spectra;
    }
    void sendResult() override {}
    bool readsPowerSpectrum() const override { return readsPower; }

    bool readsPower;
    int spectra = 0;
};

// A spectrum called off during the levels of its bins leaves nothing of its block behind: no
// calculator is given the partly made spectrum, the block's total power stays that of the block
// before, and the transform still waits. In dBm with nothing reading the linear powers (the one
// pass over the bins), with a calculator reading them (the power pass, then the units), in volts,
// with and without a hold.
TEST(FftLongRecord, ACalledOffSpectrumGivesNothingOfItsBlock)
{
    const struct
    {
        const char *name;
        int powerUnit;
        bool powerRead;
        HoldType hold;
    } cases[] = {{"dBm in one pass", 0, false, HoldType::Sample},
                 {"dBm in one pass, held", 0, false, HoldType::MaxHold},
                 {"dBm from the powers", 0, true, HoldType::AvgHold},
                 {"volts", 1, false, HoldType::Sample}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LongRecord record(false);
        CountingCalculator counting(&record.params, c.powerRead);
        record.calculators.push_back(&counting);
        record.params.powerUnit = c.powerUnit;
        record.calc.setHoldType(c.hold);
        record.calc.config();
        record.wholeBlock(); // the first block seeds the hold
        ASSERT_EQ(counting.spectra, 1);
        const double blockPower = record.params.blockPower;
        record.transform();
        std::vector<float> out;
        {
            CalledOffAtLook calledOff(2);
            EXPECT_THROW(record.levels(out), WorkCalledOff);
        }
        EXPECT_EQ(counting.spectra, 1);
        EXPECT_EQ(record.params.blockPower, blockPower);
        EXPECT_TRUE(record.calc.transformPending());
    }
}

// On an unpaced measuring thread (the processing of a change's first result) the window's
// weights of a long record with a leading blank, and a complex record's half spectra, are made
// on threads of their own: its configuration holds none of them yet. The spectrum of the first
// block is, bit for bit, that of a calculation that made them itself.
TEST(FftLongRecord, BuffersMadeAsideForAFirstResultGiveTheSameSpectrum)
{
    constexpr unsigned blank = 1000;
    for (const bool complex : {false, true}) {
        SCOPED_TRACE(complex ? "complex" : "real");
        const float *weightsAfterConfig = nullptr;
        bool configured = false;
        std::size_t heldAfterConfig = 1;
        std::vector<float> aside;
        std::thread([&] {
            enrolMeasuringThread();
            LongRecord record(complex);
            record.calc.setLeadingBlank(blank);
            record.calc.config();
            configured = true;
            weightsAfterConfig = record.calc.weights();
            heldAfterConfig = record.calc.storageBytes();
            aside = record.wholeBlock();
        }).join();
        ASSERT_TRUE(configured);
        EXPECT_EQ(weightsAfterConfig, nullptr);
        if (complex) {
            EXPECT_EQ(heldAfterConfig, 0u);
        }
        LongRecord here(complex);
        here.calc.setLeadingBlank(blank);
        here.calc.config();
        EXPECT_NE(here.calc.weights(), nullptr);
        EXPECT_EQ(aside, here.wholeBlock());
    }
}

// The first of the calculations that take turns with one output (theirs released) has it made
// ahead on an unpaced measuring thread, the processing of a change's first result: once, on a
// thread of its own, and the block's spectrum is bit for bit that of a calculation that took its
// output at the block. A calculation that holds its output, a complex one (whose output is the
// block's own storage) and one on another thread make none.
TEST(FftLongRecord, AnOutputMadeAheadGivesTheSameSpectrum)
{
    unsigned long madeForTheFirst = 0;
    unsigned long madeForOthers = 0;
    std::vector<float> ahead;
    std::thread([&] {
        enrolMeasuringThread();
        LongRecord record(false, true);
        record.calc.config();
        LongRecord held(false);
        held.calc.config();
        LongRecord complex(true, true);
        complex.calc.config();
        unsigned long before = AsideMaking::threadsStarted();
        record.calc.makeOutputAhead();
        record.calc.makeOutputAhead();
        madeForTheFirst = AsideMaking::threadsStarted() - before;
        before = AsideMaking::threadsStarted();
        held.calc.makeOutputAhead();
        complex.calc.makeOutputAhead();
        madeForOthers = AsideMaking::threadsStarted() - before;
        ahead = record.wholeBlock();
    }).join();
    EXPECT_EQ(madeForTheFirst, 1u);
    EXPECT_EQ(madeForOthers, 0u);
    LongRecord here(false, true);
    here.calc.config();
    const unsigned long before = AsideMaking::threadsStarted();
    here.calc.makeOutputAhead();
    EXPECT_EQ(AsideMaking::threadsStarted(), before);
    ASSERT_FALSE(ahead.empty());
    EXPECT_EQ(ahead, here.wholeBlock());
}

// The storage tests start from the file's plain calculation.
using FftStorage = FftFixture;

// What a calculation holds between blocks: for a complex block only its half spectra and the
// window's weights once the spectrum is made (the output lives in the block's own storage and
// goes with it), out of place (4,096 points) and in place (65,536 points); after a change to a
// smaller size nothing of the larger one.
TEST_F(FftStorage, HeldBytesFollowTheCurrentSizeOnly)
{
    calc.setComplex();
    const auto halvesAndWeights = [](unsigned n) {
        return 2 * (n / 2 + 1) * sizeof(std::complex<float>) + n * sizeof(float);
    };
    for (const unsigned n : {4096u, 65536u}) {
        SCOPED_TRACE(n);
        calc.setSize(n, input.data());
        calc.setScaledWindow(Hann);
        calc.config();
        FFTWbuffer<std::complex<float>> block;
        block.alloc(n);
        std::fill(block.get(), block.get() + n, std::complex<float>(0.5f, -0.25f));
        calc.calcBlock(std::move(block));
        params.dF = 1.0;
        params.fftScale = 1.0;
        calc.setStartStopIndexes(0, static_cast<int>(n));
        std::vector<float> out(n);
        calc.calcSpectrum(out.data());
        EXPECT_LE(calc.storageBytes(), halvesAndWeights(n));
    }
    calc.setSize(1024, input.data());
    EXPECT_LE(calc.storageBytes(), halvesAndWeights(1024));
}

// Calculations that take turns (the demodulated spectra of one processor) give their output's
// storage back once its spectrum is made and take it again for the next block, which gives the
// same spectrum.
TEST_F(FftStorage, ReleasedOutputIsTakenAgainByTheNextBlock)
{
    calc.setOutputReleased(true);
    const unsigned n = 4096;
    calc.setSize(n, input.data());
    calc.setScaledWindow(Hann);
    calc.config();
    std::vector<std::vector<float>> spectra;
    for (int block = 0; block < 2; ++block) {
        FFTWbuffer<float> samples;
        samples.alloc(n);
        for (unsigned i = 0; i < n; ++i)
            samples.get()[i] = static_cast<float>(std::sin(0.3 * i));
        calc.calcBlock(std::move(samples));
        spectra.push_back(linearSpectrum(calc, params, n / 2));
        EXPECT_LE(calc.storageBytes(), n * sizeof(float) + (n / 2) * sizeof(float));
    }
    EXPECT_EQ(spectra[0], spectra[1]);
    EXPECT_GT(*std::max_element(spectra[1].begin(), spectra[1].end()), 0.0f);
}

// The demodulated spectra of one processor (outputs released, a leading blank, one size and
// window) hold one set of weights between them and no transform output before their first
// block: a long record is not held once per spectrum.
TEST_F(FftStorage, CalculationsTakingTurnsHoldOneWeightsAndNoOutputBeforeTheirBlock)
{
    const unsigned n = 8192;
    std::vector<SpectrumParams> spectra(3);
    std::vector<std::unique_ptr<FFTcalc>> calcs;
    for (SpectrumParams &p : spectra) {
        calcs.push_back(std::make_unique<FFTcalc>(logger));
        FFTcalc &c = *calcs.back();
        c.setSpectrumParams(&p);
        c.setParameterCalc(calculators);
        c.setOutputReleased(true);
        c.setLeadingBlank(n / 20);
        c.setSize(n, input.data());
        c.setScaledWindow(Hann);
        c.config();
        EXPECT_EQ(c.outputBins(), 0u);
    }
    for (auto &c : calcs) {
        FFTWbuffer<float> samples;
        samples.alloc(n);
        std::fill(samples.get(), samples.get() + n, 0.25f);
        c->calcBlock(std::move(samples));
    }
    ASSERT_NE(calcs[0]->weights(), nullptr);
    EXPECT_EQ(calcs[1]->weights(), calcs[0]->weights());
    EXPECT_EQ(calcs[2]->weights(), calcs[0]->weights());
    const float *w = calcs[0]->weights();
    EXPECT_EQ(w[n / 20 - 1], 0.0f); // the blank part
    EXPECT_GT(w[n / 2], 0.0f);
}

// The dBm spectrum of a block whose linear powers nothing reads is made in one pass over the
// bins; it gives what the separate power, peak and unit passes give when a phase-noise curve
// reads the powers in between: the same dBm values, total, strongest bin and largest peak
// power, and the same results of calculators that read the FFT output only, for every hold,
// with and without bin calibration, for a silent block too.
TEST(FftOnePass, DbmSpectrumMatchesTheSeparatePasses)
{
    constexpr unsigned n = 4096;
    struct Case
    {
        HoldType hold;
        bool calibrated;
    } cases[] = {{HoldType::Sample, false},
                 {HoldType::MaxHold, false},
                 {HoldType::MinHold, true},
                 {HoldType::AvgHold, true},
                 {HoldType::MaxHold, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hold) * 10 + (c.calibrated ? 1 : 0));
        Logger logger("", "");
        SpectrumParams params[2];
        std::vector<std::unique_ptr<ParameterCalcBase>> owned;
        std::vector<ParameterCalcBase *> calculators[2];
        for (int k = 0; k < 2; ++k)
            for (const char *name : {"frequency", "power", "peaks"}) {
                SubscriptionOrder::impl order(name, 0);
                owned.emplace_back(
                    details::ParameterCalcFactory::instance().createObj(name, &params[k], order));
                ASSERT_TRUE(owned.back()) << name;
                ASSERT_FALSE(owned.back()->readsPowerSpectrum()) << name;
                calculators[k].push_back(owned.back().get());
            }
        std::unique_ptr<FFTcalc> calc[2];
        std::vector<float> input(n);
        for (int k = 0; k < 2; ++k) {
            calc[k] = std::make_unique<FFTcalc>(logger);
            calc[k]->setSpectrumParams(&params[k]);
            calc[k]->setParameterCalc(calculators[k]);
            calc[k]->setSize(n, input.data());
            calc[k]->setScaledWindow(Hann);
            calc[k]->setDBref(0.05);
            calc[k]->setHoldType(c.hold);
            calc[k]->config();
            calc[k]->reset();
        }
        params[1].phaseNoiseOn = true; // reads the powers: the separate passes
        {
            SubscriptionOrder::impl order("amplitude", 0);
            std::unique_ptr<ParameterCalcBase> reader(
                details::ParameterCalcFactory::instance().createObj("amplitude", &params[0], order));
            ASSERT_TRUE(reader);
            EXPECT_TRUE(reader->readsPowerSpectrum());
        }
        std::vector<float> factors(n / 2 + 1);
        for (unsigned i = 0; i < factors.size(); ++i)
            factors[i] = 0.5f + 0.001f * static_cast<float>(i % 700);
        for (int block = 0; block < 4; ++block) {
            std::vector<float> out[2];
            for (int k = 0; k < 2; ++k) {
                FFTWbuffer<float> buffer;
                buffer.alloc(n);
                for (unsigned i = 0; i < n; ++i)
                    buffer.get()[i] = block == 2 ? 0.0f
                                                 : static_cast<float>(0.3 * std::sin(0.05 * (block + 1) * i) +
                                                                      0.01 * std::sin(1.3 * i) +
                                                                      1e-4 * ((i * 7919u) % 101));
                calc[k]->setFFTscaleFactor<float>(0.0);
                calc[k]->setPeriod(1e-6);
                calc[k]->calcBlock(std::move(buffer));
                calc[k]->setFrequencyWindow(3, static_cast<int>(n / 2 - 5));
                if (c.calibrated)
                    params[k].binCalibration = factors;
                out[k].resize(static_cast<std::size_t>(params[k].spectrumSize));
                calc[k]->calcSpectrum(out[k].data());
            }
            SCOPED_TRACE(block);
            ASSERT_EQ(out[0].size(), out[1].size());
            for (std::size_t i = 0; i < out[0].size(); ++i)
                ASSERT_FLOAT_EQ(out[0][i], out[1][i]) << i;
            EXPECT_EQ(params[0].peakIndex, params[1].peakIndex);
            EXPECT_DOUBLE_EQ(params[0].blockPower, params[1].blockPower);
            EXPECT_DOUBLE_EQ(params[0].maxBinPower, params[1].maxBinPower);
            EXPECT_EQ(params[0].newMaximum, params[1].newMaximum);
            EXPECT_DOUBLE_EQ(params[0].calculatedFrequency, params[1].calculatedFrequency);
            EXPECT_DOUBLE_EQ(params[0].totalPower, params[1].totalPower);
            EXPECT_DOUBLE_EQ(params[0].peakPower, params[1].peakPower);
        }
    }
}

TEST_F(FftFixture, WindowFigures)
{
    calc.setSize(4096, input.data());
    calc.setScaledWindow(Rectangle);
    calc.calcENBW();
    EXPECT_NEAR(params.coherentPowerGainDb, 0.0, 1e-9);
    EXPECT_NEAR(params.enbwDb, 0.0, 1e-9);
    calc.setScaledWindow(Hann);
    calc.calcENBW();
    EXPECT_NEAR(params.coherentPowerGainDb, -6.02, 0.01);
    EXPECT_NEAR(params.enbwDb, 10.0 * std::log10(1.5), 0.01);
}

TEST_F(FftFixture, CarrierSkippingPeakSearch)
{
    params.skipCarrier = true;
    params.size = 16;
    params.fftScale = 256.0; // gain 1
    std::vector<std::complex<float>> in = {{4, 0}, {3, 0}, {2, 0}, {1.5f, 0}, {1, 0}, {0.5f, 0}};
    std::vector<float> out(in.size());
    calc.calcPowerSpectrum(in.data(), static_cast<unsigned>(in.size()), out.data());
    EXPECT_EQ(params.peakIndex, 1);
    EXPECT_NEAR(params.blockPower, 16 + 9 + 4 + 2.25 + 1 + 0.25, 1e-5);

    // The carrier's slope is passed over: the next rise is the strongest bin reported.
    in = {{4, 0}, {3, 0}, {1, 0}, {2, 0}, {1, 0}, {0.5f, 0}};
    calc.calcPowerSpectrum(in.data(), static_cast<unsigned>(in.size()), out.data());
    EXPECT_EQ(params.peakIndex, 3);

    // Without a carrier line (a mean-free input) the strongest line is the modulation.
    in = {{0.5f, 0}, {3, 0}, {1, 0}, {2, 0}, {1, 0}, {0.5f, 0}};
    calc.calcPowerSpectrum(in.data(), static_cast<unsigned>(in.size()), out.data());
    EXPECT_EQ(params.peakIndex, 1);
}

TEST_F(FftFixture, ZeroExcursionAcceptsLocalMaxima)
{
    params.spectrumSize = 12;
    params.peakExcursion = 0.0;
    params.peakThreshold = 0.0;
    params.scanSteps = 1;
    params.f0 = 0.0;
    params.dF = 1.0;
    params.peaks.resize(1);
    const std::vector<float> P = {1, 5, 1, 1, 1, 1, 1, 1, 4, 1, 1, 1};
    calc.calcPeaks(P.data());
    const auto all = params.peaks.getAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].x, 1.0);
    EXPECT_EQ(all[1].x, 8.0);
}

// A line stands above the floor by the excursion on both sides within the bins looked at: an
// interior maximum that drops by it on one side only is a shoulder (a step up to a plateau, the
// skirt of a stronger line), never a line, whichever side it drops on.
TEST_F(FftFixture, ExcursionNeedsADropOnBothSides)
{
    params.spectrumSize = 20;
    params.peakExcursion = 6.0;
    params.excursionBins = 5;
    const struct
    {
        const char *name;
        std::vector<std::pair<int, float>> bins; // over a floor of -50
        int peak;
        bool taken;
    } cases[] = {
        {"drops on both sides", {{10, -20.0f}}, 10, true},
        {"drops on the left only",
         {{10, -20.0f}, {11, -22.0f}, {12, -22.0f}, {13, -22.0f}, {14, -22.0f}, {15, -22.0f}},
         10,
         false},
        {"drops on the right only",
         {{10, -20.0f}, {9, -22.0f}, {8, -22.0f}, {7, -22.0f}, {6, -22.0f}, {5, -22.0f}},
         10,
         false},
        {"drops within the bins on the right only at the last one",
         {{10, -20.0f}, {11, -21.0f}, {12, -21.0f}, {13, -21.0f}, {14, -21.0f}, {15, -30.0f}},
         10,
         true},
        {"a maximum on the last bin", {{19, -10.0f}}, 19, false},
        {"only 3 dB above its surroundings", {{10, -47.0f}}, 10, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> P(20, -50.0f);
        for (const auto &[bin, level] : c.bins)
            P[static_cast<size_t>(bin)] = level;
        EXPECT_EQ(calc.checkExcurse(P.data(), P.data() + c.peak), c.taken);
    }
}

// A line whose lobe spreads over the next bin on one side stands above the floor by the
// excursion within as many bins on that side as on the other: the test looks w bins either
// way, so a line and its mirror image are taken alike.
TEST_F(FftFixture, ExcursionLooksAsFarOnEitherSide)
{
    params.spectrumSize = 20;
    params.peakExcursion = 6.0;
    params.excursionBins = 2;
    // At 10, 1 dB down on one side, 0.02 dB on the other, 15 dB down two bins away.
    const std::vector<float> lobe = {-50, -35, -21, -20, -20.02f, -35, -50};
    std::vector<float> P(20, -60.0f);
    std::copy(lobe.begin(), lobe.end(), P.begin() + 7);
    std::vector<float> mirrored(P.rbegin(), P.rend());
    EXPECT_TRUE(calc.checkExcurse(P.data(), P.data() + 10));
    EXPECT_TRUE(calc.checkExcurse(mirrored.data(), mirrored.data() + 9));
}

// The excursion is in dB whatever unit the spectrum is in: a line 10 dB above its floor
// passes a 6 dB excursion and fails a 12 dB one, in dBm, in volts and in watts.
TEST_F(FftFixture, ExcursionIsARatioInEveryUnit)
{
    params.spectrumSize = 20;
    params.excursionBins = 5;
    const struct
    {
        int unit;
        float floor, line; // the line 10 dB above the floor
    } units[] = {
        {0, -50.0f, -40.0f}, {1, 1e-3f, static_cast<float>(1e-3 * std::sqrt(10.0))}, {2, 1e-8f, 1e-7f}};
    for (const auto &u : units) {
        SCOPED_TRACE(u.unit);
        params.powerUnit = u.unit;
        std::vector<float> P(20, u.floor);
        P[10] = u.line;
        params.peakExcursion = 6.0;
        EXPECT_TRUE(calc.checkExcurse(P.data(), P.data() + 10));
        params.peakExcursion = 12.0;
        EXPECT_FALSE(calc.checkExcurse(P.data(), P.data() + 10));
    }
}

// The peak list of every segment searched in full, as the list was found before the search
// passed over the segments with nothing above the threshold.
std::vector<std::pair<long, float>> peaksOfEverySegment(const FFTcalc &calc, const SpectrumParams &p,
                                                        const float *P)
{
    std::vector<std::pair<long, float>> found;
    const int size = p.spectrumSize;
    const int segments = std::max(40 / std::max(p.scanSteps, 1), 2);
    int L = std::max(size / segments, 6);
    if (size / L == 0)
        L = size;
    const float *q = P;
    const float *end = P + size;
    while (q < end) {
        if (end - q < L) {
            L = static_cast<int>(end - q);
            if (L <= 2)
                break;
        }
        const float *m = ParameterCalcBase::findPeak(q, L, p.peakThreshold, P);
        if (m && m + 1 < end && m[1] > m[0]) {
            q = m - 1;
            continue;
        }
        if (m && calc.checkExcurse(P, m))
            found.emplace_back(m - P, *m);
        q += L;
    }
    return found;
}

TEST_F(FftFixture, PeakSearchFindsWhatAFullSearchOfEverySegmentFinds)
{
    const struct
    {
        int size;
        int scanSteps;
        double threshold;
        int nanAt; // a NaN bin, -1 for none
    } cases[] = {
        {2046, 1, -60.0, -1},  {2046, 1, -200.0, -1}, {2046, 1, 10.0, -1},    {2046, 1, -60.0, 0},
        {2046, 1, -60.0, 777}, {2046, 4, -60.0, -1},  {65534, 1, -70.0, -1},  {1001, 3, -80.0, 1000},
        {37, 1, -60.0, -1},    {200, 40, -60.0, -1},  {2046, 1, -60.0, 1010},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bins, " << c.scanSteps << " steps, threshold "
                                        << c.threshold << ", NaN at " << c.nanAt);
        params.spectrumSize = c.size;
        params.scanSteps = c.scanSteps;
        params.peakThreshold = c.threshold;
        params.peakExcursion = 6.0;
        params.excursionBins = 5;
        params.f0 = 0.0;
        params.dF = 1.0;
        params.peaks.resize(1);
        params.peaks.setActiveRow(0);
        params.peaks.resetAll();
        // A noise floor near -100 dBm with lines, rising skirts at segment ends and plateaus.
        std::vector<float> P(static_cast<std::size_t>(c.size));
        unsigned seed = 12345;
        for (int i = 0; i < c.size; ++i) {
            seed = seed * 1664525u + 1013904223u;
            P[i] = -100.0f + 8.0f * static_cast<float>(seed >> 8) / 16777216.0f;
        }
        // Narrow lines on the first and the last bins of segments and in between, wide ones
        // whose skirts rise across segment ends, and plateaus.
        const int segment = std::max(c.size / std::max(40 / c.scanSteps, 2), 6);
        const auto addLine = [&P, &c](int at, int halfWidth, float top) {
            for (int k = -halfWidth; k <= halfWidth; ++k)
                if (at + k >= 0 && at + k < c.size)
                    P[at + k] =
                        std::max(P[at + k], top - 60.0f * static_cast<float>(std::abs(k)) / halfWidth);
        };
        for (int s = 0; s * segment < c.size; ++s) {
            const int start = s * segment;
            switch (s % 4) {
            case 0:
                addLine(start + segment - 1, 1, -20.0f);
                break;
            case 1:
                addLine(start, 1, -30.0f);
                break;
            case 2:
                addLine(start + segment / 2, 25, -10.0f);
                break;
            default:
                addLine(start + 3, 2, -40.0f);
                if (start + 4 < c.size)
                    P[start + 4] = P[start + 3]; // a plateau: the first of equal values is the peak
                break;
            }
        }
        if (c.nanAt >= 0)
            P[c.nanAt] = std::nanf("");
        const auto expected = peaksOfEverySegment(calc, params, P.data());
        calc.calcPeaks(P.data());
        const auto all = params.peaks.getAll();
        ASSERT_EQ(all.size(), expected.size());
        for (std::size_t k = 0; k < all.size(); ++k) {
            EXPECT_EQ(all[k].x, static_cast<double>(expected[k].first)) << k;
            EXPECT_EQ(all[k].y, static_cast<double>(expected[k].second)) << k;
        }
    }
}

TEST_F(FftFixture, PhaseNoiseRangeBelowOneAndAHalfBins)
{
    params.dF = 100.0;
    params.phaseNoiseF0 = 140.0;
    params.phaseNoiseF1 = 1000.0;
    params.spectrumSize = 100;
    params.peakIndex = 10;
    params.phaseNoise.assign(5, 1.0f);
    params.rmsPhase = 1.0;
    std::vector<float> P(100, 1.0f);
    calc.calcPnoise(P.data());
    EXPECT_TRUE(params.phaseNoise.empty());
    EXPECT_EQ(params.rmsPhase, 0.0);
}

// The curve never starts inside the carrier's main lobe: with the carrier line
// up to half a bin off its bin, the first offset taken lies beyond half the
// window's main-lobe width from the line. Each window meets a floor above its
// side lobes, so that the lobe alone decides.
TEST_F(FftFixture, PhaseNoiseStartsOutsideTheMainLobe)
{
    const struct
    {
        ScaledWindow window;
        double f0;
        int firstBin;
        float floor;
    } cases[] = {
        {Rectangle, 150.0, 2, 0.06f}, {Hann, 150.0, 3, 1e-3f},      {Blackman, 150.0, 4, 1e-5f},
        {Flattop, 150.0, 6, 1e-5f},   {Blackman, 1000.0, 9, 1e-5f}, {NoWindow, 150.0, 2, 0.06f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstBin);
        params.window = c.window;
        params.size = 4096;
        params.dF = 100.0;
        params.phaseNoiseF0 = c.f0;
        params.phaseNoiseF1 = 2000.0;
        params.spectrumSize = 100;
        params.peakIndex = 10;
        std::vector<float> P(100, c.floor);
        P[10] = 1.0f;
        for (int k = 1; k < c.firstBin; ++k)
            P[10 + k] = 0.1f; // the carrier's lobe: never part of the curve
        calc.calcPnoise(P.data());
        EXPECT_EQ(params.phaseNoiseFirstBin(), c.firstBin);
        EXPECT_EQ(params.phaseNoiseSkipped, 0);
        ASSERT_EQ(params.phaseNoise.size(), static_cast<std::size_t>(20 - c.firstBin));
        // The floor per bin of 100 Hz against the carrier summed over its main lobe.
        const double carrier = details::carrierLobePower(P.data(), 10, 100, c.window);
        EXPECT_GT(carrier, 1.1);
        const double expected = 10.0 * std::log10(c.floor / 100.0 / carrier);
        for (float v : params.phaseNoise)
            ASSERT_NEAR(v, expected, 1e-3);
    }
}

TEST_F(FftFixture, ScanStepSelectsAndClearsItsPeakRow)
{
    params.scanSteps = 3;
    calc.config();
    EXPECT_EQ(params.peaks.rowCount(), 3u);
    params.peaks.emplace_back(1.0, 1.0f);
    params.scanStep = 1;
    calc.switchScanStep();
    params.peaks.emplace_back(2.0, 1.0f);
    EXPECT_EQ(params.peaks.getAll().size(), 2u);
    params.scanStep = 0;
    calc.switchScanStep();
    EXPECT_EQ(params.peaks.getAll().size(), 1u);
    params.totalPower = 5.0;
    params.peakPower = 3.0;
    calc.scanStart();
    EXPECT_EQ(params.totalPower, 0.0);
    EXPECT_EQ(params.peakPower, 0.0);
}

} // namespace
