#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "calibrationTable.h"
#include "dataProcessor/spectrum/parameterCalculator.h"
#include "exceptions.h"
#include "scratchfolder.h"
#include "spectrumRig.h"

using namespace signalAnalyzer;
using namespace spectrumTest;

namespace {

constexpr unsigned N = 4096;
constexpr double dT = 1e-6;

class SpectrumLevel : public ::testing::TestWithParam<int>
{
};

// A sine of amplitude A at a bin centre reads 10 log10(A^2 / 2 / 0.05) dBm whatever the window:
// the coherent gain cancels the window's attenuation of a tone.
TEST_P(SpectrumLevel, SineReadsItsPowerInDbm)
{
    const int window = GetParam();
    Rig rig(N, dT);
    Subscription &spectrum = rig.subscribe("spectrum");
    rig.start(directSettings(dT, window));
    const double f = 400 * rig.dF();
    rig.feed(tones(N, dT, {{0.5, f}}));

    const auto results = spectrum.arrays();
    ASSERT_EQ(results.size(), 1u);
    const ParameterY &y = results[0];
    EXPECT_DOUBLE_EQ(y.dx(), rig.dF());
    EXPECT_DOUBLE_EQ(y.x0(), rig.dF()); // bin 0 is not shown
    EXPECT_EQ(y.size(), N / 2 - 2);
    EXPECT_TRUE(y.isLastScanBlock());
    EXPECT_EQ(y.channel(), 1);
    EXPECT_NEAR(at(y, f), dbm(0.5), 0.05) << "window " << window;
}

INSTANTIATE_TEST_SUITE_P(AllWindows, SpectrumLevel, ::testing::Range(0, 11));

TEST(FrequencyDomainProcessor, VoltAndWattScales)
{
    const double f = 300 * (1.0 / (N * dT));
    for (PowerUnit unit : {PowerUnit::volt, PowerUnit::watt}) {
        Rig rig(N, dT);
        Subscription &spectrum = rig.subscribe("spectrum");
        Subscription &amplitude = rig.subscribe("amplitude");
        Subscription &power = rig.subscribe("power");
        rig.start(directSettings(dT, Hann), unit);
        rig.feed(tones(N, dT, {{0.2, f}}));
        const auto y = spectrum.arrays().at(0);
        const auto a = amplitude.values();
        const auto p = power.values();
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(p.size(), 1u);
        const double watts = 0.2 * 0.2 / 2.0 / 50.0;
        if (unit == PowerUnit::volt) {
            EXPECT_NEAR(at(y, f), 0.2 / std::sqrt(2.0), 0.2 / std::sqrt(2.0) * 0.005); // rms volts
            EXPECT_NEAR(a[0], 0.2 / std::sqrt(2.0), 0.2 / std::sqrt(2.0) * 0.01);
        } else {
            EXPECT_NEAR(at(y, f), watts, watts * 0.01);
            EXPECT_NEAR(a[0], watts, watts * 0.02);
        }
        // Total power is never published in volts.
        EXPECT_NEAR(p[0], watts, watts * 0.01);
    }
}

struct HoldCase
{
    const char *hold;
    double expectedPower; // linear power after the sequence, in units of A^2 / 2
};

class SpectrumHold : public ::testing::TestWithParam<HoldCase>
{
};

TEST_P(SpectrumHold, HoldsCombineASequence)
{
    const HoldCase c = GetParam();
    Rig rig(N, dT);
    Subscription &spectrum = rig.subscribe("spectrum", c.hold);
    rig.start(directSettings(dT, Hann));
    const double f = 500 * rig.dF();
    for (double a : {0.1, 0.5, 0.2})
        rig.feed(tones(N, dT, {{a, f}}));
    const auto results = spectrum.arrays();
    ASSERT_EQ(results.size(), 3u);
    const double expected = 10.0 * std::log10(c.expectedPower / 0.05);
    EXPECT_NEAR(at(results.back(), f), expected, 0.05) << c.hold;
}

// Powers A^2/2 of the sequence: 0.005, 0.125, 0.02. The average weighs the held value by 0.9.
INSTANTIATE_TEST_SUITE_P(
    Holds, SpectrumHold,
    ::testing::Values(HoldCase{"Sample", 0.02}, HoldCase{"MaxHold", 0.125}, HoldCase{"MinHold", 0.005},
                      HoldCase{"AvgHold", 0.9 * (0.9 * 0.005 + 0.1 * 0.125) + 0.1 * 0.02}));

// Three steps of a down-converted scan: IF 250 kHz, steps of 100 kHz from 1.0 to 1.3 MHz.
struct ScanRig : Rig
{
    static constexpr unsigned n = 1024;
    static constexpr double dt = 1e-6;
    static constexpr double IF = 250e3;

    explicit ScanRig(const std::string &name = "spectrum", bool calibration = false, long display = 1L << 22)
        : Rig(n, dt)
    {
        sub = &subscribe(name);
        SettingStateMap m = directSettings(dt, Hann);
        set(m, "scan_IF", SettingState(IF));
        set(m, "scan_step", SettingState(100e3));
        set(m, "use_calibration", SettingState(calibration));
        set(m, "display_block_size", SettingState(display));
        settings = m;
    }
    void begin(double fMin = 1.0e6, double fMax = 1.3e6) { start(settings, PowerUnit::dBm, 3, fMin, fMax); }
    // The tone sits at the step's RF, i.e. at the IF in the digitizer.
    void step(int k, double amplitude = 0.5, double rf0 = 1.05e6)
    {
        const double rf = rf0 + 1e5 * k;
        const double f = 256 * (1.0 / (n * dt));
        fdp.processBlock(makeBlock(tones(n, dt, {{amplitude, f}}), dt, rf, k == 0, false, true));
    }
    SettingStateMap settings;
    Subscription *sub = nullptr;
};

TEST(FrequencyDomainProcessor, ThreeStepScanMarksAndProgress)
{
    ScanRig rig;
    rig.begin();
    EXPECT_EQ(rig.fdp.spectrumParams().scanCycles, 0);
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(rig.fdp.progress(), k / 3.0, 1e-12);
            rig.step(k);
        }
        EXPECT_EQ(rig.fdp.spectrumParams().scanCycles, cycle + 1);
    }
    EXPECT_NEAR(rig.fdp.progressStep(), 1.0 / 3.0, 1e-12);
    const auto results = rig.sub->arrays();
    ASSERT_EQ(results.size(), 6u);
    const double dF = 1.0 / (ScanRig::n * ScanRig::dt);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(results[i].isLastScanBlock(), i % 3 == 2) << i;
        // Each step shows its own band: the step's RF minus the IF, plus its first bin. The
        // first step starts at the bin at or below the range's start (204.8 bins above the IF).
        const double rf = 1.05e6 + 1e5 * (i % 3);
        const int firstBin = i % 3 == 0 ? 204 : 205;
        EXPECT_NEAR(results[i].x0(), rf - ScanRig::IF + firstBin * dF, 1e-6);
        EXPECT_NEAR(at(results[i], rf), dbm(0.5), 0.05);
    }
}

TEST(FrequencyDomainProcessor, CalibrationAppliedPerScanStep)
{
    ScanRig rig("spectrum", true);
    CalibrationTable table(1);
    table.addPoint({1.0e6, 0.0});
    table.addPoint({1.3e6, 3.0}); // 1 dB per 100 kHz
    rig.begin();
    rig.fdp.setCalibrationTable(table);
    for (int k = 0; k < 3; ++k)
        rig.step(k);
    const auto results = rig.sub->arrays();
    ASSERT_EQ(results.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const double rf = 1.05e6 + 1e5 * k;
        EXPECT_NEAR(at(results[k], rf), dbm(0.5) + 0.5 + k, 0.05) << k;
    }
}

TEST(FrequencyDomainProcessor, SingleStepFlatCalibrationShiftsTheTone)
{
    Rig rig(N, dT);
    Subscription &spectrum = rig.subscribe("spectrum");
    SettingStateMap m = directSettings(dT, Hann);
    set(m, "use_calibration", SettingState(true));
    set(m, "Fcenter", SettingState(100e3));
    CalibrationTable table(1);
    table.addPoint({0.0, 2.0});
    table.addPoint({200e3, 2.0});
    Options options;
    rig.fdp.setOptions(options);
    rig.fdp.setCalcParameters(m);
    rig.fdp.setCalibrationTable(table);
    rig.fdp.setFrequencyRange(MsgFrequencyRange(0.0, 0.5 / dT, 1, {}));
    rig.fdp.setSize(N, rig.input.data());
    rig.fdp.config();
    rig.fdp.reset();
    const double f = 400 * rig.dF();
    rig.feed(tones(N, dT, {{0.5, f}}));
    EXPECT_NEAR(at(spectrum.arrays().at(0), f), dbm(0.5) + 2.0, 0.05);
}

// A single-step spectrum whose centre lies beyond the table's last point, as on a wide span:
// every bin takes the correction of its own frequency, none outside the table, and the
// amplitude, power and THD follow the corrected bins.
TEST(FrequencyDomainProcessor, CalibrationCorrectsEachBinAtItsOwnFrequency)
{
    Rig rig(N, dT);
    Subscription &spectrum = rig.subscribe("spectrum");
    Subscription &amplitude = rig.subscribe("amplitude");
    Subscription &power = rig.subscribe("power");
    Subscription &thd = rig.subscribe("THD");
    SettingStateMap m = directSettings(dT, BlackmanHarris);
    set(m, "use_calibration", SettingState(true));
    set(m, "Fcenter", SettingState(400e3));
    const double f = 200 * rig.dF();
    const double outside = 1500 * rig.dF();
    CalibrationTable table(1);
    // -3 dB around the fundamental, -13 dB around its second and third harmonics.
    table.setPoints({{0.5 * f, -3.0}, {1.1 * f, -3.0}, {1.9 * f, -13.0}, {4 * f, -13.0}});
    rig.fdp.setCalibrationTable(table);
    rig.start(m);
    for (int i = 0; i < 3; ++i)
        rig.feed(tones(N, dT, {{1.0, f}, {0.01, 2 * f}, {std::pow(10.0, -2.5), 3 * f}, {0.1, outside}}));

    const auto spectra = spectrum.arrays();
    ASSERT_EQ(spectra.size(), 3u);
    const ParameterY &y = spectra.back();
    EXPECT_NEAR(at(y, f), dbm(1.0) - 3.0, 0.05);
    EXPECT_NEAR(at(y, 2 * f), dbm(0.01) - 13.0, 0.05);
    EXPECT_NEAR(at(y, 3 * f), dbm(std::pow(10.0, -2.5)) - 13.0, 0.05);
    EXPECT_NEAR(at(y, outside), dbm(0.1), 0.05);

    const auto a = amplitude.values();
    const auto p = power.values();
    const auto t = thd.values();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(p.empty());
    ASSERT_FALSE(t.empty());
    EXPECT_NEAR(a.back(), dbm(1.0) - 3.0, 0.1);
    const double milliwatts = std::pow(10.0, (dbm(1.0) - 3.0) / 10.0) + std::pow(10.0, dbm(0.1) / 10.0);
    EXPECT_NEAR(p.front(), 10.0 * std::log10(milliwatts), 0.1);
    // The harmonics lie 10 dB lower against the fundamental than at the input.
    EXPECT_NEAR(t.back(), 10.0 * std::log10(1e-5 + 1e-6), 0.2);
}

// A step alignment that carries the slice past the end of the transform posts an empty result,
// which still carries the end-of-scan mark the GUI waits for.
TEST(FrequencyDomainProcessor, SliceBeyondTransformPostsEmptyMarkedResult)
{
    ScanRig rig("spectrum", false, 16);
    SettingStateMap m = rig.settings;
    set(m, "scan_IF", SettingState(400e3));
    set(m, "scan_step", SettingState(200e3));
    rig.settings = m;
    rig.begin(1.0e6, 1.6e6);
    for (int k = 0; k < 3; ++k)
        rig.step(k, 0.5, 1.1e6);
    const auto results = rig.sub->arrays();
    ASSERT_EQ(results.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(results[k].size(), 0u);
        EXPECT_EQ(results[k].isLastScanBlock(), k == 2);
    }
}

TEST(FrequencyDomainProcessor, DecimatedStepsContinueTheGrid)
{
    // 6000 kHz over 3 steps shown in 64 points: every step's slice holds an even number of
    // decimation groups and starts where the previous one ended.
    ScanRig rig("spectrum", false, 64);
    rig.begin(1.0e6, 1.3e6);
    for (int k = 0; k < 3; ++k)
        rig.step(k);
    const auto results = rig.sub->arrays();
    ASSERT_EQ(results.size(), 3u);
    const int d = rig.fdp.spectrumParams().decimation;
    EXPECT_GT(d, 1);
    for (int k = 0; k + 1 < 3; ++k) {
        const double end = results[k].x0() + results[k].dx() * results[k].size();
        EXPECT_NEAR(results[k + 1].x0(), end, results[k].dx() / rig.fdp.spectrumParams().decimation) << k;
        EXPECT_EQ(results[k].size() % 2, 0u);
    }
}

// Decimated for a plot of 64 points, the scan's trace still spans its whole range: the first
// point at or below its start, the last at or beyond its stop.
TEST(FrequencyDomainProcessor, DecimatedScanReachesTheRangesEdges)
{
    for (const double fMax : {1.3e6, 1.2993e6}) {
        SCOPED_TRACE(fMax);
        ScanRig rig("spectrum", false, 64);
        rig.begin(1.0004e6, fMax);
        for (int k = 0; k < 3; ++k)
            rig.step(k);
        const auto results = rig.sub->arrays();
        ASSERT_EQ(results.size(), 3u);
        ASSERT_GT(rig.fdp.spectrumParams().decimation, 1);
        const auto &last = results.back();
        ASSERT_GT(last.size(), 1u);
        EXPECT_LE(results.front().x0(), 1.0004e6);
        EXPECT_GE(last.x0() + last.dx() * (last.size() - 1), fMax);
    }
}

TEST(FrequencyDomainProcessor, SubscriptionFilter)
{
    Rig rig(N, dT);
    Subscription a("spectrumIQ"), b("AM_RMS"), c("THD"), d("SINAD"), e("SNR"), f(""), g("peaks");
    EXPECT_FALSE(rig.fdp.subscribe(a.engine()));
    EXPECT_FALSE(rig.fdp.subscribe(b.engine()));
    EXPECT_FALSE(rig.fdp.subscribe(f.engine()));
    EXPECT_FALSE(rig.fdp.active());
    EXPECT_TRUE(rig.fdp.subscribe(c.engine()));
    EXPECT_TRUE(rig.fdp.subscribe(d.engine()));
    EXPECT_TRUE(rig.fdp.subscribe(e.engine()));
    EXPECT_TRUE(rig.fdp.subscribe(g.engine()));
    EXPECT_TRUE(rig.fdp.active());
    EXPECT_EQ(rig.fdp.calculators().size(), 4u);
    EXPECT_FALSE(rig.fdp.isTransmittedSpectrum());

    Rig iq(N, dT, FrequencyDomainProcessor::IQ);
    EXPECT_EQ(iq.fdp.spectrumName(), "spectrumIQ");
    EXPECT_TRUE(iq.fdp.isTransmittedSpectrum());
    EXPECT_TRUE(iq.fdp.subscribe(a.engine()));
    EXPECT_FALSE(iq.fdp.subscribe(c.engine()));
}

TEST(FrequencyDomainProcessor, InactiveProcessorIgnoresSizeAndBlocks)
{
    Rig rig(N, dT);
    rig.fdp.setSize(N, rig.input.data());
    EXPECT_EQ(rig.fdp.spectrumParams().size, 0u);
    rig.feed(tones(N, dT, {{1.0, 1000.0}}));
    Subscription s("spectrum");
    ASSERT_TRUE(rig.fdp.subscribe(s.engine()));
    EXPECT_THROW(rig.fdp.setSize(N, nullptr), std::bad_alloc);
    EXPECT_TRUE(s.arrays().empty());
}

TEST(FrequencyDomainProcessor, WindowChangeIsLoggedOnce)
{
    const ScratchFolder folder("fdpLog");
    const std::string name = folder.file("engine.log");
    {
        Rig rig(N, dT, FrequencyDomainProcessor::Spectrum, name);
        rig.subscribe("spectrum");
        SettingStateMap m = directSettings(dT, Blackman);
        rig.fdp.setCalcParameters(m);
        rig.fdp.setCalcParameters(m);
        EXPECT_EQ(rig.fdp.fftCalc().scaledWindow(), Blackman);
    }
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    const auto first = log.find("window type changed to 6");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("window type changed to", first + 1), std::string::npos);
}

TEST(FrequencyDomainProcessor, AmReferenceLevel)
{
    Rig rig(N, dT, FrequencyDomainProcessor::AM);
    SettingStateMap m = directSettings(dT, Hann);
    set(m, "AM_ref_level", SettingState(100.0));
    rig.fdp.setCalcParameters(m);
    // The AM input is a fraction of the carrier: 100 % is a tone of amplitude 1.
    EXPECT_DOUBLE_EQ(rig.fdp.fftCalc().dBref(), 0.5);
    EXPECT_TRUE(rig.fdp.spectrumParams().skipCarrier);
}

TEST(FrequencyDomainProcessor, ErrorsReachEverySubscriber)
{
    Rig rig(N, dT);
    Subscription &spectrum = rig.subscribe("spectrum");
    Subscription &power = rig.subscribe("power");
    rig.fdp.sendError(MsgChannelError(1, "instrument", HardwareException("a", "b")));
    ParameterY y;
    EXPECT_THROW(spectrum.handle.receive(y, 0), HardwareException);
    double v = 0;
    EXPECT_THROW(power.handle.receive(v, 0), HardwareException);
}

TEST(FrequencyDomainProcessor, InitialMaximumFrequencyIsSafe)
{
    // Before a range arrives fMax is 1e21: the point counts must not overflow.
    Rig rig(N, dT);
    Subscription &spectrum = rig.subscribe("spectrum");
    rig.fdp.setCalcParameters(directSettings(dT, Hann));
    rig.fdp.setSize(N, rig.input.data());
    rig.fdp.config();
    rig.fdp.reset();
    EXPECT_EQ(rig.fdp.spectrumParams().excursionBins, 5);
    rig.feed(tones(N, dT, {{0.5, 400 * rig.dF()}}));
    const auto results = spectrum.arrays();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_GT(results[0].size(), 0u);
}

// The peaks' excursion test looks as many bins about a peak as the span holds bins for: a
// measurement configured after a coarse one (few bins, a narrow test) and measured with fine
// bins takes the fine one's width from its first block, not the coarse one's.
TEST(FrequencyDomainProcessor, ExcursionWidthFollowsTheResolutionMeasured)
{
    const unsigned coarse = 256; // 128 bins over the span
    Rig rig(coarse, dT);
    rig.subscribe("spectrum");
    rig.start(directSettings(dT, Hann));
    rig.feed(tones(coarse, dT, {{0.5, 40 * rig.dF()}}), true);
    ASSERT_EQ(rig.fdp.spectrumParams().excursionBins, 2);

    std::vector<float> fine(N);
    rig.fdp.setSize(N, fine.data());
    rig.fdp.config();
    rig.fdp.reset();
    rig.fdp.processBlock(makeBlock(tones(N, dT, {{0.5, 400.0 / (N * dT)}}), dT, 0.0, true));
    EXPECT_EQ(rig.fdp.spectrumParams().excursionBins, 5);
}

} // namespace

#include "dataProcessor/spectrum/spectrumBranchFactory.h"

namespace {

TEST(FrequencyDomainBranchFactory, MakesProcessorsOfTheRequestedType)
{
    Logger logger("", "");
    const SpectrumBranchFactory factory = makeFrequencyDomainBranchFactory();
    auto fm = factory(SpectrumBranch::FM, {1}, logger);
    ASSERT_TRUE(fm);
    Subscription spectrumFm("spectrumFM"), spectrum("spectrum"), rms("FM_RMS");
    EXPECT_TRUE(fm->subscribe(spectrumFm.engine()));
    EXPECT_TRUE(fm->subscribe(rms.engine()));
    EXPECT_FALSE(fm->subscribe(spectrum.engine()));
}

} // namespace

namespace {

// Complex baseband: a tone at RF + 10 kHz reads at its RF frequency with the power of the
// complex envelope.
TEST(FrequencyDomainProcessor, ComplexSpectrumAroundTheRf)
{
    constexpr unsigned n = 2048;
    const double dt = 1e-6;
    const double df = 1.0 / (n * dt);
    Rig rig(n, dt, FrequencyDomainProcessor::IQ);
    Subscription &spectrum = rig.subscribe("spectrumIQ");
    Subscription &frequency = rig.subscribe("IQ_frequency");
    SettingStateMap m = directSettings(dt, Hann);
    set(m, "scan_step", SettingState(100e3)); // shown: RF +- 200 kHz
    const double rf = 100e6;
    rig.start(m, PowerUnit::dBm, 1, rf - 500e3, rf + 500e3);
    const double offset = 41 * df;
    std::vector<std::complex<float>> x(n);
    for (unsigned i = 0; i < n; ++i)
        x[i] = std::polar(0.3f, static_cast<float>(2 * pi * offset * i * dt));
    rig.fdp.processBlock(makeBlock(x, dt, rf, true, false));
    const auto y = spectrum.arrays().at(0);
    ASSERT_GT(y.size(), 0u);
    EXPECT_NEAR(y.x0(), rf - 200e3, df);
    // A baseband of magnitude 0.3 is the mixed-down tone of amplitude 0.6: 0.6^2 / 2 into 50 ohm.
    EXPECT_NEAR(at(y, rf + offset), 10.0 * std::log10(0.18 / 0.05), 0.05);
    const auto f = frequency.values();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NEAR(f[0], rf + offset, 0.01 * df);
}

} // namespace

namespace {

// A block that does not match the FFT size is not transformed: its result is empty (never the
// spectrum of an earlier block) and keeps the scan mark.
TEST(FrequencyDomainProcessor, BlockOfAnotherSizePostsEmptyResult)
{
    Rig rig(N, dT);
    Subscription &spectrum = rig.subscribe("spectrum");
    rig.start(directSettings(dT, Hann));
    rig.feed(tones(N, dT, {{0.5, 400 * rig.dF()}}));
    rig.feed(tones(N / 2, dT, {{0.5, 400 * rig.dF()}}));
    const auto results = spectrum.arrays();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_GT(results[0].size(), 0u);
    EXPECT_EQ(results[1].size(), 0u);
    EXPECT_TRUE(results[1].isLastScanBlock());
}

TEST(FrequencyDomainProcessor, CalibrationOfAnotherChannelIsIgnored)
{
    const ScratchFolder folder("fdpCal");
    const std::string name = folder.file("engine.log");
    float level = 0.0f;
    {
        Rig rig(N, dT, FrequencyDomainProcessor::Spectrum, name);
        Subscription &spectrum = rig.subscribe("spectrum");
        SettingStateMap m = directSettings(dT, Hann);
        set(m, "use_calibration", SettingState(true));
        rig.fdp.setCalcParameters(m);
        CalibrationTable other(2);
        other.addPoint({0.0, 5.0});
        other.addPoint({1e6, 5.0});
        rig.fdp.setCalibrationTable(other);
        rig.fdp.setCalibrationTable(CalibrationTable(0));
        rig.fdp.setFrequencyRange(MsgFrequencyRange(0.0, 0.5 / dT, 1, {}));
        rig.fdp.setSize(N, rig.input.data());
        rig.fdp.config();
        rig.fdp.reset();
        rig.feed(tones(N, dT, {{0.5, 400 * rig.dF()}}));
        level = at(spectrum.arrays().at(0), 400 * rig.dF());
    }
    EXPECT_NEAR(level, dbm(0.5), 0.05);
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    const auto first = log.find("assertion failed:");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("assertion failed:", first + 1), std::string::npos);
}

} // namespace
