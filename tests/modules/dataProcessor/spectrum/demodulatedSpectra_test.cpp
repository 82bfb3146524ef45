// The demodulation processor with its real spectrum branches: known AM, FM and PM signals go
// through the demodulator, the demodulated spectra and the parameters computed on them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataProcessor/demodulation/demodulationProcessor.h"
#include "dataProcessor/spectrum/spectrumBranchFactory.h"
#include "instruments/measResult.h"
#include "spectrumRig.h"

using namespace signalAnalyzer;
using spectrumTest::set;
using spectrumTest::Subscription;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double dT = 1e-6;         // 1 MHz sampling
constexpr double carrierF = 1e5;    // the centre frequency: the carrier of a direct block
constexpr double modF = 1e3;        // modulation frequency
constexpr unsigned fftSize = 16384; // one measurement

using Signal = std::function<double(double)>;

// What the instrument agent sends for a direct (unconverted) channel: the setting rules give
// "scan_IF" and "scan_step" their values without a down-converter (2e8 and 5e7).
SettingStateMap demodSettings(double scanIF = 2e8)
{
    SettingStateMap m;
    set(m, "dT", SettingState(dT));
    for (const char *t : {"AM", "FM", "PM", "IQ"}) {
        set(m, std::string(t) + "_t0", SettingState(0.0));
        set(m, std::string(t) + "_t1", SettingState(1.0));
    }
    set(m, "IF_bandwidth", SettingState(5e4));
    set(m, "Fcenter", SettingState(carrierF));
    set(m, "scan_step", SettingState(5e7));
    set(m, "scan_IF", SettingState(scanIF));
    set(m, "F0", SettingState(carrierF - 4e4));
    set(m, "F1", SettingState(carrierF + 4e4));
    for (const char *t : {"AM", "FM", "PM"}) {
        set(m, std::string(t) + "_f0", SettingState(0.0));
        set(m, std::string(t) + "_f1", SettingState(4e4));
    }
    set(m, "AM_ref_level", SettingState(100.0));
    set(m, "FM_ref_level", SettingState(1e5));
    set(m, "PM_ref_level", SettingState(1.0));
    set(m, "window", SettingState(6L)); // Blackman
    set(m, "display_block_size", SettingState(1L << 22));
    set(m, "peak_threshold", SettingState(-80.0));
    set(m, "peak_excurse", SettingState(6.0));
    set(m, "use_calibration", SettingState(false));
    set(m, "phase_noise_F0", SettingState(1L));
    set(m, "phase_noise_F1", SettingState(1L));
    set(m, "update_at_scan_finish", SettingState(false));
    return m;
}

Signal amSignal(double carrier, double depth, double phase = 0.0)
{
    return [=](double t) {
        return carrier * (1.0 + depth * std::cos(2 * pi * modF * t)) *
               std::cos(2 * pi * carrierF * t + phase);
    };
}

Signal fmSignal(double deviation)
{
    return [=](double t) {
        return 0.5 * std::cos(2 * pi * carrierF * t + deviation / modF * std::sin(2 * pi * modF * t));
    };
}

Signal pmSignal(double deviation, double phase = 0.3)
{
    return [=](double t) {
        return 0.5 * std::cos(2 * pi * carrierF * t + phase + deviation * std::sin(2 * pi * modF * t));
    };
}

// A direct block as the instrument agent marks it: samples first .. first + n of x.
MeasResult directBlock(unsigned first, unsigned n, const Signal &x)
{
    MeasResult block;
    block.alloc(n);
    for (unsigned i = 0; i < n; ++i)
        block.buffer()[i] = static_cast<float>(x((first + i) * dT));
    block.setDx(dT);
    block.setX0(first * dT);
    block.setChannel({1});
    block.setDirect();
    return block;
}

// A demodulation processor with the frequency-domain branches, subscribed to `names`.
struct DemodRig
{
    DemodRig(const std::vector<std::string> &names, PhaseUnit unit = PhaseUnit::radian,
             const SettingStateMap &settings = demodSettings())
        : logger("", ""), processor({1}, logger, makeFrequencyDomainBranchFactory())
    {
        Options options;
        options.phaseUnit = unit;
        processor.setOptions(options);
        for (const std::string &name : names) {
            subs[name] = std::make_unique<Subscription>(name);
            EXPECT_TRUE(processor.setSubscription(subs[name]->engine())) << name;
        }
        processor.setMeasurementSize(fftSize);
        processor.setBlockSizeOut(1u << 20);
        processor.setCalcParameters(settings);
        processor.config();
        processor.resetSubscriptions();
    }

    // `measurements` measurements of `blocks` blocks each; returns the completed ones.
    int feed(const Signal &x, unsigned measurements = 2, unsigned blocks = 1)
    {
        const unsigned n = fftSize / blocks;
        int done = 0;
        for (unsigned m = 0; m < measurements; ++m)
            for (unsigned b = 0; b < blocks; ++b)
                done += processor.demodulate(directBlock(b * n, n, x)) ? 1 : 0;
        return done;
    }

    // The last value published under `name`.
    float last(const std::string &name)
    {
        const std::vector<float> v = subs.at(name)->values();
        EXPECT_FALSE(v.empty()) << name;
        return v.empty() ? std::nanf("") : v.back();
    }

    Logger logger;
    DemodulateProcessor processor;
    std::map<std::string, std::unique_ptr<Subscription>> subs;
};

} // namespace

// The rms of the modulation is a fraction of the carrier, whatever the carrier's level.
class AmRms : public ::testing::TestWithParam<double>
{
};

TEST_P(AmRms, ReadsDepthOverRootTwoForAnyCarrier)
{
    const double carrier = GetParam();
    DemodRig rig({"AM_RMS", "AM_index"});
    ASSERT_EQ(rig.feed(amSignal(carrier, 0.3)), 2);
    EXPECT_NEAR(rig.last("AM_RMS"), 30.0 / std::sqrt(2.0), 0.1) << "carrier " << carrier;
    EXPECT_NEAR(rig.last("AM_index"), 30.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Carriers, AmRms, ::testing::Values(0.1, 0.5, 1.0, 2.0));

TEST(DemodulatedSpectra, FmRmsReadsDeviationOverRootTwo)
{
    DemodRig rig({"FM_RMS", "FMfrequency", "FM_deviation"});
    ASSERT_EQ(rig.feed(fmSignal(1e4)), 2);
    EXPECT_NEAR(rig.last("FM_deviation"), 1e4, 100.0);
    EXPECT_NEAR(rig.last("FM_RMS"), 1e4 / std::sqrt(2.0), 20.0);
    EXPECT_NEAR(rig.last("FMfrequency"), modF, 5.0);
}

// "PM_RMS" is published in the phase unit of the options, as the catalogue row is converted.
struct PhaseCase
{
    PhaseUnit unit;
    double expected; // rms of 1 rad peak deviation in that unit
    const char *catalogueUnit;
};

class PmRms : public ::testing::TestWithParam<PhaseCase>
{
};

TEST_P(PmRms, ReadsInTheUnitOfItsCatalogueRow)
{
    const PhaseCase c = GetParam();
    Options options;
    options.phaseUnit = c.unit;
    const ParameterInfo *row = ParameterConstants::find("PM_RMS");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ConvertParameterInfo::convert(options, *row).unitY(), c.catalogueUnit);

    DemodRig rig({"PM_RMS", "PM_deviation"}, c.unit);
    ASSERT_EQ(rig.feed(pmSignal(1.0)), 2);
    EXPECT_NEAR(rig.last("PM_RMS"), c.expected, 0.002 * c.expected);
    EXPECT_NEAR(rig.last("PM_deviation"), c.expected * std::sqrt(2.0), 0.002 * c.expected * std::sqrt(2.0));
}

INSTANTIATE_TEST_SUITE_P(Units, PmRms,
                         ::testing::Values(PhaseCase{PhaseUnit::radian, 1.0 / std::sqrt(2.0), "rad"},
                                           PhaseCase{PhaseUnit::degree, 57.29577951308232 / std::sqrt(2.0),
                                                     "degree"}));

// A measurement of several real blocks starts with the filter's transient, blanked (zero
// baseband samples): it must not add the signal's mean level as a step to the demodulated
// spectra.
TEST(DemodulatedSpectra, BlankedFirstBlockAddsNoModulation)
{
    DemodRig rig({"AM_RMS", "PM_RMS", "FM_RMS"});
    ASSERT_EQ(rig.feed(amSignal(0.5, 0.3, 1.0), 2, 4), 2);
    // Only the samples after the transient carry the tone, and the window spans only them: the
    // rms is that of the modulation, whatever share of the measurement the blank takes (within
    // 1 %: the carrier level is the plain mean of 15.6 periods of the envelope).
    EXPECT_NEAR(rig.last("AM_RMS"), 30.0 / std::sqrt(2.0), 0.2);
    EXPECT_LT(rig.last("PM_RMS"), 0.01);
    EXPECT_LT(rig.last("FM_RMS"), 20.0);
}

// Folded degrees: a carrier phase near half a turn must not fold the demodulated phase.
TEST(DemodulatedSpectra, PmRmsInFoldedDegreesAroundHalfATurn)
{
    DemodRig rig({"PM_RMS", "PM_deviation"}, PhaseUnit::degree180);
    ASSERT_EQ(rig.feed(pmSignal(1.0, 2.5)), 2);
    EXPECT_NEAR(rig.last("PM_RMS"), 57.29577951308232 / std::sqrt(2.0), 0.2);
    EXPECT_NEAR(rig.last("PM_deviation"), 57.29577951308232, 0.2);
}
