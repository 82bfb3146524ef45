#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "dataProcessor/spectrum/arrayCalculators.h"
#include "dataProcessor/spectrum/processorRegistry.h"
#include "dataProcessor/spectrum/scalarCalculators.h"
#include "spectrumRig.h"

using namespace signalAnalyzer;
using namespace spectrumTest;

namespace {

constexpr unsigned N = 8192;
constexpr double dT = 1e-6;
const double dF = 1.0 / (N * dT);

TEST(ParameterCalculators, RegistryCreatesEveryNamedCalculator)
{
    const std::vector<std::pair<std::string, const std::type_info *>> table = {
        {"amplitude", &typeid(ParameterCalcAmplitude)},
        {"IQ_amplitude", &typeid(ParameterCalcAmplitude)},
        {"frequency", &typeid(ParameterCalcFrequency)},
        {"AMfrequency", &typeid(ParameterCalcFrequency)},
        {"FMfrequency", &typeid(ParameterCalcFrequency)},
        {"PMfrequency", &typeid(ParameterCalcFrequency)},
        {"IQ_frequency", &typeid(ParameterCalcFrequency)},
        {"jitter_percent", &typeid(ParameterCalcJitterPercent)},
        {"jitter_time", &typeid(ParameterCalcJitterTime)},
        {"peaks", &typeid(ParameterCalcPeaks)},
        {"peaks_AM", &typeid(ParameterCalcPeaks)},
        {"peaks_FM", &typeid(ParameterCalcPeaks)},
        {"peaks_PM", &typeid(ParameterCalcPeaks)},
        {"peaks_IQ", &typeid(ParameterCalcPeaks)},
        {"phase_noise", &typeid(ParameterCalcPhaseNoise)},
        {"power", &typeid(ParameterCalcPower)},
        {"IQ_RMS", &typeid(ParameterCalcPower)},
        {"AM_RMS", &typeid(ParameterCalcPower)},
        {"FM_RMS", &typeid(ParameterCalcPower)},
        {"PM_RMS", &typeid(ParameterCalcPower)},
        {"AM_SINAD", &typeid(ParameterCalcSINAD)},
        {"FM_SINAD", &typeid(ParameterCalcSINAD)},
        {"PM_SINAD", &typeid(ParameterCalcSINAD)},
        {"AM_THD", &typeid(ParameterCalcTHD)},
        {"FM_THD", &typeid(ParameterCalcTHD)},
        {"PM_THD", &typeid(ParameterCalcTHD)},
        {"SINAD", &typeid(ParameterCalcSINAD)},
        {"SNR", &typeid(ParameterCalcSINAD)},
        {"THD", &typeid(ParameterCalcTHD)},
    };
    SpectrumParams params;
    for (const auto &entry : table) {
        SubscriptionOrder::impl order(entry.first, 0);
        std::unique_ptr<ParameterCalcBase> calc(
            details::ParameterCalcFactory::instance().createObj(entry.first, &params, order));
        ASSERT_TRUE(calc) << entry.first;
        EXPECT_EQ(typeid(*calc), *entry.second) << entry.first;
        EXPECT_EQ(calc->order()->name(), entry.first);
    }
    SubscriptionOrder::impl order("spectrum", 0);
    EXPECT_EQ(details::ParameterCalcFactory::instance().createObj("spectrum", &params, order), nullptr);
}

TEST(ParameterCalculators, FirstRegistrationWins)
{
    using F = details::Factory<int, std::string, std::function<int()>>;
    F::instance().registerType("x", [] { return 1; });
    F::instance().registerType("x", [] { return 2; });
    EXPECT_EQ(F::instance().createObj("x"), 1);
    EXPECT_EQ(F::instance().createObj("y"), 0);
}

// A sine at a fractional bin reads its frequency, amplitude and power.
TEST(ParameterCalculators, AmplitudeFrequencyPower)
{
    Rig rig(N, dT);
    Subscription &amplitude = rig.subscribe("amplitude");
    Subscription &frequency = rig.subscribe("frequency");
    Subscription &power = rig.subscribe("power");
    rig.start(directSettings(dT, Hann));
    const double f = 1000.3 * dF;
    rig.feed(tones(N, dT, {{0.4, f}}));
    const auto a = amplitude.values();
    const auto fr = frequency.values();
    const auto p = power.values();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(fr.size(), 1u);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(fr[0], f, 0.05 * dF);
    EXPECT_NEAR(a[0], dbm(0.4), 0.1);
    EXPECT_NEAR(p[0], dbm(0.4), 0.05);
}

// A tone between bins reads its frequency in every window, whatever its offset from the bins.
// The parabola through the peak bin and its neighbours took their power to one exponent for every
// window, twice the one in which the default Blackman lobe is a parabola: a tone 0.3 bin off read
// 0.0066 bin low (10 kHz read 9.989 kHz on the FM spectrum), Hann 0.002, flat-top 0.14 bin.
TEST(ParameterCalculators, AToneBetweenBinsReadsItsFrequencyInEveryWindow)
{
    const struct
    {
        ScaledWindow window;
        double bins; // the reading's error at most, in bins
    } windows[] = {{Hamming, 0.001},  {Rectangle, 0.001},        {Lanczos, 0.002},   {Barlett, 0.001},
                   {Hann, 0.001},     {BarlettHann, 0.001},      {Blackman, 0.0005}, {BlackmanHarris, 0.0005},
                   {Nuttall, 0.0005}, {BlackmanNuttall, 0.0005}, {Flattop, 0.005}};
    for (const auto &w : windows) {
        for (double offset : {0.1, 0.3, 0.45}) {
            SCOPED_TRACE(std::to_string(w.window) + " at " + std::to_string(offset));
            Rig rig(N, dT);
            Subscription &frequency = rig.subscribe("frequency");
            rig.start(directSettings(dT, w.window));
            const double f = (1000.0 + offset) * dF;
            rig.feed(tones(N, dT, {{0.4, f}}));
            const auto read = frequency.values();
            ASSERT_EQ(read.size(), 1u);
            EXPECT_NEAR(read[0], f, w.bins * dF);
        }
    }
}

// A steady tone between bins reads the same frequency in every hold mode, interpolated between
// the bins as without a hold, never 0 Hz; with the rectangle window as well.
TEST(ParameterCalculators, FrequencyIsTheSameInEveryHoldMode)
{
    for (const ScaledWindow window : {Hann, Rectangle}) {
        for (const char *hold : {"Sample", "MaxHold", "MinHold", "AvgHold"}) {
            SCOPED_TRACE(std::string(hold) + (window == Hann ? ", Hann" : ", rectangle"));
            Rig rig(N, dT);
            Subscription &frequency = rig.subscribe("frequency", hold);
            // The amplitude calculator makes the hold's power spectrum linear for the calculators.
            rig.subscribe("amplitude", hold);
            rig.start(directSettings(dT, window));
            const double f = 1000.3 * dF;
            for (int i = 0; i < 3; ++i)
                rig.feed(tones(N, dT, {{0.4, f}}));
            const auto fr = frequency.values();
            ASSERT_EQ(fr.size(), 3u);
            for (float v : fr)
                EXPECT_NEAR(v, f, 0.05 * dF);
        }
    }
}

// Harmonics at -40 and -50 dBc: THD = 10 log10(1e-4 + 1e-5) = -39.59 dB.
TEST(ParameterCalculators, ThdOfKnownHarmonics)
{
    for (const char *name : {"THD"}) {
        Rig rig(N, dT);
        Subscription &thd = rig.subscribe(name);
        rig.start(directSettings(dT, BlackmanHarris));
        const double f = 200 * dF;
        for (int i = 0; i < 3; ++i)
            rig.feed(tones(N, dT, {{1.0, f}, {0.01, 2 * f}, {std::pow(10.0, -2.5), 3 * f}}));
        const auto v = thd.values();
        ASSERT_EQ(v.size(), 3u);
        for (float x : v)
            EXPECT_NEAR(x, 10.0 * std::log10(1e-4 + 1e-5), 0.1);
    }
}

TEST(ParameterCalculators, ThdOfDemodulatedSignal)
{
    Rig rig(N, dT, FrequencyDomainProcessor::FM);
    Subscription &thd = rig.subscribe("FM_THD");
    rig.start(directSettings(dT, BlackmanHarris));
    const double f = 150 * dF;
    rig.feed(tones(N, dT, {{5000.0, f}, {50.0, 2 * f}}));
    const auto v = thd.values();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0], -40.0, 0.1);
}

// SINAD of a tone in white noise: (S + N) / N, stable from block to block.
TEST(ParameterCalculators, SinadAndSnrOfToneInNoise)
{
    Rig rig(N, dT);
    Subscription &sinad = rig.subscribe("SINAD");
    Subscription &snr = rig.subscribe("SNR");
    rig.start(directSettings(dT, Hann));
    std::mt19937 gen(7);
    const double sigma = 0.05;
    std::normal_distribution<double> noise(0.0, sigma);
    for (int b = 0; b < 6; ++b) {
        auto x = tones(N, dT, {{1.0, 700 * dF}});
        for (float &v : x)
            v += static_cast<float>(noise(gen));
        rig.feed(x);
    }
    const double s = 0.5;
    const double n = sigma * sigma;
    const auto a = sinad.values();
    const auto r = snr.values();
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(r.size(), 6u);
    for (int b = 0; b < 6; ++b) {
        EXPECT_NEAR(a[b], 10.0 * std::log10((s + n) / n), 0.3) << b;
        EXPECT_NEAR(r[b], 10.0 * std::log10(s / n), 0.3) << b;
    }
}

// The rms of demodulated signals in the catalogue's units: 30 % AM reads 30/sqrt(2) %,
// 10 kHz FM deviation 7.07 kHz, 1 rad PM 0.707 rad.
TEST(ParameterCalculators, RmsOfDemodulatedSignals)
{
    struct Case
    {
        FrequencyDomainProcessor::SpectrumInputType type;
        const char *name;
        double amplitude;
        double expected;
    };
    for (const Case &c : {Case{FrequencyDomainProcessor::AM, "AM_RMS", 0.3, 30.0 / std::sqrt(2.0)},
                          Case{FrequencyDomainProcessor::FM, "FM_RMS", 10e3, 10e3 / std::sqrt(2.0)},
                          Case{FrequencyDomainProcessor::PM, "PM_RMS", 1.0, 1.0 / std::sqrt(2.0)}}) {
        Rig rig(N, dT, c.type);
        Subscription &rms = rig.subscribe(c.name);
        SettingStateMap m = directSettings(dT, Hann);
        set(m, "AM_ref_level", SettingState(100.0));
        set(m, "FM_ref_level", SettingState(1e4));
        set(m, "PM_ref_level", SettingState(1.0));
        rig.start(m);
        rig.feed(tones(N, dT, {{c.amplitude, 1234.5 * dF}}));
        const auto v = rms.values();
        ASSERT_EQ(v.size(), 1u) << c.name;
        EXPECT_NEAR(v[0], c.expected, c.expected * 0.01) << c.name;
    }
}

// A carrier with sinusoidal phase modulation of b rad at 3 kHz: one sideband at b/2 of the
// carrier. The analysis reads it in the curve and integrates it into the rms phase and jitter.
TEST(ParameterCalculators, PhaseNoiseCurveAndJitter)
{
    constexpr unsigned n = 16384;
    const double df = 1.0 / (n * dT);
    Rig rig(n, dT);
    Subscription &curve = rig.subscribe("phase_noise");
    Subscription &percent = rig.subscribe("jitter_percent");
    Subscription &time = rig.subscribe("jitter_time");
    SettingStateMap m = directSettings(dT, Hann);
    set(m, "phase_noise_F0", SettingState(1L)); // 1 kHz
    set(m, "phase_noise_F1", SettingState(1L)); // 10 kHz
    rig.start(m);
    const double fc = 4000 * df;
    const double fm = 49 * df; // about 3 kHz, on a bin
    const double beta = 0.01;
    std::vector<float> x(n);
    for (unsigned i = 0; i < n; ++i)
        x[i] = static_cast<float>(std::sin(2 * pi * fc * i * dT + beta * std::sin(2 * pi * fm * i * dT)));
    rig.feed(x);

    const auto curves = curve.arrays();
    ASSERT_EQ(curves.size(), 1u);
    const ParameterY &y = curves[0];
    // Noise-free, the offsets up to the sideband hold nothing above the window's leakage; the
    // curve starts no later than the sideband's lobe, on a bin.
    const int i0 = static_cast<int>(std::lround(y.x0() / df));
    EXPECT_NEAR(y.x0(), df * i0, 1e-9);
    EXPECT_GE(i0, static_cast<int>(1000.0 / df - 0.5));
    EXPECT_LE(i0, 49);
    EXPECT_DOUBLE_EQ(y.dx(), df);
    EXPECT_GE(y.size(), static_cast<unsigned>((10000.0 - df * i0) / df));
    // Sideband power per hertz over the carrier summed over its main lobe: the carrier's power
    // times Hann's noise bandwidth of 1.5 bins.
    const double expected = 10.0 * std::log10(beta * beta / 4.0 / 1.5 / df);
    EXPECT_NEAR(y.buffer()[49 - i0], expected, 0.5);
    EXPECT_LT(y.buffer()[80 - i0], expected - 40.0);

    const auto p = percent.values();
    const auto t = time.values();
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(t.size(), 1u);
    const double rms = rig.fdp.spectrumParams().rmsPhase;
    // The sideband's lobe integrated over the carrier's lobe: b / sqrt(2) within 2 %.
    EXPECT_NEAR(rms, beta / std::sqrt(2.0), 0.02 * beta / std::sqrt(2.0));
    EXPECT_NEAR(p[0], rms / (2 * pi) * 100.0, 1e-6);
    EXPECT_NEAR(t[0], rms / (2 * pi) / fc, 1e-12);
}

TEST(ParameterCalculators, PhaseNoiseOutsideSpectrumPublishesZeros)
{
    Rig rig(1024, 1e-6);
    Subscription &curve = rig.subscribe("phase_noise");
    SettingStateMap m = directSettings(1e-6, Hann);
    set(m, "phase_noise_F0", SettingState(0L)); // 100 Hz < 1.5 dF: no analysis
    set(m, "phase_noise_F1", SettingState(0L)); // 1 kHz
    rig.start(m);
    rig.feed(tones(1024, 1e-6, {{1.0, 100 * rig.dF()}}));
    const auto y = curve.arrays().at(0);
    EXPECT_DOUBLE_EQ(rig.fdp.spectrumParams().rmsPhase, 0.0);
    EXPECT_TRUE(rig.fdp.spectrumParams().phaseNoise.empty());
    ASSERT_EQ(y.size(), 0u); // (1000 - 100) / 976.6 truncates to 0 values
}

// A low offset inside the carrier's main lobe: the published curve starts where
// the analysed one does and is not padded with offsets that were passed over.
TEST(ParameterCalculators, PhaseNoiseCurveStartsOutsideTheMainLobe)
{
    SpectrumParams params;
    params.window = Blackman;
    params.dF = 400.0;
    params.phaseNoiseF0 = 1000.0;
    params.phaseNoiseF1 = 1e6;
    params.phaseNoise.assign(2497, -100.0f); // bins 4 .. 2500
    Subscription s("phase_noise");
    ParameterCalcPhaseNoise calc(&params, s.engine());
    calc.sendResult();
    const auto r = s.arrays().at(0);
    EXPECT_DOUBLE_EQ(r.x0(), 1600.0);
    ASSERT_EQ(r.size(), 2497u);
    EXPECT_EQ(r.buffer()[r.size() - 1], -100.0f);
}

TEST(ParameterCalculators, PeakListOfMultiTone)
{
    Rig rig(N, dT);
    Subscription &peaks = rig.subscribe("peaks");
    rig.start(directSettings(dT, Hann));
    const std::vector<Tone> list = {{0.5, 300 * dF}, {0.1, 1500 * dF}, {0.02, 3000 * dF}};
    rig.feed(tones(N, dT, list));
    const auto results = peaks.points();
    ASSERT_EQ(results.size(), 1u);
    const ParameterXY &r = results[0];
    ASSERT_EQ(r.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.buffer()[i].x, list[i].frequency, 1e-6);
        EXPECT_NEAR(r.buffer()[i].y, dbm(list[i].amplitude), 0.05);
    }
}

TEST(ParameterCalculators, PeaksOfEveryScanStepInStepOrder)
{
    SpectrumParams params;
    params.peaks.resize(2);
    params.peaks.emplace_back(1.0, 1.0f);
    params.peaks.emplace_back(2.0, 1.0f);
    params.peaks.emplace_back(3.0, 1.0f);
    params.peaks.setActiveRow(1);
    params.peaks.emplace_back(4.0, 1.0f);
    params.peaks.emplace_back(5.0, 1.0f);
    Subscription s("peaks");
    ParameterCalcPeaks calc(&params, s.engine());
    calc.sendResult();
    const auto r = s.points().at(0);
    ASSERT_EQ(r.size(), 5u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(r.buffer()[i].x, i + 1.0);
}

TEST(ParameterCalculators, PhaseNoiseResultLength)
{
    SpectrumParams params;
    params.dF = 100.0;
    params.phaseNoiseF0 = 1000.0;
    params.phaseNoiseF1 = 1e6;
    Subscription s("phase_noise");
    ParameterCalcPhaseNoise calc(&params, s.engine());
    calc.sendResult();
    params.phaseNoise.assign(20000, -90.0f); // longer than the range: published whole
    calc.sendResult();
    params.phaseNoiseF1 = 500.0; // reversed range: only the analysed curve
    params.phaseNoise.assign(3, -80.0f);
    calc.sendResult();
    const auto r = s.arrays();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].size(), 9990u);
    EXPECT_DOUBLE_EQ(r[0].x0(), 900.0);
    EXPECT_EQ(r[0].buffer()[0], 0.0f);
    EXPECT_EQ(r[1].size(), 20000u);
    EXPECT_EQ(r[2].size(), 3u);
}

// With update_at_scan_finish off the first cycle publishes after every step, later cycles only
// after the last step; the power sums the steps of the scan.
TEST(ParameterCalculators, PublicationRuleOverAThreeStepScan)
{
    Rig rig(1024, 1e-6);
    Subscription &power = rig.subscribe("power", "Sample");
    SettingStateMap m = directSettings(1e-6, Hann);
    set(m, "scan_IF", SettingState(250e3));
    set(m, "scan_step", SettingState(100e3));
    rig.start(m, PowerUnit::watt, 3, 1.0e6, 1.3e6);
    const double f = 256 * rig.dF();
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int k = 0; k < 3; ++k)
            rig.fdp.processBlock(
                makeBlock(tones(1024, 1e-6, {{0.1, f}}), 1e-6, 1.05e6 + 1e5 * k, k == 0, false));
    const auto v = power.values();
    ASSERT_EQ(v.size(), 4u);
    const double one = 0.1 * 0.1 / 2.0 / 50.0;
    EXPECT_NEAR(v[0], one, one * 0.02);
    EXPECT_NEAR(v[1], 2 * one, one * 0.04);
    EXPECT_NEAR(v[2], 3 * one, one * 0.06);
    EXPECT_NEAR(v[3], 3 * one, one * 0.06);
}

// --- estimators of the base ------------------------------------------------------------------

struct Probe : ParameterCalcBase
{
    using ParameterCalcBase::ParameterCalcBase;
    void sendResult() override {}
};

struct BaseFixture : ::testing::Test
{
    BaseFixture() : order("frequency", 0), calc(&params, order)
    {
        params.size = 1024;
        params.f0 = 1000.0;
        params.dF = 10.0;
        params.spectrumSize = 8;
        params.window = Hann;
    }
    void output(std::vector<std::complex<float>> bins)
    {
        out = std::move(bins);
        calc.setFftOutput(out.data(), out.data() + out.size(), false);
    }
    SpectrumParams params;
    SubscriptionOrder::impl order;
    Probe calc;
    std::vector<std::complex<float>> out;
};

TEST_F(BaseFixture, InterpolationEdges)
{
    output({{0, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    // Equal neighbours: no curvature, the bin itself (not f0).
    EXPECT_DOUBLE_EQ(calc.frequencyEstimator(2, out.data()), 2.0);
    EXPECT_DOUBLE_EQ(calc.estimateFrequency(2, out.data()), 1020.0);
    // k = 0 and a missing neighbour: no interpolation.
    EXPECT_DOUBLE_EQ(calc.frequencyEstimator(0, out.data()), 0.0);
    EXPECT_DOUBLE_EQ(calc.frequencyEstimator(7, out.data()), 7.0);

    // Rectangle, zero denominator with a non-zero numerator: offset 0, not infinity.
    params.window = Rectangle;
    output({{0, 0}, {0, 0}, {1, 0}, {2, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    EXPECT_DOUBLE_EQ(calc.frequencyEstimator(2, out.data()), 2.0);
    // Rectangle with a huge offset: clamped to one bin.
    output({{0, 0}, {0, 0}, {1, 0}, {1.9f, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    const double d = calc.frequencyEstimator(2, out.data());
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_LE(std::abs(d - 2.0), 1.0);
    // A parabola with a zero denominator.
    params.window = Hann;
    output({{0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    EXPECT_GE(calc.frequencyEstimator(2, out.data()), 1.0);
    EXPECT_LE(calc.frequencyEstimator(2, out.data()), 3.0);
    // Under a hold as without one; from a held power spectrum the same parabola.
    params.holdActive = true;
    output({{0, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0}, {0, 0}});
    EXPECT_DOUBLE_EQ(calc.estimateFrequency(3, out.data()), 1030.0);
    output({{0, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {0.7f, 0}, {0, 0}, {0, 0}, {0, 0}});
    const std::vector<float> power = {0.0f, 0.0f, 0.25f, 1.0f, 0.49f, 0.0f, 0.0f, 0.0f};
    EXPECT_GT(calc.frequencyEstimator(3, out.data()), 3.0);
    EXPECT_NEAR(calc.frequencyEstimator(3, power.data()), calc.frequencyEstimator(3, out.data()), 1e-6);
    EXPECT_DOUBLE_EQ(calc.frequencyEstimator(7, power.data()), 7.0);
}

TEST_F(BaseFixture, SevenBinPowerAndConversions)
{
    params.fftScale = 1024.0 * 1024.0; // gain 1
    output(std::vector<std::complex<float>>(8, {1, 0}));
    EXPECT_DOUBLE_EQ(calc.estimatePower(1, out.data()), 5.0); // bins -2 and -1 lie outside
    std::vector<float> power(8, 2.0f);
    EXPECT_FLOAT_EQ(calc.estimatePower(6, power.data()), 10.0f);

    EXPECT_DOUBLE_EQ(calc.power2amplitude(0, 0.0), -200.0);
    EXPECT_DOUBLE_EQ(calc.power2amplitude(1, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(calc.power2amplitude(2, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(calc.power2amplitude(7, 3.0), 3.0);
    params.referenceDbm = 13.0103;
    EXPECT_NEAR(calc.power2amplitude(0, 0.05), 0.0, 1e-4);
    EXPECT_NEAR(calc.power2amplitude(1, 0.05), std::sqrt(0.05), 1e-5);
    EXPECT_DOUBLE_EQ(ParameterCalcBase::powerRatio2db(0.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(ParameterCalcBase::powerRatio2db(1.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(ParameterCalcBase::powerRatio2db(10.0, 1.0), 10.0);

    const float two[] = {5.0f, 9.0f};
    EXPECT_EQ(ParameterCalcBase::findPeak(two, 2, -100.0, two), nullptr);
    const float three[] = {1.0f, 3.0f, 3.0f};
    EXPECT_EQ(ParameterCalcBase::findPeak(three, 3, 0.0, three), three + 1);
    EXPECT_EQ(ParameterCalcBase::findPeak(three, 3, 3.0, three), nullptr);
}

// The peak of a segment is the first of its largest values, whatever its length and wherever the
// largest values lie: in the lanes of one group, in the last group, which overlaps those
// before it, or twice in different lanes. A NaN is never taken; a NaN first value is, and then
// passes no threshold.
TEST(FindPeak, TakesTheFirstOfTheLargestValues)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-90.0f, -40.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int n = 3; n <= 70; ++n) {
        std::vector<float> v(static_cast<std::size_t>(n));
        for (int first = 0; first < n; ++first) {
            for (const int second : {-1, first, n - 1, (first + 8) % n, (first + 3) % n}) {
                SCOPED_TRACE(std::to_string(n) + " values, largest at " + std::to_string(first) + " and " +
                             std::to_string(second));
                for (float &x : v)
                    x = level(random);
                v[static_cast<std::size_t>(first)] = -10.0f;
                if (second >= 0)
                    v[static_cast<std::size_t>(second)] = -10.0f;
                if (first != n / 2 && second != n / 2)
                    v[static_cast<std::size_t>(n / 2)] = nan;
                const int expected = second >= 0 ? std::min(first, second) : first;
                EXPECT_EQ(ParameterCalcBase::findPeak(v.data(), n, -100.0, v.data()), v.data() + expected);
            }
        }
        v.assign(static_cast<std::size_t>(n), -50.0f);
        v[0] = nan;
        EXPECT_EQ(ParameterCalcBase::findPeak(v.data(), n, -100.0, v.data()), nullptr) << n;
    }
}

TEST_F(BaseFixture, SnrStepRunsOncePerBlockAndPublicationRule)
{
    params.fftScale = 1024.0 * 1024.0;
    output(std::vector<std::complex<float>>(8, {1, 0}));
    params.blockPower = 4.0;
    params.peakIndex = 3;
    params.newMaximum = true;
    params.snrDone = false;
    calc.calcSnrParams(out.data());
    calc.calcSnrParams(out.data());
    EXPECT_DOUBLE_EQ(params.totalPower, 4.0);
    EXPECT_DOUBLE_EQ(params.peakPower, 7.0);

    params.lastScanStep = false;
    params.updateAtScanFinish = false;
    params.scanCycles = 0;
    EXPECT_TRUE(calc.isScanCycleFinished());
    params.scanCycles = 1;
    EXPECT_FALSE(calc.isScanCycleFinished());
    params.lastScanStep = true;
    EXPECT_TRUE(calc.isScanCycleFinished());
    params.lastScanStep = false;
    params.updateAtScanFinish = true;
    params.scanCycles = 0;
    EXPECT_FALSE(calc.isScanCycleFinished());
}

} // namespace

namespace {

// With a THD calculator attached, SINAD compares the current block's power with its peak; the
// result is the same as without it once the total restarts with every scan.
TEST(ParameterCalculators, SinadBesideThd)
{
    Rig rig(N, dT);
    Subscription &sinad = rig.subscribe("SINAD");
    Subscription &thd = rig.subscribe("THD");
    rig.start(directSettings(dT, BlackmanHarris));
    const double f = 200 * dF;
    for (int i = 0; i < 3; ++i)
        rig.feed(tones(N, dT, {{1.0, f}, {0.01, 2 * f}}));
    const auto s = sinad.values();
    const auto t = thd.values();
    ASSERT_EQ(s.size(), 3u);
    ASSERT_EQ(t.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s[i], 10.0 * std::log10(1.0001 / 0.0001), 0.2);
        EXPECT_NEAR(t[i], -40.0, 0.1);
    }
}

} // namespace
