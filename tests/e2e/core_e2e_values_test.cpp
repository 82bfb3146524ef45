// The whole engine on the built-in simulator, through the exported handle
// alone: what the operator's edits leave in the facade's settings cache, starts
// with nothing to process, the values that demodulation and the peak list read
// for the simulator's known signals, measurement plans of several shapes, and a
// calibration table saved while measuring.

#include "measureCore.h"

#include "e2etestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "calibrationTable.h"
#include "exceptions.h"

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using namespace e2e;

// Simulator channel 1: a carrier at 58 MHz.
constexpr double kCarrierHz = 5.8e7;

struct SineFit
{
    double amplitude = 0.0;
    double largestResidual = 0.0;
};

// Least squares of a + b sin(wt) + c cos(wt) over the samples (time, value).
SineFit fitSine(const std::vector<std::pair<double, float>> &samples, double frequency)
{
    const double w = 2.0 * M_PI * frequency;
    double m[3][4] = {};
    for (const auto &[t, y] : samples) {
        const double f[3] = {1.0, std::sin(w * t), std::cos(w * t)};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] += f[i] * f[j];
            m[i][3] += f[i] * y;
        }
    }
    for (int i = 0; i < 3; ++i) // Gauss-Jordan; the matrix is well conditioned over whole periods
        for (int r = 0; r < 3; ++r) {
            if (r == i)
                continue;
            const double factor = m[r][i] / m[i][i];
            for (int c = i; c < 4; ++c)
                m[r][c] -= factor * m[i][c];
        }
    const double a = m[0][3] / m[0][0];
    const double b = m[1][3] / m[1][1];
    const double c = m[2][3] / m[2][2];
    SineFit fit;
    fit.amplitude = std::hypot(b, c);
    for (const auto &[t, y] : samples)
        fit.largestResidual =
            std::max(fit.largestResidual, std::fabs(y - (a + b * std::sin(w * t) + c * std::cos(w * t))));
    return fit;
}

class EngineValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<MeasureCore>();
        core->simulate();
        ASSERT_FALSE(core->settingCollection(1).empty());
    }

    void TearDown() override { core.reset(); }

    SettingState cached(const std::string &name) { return core->getSetting(1, name)->state(); }

    // What the instrument agent itself holds, asked afresh (not the cache).
    SettingState held(const std::string &name)
    {
        const ProducerConfig config = core->getConfiguration();
        EXPECT_NE(config.top(), nullptr);
        return config.top() ? config.top()->settingVal(name, 1) : SettingState();
    }

    std::unique_ptr<MeasureCore> core;
};

// A request the instrument takes only in part (clamped to its range, or
// refused and kept) leaves the cache holding what the instrument holds, never
// the requested value; a request taken as asked is cached as asked.
TEST_F(EngineValues, CacheHoldsWhatTheInstrumentTookForEveryRequest)
{
    const struct
    {
        const char *name;
        SettingState request;
        bool takenAsAsked;
    } cases[] = {
        {"peak_threshold", SettingState(-1e9), false}, // analyser rule, below its range
        {"Fspan", SettingState(1e12), false},          // above the band
        {"RBW", SettingState(1e-3), false},            // below the narrowest bandwidth
        {"sim_AM_depth", SettingState(500.0), false},  // digitizer setting, above 100 %
        {"sim_AM_depth", SettingState(30.0), true},    // digitizer setting, in range
        {"window", SettingState(42L), false},          // no such window: refused
        {"sim_shape", SettingState(99L), false},       // no such shape: refused
        {"Fcenter", SettingState(6e7), true},          // analyser setting, in range
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.request.toString(true));
        bool changedOthers = false;
        ASSERT_NO_THROW(core->updateSettingCheckResult(1, c.name, c.request, changedOthers));
        const SettingState inCache = cached(c.name);
        const SettingState inInstrument = held(c.name);
        ASSERT_TRUE(inInstrument.isValid());
        EXPECT_EQ(inCache.toString(true), inInstrument.toString(true));
        if (c.takenAsAsked) {
            EXPECT_EQ(inCache.toString(true), c.request.toString(true));
        } else {
            EXPECT_NE(inCache.toString(true), c.request.toString(true));
        }
    }
}

// A start with nothing to process (only "progress", or every order disabled)
// neither fails nor closes the engine: the next start with a real order
// measures.
TEST_F(EngineValues, StartWithNothingToProcessLeavesTheEngineUsable)
{
    for (bool progressOnly : {true, false}) {
        SCOPED_TRACE(progressOnly ? "progress only" : "order disabled");
        SubscriptionOrder idle = core->subscribeData(progressOnly ? "progress" : "spectrum", 1);
        ASSERT_FALSE(idle.isEmpty());
        if (!progressOnly) {
            idle.setEnabled(false);
        }
        ASSERT_NO_THROW(core->start());
        ASSERT_NO_THROW(core->stop());
        ASSERT_TRUE(core->isOk());
        core->unsubscribe(idle);
    }

    SubscriptionOrder spectrum = core->subscribeData("spectrum", 1);
    ASSERT_NO_THROW(core->start());
    ParameterY y;
    const bool got = receiveTrace(spectrum, y, 10s);
    core->stop();
    EXPECT_TRUE(got);
}

// The simulator's modulated carriers (shapes "AM", "FM", "PM") read back
// their modulation through the demodulation path; noise is switched off so
// that the reading is the modulation alone.
struct ModulationCase
{
    const char *label;
    long shape;               // index into the simulator's shape list
    const char *depthSetting; // the simulator's modulation setting
    double depth;             // its value
    const char *parameter;    // the measured parameter
    double expected;          // in the parameter's catalogue unit
    double tolerance;
};

void PrintTo(const ModulationCase &c, std::ostream *os)
{
    *os << c.label;
}

class EngineModulation : public EngineValues, public ::testing::WithParamInterface<ModulationCase>
{
};

TEST_P(EngineModulation, SimulatorModulationReadsBack)
{
    const ModulationCase &c = GetParam();
    core->updateSetting(1, "sim_shape", SettingState(c.shape));
    core->updateSetting(1, "sim_noise_level", SettingState(0.0));
    core->updateSetting(1, c.depthSetting, SettingState(c.depth));
    ASSERT_DOUBLE_EQ(cached(c.depthSetting).doubleValue, c.depth);
    SubscriptionOrder order = core->subscribeData(c.parameter, 1);
    ASSERT_FALSE(order.isEmpty());
    core->start();
    const float value = settledValue(order, 10s);
    core->stop();
    RecordProperty("measured", std::to_string(value));
    EXPECT_NEAR(value, c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EngineModulation,
    ::testing::Values(ModulationCase{"AM30", 3, "sim_AM_depth", 30.0, "AM_index", 30.0, 0.5},
                      ModulationCase{"FM20k", 4, "sim_FM_deviation", 20000.0, "FM_deviation", 20000.0, 200.0},
                      ModulationCase{"PM1rad", 5, "sim_PM_deviation", 1.0, "PM_deviation", 1.0, 0.01}),
    [](const ::testing::TestParamInfo<ModulationCase> &info) { return std::string(info.param.label); });

// A peak list and the spectrum of the same scan agree: every listed peak is a
// bin of that spectrum (its frequency and level), a local maximum above the
// threshold, in increasing frequency; the strongest one is the carrier, at
// its level less at most the window's loss off a bin centre. The signal is the
// default AM carrier (0.5 V, two side tones 20 dB down), noise switched off.
TEST_F(EngineValues, PeakListMatchesTheSpectrumOfTheSameScan)
{
    core->updateSetting(1, "sim_noise_level", SettingState(0.0));
    const double threshold = cached("peak_threshold").doubleValue;
    SubscriptionOrder peaks = core->subscribeData("peaks", 1);
    SubscriptionOrder spectrum = core->subscribeData("spectrum", 1);
    core->start();
    std::map<int, ParameterXY> lists;
    std::map<int, ParameterY> spectra;
    int scan = -1;
    const auto deadline = Clock::now() + wait(10s);
    while (scan < 0 && Clock::now() < deadline) {
        ParameterXY xy;
        if (peaks.receive(xy, 50))
            lists[xy.sample()] = std::move(xy);
        ParameterY y;
        if (spectrum.receive(y, 50) && y.size() > 0)
            spectra[y.sample()] = std::move(y);
        for (const auto &entry : lists) {
            if (spectra.count(entry.first) && !entry.second.empty())
                scan = entry.first;
        }
    }
    core->stop();
    ASSERT_GE(scan, 0) << "no peak list and spectrum of the same scan";
    const ParameterXY &list = lists[scan];
    const ParameterY &s = spectra[scan];

    const Point *strongest = nullptr;
    for (unsigned k = 0; k < list.size(); ++k) {
        const Point &p = list.buffer()[k];
        SCOPED_TRACE(p.x);
        const double bin = (p.x - s.x0()) / s.dx();
        const long i = std::lround(bin);
        ASSERT_NEAR(bin, static_cast<double>(i), 1e-3);
        ASSERT_GE(i, 0);
        ASSERT_LT(i, static_cast<long>(s.size()));
        EXPECT_FLOAT_EQ(static_cast<float>(p.y), s.buffer()[i]);
        EXPECT_GT(p.y, threshold);
        if (i > 0) {
            EXPECT_GE(s.buffer()[i], s.buffer()[i - 1]);
        }
        if (i + 1 < static_cast<long>(s.size())) {
            EXPECT_GE(s.buffer()[i], s.buffer()[i + 1]);
        }
        if (k > 0) {
            EXPECT_GT(p.x, list.buffer()[k - 1].x);
        }
        if (!strongest || p.y > strongest->y)
            strongest = &p;
    }
    ASSERT_NE(strongest, nullptr);
    // The default span puts the lower side tone in a search segment of its own.
    EXPECT_GE(list.size(), 2u);
    EXPECT_NEAR(strongest->x, kCarrierHz, s.dx());
    // The default window (Blackman) loses at most about 1.1 dB half a bin off a centre.
    EXPECT_LE(strongest->y, dbm(0.5) + 0.05);
    EXPECT_GE(strongest->y, dbm(0.5) - 1.2);
}

// The settling time the facade tells is where the demodulated waveform of a record begins: a
// window over the whole record gets its first sample there, whether a twentieth of the
// measurement or the filter's ring-down decides it.
TEST_F(EngineValues, TheDemodulatedWaveformBeginsWhereTheToldSettlingEnds)
{
    const struct
    {
        const char *label;
        double rbw;
        double ifBandwidth;
        double settling; // worked out: 4194304 / 20 samples; 11.513 / (2 pi 1e5 sin 10 deg) s
    } cases[] = {
        {"a twentieth of the measurement", 1e3, 1e6, 209715e-9},
        {"the filter's ring-down", 1e4, 1e5, 105521e-9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        core->updateSetting(1, "RBW", SettingState(c.rbw));
        core->updateSetting(1, "IF_bandwidth", SettingState(c.ifBandwidth));
        const double record = cached("T").doubleValue;
        const double dT = cached("dT").doubleValue;
        const double settling =
            MeasureCore::demodulationSettlingTime(record, dT, cached("IF_bandwidth").doubleValue);
        EXPECT_NEAR(settling, c.settling, 2e-9);
        core->updateSetting(1, "AM_t0", SettingState(0.0));
        core->updateSetting(1, "AM_t1", SettingState(record));

        SubscriptionOrder order = core->subscribeData("AM", 1);
        core->start();
        double first = std::numeric_limits<double>::infinity();
        int blocks = 0;
        const auto deadline = std::chrono::steady_clock::now() + wait(20s);
        while (blocks < 40 && std::chrono::steady_clock::now() < deadline) {
            ParameterY block;
            if (!order.receive(block, 200) || block.size() == 0)
                continue;
            first = std::min(first, block.x0());
            ++blocks;
        }
        core->stop();
        core->unsubscribe(order);
        ASSERT_EQ(blocks, 40);
        EXPECT_NEAR(first, settling, 2.0 * dT) << "record " << record << " s";
    }
}

// Setting requests that leave the acquisition running (here the peak list's threshold) cut a
// read under way short, and the loop reads the same stretch again: every record's demodulated
// AM waveform stays one sine of the simulator's 10 kHz, without a step where a read was cut.
TEST_F(EngineValues, SettingRequestsDuringARecordLeaveTheModulationWhole)
{
    core->updateSetting(1, "sim_shape", SettingState(3L)); // AM, 10 kHz, depth 20 %
    core->updateSetting(1, "sim_noise_level", SettingState(0.0));
    core->updateSetting(1, "RBW", SettingState(1e3));
    const double record = cached("T").doubleValue;
    core->updateSetting(1, "AM_t0", SettingState(0.0));
    core->updateSetting(1, "AM_t1", SettingState(record));
    SubscriptionOrder order = core->subscribeData("AM", 1);
    core->start();

    // The samples of the record under way, by time, and the worst record seen.
    std::vector<std::pair<double, float>> samples;
    double worstResidual = 0.0;
    double smallestAmplitude = std::numeric_limits<double>::infinity();
    int records = 0;
    const auto fitRecord = [&] {
        if (samples.size() < 1000)
            return;
        const SineFit fit = fitSine(samples, 1e4);
        worstResidual = std::max(worstResidual, fit.largestResidual);
        smallestAmplitude = std::min(smallestAmplitude, fit.amplitude);
        ++records;
    };
    double lastX0 = -1.0;
    double threshold = -60.0;
    // The requests come in bursts, as an operator's typing does, each cutting the read under
    // way short; in the pauses between them the reads end.
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + wait(60s);
    const auto burst = 30ms;
    const auto cycle = burst + wait(30ms);
    while (records < 6 && std::chrono::steady_clock::now() < deadline) {
        if ((std::chrono::steady_clock::now() - started) % cycle < burst) {
            threshold = threshold < -55.0 ? -50.0 : -60.0;
            core->updateSetting(1, "peak_threshold", SettingState(threshold));
        }
        ParameterY block;
        if (!order.receive(block, 1) || block.size() == 0)
            continue;
        if (block.x0() <= lastX0) {
            fitRecord();
            samples.clear();
        }
        lastX0 = block.x0();
        for (unsigned k = 0; k < block.size(); ++k)
            samples.emplace_back(block.x0() + k * block.dx(), block.buffer()[k]);
    }
    core->stop();
    ASSERT_EQ(records, 6);
    // Whole records are within 3 % (the display's reduction to columns); a step of a cut read
    // is a good part of the modulation or more.
    EXPECT_GT(smallestAmplitude, 0.0);
    EXPECT_LT(worstResidual, 0.1 * smallestAmplitude);
}

// A preset gives the instruments their own settings back; a phase-noise curve subscribed then
// still measures at the resolution its offsets need, not at the preset's.
TEST_F(EngineValues, PresetKeepsTheResolutionOfAPhaseNoiseCurve)
{
    SubscriptionOrder pnoise = core->subscribeData("phase_noise", 1);
    core->start();
    ParameterY curve;
    ASSERT_TRUE(receiveTrace(pnoise, curve, 10s));
    const double rbw = cached("RBW").doubleValue;

    core->preset();
    EXPECT_DOUBLE_EQ(cached("RBW").doubleValue, rbw);
    core->stop();
    core->unsubscribe(pnoise);
    core->preset();
    EXPECT_GT(cached("RBW").doubleValue, rbw) << "without the curve the preset's own";
}

// Results measured before a new span may still be queued after the engine has taken it: every
// result carries the measurement run it was measured in, and a subscription names the run the
// instrument is in as soon as the change is answered. What a run before it measured covers the
// former span; what that run or a later one measures covers the new span, peak lists included.
TEST_F(EngineValues, ResultsOfTheFormerSpanAreKnownByTheirRun)
{
    SubscriptionOrder spectrum = core->subscribeData("spectrum", 1);
    SubscriptionOrder peaks = core->subscribeData("peaks", 1);
    core->start();
    ParameterY first;
    ASSERT_TRUE(receiveTrace(spectrum, first, 10s));
    const unsigned before = spectrum.generation();
    EXPECT_GE(before, 1u);
    EXPECT_EQ(first.generation(), before);
    const double formerStart = first.x0();

    core->updateSetting(1, "Fspan", SettingState(0.1 * cached("Fspan").doubleValue));
    const unsigned after = spectrum.generation();
    EXPECT_GT(after, before);
    EXPECT_EQ(peaks.generation(), after);
    const double low = cached("F0").doubleValue;
    const double high = cached("F1").doubleValue;

    int current = 0;
    const auto deadline = Clock::now() + wait(10s);
    while (current < 3 && Clock::now() < deadline) {
        ParameterY y;
        if (spectrum.receive(y, 200) && y.size() > 0) {
            SCOPED_TRACE(y.generation());
            if (y.generation() < after) {
                EXPECT_DOUBLE_EQ(y.x0(), formerStart);
                continue;
            }
            ++current;
            EXPECT_LE(y.x0(), low);
            EXPECT_GT(y.x0(), low - 2.0 * y.dx());
            EXPECT_LT(y.x0() + y.dx() * (y.size() - 1), high + 3.0 * y.dx());
        }
        ParameterXY list;
        while (peaks.receive(list, 0)) {
            if (list.generation() < after)
                continue;
            const double slack = 0.01 * (high - low);
            for (unsigned k = 0; k < list.size(); ++k) {
                EXPECT_GE(list.buffer()[k].x, low - slack);
                EXPECT_LE(list.buffer()[k].x, high + slack);
            }
        }
    }
    core->stop();
    EXPECT_EQ(current, 3) << "spectra of the new span";
}

// Measurement plans of several shapes (record lengths from a few thousand
// samples to millions, spans narrower and wider than the default, other
// windows): each keeps delivering spectra scan after scan (no period is left
// unacknowledged, so acquisition never stalls), with increasing sample numbers
// and the carrier in its place.
struct PlanCase
{
    const char *label;
    double rbw;
    double span;
    long window;
};

void PrintTo(const PlanCase &c, std::ostream *os)
{
    *os << c.label;
}

class EnginePlans : public EngineValues, public ::testing::WithParamInterface<PlanCase>
{
};

TEST_P(EnginePlans, SpectraKeepComingWithTheCarrierInPlace)
{
    const PlanCase &c = GetParam();
    core->updateSetting(1, "Fspan", SettingState(c.span));
    core->updateSetting(1, "RBW", SettingState(c.rbw));
    core->updateSetting(1, "window", SettingState(c.window));
    const double rbw = cached("RBW").doubleValue;
    const double span = cached("Fspan").doubleValue;
    ASSERT_DOUBLE_EQ(span, c.span);
    SubscriptionOrder spectrum = core->subscribeData("spectrum", 1);
    core->start();
    const std::vector<ParameterY> got = collectSpectra(spectrum, 3, wait(10s));
    core->stop();
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k);
        if (k > 0) {
            EXPECT_GT(got[k].sample(), got[k - 1].sample());
        }
        const ParameterY &s = got[k];
        EXPECT_NEAR(peakOf(s).frequency, kCarrierHz, 3 * rbw + s.dx());
        // The trace covers the span the instrument took: from a point at or below its start to
        // one at or beyond its stop, a few points more at most.
        const double start = cached("Fcenter").doubleValue - 0.5 * span;
        const double stop = start + span;
        const double last = s.x0() + s.dx() * (s.size() - 1);
        EXPECT_LE(s.x0(), start + 1e-9 * span);
        EXPECT_GT(s.x0(), start - 2.0 * s.dx());
        EXPECT_GE(last, stop - 1e-9 * span);
        EXPECT_LT(last, stop + 3.0 * s.dx());
        EXPECT_NEAR(s.x0() + 0.5 * s.dx() * s.size(), cached("Fcenter").doubleValue, 0.05 * span);
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, EnginePlans,
                         ::testing::Values(PlanCase{"Rbw1kHzSpan1MHz", 1e3, 1e6, 6},
                                           PlanCase{"Rbw3kHzSpan2MHzHann", 3e3, 2e6, 4},
                                           PlanCase{"Rbw30kHzSpan20MHz", 3e4, 2e7, 6},
                                           PlanCase{"Rbw100kHzSpan40MHzFlatTop", 1e5, 4e7, 10},
                                           PlanCase{"Rbw1MHzSpan40MHzRectangle", 1e6, 4e7, 1}),
                         [](const ::testing::TestParamInfo<PlanCase> &info) {
                             return std::string(info.param.label);
                         });

// A calibration table saved while measuring is kept (and reported back
// while measuring), and the spectra of the next start carry its correction.
TEST(EngineCalibration, TableSavedWhileMeasuringCorrectsTheNextStart)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("rfc_e2e_cal_" + std::to_string(::getpid()));
    fs::create_directories(root / "work");
    fs::create_directories(root / "logs");
    {
        MeasureCore core;
        Options options;
        options.workingDirectory = (root / "work").string() + "/";
        options.dataDirectory = (root / "data").string() + "/";
        core.setOptions(options);
        core.simulate();
        ASSERT_FALSE(core.settingCollection(1).empty());
        SubscriptionOrder spectrum = core.subscribeData("spectrum", 1);

        // The peak level of the last of a few spectra.
        const auto peakLevel = [&spectrum]() {
            const std::vector<ParameterY> spectra = collectSpectra(spectrum, 3, wait(10s));
            return spectra.empty() ? std::nanf("") : peakOf(spectra.back()).level;
        };

        core.start();
        const float before = peakLevel();
        ASSERT_FALSE(std::isnan(before));
        CalibrationTable table(1);
        table.addPoint({1e6, 6.0});
        table.addPoint({1e9, 6.0});
        core.saveCalibrations(table);
        EXPECT_EQ(core.getCalibrations(1).points().size(), 2u);
        EXPECT_TRUE(core.isRunning());
        core.stop();

        core.start();
        const float after = peakLevel();
        core.stop();
        EXPECT_NEAR(after - before, 6.0, 0.1);
        EXPECT_EQ(core.getCalibrations(1).points().size(), 2u);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
} // namespace signalAnalyzer
