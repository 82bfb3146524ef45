// The whole engine on the built-in simulator, driven through the exported
// handle alone: configure, subscribe, measure, change settings while measuring,
// stop and tear down.

#include "measureCore.h"

#include "e2etestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "exceptions.h"
#include "parameterInfo.h"

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using namespace e2e;

// Simulator channel 1: a 58 MHz tone.
constexpr double kToneHz = 5.8e7;
constexpr double kPi = 3.14159265358979323846;

// Level in dB, relative to a tone at a bin centre, at which the Blackman window
// (the default "window" 6) shows a tone delta bins away from the nearest bin
// centre: the window's transform read between its bins (large-N form).
double blackmanOffBinDb(double delta)
{
    const auto sinc = [](double x) { return std::abs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x); };
    const double w = 0.42 * sinc(delta) + 0.25 * (sinc(delta - 1) + sinc(delta + 1)) +
                     0.04 * (sinc(delta - 2) + sinc(delta + 2));
    return 20.0 * std::log10(std::abs(w) / 0.42);
}

// How far the tone lies from the nearest bin centre of a spectrum, in bins.
double offBin(const ParameterY &s, double frequency)
{
    const double bins = (frequency - s.x0()) / s.dx();
    return bins - std::round(bins);
}

class EngineE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<MeasureCore>();
        core->simulate();
        ASSERT_FALSE(core->settingCollection(1).empty());
    }

    void TearDown() override
    {
        const auto begin = Clock::now();
        core.reset();
        EXPECT_LT(Clock::now() - begin, wait(1s));
    }

    std::unique_ptr<MeasureCore> core;
};

TEST_F(EngineE2E, SpectrumShowsTheToneAndFollowsASettingChange)
{
    SubscriptionOrder spectrum = core->subscribeData("spectrum", 1);
    ASSERT_FALSE(spectrum.isEmpty());
    core->start();

    auto first = collectSpectra(spectrum, 5, wait(10s));
    ASSERT_GE(first.size(), 3u);
    for (std::size_t i = 1; i < first.size(); ++i)
        EXPECT_GT(first[i].sample(), first[i - 1].sample());
    const ParameterY &last = first.back();
    const Peak peak = peakOf(last);
    const double rbw = core->getSetting(1, "RBW").getValue<SettingDouble>();
    EXPECT_NEAR(peak.frequency, kToneHz, 3 * rbw + last.dx());
    // The tone stands far above the rest of the spectrum.
    std::vector<float> levels(last.buffer(), last.buffer() + last.size());
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    EXPECT_GT(peak.level - levels[levels.size() / 2], 30.0f);
    RecordProperty("tone_level_dBm", std::to_string(peak.level));
    // Absolute level. Channel 1's default shape is "AM" (20 % at 10 kHz), whose
    // carrier has amplitude 0.5 V whatever the channel's amplitude setting (0.1 V,
    // used by the other shapes): +3.98 dBm. The peak bin reads it less the
    // Blackman window's loss for a tone off its bin centre: with the default
    // record (524288 samples, bins of 1907.35 Hz) 58 MHz lies 0.3 bin off a
    // centre, 0.38 dB down, so the trace peaks at about +3.6 dBm.
    ASSERT_EQ(core->getSetting(1, "window").getValue<SettingEnum>(), 6);
    EXPECT_NEAR(peak.level, dbm(0.5) + blackmanOffBinDb(offBin(last, kToneHz)), 0.1);

    // A narrower span while measuring: the next spectra cover the new span.
    bool changedOthers = false;
    core->updateSettingCheckResult(1, "Fspan", SettingState(2e6), changedOthers);
    const double span = core->getSetting(1, "Fspan").getValue<SettingDouble>();
    EXPECT_NEAR(span, 2e6, 1.0);
    bool followed = false;
    const auto deadline = Clock::now() + wait(10s);
    while (!followed && Clock::now() < deadline) {
        for (auto &s : collectSpectra(spectrum, 1, 1s)) {
            const double width = s.dx() * s.size();
            if (width < 4e6) {
                followed = true;
                EXPECT_NEAR(peakOf(s).frequency, kToneHz, 3 * rbw + s.dx());
            }
        }
    }
    EXPECT_TRUE(followed);
    core->stop();
}

// One non-empty result of the order, of the type its parameter is published as
// (one value, an array or a point list), within ms.
bool receiveResult(const ParameterInfo &info, const SubscriptionOrder &order, long ms)
{
    switch (info.type()) {
    case ParameterInfo::Scalar: {
        ParameterValFloat v;
        return order.receive(v, ms);
    }
    case ParameterInfo::Array: {
        ParameterY y;
        return order.receive(y, ms) && y.size() > 0;
    }
    default: {
        ParameterXY xy;
        return order.receive(xy, ms) && !xy.empty();
    }
    }
}

// Waits until every order has delivered a non-empty result.
void expectResults(const MeasureCore &core,
                   const std::vector<std::pair<std::string, SubscriptionOrder>> &orders)
{
    std::vector<bool> seen(orders.size(), false);
    const auto deadline = Clock::now() + wait(10s);
    while (Clock::now() < deadline &&
           std::count(seen.begin(), seen.end(), true) < static_cast<long>(seen.size())) {
        for (std::size_t i = 0; i < orders.size(); ++i) {
            if (!seen[i])
                seen[i] = receiveResult(core.parameterInfo(orders[i].first), orders[i].second, 50);
        }
    }
    for (std::size_t i = 0; i < orders.size(); ++i)
        EXPECT_TRUE(seen[i]) << orders[i].first;
}

// The engine's threads carry their roles' names, as top -H and perf show them.
TEST_F(EngineE2E, ThreadsAreNamedByTheirRoles)
{
    SubscriptionOrder spectrum = core->subscribeData("spectrum", 1);
    ASSERT_FALSE(spectrum.isEmpty());
    core->start();
    ASSERT_FALSE(collectSpectra(spectrum, 2, wait(10s)).empty());
    const auto names = [] {
        std::set<std::string> found;
        for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            found.insert(name);
        }
        return found;
    };
    std::set<std::string> seen;
    for (int i = 0; i < 200 && seen.size() < 3; ++i) {
        for (const std::string &name : names())
            if (name == "acquisition" || name == "data processing" || name == "controller")
                seen.insert(name);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"acquisition", "data processing", "controller"}));
    // The instruments' pool takes the subscription manager's name while it runs its events, and
    // keeps it while the stopped engine has nothing else to run.
    core->stop();
    bool subscriptions = false;
    for (int i = 0; i < 50 && !subscriptions; ++i) {
        core->getCalibrations(1); // served by the subscription manager
        subscriptions = names().count("subscriptions") > 0;
        if (!subscriptions)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(subscriptions);
}

// The simulator's configuration holds "AM_t1" 0.0006 s, which only fits the
// record that its "RBW" 10 kHz sets; a saved configuration is restored the
// same way after the record was shortened.
TEST_F(EngineE2E, ConfiguredSettingsThatDependOnTheRecordAreKept)
{
    auto value = [this](const std::string &name) {
        return core->getSetting(1, name).getValue<SettingDouble>();
    };
    EXPECT_DOUBLE_EQ(value("RBW"), 10000.0);
    EXPECT_DOUBLE_EQ(value("AM_t1"), 0.0006);
    EXPECT_DOUBLE_EQ(value("Fspan"), 1e7);
    EXPECT_DOUBLE_EQ(value("Fcenter"), 5.8e7);

    core->updateSetting(1, "RBW", SettingState(1000.0));
    core->updateSetting(1, "AM_t1", SettingState(0.005));
    ASSERT_DOUBLE_EQ(value("AM_t1"), 0.005);
    const ProducerConfig saved = core->getConfiguration();
    core->updateSetting(1, "RBW", SettingState(1e5));
    ASSERT_LT(value("AM_t1"), 0.005);

    core->setConfiguration(saved);
    EXPECT_DOUBLE_EQ(value("RBW"), 1000.0);
    EXPECT_DOUBLE_EQ(value("AM_t1"), 0.005);
}

// Absolute levels in dBm (no calibration, reference offset or attenuation
// applies on the simulator). "power" is the total power in the span.
// The default AM signal is its 0.5 V carrier and two 0.05 V side tones (20 % AM),
// 2.55 mW in all.
TEST_F(EngineE2E, AbsoluteLevelOfTheDefaultAmSignal)
{
    SubscriptionOrder power = core->subscribeData("power", 1);
    core->start();
    EXPECT_NEAR(settledValue(power, 10s), 10.0 * std::log10((0.5 * 0.5 + 2 * 0.05 * 0.05) / 2.0 / 0.05), 0.1);
    core->stop();
}

// A sine (shape 1) has the channel's amplitude, 0.1 V: -10 dBm in all, and its
// peak bin reads that less the window's loss off the bin centre.
TEST_F(EngineE2E, AbsoluteLevelOfASine)
{
    core->updateSetting(1, "sim_shape", SettingState(1L));
    ASSERT_EQ(core->getSetting(1, "sim_shape").getValue<SettingEnum>(), 1);
    SubscriptionOrder power = core->subscribeData("power", 1);
    SubscriptionOrder spectrum = core->subscribeData("spectrum", 1);
    core->start();
    EXPECT_NEAR(settledValue(power, 10s), dbm(0.1), 0.1);
    auto spectra = collectSpectra(spectrum, 2, wait(10s));
    ASSERT_FALSE(spectra.empty());
    const Peak peak = peakOf(spectra.back());
    EXPECT_NEAR(peak.frequency, kToneHz, 2 * spectra.back().dx());
    EXPECT_NEAR(peak.level, dbm(0.1) + blackmanOffBinDb(offBin(spectra.back(), kToneHz)), 0.1);
    core->stop();
}

TEST_F(EngineE2E, PeakList)
{
    std::vector<std::pair<std::string, SubscriptionOrder>> orders;
    orders.emplace_back("peaks", core->subscribeData("peaks", 1));
    core->start();
    expectResults(*core, orders);
    core->stop();
}

// Demodulation works on the simulator's I/Q blocks: the AM oscillogram of the default
// carrier arrives, and its AM index reads the 20 % the simulator modulates with (two 0.05 V
// side tones on a 0.5 V carrier).
TEST_F(EngineE2E, DemodulatedAm)
{
    std::vector<std::pair<std::string, SubscriptionOrder>> orders;
    orders.emplace_back("AM", core->subscribeData("AM", 1));
    SubscriptionOrder index = core->subscribeData("AM_index", 1);
    core->start();
    expectResults(*core, orders);
    EXPECT_NEAR(settledValue(index, 10s), 100.0 * 2 * 0.05 / 0.5, 0.5);
    core->stop();
}

// Each of these results arrives on the simulator's default settings when it is
// the only subscription.
class EngineResultAlone : public EngineE2E, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(EngineResultAlone, ArrivesOnDefaultSettings)
{
    std::vector<std::pair<std::string, SubscriptionOrder>> orders;
    orders.emplace_back(GetParam(), core->subscribeData(GetParam(), 1));
    core->start();
    expectResults(*core, orders);
    core->stop();
}

INSTANTIATE_TEST_SUITE_P(Demodulation, EngineResultAlone,
                         ::testing::Values("AM", "FM", "PM", "spectrumAM", "IQ_variance", "power"));

// The I and Q components are published per block, cut to the "IQ_t0".."IQ_t1"
// window. On the defaults that window is the first 60 us of the record, which
// lies in the first block of every measurement (a measurement is two blocks of
// 262144 samples); demodulation feeds that block to its filter as the settling
// transient and publishes nothing of it, so the window has to be moved to a
// later block first.
TEST_F(EngineE2E, IqComponentsInAWindowPastTheFirstBlock)
{
    core->updateSetting(1, "IQ_t1", SettingState(3.6e-4));
    core->updateSetting(1, "IQ_t0", SettingState(3e-4));
    EXPECT_DOUBLE_EQ(core->getSetting(1, "IQ_t1").getValue<SettingDouble>(), 3.6e-4);
    EXPECT_DOUBLE_EQ(core->getSetting(1, "IQ_t0").getValue<SettingDouble>(), 3e-4);
    SubscriptionOrder i = core->subscribeData("signal_I", 1);
    SubscriptionOrder q = core->subscribeData("signal_Q", 1);
    core->start();
    float largest = 0.0f;
    for (const SubscriptionOrder *order : {&i, &q}) {
        ParameterY y;
        ASSERT_TRUE(receiveTrace(*order, y, 10s));
        EXPECT_GE(y.x0(), 3e-4 - y.dx());
        EXPECT_LE(y.x0() + y.dx() * (y.size() - 1), 3.6e-4 + y.dx());
        // The baseband of the AM carrier has magnitude 0.25 V x (1 +- 0.2), split
        // between I and Q by the carrier's phase: no component exceeds 0.3 V.
        for (unsigned k = 0; k < y.size(); ++k)
            largest = std::max(largest, std::abs(y.buffer()[k]));
        EXPECT_LT(largest, 0.33f);
    }
    EXPECT_GT(largest, 0.01f);
    core->stop();
}

TEST_F(EngineE2E, SParameterTrace)
{
    core->updateSetting(1, "meas_type", SettingState(2L));
    std::vector<std::pair<std::string, SubscriptionOrder>> orders;
    orders.emplace_back("S21_log", core->subscribeData("S21_log", 1));
    core->start();
    expectResults(*core, orders);
    core->stop();
}

} // namespace
} // namespace signalAnalyzer
