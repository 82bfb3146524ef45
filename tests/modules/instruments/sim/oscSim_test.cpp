#include "instruments/sim/oscSim.h"
#include "instruments/sim/signalGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../oscilloscope/oscTestSupport.h"
#include "messages.h"
#include "scratchfolder.h"
#include "settingConstants.h"

using namespace signalAnalyzer;

namespace {

class OscSimTest : public ::testing::Test
{
protected:
    bool update(int channel, const std::string &key, SettingState state)
    {
        return sim.updateSetting(MsgSettingState(channel, key, state));
    }

    SettingState value(const std::string &key, int channel) const
    {
        return sim.configuration(0).getValue(key, channel);
    }

    // Reads until the period of every switched-on channel has ended: the blocks of every read
    // go to all, or those of the last read alone to last.
    int readPeriod(std::vector<std::vector<MeasResult>> *all = nullptr,
                   std::vector<MeasResult> *last = nullptr)
    {
        int reads = 0;
        do {
            auto blocks = sim.readData();
            ++reads;
            if (all)
                all->push_back(std::move(blocks));
            else if (last)
                *last = std::move(blocks);
        } while (sim.state() == OscState::Acquiring && reads < 10000);
        return reads;
    }

    // A quiet sine on one channel, for checks on the generated samples.
    void quietSine(int channel, double frequency)
    {
        update(channel, "sim_shape", SettingState(1));
        update(channel, "sim_noise_level", SettingState(0.0));
        update(channel, "sim_F", SettingState(frequency));
    }

    // Channel 1 (index 0) in a modulated shape without noise, read in blocks of 1000.
    void quietModulatedChannel(long shape)
    {
        update(1, "sim_shape", SettingState(shape));
        update(1, "sim_noise_level", SettingState(0.0));
        sim.switchChan(0, true);
        sim.setBlockSize(1000);
    }

    // A complex block (the "S parameter" mode's) holds two floats a point.
    static void append(std::vector<float> &joined, const MeasResult &block)
    {
        const unsigned floats = block.size() * (block.dataType() == MeasResult::Complex ? 2 : 1);
        joined.insert(joined.end(), block.buffer(), block.buffer() + floats);
    }

    // True when joined is the block the generator gives for channel 1's defaults in the shape
    // from some position of the modulation's first 100,000 samples.
    bool isOneStretch(long shape, const std::vector<float> &joined) const
    {
        sim::ChannelSignal signal;
        signal.shape = static_cast<int>(shape);
        signal.amplitude = 0.1;
        signal.frequency = 5.8e7;
        signal.modulationFrequency = 1e4;
        signal.frequencyDeviation = 5e4;
        signal.phaseDeviation = 1.0;
        signal.modulationDepth = 20.0;
        std::vector<float> whole(joined.size());
        for (double start = 0; start < 100000; ++start) {
            double p = start;
            double q = 0;
            sim::generateBlock(signal, sim.dt(), p, q, whole.data(), 16);
            if (!std::equal(whole.begin(), whole.begin() + 16, joined.begin()))
                continue;
            p = start;
            sim::generateBlock(signal, sim.dt(), p, q, whole.data(), static_cast<unsigned>(whole.size()));
            if (whole == joined)
                return true;
        }
        return false;
    }

    static int zeroCrossings(const MeasResult &block)
    {
        int n = 0;
        for (unsigned k = 1; k < block.size(); ++k)
            if ((block.buffer()[k - 1] < 0) != (block.buffer()[k] < 0))
                ++n;
        return n;
    }

    static float peak(const MeasResult &block)
    {
        float m = 0;
        for (unsigned k = 0; k < block.size(); ++k)
            m = std::max(m, std::fabs(block.buffer()[k]));
        return m;
    }

    oscTest::LogFile log{"oscSim"};
    OscSim sim{log.logger()};
};

} // namespace

TEST_F(OscSimTest, ConstructionGivesFourSwitchedOffChannels)
{
    EXPECT_EQ(sim.maxChans(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(sim.isChannelOn(i)) << i;
    EXPECT_EQ(sim.state(), OscState::Stopped);
    EXPECT_EQ(sim.dt(), 1e-9);
    EXPECT_EQ(sim.T(), 0.001);
    EXPECT_EQ(sim.bitsADC(), 14);
    EXPECT_EQ(sim.instrumentId(), "simulator");
    EXPECT_EQ(sim.dTmin(), 1e-9);
    EXPECT_EQ(sim.dTmax(), 1e-9);
    EXPECT_EQ(sim.freqLowLimit(), 1000);
    EXPECT_EQ(sim.freqHighLimit(), 2.5e8);
    EXPECT_EQ(sim.freqSpanHighLimit(), 2.5e8 - 1000);
    EXPECT_EQ(sim.nsamples(), 1000000u);
    EXPECT_EQ(sim.readOffset(), 0u);
    EXPECT_EQ(sim.data(), static_cast<OscData *>(&sim));

    OscMetaInfo info = OscSim::metaInfo();
    EXPECT_EQ(info.type, 3);
    EXPECT_EQ(info.name, "simulator");
    EXPECT_EQ(info.channelCount, 4);
    EXPECT_EQ(info.userChannelCount, 4);

    // Without any channel on a read gives four empty blocks, all closing their period.
    auto blocks = sim.readData();
    ASSERT_EQ(blocks.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(blocks[i].size(), 0u);
        EXPECT_TRUE(blocks[i].isLastOscBlock());
        EXPECT_EQ(blocks[i].channel(), i + 1);
    }
    EXPECT_EQ(sim.state(), OscState::Paused);
}

TEST_F(OscSimTest, SettingsOfTheSimulator)
{
    const SettingGroup &group = sim.configuration(3);
    // Every key of the simulator is either one per channel, 1 to 4, or one for the whole
    // instrument on channel 0; the settings panels look each up on those channels.
    std::map<std::string, std::set<int>> channelsOf;
    for (const auto &h : group.settings())
        channelsOf[h->shortName()].insert(h->channel());
    const std::set<int> perChannel{1, 2, 3, 4};
    const std::set<int> wholeInstrument{0};
    for (const char *key : {"sim_shape", "sim_noise_level", "sim_Fmodulation", "sim_FM_deviation",
                            "sim_PM_deviation", "sim_AM_depth", "sim_F", "sim_level"})
        EXPECT_EQ(channelsOf[key], perChannel) << key;
    for (const char *key : {"LPF", "dT", "T", "meas_type"})
        EXPECT_EQ(channelsOf[key], wholeInstrument) << key;
    EXPECT_EQ(channelsOf.size(), 12u);

    auto holders = group.settings();
    for (const auto &h : holders) {
        EXPECT_TRUE(h->isUnset()) << h->shortName();
        EXPECT_EQ(group.getOwner(h->shortName()), OwnerFixed) << h->shortName();
    }

    auto shape = group.setting("sim_shape", 1);
    ASSERT_TRUE(shape && shape->isEnum());
    const auto *shapeEnum = static_cast<const SettingEnum *>(shape);
    // A stored configuration keeps the shape as its index, so this order is a contract with
    // every file saved so far.
    EXPECT_EQ(shapeEnum->labels(), (std::vector<std::string>{"square wave", "sine wave", "noise", "AM", "FM",
                                                             "PM", "LFM", "FSK", "2 tone"}));
    EXPECT_EQ(shapeEnum->defaultValue(), 0);
    EXPECT_EQ(value("sim_shape", 1).longValue, 3);
    EXPECT_EQ(value("sim_shape", 2).longValue, 1);

    struct Row
    {
        const char *key;
        const char *unit;
        double low, high, step, defaultValue, ch1, ch2;
    };
    for (Row r : {Row{"sim_noise_level", "%", 0, 1000, 10, 10, 10, 50},
                  Row{"sim_Fmodulation", "Hz", 1, 1e9, 1000, 10000, 10000, 5000},
                  Row{"sim_FM_deviation", "Hz", 1, 1e6, 100, 50000, 50000, 100000},
                  Row{"sim_PM_deviation", "rad", 0, 360, 30, 1, 1, 1},
                  Row{"sim_AM_depth", "%", 0, 100, 10, 20, 20, 20},
                  Row{"sim_F", "Hz", 1000, 5e8, 1000, 5.8e7, 5.8e7, 3.3e7}}) {
        const auto *s = dynamic_cast<const SettingDouble *>(group.setting(r.key, 1));
        ASSERT_TRUE(s) << r.key;
        EXPECT_EQ(s->unit(), r.unit) << r.key;
        EXPECT_DOUBLE_EQ(s->low(), r.low) << r.key;
        EXPECT_DOUBLE_EQ(s->high(), r.high) << r.key;
        EXPECT_DOUBLE_EQ(s->increment(), r.step) << r.key;
        EXPECT_DOUBLE_EQ(s->defaultValue(), r.defaultValue) << r.key;
        EXPECT_DOUBLE_EQ(value(r.key, 1).doubleValue, r.ch1) << r.key;
        EXPECT_DOUBLE_EQ(value(r.key, 2).doubleValue, r.ch2) << r.key;
        EXPECT_TRUE(s->isEditable()) << r.key;
        EXPECT_EQ(s->longName(), SettingConstants::get(r.key).longName()) << r.key;
    }
    EXPECT_EQ(static_cast<const SettingDouble *>(group.setting("sim_F", 4))->decimals(), 6);

    const auto *T = dynamic_cast<const SettingDouble *>(group.setting("T", 0));
    ASSERT_TRUE(T);
    EXPECT_FALSE(T->isEditable());
    EXPECT_DOUBLE_EQ(T->low(), 2.56e-7);
    EXPECT_DOUBLE_EQ(T->high(), 0.100663296);
    EXPECT_DOUBLE_EQ(T->increment(), 1.024e-6);
    EXPECT_DOUBLE_EQ(T->value(), 0.001);
    const auto *dT = dynamic_cast<const SettingDouble *>(group.setting("dT", 0));
    ASSERT_TRUE(dT);
    EXPECT_FALSE(dT->isEditable());
    EXPECT_DOUBLE_EQ(dT->low(), 1e-9);
    EXPECT_DOUBLE_EQ(dT->high(), 1e-6);
    EXPECT_DOUBLE_EQ(dT->increment(), 1e-8);
    EXPECT_DOUBLE_EQ(dT->value(), 1e-9);

    const auto *measType = dynamic_cast<const SettingEnum *>(group.setting("meas_type", 0));
    ASSERT_TRUE(measType);
    EXPECT_EQ(measType->labels(), (std::vector<std::string>{"Scalar", "IQ", "S parameter"}));
    EXPECT_EQ(measType->value(), 0);
    const auto *lpf = dynamic_cast<const SettingBool *>(group.setting("LPF", 0));
    ASSERT_TRUE(lpf);
    EXPECT_FALSE(lpf->value());
}

TEST_F(OscSimTest, FirstReadAfterStart)
{
    sim.switchChan(0, true);
    sim.setBlockSize(1024);
    sim.start();
    EXPECT_EQ(sim.state(), OscState::Started);
    auto blocks = sim.readData();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].size(), 1024u);
    EXPECT_EQ(blocks[0].x0(), 0.0);
    EXPECT_EQ(blocks[0].dx(), 1e-9);
    EXPECT_TRUE(blocks[0].isScalar());
    EXPECT_FALSE(blocks[0].isLastOscBlock());
    EXPECT_EQ(blocks[0].channelVector(), std::vector<int>{1});
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(blocks[i].size(), 0u);
        EXPECT_TRUE(blocks[i].isLastOscBlock());
    }
    EXPECT_EQ(sim.state(), OscState::Acquiring);
    EXPECT_EQ(sim.readOffset(), 1024u);
    EXPECT_EQ(sim.nsamples(), 1000000u);
}

// T = 1 ms at dt = 1 ns: 977 reads of 1024 samples, or 4 of 262,144; the last
// block of a period starts below T and reaches past it.
TEST_F(OscSimTest, OnePeriodTakesWholeBlocks)
{
    for (auto [block, expectedReads] : {std::pair<unsigned, int>{1024, 977}, {262144, 4}}) {
        sim.switchChan(1, true);
        sim.setBlockSize(block);
        sim.start();
        std::vector<std::vector<MeasResult>> reads;
        EXPECT_EQ(readPeriod(&reads), expectedReads) << block;
        EXPECT_EQ(sim.state(), OscState::Paused);
        for (int r = 0; r < expectedReads; ++r) {
            const MeasResult &b = reads[r][1];
            ASSERT_EQ(b.size(), block) << r;
            ASSERT_NEAR(b.x0(), r * block * 1e-9, 1e-15) << r;
            ASSERT_EQ(b.isLastOscBlock(), r == expectedReads - 1) << r;
        }
        EXPECT_LT(reads.back()[1].x0(), 0.001);
        EXPECT_GT(reads.back()[1].x0() + block * 1e-9, 0.001);

        // Past the end of the period the channel gives nothing.
        auto after = sim.readData();
        EXPECT_EQ(after[1].size(), 0u);
        EXPECT_TRUE(after[1].isLastOscBlock());
        EXPECT_EQ(sim.state(), OscState::Paused);
        sim.stop();
        EXPECT_EQ(sim.state(), OscState::Stopped);
    }
}

// The record of a resolution bandwidth (the Blackman main lobe of 6 bins over the record) is
// read in whole blocks, the last one flagged: the end of a sweep is counted in samples, so that
// a record of exactly k blocks is never read as k + 1.
TEST_F(OscSimTest, BlocksPerSweepOverResolutionBandwidths)
{
    sim.switchChan(1, true);
    for (const double rbw : {300.0, 1e3, 3e3, 1e4, 1e5, 1e6}) {
        for (const unsigned block : {8192u, 262144u}) {
            sim.setTime(6.0 / rbw);
            const std::uint64_t samples = static_cast<std::uint64_t>(std::llround(sim.T() / sim.dt()));
            EXPECT_EQ(sim.nsamples(), samples) << rbw;
            const int expected = static_cast<int>((samples + block - 1) / block);
            sim.setBlockSize(block);
            sim.start();
            // Only the last read is looked at: a record of 300 Hz keeps no 80 MB of blocks.
            std::vector<MeasResult> last;
            EXPECT_EQ(readPeriod(nullptr, &last), expected) << "rbw " << rbw << " block " << block;
            ASSERT_FALSE(last.empty());
            EXPECT_TRUE(last[1].isLastOscBlock());
            EXPECT_DOUBLE_EQ(last[1].x0(), (expected - 1) * static_cast<double>(block) * sim.dt());
            sim.stop();
        }
    }
    // A record of exactly 128 blocks.
    sim.setBlockSize(262144);
    sim.setTime(128 * 262144 * 1e-9);
    sim.start();
    EXPECT_EQ(readPeriod(), 128);
    sim.stop();
}

TEST_F(OscSimTest, SParameterModeCountsPoints)
{
    EXPECT_TRUE(update(0, "meas_type", SettingState(2)));
    sim.switchChan(1, true);
    sim.setBlockSize(100);
    sim.start();
    for (int r = 0; r < 4; ++r) {
        auto blocks = sim.readData();
        const MeasResult &b = blocks[1];
        EXPECT_EQ(b.dataType(), MeasResult::Complex);
        EXPECT_TRUE(b.isSweep());
        EXPECT_EQ(b.size(), 100u);
        EXPECT_EQ(b.bufferCapacity(), 200u);
        EXPECT_EQ(b.x0(), 100.0 * r);
        EXPECT_EQ(b.dx(), 1.0);
        EXPECT_EQ(b.isLastOscBlock(), r == 3);
        EXPECT_EQ(sim.state(), r == 3 ? OscState::Paused : OscState::Acquiring);
        // A switched-off channel is an empty complex block closing its period.
        EXPECT_EQ(blocks[0].dataType(), MeasResult::Complex);
        EXPECT_EQ(blocks[0].size(), 0u);
        EXPECT_TRUE(blocks[0].isLastOscBlock());
    }
    // The read after the fourth block goes on past the period and still ends it.
    auto next = sim.readData();
    EXPECT_EQ(next[1].x0(), 400.0);
    EXPECT_TRUE(next[1].isLastOscBlock());
    EXPECT_EQ(sim.state(), OscState::Paused);
}

// Blocks of 1000 samples, and of 100,000, which the simulator generates in stretches so that a
// read gives way to an interrupt within one of them.
TEST_F(OscSimTest, SParameterBlockHoldsTwoConsecutiveSignalBlocks)
{
    update(0, "meas_type", SettingState(2));
    quietSine(1, 1e7);
    sim.switchChan(0, true);
    for (const unsigned n : {1000u, 100000u}) {
        sim.setBlockSize(n);
        sim.start();
        auto blocks = sim.readData();
        ASSERT_EQ(blocks[0].size(), n);
        const float *x = blocks[0].buffer();
        // One continuous sine over the 2n floats: 1e7 Hz at 1 ns is 100 samples a turn.
        const double d = 2 * 3.141592653589793 * 1e7 * 1e-9;
        for (unsigned k = 1; k + 1 < 2 * n; ++k) {
            // sin(p + d) + sin(p - d) = 2 cos(d) sin(p) holds across every border too.
            ASSERT_NEAR(x[k + 1] + x[k - 1], 2 * std::cos(d) * x[k], 2e-6) << n << " " << k;
        }
    }
}

TEST_F(OscSimTest, SignalSettingsReachTheGenerator)
{
    quietSine(1, 2e7);
    sim.switchChan(0, true);
    sim.setBlockSize(100000);
    sim.start();
    auto blocks = sim.readData();
    // 2e7 Hz over 100 us: 2000 turns, two crossings each.
    EXPECT_NEAR(zeroCrossings(blocks[0]), 4000, 2);
    EXPECT_NEAR(peak(blocks[0]), 0.1, 1e-3); // channel 1's amplitude

    // A change acts from the next block on, and restarts a running scan: a record under way
    // would hold blocks of both signals. The same value again changes nothing.
    EXPECT_TRUE(update(1, "sim_F", SettingState(1e7)));
    EXPECT_FALSE(update(1, "sim_F", SettingState(1e7)));
    blocks = sim.readData();
    EXPECT_NEAR(zeroCrossings(blocks[0]), 2000, 2);

    // Noise of 30 % of the amplitude, stored as a fraction.
    EXPECT_TRUE(update(1, "sim_shape", SettingState(2)));
    EXPECT_TRUE(update(1, "sim_noise_level", SettingState(30.0)));
    EXPECT_DOUBLE_EQ(value("sim_noise_level", 1).doubleValue, 30.0);
    blocks = sim.readData();
    EXPECT_LE(peak(blocks[0]), 0.3f);
    EXPECT_GT(peak(blocks[0]), 0.29f);

    // Unknown shape indexes are refused by the setting; 9 never reaches the channel.
    EXPECT_FALSE(update(1, "sim_shape", SettingState(9)));
    EXPECT_EQ(value("sim_shape", 1).longValue, 2);
}

// Every start meets the modulation at a time of its own, uniformly over its period, as a real
// signal is met. The AM envelope of a block far shorter than the period stands where the start
// met it: 0.5 * (1 + 0.2 cos phi), between 0.4 and 0.6. Each start met it within 3 samples of
// its crest (0.6), so a short record read the tone 0.8 dB high every time.
TEST_F(OscSimTest, EachStartMeetsTheModulationAnywhereInItsPeriod)
{
    update(1, "sim_noise_level", SettingState(0.0)); // channel 1: AM, 10 kHz, depth 20 %
    sim.switchChan(0, true);
    sim.setBlockSize(1024); // about a hundredth of the 100 us period
    constexpr int starts = 400;
    int belowCarrier = 0;
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < starts; ++i) {
        sim.start();
        const float envelope = peak(sim.readData()[0]);
        belowCarrier += envelope < 0.5f ? 1 : 0;
        lowest = std::min(lowest, envelope);
        highest = std::max(highest, envelope);
    }
    // Half the period lies below the carrier; uniform phases reach both ends of the envelope.
    EXPECT_NEAR(belowCarrier, starts / 2, 50);
    EXPECT_LT(lowest, 0.41f);
    EXPECT_GT(highest, 0.59f);
}

// Blocks within one period still join without a jump: a period read in blocks of 1000 holds
// the samples the generator gives in one block from the start's position.
TEST_F(OscSimTest, BlocksOfAPeriodJoinWhereverItStarts)
{
    for (long shape : {3L, 4L, 5L, 6L, 7L}) {
        SCOPED_TRACE(shape);
        quietModulatedChannel(shape);
        sim.start();
        std::vector<float> joined;
        for (int read = 0; read < 5; ++read)
            append(joined, sim.readData()[0]);
        EXPECT_TRUE(isOneStretch(shape, joined)) << "the blocks are one stretch of the signal";
    }
}

// A read cut short (a setting request comes while it runs) gives no block; the read that
// resumes the period gives the block the cut one would have been, not a later stretch of the
// modulation, which the operator would see as a step in the demodulated waveform (or in a
// network analyser's sweep, whose reads give two blocks of the signal each).
TEST_F(OscSimTest, AReadCutShortLeavesTheSignalWhereItStood)
{
    auto flag = std::make_shared<std::atomic_flag>();
    flag->clear();
    sim.setInterruptor(flag);
    for (long measType : {long{OscSim::Scalar}, long{OscSim::SParameter}})
        for (long shape : {3L, 4L, 5L, 6L, 7L}) {
            SCOPED_TRACE(testing::Message() << "measurement type " << measType << ", shape " << shape);
            update(0, "meas_type", SettingState(measType));
            quietModulatedChannel(shape);
            sim.start();
            std::vector<float> joined;
            append(joined, sim.readData()[0]);
            flag->test_and_set();
            ASSERT_EQ(sim.readData()[0].size(), 0u);
            flag->clear();
            append(joined, sim.readData()[0]);
            append(joined, sim.readData()[0]);
            EXPECT_TRUE(isOneStretch(shape, joined)) << "the blocks are one stretch of the signal";
        }
}

TEST_F(OscSimTest, UpdateSettingRules)
{
    // Clamped to the range; stored for the channel only.
    EXPECT_TRUE(update(2, "sim_F", SettingState(1e9)));
    EXPECT_DOUBLE_EQ(value("sim_F", 2).doubleValue, 5e8);
    EXPECT_DOUBLE_EQ(value("sim_F", 1).doubleValue, 5.8e7);
    // Channel 0 finds no per-channel setting and changes nothing.
    EXPECT_FALSE(update(0, "sim_F", SettingState(2e6)));
    for (int ch = 1; ch <= 4; ++ch)
        EXPECT_NE(value("sim_F", ch).doubleValue, 2e6) << ch;
    // Channels above 4 are out of range.
    try {
        update(5, "sim_F", SettingState(2e6));
        FAIL();
    } catch (const OutOfRangeException &e) {
        EXPECT_EQ(e.name(), "channel");
        EXPECT_EQ(e.value(), 4.0);
    }
    EXPECT_THROW(update(7, "sim_shape", SettingState(1)), OutOfRangeException);

    // T, dT and the measurement type restart a running scan when they change.
    EXPECT_TRUE(update(0, "T", SettingState(0.002)));
    EXPECT_EQ(sim.T(), 0.002);
    EXPECT_FALSE(update(0, "T", SettingState(0.002)));
    EXPECT_EQ(sim.nsamples(), 2000000u);
    EXPECT_TRUE(update(1, "T", SettingState(5.0))); // clamped to the range
    EXPECT_DOUBLE_EQ(sim.T(), 0.100663296);

    EXPECT_TRUE(update(0, "dT", SettingState(1e-8)));
    EXPECT_EQ(sim.dt(), 1e-8);
    EXPECT_FALSE(update(0, "dT", SettingState(1e-8)));

    EXPECT_TRUE(update(1, "meas_type", SettingState(1)));
    EXPECT_FALSE(update(1, "meas_type", SettingState(1)));
    EXPECT_FALSE(update(1, "meas_type", SettingState(3))); // no such label
    EXPECT_EQ(value("meas_type", 0).longValue, 1);

    // The lowpass filter stays off; unknown keys change nothing.
    EXPECT_FALSE(update(0, "LPF", SettingState(true)));
    EXPECT_FALSE(value("LPF", 0).boolValue);
    EXPECT_FALSE(update(1, "Fcenter", SettingState(1e6)));

    for (auto [key, v] : {std::pair<const char *, double>{"sim_Fmodulation", 2e9},
                          {"sim_FM_deviation", 5e5},
                          {"sim_PM_deviation", 2.5},
                          {"sim_AM_depth", 150.0}}) {
        EXPECT_TRUE(update(3, key, SettingState(v))) << key;
        EXPECT_DOUBLE_EQ(
            value(key, 3).doubleValue,
            std::min(v, static_cast<const SettingDouble *>(sim.configuration(0).setting(key, 3))->high()))
            << key;
    }
}

TEST_F(OscSimTest, ModulationSettingsShapeTheSignal)
{
    // Channel 1 is AM at 58 MHz; give it a clean 1 MHz carrier, 100 kHz tone, 100 % depth.
    update(1, "sim_noise_level", SettingState(0.0));
    update(1, "sim_F", SettingState(1e6));
    update(1, "sim_Fmodulation", SettingState(1e5));
    update(1, "sim_AM_depth", SettingState(100.0));
    sim.switchChan(0, true);
    sim.setBlockSize(20000);
    sim.start();
    auto blocks = sim.readData();
    const float *x = blocks[0].buffer();
    // The envelope reaches 1 * 0.5 * 2 at the crests and 0 at the troughs.
    EXPECT_NEAR(peak(blocks[0]), 1.0, 0.01);
    float troughPeak = 1;
    for (unsigned start = 0; start + 500 <= 20000; start += 500) {
        float m = 0;
        for (unsigned k = start; k < start + 500; ++k)
            m = std::max(m, std::fabs(x[k]));
        troughPeak = std::min(troughPeak, m);
    }
    EXPECT_LT(troughPeak, 0.05f);
}

// The level setting gives the sine the peak of that power into 50 ohm: a demo reference
// generator sets what the input receives.
TEST_F(OscSimTest, LevelSettingSetsTheSinePeak)
{
    const auto *level = dynamic_cast<const SettingDouble *>(sim.configuration(0).setting("sim_level", 1));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->unit(), "dBm");
    // The built-in amplitudes 0.1 V and 0.2 V.
    EXPECT_NEAR(value("sim_level", 1).doubleValue, -10.0, 1e-9);
    EXPECT_NEAR(value("sim_level", 2).doubleValue, -3.9794, 1e-4);

    struct Row
    {
        double dbm, peak;
    };
    for (Row r : {Row{-20.0, 0.0316228}, Row{0.0, 0.316228}, Row{-200.0, 1e-8}}) {
        quietSine(1, 1e6);
        update(1, "sim_level", SettingState(r.dbm));
        sim.switchChan(0, true);
        sim.setBlockSize(4000);
        sim.start();
        auto blocks = sim.readData();
        // -200 dBm is below the range: clamped to -150 dBm.
        EXPECT_NEAR(peak(blocks[0]), r.peak, r.peak * 1e-3 + 1e-6) << r.dbm;
        EXPECT_NEAR(value("sim_level", 1).doubleValue, std::max(r.dbm, -150.0), 1e-9) << r.dbm;
        EXPECT_NEAR(value("sim_level", 2).doubleValue, -3.9794, 1e-4) << "other channels keep theirs";
    }
}

TEST_F(OscSimTest, SetTimeAndSetPeriod)
{
    sim.setTime(1e-3);
    EXPECT_EQ(sim.T(), 0.001);
    EXPECT_FALSE(sim.setTime(1.0));
    EXPECT_DOUBLE_EQ(sim.T(), 0.100663296);
    EXPECT_EQ(sim.nsamples(), 100663296u);
    sim.setTime(0.0);
    EXPECT_DOUBLE_EQ(sim.T(), 2.56e-7);
    EXPECT_EQ(sim.nsamples(), 256u);
    sim.setTime(-1.0);
    EXPECT_DOUBLE_EQ(sim.T(), 2.56e-7);
    sim.setTime(std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(sim.T(), 0.100663296);
    sim.setTime(1.0000004e-3); // rounds to whole samples
    EXPECT_DOUBLE_EQ(sim.T(), 0.001);

    for (double p : {5e-9, 1e-6, 0.0, -1.0, 1e300}) {
        EXPECT_FALSE(sim.setPeriod(p));
        EXPECT_EQ(sim.dt(), 1e-9) << p;
    }
}

TEST_F(OscSimTest, InterruptedReadLeavesPositionsAndState)
{
    auto flag = std::make_shared<std::atomic_flag>();
    flag->clear();
    sim.setInterruptor(flag);
    sim.setBlockSize(1024);

    // Interrupted after the first channel's block, or after the last one's.
    for (std::vector<int> on : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{3}}) {
        for (int i = 0; i < 4; ++i)
            sim.switchChan(i, false);
        for (int i : on)
            sim.switchChan(i, true);
        sim.start();
        sim.readData();
        const size_t offset = sim.readOffset();
        flag->test_and_set();
        auto blocks = sim.readData();
        ASSERT_EQ(blocks.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(blocks[i].size(), 0u);
            EXPECT_FALSE(blocks[i].isLastOscBlock());
        }
        EXPECT_EQ(sim.readOffset(), offset);
        EXPECT_EQ(sim.state(), OscState::Acquiring);
        EXPECT_TRUE(flag->test_and_set()); // the flag is left set
        flag->clear();

        blocks = sim.readData();
        EXPECT_NEAR(blocks[on.back()].x0(), 1024e-9, 1e-18);
    }
    EXPECT_GE(log.count("Oscilloscope checkInterrupt : true"), 2);
}

TEST_F(OscSimTest, ChannelSwitchingAndOtherOperations)
{
    EXPECT_THROW(sim.switchChan(4, true), OutOfRangeException);
    EXPECT_THROW(sim.switchChan(-1, true), OutOfRangeException);
    sim.switchChan(3, true);
    EXPECT_TRUE(sim.isChannelOn(3));

    // The grid of a sweep holds one point per complex sample of its four
    // blocks: on the RF range given, else 1 MHz apart from 0. Blocks over time have none.
    sim.setBlockSize(2);
    for (const long timeMode : {1L, 0L}) {
        EXPECT_TRUE(update(0, "meas_type", SettingState(timeMode)));
        EXPECT_TRUE(sim.frequencyRange().empty()) << timeMode;
    }
    EXPECT_TRUE(update(0, "meas_type", SettingState(2L)));
    EXPECT_EQ(sim.frequencyRange(), (std::vector<float>{0.0f, 1e6f, 2e6f, 3e6f, 4e6f, 5e6f, 6e6f, 7e6f}));
    sim.setRFfrequencyRange(10e6, 17e6);
    EXPECT_EQ(sim.frequencyRange(),
              (std::vector<float>{10e6f, 11e6f, 12e6f, 13e6f, 14e6f, 15e6f, 16e6f, 17e6f}));

    TriggerStart trigger;
    trigger.intParam1 = 5;
    sim.setTrigger(trigger);
    CarrierSession session(InstrumentAddress("oscSim", "simulator", 0));
    sim.init(session);
    EXPECT_EQ(sim.address().name, "oscSim");

    EXPECT_TRUE(sim.calibrationStep("x"));
    EXPECT_TRUE(sim.calibrationFinish());
    EXPECT_FALSE(sim.calibrationStart("x"));
    EXPECT_FALSE(sim.setCalibrationTable(CalibrationTableWithID{}));
    EXPECT_FALSE(sim.exportCalibrationFile(1, "x"));
    EXPECT_FALSE(sim.importCalibrationFile("x"));
    std::string report;
    EXPECT_TRUE(sim.selftest(report));
    EXPECT_EQ(sim.createDownConverter(), nullptr);
    EXPECT_FALSE(sim.settingsChanged());
    EXPECT_EQ(sim.pauseAfterRead(true), 20);
    EXPECT_EQ(sim.pauseAfterRead(false), 10);
    EXPECT_DOUBLE_EQ(sim.pauseAfterStart(), 0.012);

    sim.close();
    EXPECT_EQ(log.count(" OscSim::close"), 1);
}

TEST_F(OscSimTest, CalibrationReferenceFileMustParse)
{
    const ScratchFolder folder("oscSimReference");
    auto write = [&](const std::string &name, const std::string &text) {
        std::ofstream(folder.file(name)) << text;
        return folder.file(name);
    };
    EXPECT_TRUE(sim.setCalibrationReferenceFile(
        "open", write("ref_open.s1p", "! open standard\n# Hz S RI R 50\n1e9 0.5 -0.25\n2e9 0.4 -0.2\n")));
    EXPECT_FALSE(sim.setCalibrationReferenceFile("open", folder.file("no_such_reference.s1p")));
    EXPECT_FALSE(sim.setCalibrationReferenceFile("open", write("ref_empty.s1p", "! nothing\n# Hz S RI\n")));
    EXPECT_FALSE(sim.setCalibrationReferenceFile("open", write("ref_ghz.s1p", "# GHz S RI\n1 0.5 -0.25\n")));
    EXPECT_FALSE(sim.setCalibrationReferenceFile("open", write("ref_short.s1p", "# Hz S RI\n1e9 0.5\n")));
    EXPECT_FALSE(sim.setCalibrationReferenceFile("open", write("ref.txt", "# Hz S RI\n1e9 0.5 -0.25\n")));
}

// The facade sets the interrupt flag from another thread while the agent's
// thread reads; two simulators on two worker threads share the noise counters.
TEST(OscSimConcurrency, FlagSetFromAnotherThreadEndsReads)
{
    Logger logger("", "");
    OscSim first(logger), second(logger);
    auto flag = std::make_shared<std::atomic_flag>();
    flag->clear();
    first.setInterruptor(flag);
    for (OscSim *sim : {&first, &second}) {
        for (int i = 0; i < 4; ++i)
            sim->switchChan(i, true);
        sim->setBlockSize(4096);
        sim->start();
    }

    std::atomic<bool> stop{false};
    std::atomic<int> firstReads{0};
    std::thread other([&] {
        while (!stop.load()) {
            second.readData();
            if (second.state() == OscState::Paused)
                second.start();
        }
    });
    // The flag is set once the first simulator's reads are under way.
    std::thread facade([&] {
        while (firstReads.load() == 0)
            std::this_thread::yield();
        flag->test_and_set();
    });

    bool interrupted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!interrupted && std::chrono::steady_clock::now() < deadline) {
        auto blocks = first.readData();
        ++firstReads;
        interrupted = blocks[0].size() == 0 && !blocks[0].isLastOscBlock();
        if (first.state() == OscState::Paused)
            first.start();
    }
    facade.join();
    stop = true;
    other.join();
    EXPECT_TRUE(interrupted);
}
