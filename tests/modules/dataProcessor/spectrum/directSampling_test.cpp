// The spectrum path with the settings that the setting rules give a channel of the simulator
// (direct sampling, no down-converter): the processor-owned keys that the instrument agent hands
// its data processors, plus the digitizer's sampling period. Real direct blocks must come out as
// one-sided spectra at their absolute frequencies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataProcessor/demodulation/demodulationProcessor.h"
#include "dataProcessor/spectrum/spectrumBranchFactory.h"
#include "engineLogger.h"
#include "instruments/measResult.h"
#include "instruments/oscilloscope/oscilloscope.h"
#include "instruments/settings/settingGroup.h"
#include "instruments/settingsManager/settingsManager.h"
#include "spectrumRig.h"

using namespace signalAnalyzer;
using namespace spectrumTest;

namespace {

constexpr unsigned fftSize = 65536;

double number(const SettingStateMap &m, const std::string &name)
{
    return m.get(name, 0).doubleValue;
}

// What the instrument agent sends its data processors for a simulator channel.
struct SimulatorSettings
{
    SimulatorSettings() : logger("", "")
    {
        std::unique_ptr<Oscilloscope> sim = Oscilloscope::create("oscSim", logger);
        SettingGroup group;
        SettingsManager manager(&group);
        manager.createSettings();
        manager.setOsc(sim.get());
        map = group.get([&group](const Setting *s) {
            const SettingOwner o = group.getOwner(s->shortName());
            return o == OwnerFixed || o == OwnerProcessing || o == OwnerProcessingRestart ||
                   o == OwnerRulesProcessing;
        });
        dT = sim->dt();
        map[ChannelSetting("dT", 0)] = SettingState(dT);
    }

    Logger logger;
    SettingStateMap map;
    double dT = 0.0;
};

MeasResult directBlock(const std::vector<float> &x, double dT)
{
    MeasResult block;
    block.alloc(static_cast<unsigned>(x.size()));
    std::copy(x.begin(), x.end(), block.buffer());
    block.setDx(dT);
    block.setX0(0.0);
    block.setChannel({1});
    block.setDirect();
    return block;
}

// Index of the largest value.
unsigned peakOf(const ParameterY &y)
{
    return static_cast<unsigned>(std::max_element(y.buffer(), y.buffer() + y.size()) - y.buffer());
}

} // namespace

TEST(DirectSampling, SimulatorChannelGetsARealIntermediateFrequency)
{
    const SimulatorSettings s;
    // Without a down-converter "scan_IF" keeps its default: far above the complex-input limit.
    EXPECT_DOUBLE_EQ(number(s.map, "scan_IF"), 2e8);
    EXPECT_DOUBLE_EQ(number(s.map, "scan_step"), 5e7);
}

TEST(DirectSampling, RealBlockGivesItsToneAtItsFrequency)
{
    const SimulatorSettings s;
    Rig rig(fftSize, s.dT);
    Subscription &spectrum = rig.subscribe("spectrum");
    Subscription &frequency = rig.subscribe("frequency");
    ASSERT_TRUE(rig.accepted[0] && rig.accepted[1]);
    const double f0 = number(s.map, "F0");
    const double f1 = number(s.map, "F1");
    rig.start(s.map, PowerUnit::dBm, 1, f0, f1);

    const double tone = 1311 * rig.dF(); // a bin centre near 20 MHz
    // A direct block as the agent marks it: no RF, first of its series.
    rig.fdp.processBlock(makeBlock(tones(fftSize, s.dT, {{0.1, tone}}), s.dT, 0.0, true, true));

    const std::vector<ParameterY> results = spectrum.arrays();
    ASSERT_EQ(results.size(), 1u);
    const ParameterY &y = results.front();
    ASSERT_GT(y.size(), 100u);
    // Absolute frequencies from F0 to F1.
    EXPECT_NEAR(y.x0(), f0, rig.dF());
    EXPECT_NEAR(y.x0() + y.dx() * (y.size() - 1), f1, 2 * rig.dF());
    const unsigned k = peakOf(y);
    EXPECT_NEAR(y.x0() + y.dx() * k, tone, rig.dF());
    EXPECT_NEAR(y.buffer()[k], dbm(0.1), 0.1);
    const std::vector<float> f = frequency.values();
    ASSERT_FALSE(f.empty());
    EXPECT_NEAR(f.back(), tone, rig.dF());
}

TEST(DirectSampling, DemodulatedSpectraOfARealBlock)
{
    const SimulatorSettings s;
    Logger logger("", "");
    DemodulateProcessor processor({1}, logger, makeFrequencyDomainBranchFactory());
    processor.setOptions(Options{});
    std::map<std::string, std::unique_ptr<Subscription>> subs;
    for (const char *name : {"spectrumAM", "AM_RMS", "AMfrequency", "FM_RMS", "PM_RMS"}) {
        subs[name] = std::make_unique<Subscription>(name);
        ASSERT_TRUE(processor.setSubscription(subs[name]->engine())) << name;
    }
    processor.setMeasurementSize(fftSize);
    processor.setBlockSizeOut(1u << 20);
    processor.setCalcParameters(s.map);
    processor.config();

    // 30 % AM of 100 kHz on a 0.2 V carrier at the centre frequency.
    const double carrier = number(s.map, "Fcenter");
    const double modulation = 100e3;
    std::vector<float> x(fftSize);
    for (unsigned i = 0; i < fftSize; ++i) {
        const double t = i * s.dT;
        x[i] = static_cast<float>(0.2 * (1.0 + 0.3 * std::cos(2 * pi * modulation * t)) *
                                  std::cos(2 * pi * carrier * t));
    }
    EXPECT_TRUE(processor.demodulate(directBlock(x, s.dT)));

    const double dF = 1.0 / (fftSize * s.dT);
    const std::vector<ParameterY> am = subs["spectrumAM"]->arrays();
    ASSERT_EQ(am.size(), 1u);
    ASSERT_GT(am.front().size(), 10u);
    EXPECT_NEAR(am.front().x0(), number(s.map, "AM_f0") + dF, dF); // bin 0 is never shown
    EXPECT_NEAR(am.front().x0() + am.front().dx() * peakOf(am.front()), modulation, dF);
    const std::vector<float> rms = subs["AM_RMS"]->values();
    ASSERT_FALSE(rms.empty());
    EXPECT_NEAR(rms.back(), 30.0 / std::sqrt(2.0), 0.3);
    const std::vector<float> f = subs["AMfrequency"]->values();
    ASSERT_FALSE(f.empty());
    EXPECT_NEAR(f.back(), modulation, dF);
    // A pure AM tone: no frequency or phase modulation to speak of.
    const std::vector<float> fm = subs["FM_RMS"]->values();
    const std::vector<float> pm = subs["PM_RMS"]->values();
    ASSERT_FALSE(fm.empty() || pm.empty());
    EXPECT_LT(fm.back(), 1e3);
    EXPECT_LT(pm.back(), 0.01);
}
