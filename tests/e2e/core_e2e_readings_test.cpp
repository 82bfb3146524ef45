// Readings of the whole engine on the built-in simulator against values worked out
// from the signal the simulator is set to produce (not from the engine's code):
// demodulated spectra, SNR with harmonics outside the span, IQ levels, THD without
// a measurable harmonic.

#include "measureCore.h"

#include "e2etestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using namespace e2e;

constexpr double kPi = 3.14159265358979323846;

// A measured figure for the test record, with four significant digits.
std::string figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}
constexpr long kShapeSquare = 0;
constexpr long kShapeSine = 1;
constexpr long kShapeAM = 3;
constexpr long kShapeFM = 4;
constexpr long kWindowFlattop = 10; // scallops by less than 0.01 dB

class EngineReadings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<MeasureCore>();
        core->simulate();
        ASSERT_FALSE(core->settingCollection(1).empty());
    }
    void TearDown() override { core.reset(); }

    void set(int channel, const char *name, SettingState state) { core->updateSetting(channel, name, state); }

    // The highest bin of each of the first two traces of a run. Each measurement stands on its
    // own (its first block's filter transient is left out of its spectra): the first trace
    // reads as every later one does, and the second shows the run goes on so.
    std::vector<Peak> tracePeaks(const char *parameter, int channel)
    {
        SubscriptionOrder order = core->subscribeData(parameter, channel);
        core->start();
        // Records are paced to a fifth of a core: the two traces of an AM spectrum at RBW
        // 1 kHz take some 1.7 s of processing, so 9 s at that share on an idle machine.
        const auto traces = collectSpectra(order, 2, wait(60s));
        core->stop();
        core->unsubscribe(order);
        std::vector<Peak> peaks;
        for (const ParameterY &trace : traces)
            peaks.push_back(peakOf(trace));
        return peaks;
    }

    float settled(const char *parameter, int channel)
    {
        SubscriptionOrder order = core->subscribeData(parameter, channel);
        core->start();
        const float value = settledValue(order, wait(15s));
        core->stop();
        core->unsubscribe(order);
        return value;
    }

    std::unique_ptr<MeasureCore> core;
};

// A clean AM tone of depth m reads 20 log10(m / reference) in the AM spectrum, the
// reference being "AM_ref_level" percent of the carrier.
TEST_F(EngineReadings, AmSpectrumReadsTheDepthAgainstTheReference)
{
    set(1, "sim_shape", SettingState(kShapeAM));
    set(1, "sim_noise_level", SettingState(0.0));
    set(1, "window", SettingState(kWindowFlattop));
    set(1, "RBW", SettingState(1000.0));
    const double reference = core->getSetting(1, "AM_ref_level")->state().doubleValue;
    ASSERT_GT(reference, 0.0);
    for (double depth : {20.0, 100.0}) {
        SCOPED_TRACE(depth);
        set(1, "sim_AM_depth", SettingState(depth));
        const std::vector<Peak> peaks = tracePeaks("spectrumAM", 1);
        ASSERT_FALSE(peaks.empty());
        for (const Peak &peak : peaks) {
            EXPECT_NEAR(peak.frequency, 1e4, 500.0);
            EXPECT_NEAR(peak.level, 20.0 * std::log10(depth / reference), 0.3);
        }
    }
}

// SNR of a square wave whose harmonics lie outside the span: the fundamental of a
// square of amplitude A is 4A/pi; the added noise is uniform within +-level*A, so
// its power (level*A)^2/3 spreads evenly up to half the sample rate.
TEST_F(EngineReadings, SnrCountsOnlyTheHarmonicsInsideTheSpan)
{
    const double amplitude = 0.1; // the simulator's channel 1
    const double noiseLevel = 0.3;
    const double sampleRate = 1.0 / core->getSetting(1, "dT")->state().doubleValue;
    set(1, "sim_shape", SettingState(kShapeSquare));
    set(1, "sim_F", SettingState(1e7));
    set(1, "sim_noise_level", SettingState(100.0 * noiseLevel));
    set(1, "F0", SettingState(0.5e6));
    set(1, "F1", SettingState(19.5e6));
    const double f0 = core->getSetting(1, "F0")->state().doubleValue;
    const double f1 = core->getSetting(1, "F1")->state().doubleValue;
    ASSERT_NEAR(f1 - f0, 19e6, 1e5);

    const double fundamental = std::pow(4.0 * amplitude / kPi, 2) / 2.0;
    const double noise = std::pow(noiseLevel * amplitude, 2) / 3.0 * (f1 - f0) / (sampleRate / 2.0);
    const double expected = 10.0 * std::log10(fundamental / noise);
    EXPECT_NEAR(settled("SNR", 1), expected, 1.0);
}

// The IQ levels of a tone agree with the RF spectrum's: a sine of 0.2 V is
// 0.2^2 / 2 into 50 ohm, -3.98 dBm, whichever path measures it.
TEST_F(EngineReadings, IqLevelsAgreeWithTheRfSpectrum)
{
    set(2, "sim_shape", SettingState(kShapeSine));
    set(2, "sim_noise_level", SettingState(0.0));
    set(2, "window", SettingState(kWindowFlattop));
    set(2, "Fcenter", SettingState(3.3e7)); // the simulator's channel 2 tone
    set(2, "RBW", SettingState(1000.0));
    const double expected = dbm(0.2);
    const float rf = settled("amplitude", 2);
    const float iq = settled("IQ_amplitude", 2);
    EXPECT_NEAR(rf, expected, 0.2);
    EXPECT_NEAR(iq, rf, 0.2);
    const std::vector<Peak> iqPeaks = tracePeaks("spectrumIQ", 2);
    ASSERT_FALSE(iqPeaks.empty());
    for (const Peak &iqPeak : iqPeaks)
        EXPECT_NEAR(iqPeak.level, expected, 0.2);
}

// A demodulated tone whose harmonics cannot be measured publishes no THD (a value
// would read as total distortion), while the measurement itself goes on.
TEST_F(EngineReadings, NoThdWithoutAMeasurableHarmonic)
{
    set(1, "sim_shape", SettingState(kShapeFM));
    set(1, "sim_noise_level", SettingState(0.0));
    SubscriptionOrder thd = core->subscribeData("FM_THD", 1);
    SubscriptionOrder deviation = core->subscribeData("FM_deviation", 1);
    core->start();
    const float measured = settledValue(deviation, wait(15s));
    ParameterValFloat value;
    const bool gotThd = thd.receive(value, 500);
    core->stop();
    EXPECT_FALSE(std::isnan(measured));
    EXPECT_FALSE(gotThd) << "FM_THD " << value.value();
}

} // namespace
} // namespace signalAnalyzer

namespace signalAnalyzer {
namespace {

// Demodulated values do not depend on how many blocks a measurement takes (the start
// of its first block is the filter's transient): the rms of a sine modulation is its
// peak over the square root of two, at a fine and at the default resolution alike.
struct RmsCase
{
    const char *label;
    long shape;
    const char *depthSetting;
    double depth;
    const char *parameter;
    double expected;
};

void PrintTo(const RmsCase &c, std::ostream *os)
{
    *os << c.label;
}

class EngineDemodulatedRms : public EngineReadings, public ::testing::WithParamInterface<RmsCase>
{
};

TEST_P(EngineDemodulatedRms, IndependentOfTheResolution)
{
    const RmsCase &c = GetParam();
    set(1, "sim_shape", SettingState(c.shape));
    set(1, "sim_noise_level", SettingState(0.0));
    set(1, c.depthSetting, SettingState(c.depth));
    const double defaultRbw = core->getSetting(1, "RBW")->state().doubleValue;
    const float atDefault = settled(c.parameter, 1);
    set(1, "RBW", SettingState(1000.0));
    const float atFine = settled(c.parameter, 1);
    set(1, "RBW", SettingState(defaultRbw));
    RecordProperty("default", std::to_string(atDefault));
    RecordProperty("fine", std::to_string(atFine));
    EXPECT_NEAR(atFine, c.expected, 0.01 * c.expected);
    EXPECT_NEAR(atDefault, atFine, 0.01 * std::fabs(atFine));
}

INSTANTIATE_TEST_SUITE_P(
    Modulations, EngineDemodulatedRms,
    ::testing::Values(RmsCase{"AM20", kShapeAM, "sim_AM_depth", 20.0, "AM_RMS", 20.0 / std::sqrt(2.0)},
                      RmsCase{"FM50k", kShapeFM, "sim_FM_deviation", 50000.0, "FM_RMS",
                              50000.0 / std::sqrt(2.0)},
                      RmsCase{"PM1rad", 5, "sim_PM_deviation", 1.0, "PM_RMS", 1.0 / std::sqrt(2.0)},
                      RmsCase{"FMfrequency", kShapeFM, "sim_Fmodulation", 10000.0, "FMfrequency", 10000.0}),
    [](const ::testing::TestParamInfo<RmsCase> &info) { return std::string(info.param.label); });

} // namespace
} // namespace signalAnalyzer

namespace signalAnalyzer {
namespace {

// A measurement of one block (a coarse resolution) publishes the depth values also
// when their waveform is subscribed beside them, and the same value as alone. The
// record of 50 kHz lasts some 30 us: a modulation of 100 kHz shows it both extremes,
// wherever the record meets it.
TEST_F(EngineReadings, DepthValuesBesideTheirWaveformInOneBlockMeasurements)
{
    const struct
    {
        long shape;
        const char *depthSetting;
        double depth;
        const char *waveform;
        const char *value;
    } cases[] = {
        {kShapeAM, "sim_AM_depth", 30.0, "AM", "AM_index"},
        {kShapeFM, "sim_FM_deviation", 20000.0, "FM", "FM_deviation"},
        {5, "sim_PM_deviation", 1.0, "PM", "PM_deviation"},
    };
    set(1, "RBW", SettingState(50000.0));
    set(1, "sim_noise_level", SettingState(0.0));
    set(1, "sim_Fmodulation", SettingState(100000.0));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        set(1, "sim_shape", SettingState(c.shape));
        set(1, c.depthSetting, SettingState(c.depth));
        const float alone = settled(c.value, 1);
        SubscriptionOrder waveform = core->subscribeData(c.waveform, 1);
        SubscriptionOrder value = core->subscribeData(c.value, 1);
        core->start();
        const float together = settledValue(value, wait(10s));
        core->stop();
        core->unsubscribe(waveform);
        core->unsubscribe(value);
        EXPECT_NEAR(alone, c.depth, 0.15 * c.depth);
        EXPECT_NEAR(together, alone, 0.01 * c.depth);
    }
}

} // namespace
} // namespace signalAnalyzer

namespace signalAnalyzer {
namespace {

// The simulator's S-parameter sweep lies on the analysed span: every block of a
// sweep is published (none refused for want of frequencies), its points run evenly
// from "F0" to "F1", and the sweep's last block carries the mark that closes a trace.
class EngineSParameterSweep : public EngineReadings,
                              public ::testing::WithParamInterface<std::pair<double, double>>
{
};

TEST_P(EngineSParameterSweep, CoversTheSpan)
{
    set(1, "meas_type", SettingState(2L));
    if (GetParam().second > GetParam().first) {
        set(1, "F0", SettingState(GetParam().first));
        set(1, "F1", SettingState(GetParam().second));
    }
    const double f0 = core->getSetting(1, "F0")->state().doubleValue;
    const double f1 = core->getSetting(1, "F1")->state().doubleValue;
    ASSERT_GT(f1, f0);

    SubscriptionOrder order = core->subscribeData("S21_log", 1);
    core->start();
    std::vector<ParameterXY> sweep;
    const auto deadline = Clock::now() + wait(15s);
    while (Clock::now() < deadline && (sweep.empty() || !sweep.back().isLastScanBlock())) {
        ParameterXY xy;
        if (!order.receive(xy, 200) || xy.empty())
            continue;
        // A sweep is gathered from its first block on.
        if (sweep.empty() && std::fabs(xy.buffer()[0].x - f0) > 1.0)
            continue;
        sweep.push_back(std::move(xy));
    }
    core->stop();

    ASSERT_FALSE(sweep.empty());
    ASSERT_TRUE(sweep.back().isLastScanBlock());
    std::vector<double> x;
    for (const ParameterXY &block : sweep)
        for (unsigned i = 0; i < block.size(); ++i)
            x.push_back(block.buffer()[i].x);
    ASSERT_GT(x.size(), 2u);
    const double step = (f1 - f0) / static_cast<double>(x.size() - 1);
    EXPECT_GT(sweep.size(), 1u);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(x[i], f0 + step * static_cast<double>(i), 1e-6 * f1 + 0.5 * step) << i;
    EXPECT_NEAR(x.back(), f1, 1e-6 * f1);
}

// The default span, and one set by hand.
INSTANTIATE_TEST_SUITE_P(Spans, EngineSParameterSweep,
                         ::testing::Values(std::make_pair(0.0, 0.0), std::make_pair(20e6, 60e6)));

// One sweep an order published: its points from the block at f0 through the block that
// closes the sweep, the number of blocks they came in, and the sequence number of its first
// block (every order of a run numbers the results of the run's blocks alike).
struct Sweep
{
    std::vector<Point> points;
    std::vector<std::size_t> blockSizes; // points of each block, in order
    int blocks = 0;
    bool closed = false;
    int firstSample = -1;
};

// The first whole sweep of each order, read side by side (a queue left unread while another
// order is read would drop blocks of these large sweeps).
std::vector<Sweep> firstSweeps(const std::vector<const SubscriptionOrder *> &orders, double f0,
                               std::chrono::milliseconds timeout)
{
    std::vector<Sweep> sweeps(orders.size());
    const auto deadline = Clock::now() + timeout;
    auto allClosed = [&sweeps] {
        for (const Sweep &s : sweeps)
            if (!s.closed)
                return false;
        return true;
    };
    while (Clock::now() < deadline && !allClosed()) {
        for (std::size_t k = 0; k < orders.size(); ++k) {
            Sweep &sweep = sweeps[k];
            ParameterXY xy;
            if (sweep.closed || !orders[k]->receive(xy, 5) || xy.empty())
                continue;
            if (sweep.blocks == 0 && std::fabs(xy.buffer()[0].x - f0) > 1.0)
                continue;
            if (sweep.blocks == 0)
                sweep.firstSample = xy.sample();
            sweep.points.insert(sweep.points.end(), xy.buffer(), xy.buffer() + xy.size());
            sweep.blockSizes.push_back(xy.size());
            ++sweep.blocks;
            sweep.closed = xy.isLastScanBlock();
        }
    }
    return sweeps;
}

// Group delay and unwrapped phase of the simulator's sweep against its published real and
// imaginary parts: every scale's block of one number holds the same points, and the delay
// equals -(1 / 2 pi) dphi/df by the central difference of the unwrapped phase over the sweep's
// own step (the one step to the left at a block's last point, the one to the right at the
// sweep's first); the unwrapped phase starts at the first point's principal value and never
// steps by more than half a turn. The first sweep lies at 53 MHz in steps of 9.5 Hz, which
// single precision rounds to steps of 8 and 12 Hz.
TEST_F(EngineReadings, SParameterGroupDelayAndUnwrappedPhaseFollowTheValues)
{
    set(1, "meas_type", SettingState(2L));
    const double dt = core->getSetting(1, "dT")->state().doubleValue;
    set(1, "T", SettingState(1024 * dt)); // blocks of 1024 points, four to a sweep
    const double t = core->getSetting(1, "T")->state().doubleValue;
    const std::size_t n = 4 * static_cast<std::size_t>(std::lround(t / dt));
    ASSERT_GT(n, 8u);
    for (const double step : {9.5, 10e3}) {
        SCOPED_TRACE(step);
        const double f0 = 53e6;
        const double f1 = f0 + step * static_cast<double>(n - 1);
        set(1, "F0", SettingState(f0));
        set(1, "F1", SettingState(f1));
        ASSERT_NEAR(core->getSetting(1, "F1")->state().doubleValue, f1, 1e-3);
        SubscriptionOrder re = core->subscribeData("S21_re", 1);
        SubscriptionOrder im = core->subscribeData("S21_im", 1);
        SubscriptionOrder gd = core->subscribeData("S21_GD", 1);
        SubscriptionOrder unwrapped = core->subscribeData("S21_phase_unwrapped", 1);
        core->start();
        const std::vector<Sweep> sweeps = firstSweeps({&re, &im, &gd, &unwrapped}, f0, wait(20s));
        core->stop();
        for (SubscriptionOrder *order : {&re, &im, &gd, &unwrapped})
            core->unsubscribe(*order);
        const Sweep &reSweep = sweeps[0], &imSweep = sweeps[1], &gdSweep = sweeps[2], &phaseSweep = sweeps[3];
        ASSERT_EQ(reSweep.points.size(), n);
        ASSERT_EQ(imSweep.points.size(), n);
        ASSERT_EQ(gdSweep.points.size(), n);
        ASSERT_EQ(phaseSweep.points.size(), n);
        EXPECT_EQ(gdSweep.blocks, 4);
        // All four are the same sweep: none of them lost the run's first results.
        for (const Sweep &sweep : sweeps) {
            EXPECT_EQ(sweep.firstSample, 0);
            EXPECT_EQ(sweep.blockSizes, reSweep.blockSizes);
        }
        // A block's last point has no right neighbour in its own block.
        std::vector<bool> endsABlock(n, false);
        std::size_t end = 0;
        for (std::size_t size : gdSweep.blockSizes)
            if ((end += size) <= n)
                endsABlock[end - 1] = true;

        std::vector<double> phase(n);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(imSweep.points[i].x, reSweep.points[i].x) << i;
            phase[i] = std::atan2(imSweep.points[i].y, reSweep.points[i].y);
            if (i > 0) {
                while (phase[i] - phase[i - 1] > kPi)
                    phase[i] -= 2.0 * kPi;
                while (phase[i] - phase[i - 1] < -kPi)
                    phase[i] += 2.0 * kPi;
            }
        }
        int off = 0;
        double worstDelay = 0.0;
        double largestStep = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t lo = i > 0 ? i - 1 : i;
            const std::size_t hi = i + 1 < n && !endsABlock[i] ? i + 1 : i;
            const double expected =
                -(phase[hi] - phase[lo]) / (2.0 * kPi * step * static_cast<double>(hi - lo));
            const Point &p = gdSweep.points[i];
            EXPECT_NEAR(p.x, reSweep.points[i].x, 1e-9 * f1) << i;
            if (!(std::fabs(p.y - expected) <= 1e-3 * std::fabs(expected) + 1e-9 / step) && ++off <= 5)
                ADD_FAILURE() << "group delay at point " << i << ": " << p.y << " s, expected " << expected;
            if (expected != 0.0)
                worstDelay = std::max(worstDelay, std::fabs(p.y / expected - 1.0));

            const double degrees = phaseSweep.points[i].y;
            if (i == 0) {
                EXPECT_NEAR(degrees, phase[0] * 180.0 / kPi, 1e-6);
            } else {
                largestStep = std::max(largestStep, std::fabs(degrees - phaseSweep.points[i - 1].y));
                ASSERT_LE(std::fabs(degrees - phaseSweep.points[i - 1].y), 180.0 + 1e-9) << i;
            }
        }
        EXPECT_EQ(off, 0);
        const std::string at = figure(step) + "_hz_step";
        RecordProperty("group_delay_worst_relative_error_" + at, figure(worstDelay));
        RecordProperty("unwrapped_largest_step_degrees_" + at, figure(largestStep));
    }
}

} // namespace
} // namespace signalAnalyzer

namespace signalAnalyzer {
namespace {

// A clean AM tone whose modulation lies between two bins: the AM spectrum of the
// carrier-relative (mean-free) input has no carrier line, so its strongest line is
// the modulation itself. The frequency reads within a bin of the modulation and
// the SINAD of an undistorted, noise-free tone is high.
TEST_F(EngineReadings, AmToneOffTheBinCentre)
{
    const struct
    {
        double modulation;
        double depth;
    } cases[] = {{10370.0, 20.0}, {6280.0, 50.0}, {3140.0, 80.0}};
    set(1, "sim_shape", SettingState(kShapeAM));
    set(1, "sim_noise_level", SettingState(0.0));
    set(1, "RBW", SettingState(1000.0));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.modulation);
        set(1, "sim_Fmodulation", SettingState(c.modulation));
        set(1, "sim_AM_depth", SettingState(c.depth));
        SubscriptionOrder spectrum = core->subscribeData("spectrumAM", 1);
        SubscriptionOrder frequency = core->subscribeData("AMfrequency", 1);
        SubscriptionOrder sinad = core->subscribeData("AM_SINAD", 1);
        core->start();
        const auto traces = collectSpectra(spectrum, 1, wait(15s));
        const float readFrequency = settledValue(frequency, wait(15s));
        const float readSinad = settledValue(sinad, wait(15s));
        core->stop();
        core->unsubscribe(spectrum);
        core->unsubscribe(frequency);
        core->unsubscribe(sinad);
        ASSERT_FALSE(traces.empty());
        const double binWidth = traces.back().dx();
        // Off the bin centre by at least a tenth of a bin, or the case shows nothing.
        const double offset = std::fmod(c.modulation - traces.back().x0(), binWidth) / binWidth;
        EXPECT_GT(std::min(offset, 1.0 - offset), 0.1);
        EXPECT_NEAR(readFrequency, c.modulation, binWidth);
        EXPECT_GT(readSinad, 30.0f);
    }
}

} // namespace
} // namespace signalAnalyzer

namespace signalAnalyzer {
namespace {

// Phase noise of a sine with white noise added: the noise, uniform within
// +-level*A, has the density (level*A)^2/3 / (fs/2) on one side; against the
// carrier's power A^2/2 that is the curve's level in dBc/Hz, and integrated over
// both sidebands from the low to the high offset it is the squared rms phase.
TEST_F(EngineReadings, PhaseNoiseAndJitterOnDefaultSettings)
{
    const double amplitude = 0.1; // the simulator's channel 1
    const double noiseLevel = 0.1;
    const double sampleRate = 1.0 / core->getSetting(1, "dT")->state().doubleValue;
    set(1, "sim_shape", SettingState(kShapeSine));
    set(1, "sim_noise_level", SettingState(100.0 * noiseLevel));
    const double density = std::pow(noiseLevel * amplitude, 2) / 3.0 / (sampleRate / 2.0);
    const double carrier = amplitude * amplitude / 2.0;
    const double expectedLevel = 10.0 * std::log10(density / carrier);

    // The engine's defaults; the phase-noise page's own start (Blackman-Nuttall, the engine's
    // window 9, at the default resolution); and a fine resolution that the jitter of both is
    // held to.
    struct Case
    {
        const char *name;
        long window; // -1: the engine's default
        double rbw;  // 0: the engine's default
        ParameterY curve;
        float jitter = 0.0f;
    };
    const long defaultWindow = core->getSetting(1, "window")->state().longValue;
    Case cases[] = {{"default", -1, 0.0, {}}, {"page_default", 9, 0.0, {}}, {"fine", -1, 300.0, {}}};
    for (Case &c : cases) {
        set(1, "window", SettingState(c.window < 0 ? defaultWindow : c.window));
        if (c.rbw > 0.0)
            set(1, "RBW", SettingState(c.rbw));
        SubscriptionOrder pnoise = core->subscribeData("phase_noise", 1);
        SubscriptionOrder jitterOrder = core->subscribeData("jitter_percent", 1);
        core->start();
        const auto curves = collectSpectra(pnoise, 3, wait(20s));
        c.jitter = settledValue(jitterOrder, wait(20s));
        core->stop();
        core->unsubscribe(pnoise);
        core->unsubscribe(jitterOrder);
        ASSERT_FALSE(curves.empty()) << c.name;
        c.curve = curves.back();
    }
    const Case &fine = cases[2];
    const double f0 = fine.curve.x0();
    const double f1 = f0 + fine.curve.dx() * fine.curve.size();
    const double expectedJitter = std::sqrt(2.0 * (f1 - f0) * density / carrier) / (2.0 * kPi) * 100.0;
    // Some 16000 offsets: the noise in the integral is below 1 %.
    EXPECT_NEAR(fine.jitter, expectedJitter, 0.04 * expectedJitter);
    RecordProperty("noise_floor_dbc_hz", figure(expectedLevel));
    RecordProperty("jitter_expected_fine_percent", figure(expectedJitter));
    // No point of a curve lies in the carrier's main lobe (tens of dB above the noise) nor
    // on the window's skirt next to it (Blackman's side lobes read up to 17 dB above the
    // noise within a few bins of the lobe): every point is a reading of the noise, within
    // 15 dB of its level. The curve's mean power is the noise density wherever the carrier
    // falls between bins: a bin holds the window's noise bandwidth of noise and the carrier is
    // taken over its whole main lobe, which holds the same factor. Within 0.5 dB: some 2000
    // offsets on defaults, correlated by the window, scatter the mean by about 0.13 dB.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ParameterY &curve = c.curve;
        double mean = 0.0;
        float highest = -1e9f;
        for (unsigned i = 0; i < curve.size(); ++i) {
            ASSERT_LT(curve.buffer()[i], expectedLevel + 15.0) << i << " of " << curve.size();
            mean += std::pow(10.0, curve.buffer()[i] / 10.0) / curve.size();
            highest = std::max(highest, curve.buffer()[i]);
        }
        const std::string which = c.name;
        RecordProperty("first_offset_" + which + "_hz", figure(curve.x0()));
        RecordProperty("mean_" + which + "_dbc_hz", figure(10.0 * std::log10(mean)));
        RecordProperty("mean_above_floor_" + which + "_db", figure(10.0 * std::log10(mean) - expectedLevel));
        RecordProperty("points_" + which, static_cast<int>(curve.size()));
        RecordProperty("highest_" + which + "_dbc_hz", figure(highest));
        RecordProperty("highest_above_floor_" + which + "_db", figure(highest - expectedLevel));
        RecordProperty("jitter_" + which + "_percent", figure(c.jitter));
        EXPECT_NEAR(10.0 * std::log10(mean), expectedLevel, 0.5);
        EXPECT_NEAR(c.jitter, fine.jitter, 0.1 * fine.jitter);
    }
}

} // namespace
} // namespace signalAnalyzer

namespace signalAnalyzer {
namespace {

// The demodulated waveforms lie on the time axis of their block, the one the I/Q
// outputs use: on default settings (a measurement of more than one block, whose
// first block settles the filter) the display windows at the start of the record
// show the waveform, and its samples follow the simulator's modulation at their
// times: a sine of the modulation frequency with the deviation set, at the phase at
// which the record met it (each record meets it at a phase of its own).
TEST_F(EngineReadings, WaveformsOnTheTimeOfTheirSamples)
{
    const double modulation = 10000.0;
    const double wm = 2.0 * kPi * modulation;
    const struct
    {
        const char *waveform;
        long shape;
        const char *depthSetting;
        double depth;
    } cases[] = {
        {"FM", kShapeFM, "sim_FM_deviation", 50000.0},
        {"PM", 5, "sim_PM_deviation", 1.0},
    };
    set(1, "sim_noise_level", SettingState(0.0));
    set(1, "sim_Fmodulation", SettingState(modulation));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.waveform);
        set(1, "sim_shape", SettingState(c.shape));
        set(1, c.depthSetting, SettingState(c.depth));
        SubscriptionOrder order = core->subscribeData(c.waveform, 1);
        core->start();
        const auto traces = collectSpectra(order, 3, wait(15s));
        core->stop();
        core->unsubscribe(order);
        ASSERT_FALSE(traces.empty());
        for (const ParameterY &y : traces) {
            ASSERT_GE(y.x0(), 0.0);
            // The sine of the modulation frequency closest to the samples at their times.
            double cc = 0.0, ss = 0.0, cs = 0.0, yc = 0.0, ys = 0.0;
            for (unsigned i = 0; i < y.size(); ++i) {
                const double t = y.x0() + y.dx() * i;
                const double c0 = std::cos(wm * t), s0 = std::sin(wm * t);
                cc += c0 * c0, ss += s0 * s0, cs += c0 * s0;
                yc += y.buffer()[i] * c0, ys += y.buffer()[i] * s0;
            }
            const double det = cc * ss - cs * cs;
            ASSERT_GT(det, 0.0);
            const double a = (yc * ss - ys * cs) / det;
            const double b = (ys * cc - yc * cs) / det;
            double error = 0.0;
            for (unsigned i = 0; i < y.size(); ++i) {
                const double t = y.x0() + y.dx() * i;
                error += std::pow(y.buffer()[i] - a * std::cos(wm * t) - b * std::sin(wm * t), 2) / y.size();
            }
            EXPECT_NEAR(std::hypot(a, b), c.depth, 0.05 * c.depth) << y.x0() << " " << y.size();
            EXPECT_LT(std::sqrt(error), 0.05 * c.depth) << y.x0() << " " << y.size();
        }
    }
}

} // namespace
} // namespace signalAnalyzer
