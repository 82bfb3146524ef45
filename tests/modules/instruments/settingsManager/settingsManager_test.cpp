/*
 * Exercises SettingsManager through its public calls and compares the descriptors in the group,
 * the manager's own band values and the calls recorded by fake devices. The first tests cover
 * creation and what attaching a simulator, a digitizer or a down-converter does to limits, steps
 * and values. Later ones cover unit changes, requests and lookups. The usual path is
 * createSettings, then the devices, then updateSetting, whose UpdateStatus tells what followed.
 * Some tests leave out createSettings on purpose, to pin the behaviour with an empty group.
 */
#include "instruments/settingsManager/settingsManager.h"

#include <set>

#include <gtest/gtest.h>

#include "dataProcessor/processing/window/scaledWindow.h"
#include "exceptions.h"
#include "instruments/oscilloscope/oscilloscope.h"
#include "settingsManagerTestSupport.h"

using namespace signalAnalyzer;
using namespace signalAnalyzer::testing_support;

namespace {

// One expected SettingDouble. Settings of the whole instrument stand on channel 0, while
// attenuation exists once per channel, on 1 and 2.
struct NumericRow
{
    const char *key;
    int channel;
    const char *unit;
    double low;
    double high;
    double step;
    double value;
};

// The trace names the key of a failing row. ASSERT_NE leaves only this helper, so a missing
// setting is reported once and the caller's loop goes on with the next row.
void expectNumeric(const Rig &rig, const NumericRow &row)
{
    SCOPED_TRACE(row.key);
    const SettingDouble *s = rig.numeric(row.key, row.channel);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->unit(), row.unit);
    EXPECT_DOUBLE_EQ(s->low(), row.low);
    EXPECT_DOUBLE_EQ(s->high(), row.high);
    EXPECT_DOUBLE_EQ(s->increment(), row.step);
    EXPECT_DOUBLE_EQ(s->value(), row.value);
    EXPECT_EQ(s->decimals(), 3);
}

TEST(SettingsManagerCreate, InitialSettingsWithoutDevice)
{
    Rig rig(Rig::None);
    const double maxDouble = std::numeric_limits<double>::max();
    // F0 and F1 limit each other through the smallest span of 5000 Hz: F0 ends at 5e7 - 5000 =
    // 4.9995e7 and F1 begins at 1e6 + 5000 = 1.005e6. Fcenter starts midway, (1e6 + 5e7) / 2 =
    // 2.55e7, and the step of Fspan is one percent of its upper limit, 4.9e5. The largest double
    // stands for an upper limit that is still open.
    const NumericRow rows[] = {
        {"F0", 0, "Hz", 1e6, 4.9995e7, 1e6, 1e6},
        {"F1", 0, "Hz", 1.005e6, 5e7, 1e6, 5e7},
        {"Fcenter", 0, "Hz", 1.005e6, 4.9995e7, 10, 2.55e7},
        {"Fspan", 0, "Hz", 5000, 4.9e7, 4.9e5, 4.9e7},
        {"RBW", 0, "Hz", 0, maxDouble, 5e4, 1e5},
        {"scan_IF", 0, "Hz", 10, 1e10, 1000, 2e8},
        {"scan_step", 0, "Hz", 0, maxDouble, 0, 5e7},
        {"ref_level", 0, "dB", -50, 20, 0.2, 0},
        {"attenuation", 1, "dB", 0, 20, 0.5, 0},
        {"attenuation", 2, "dB", 0, 20, 0.5, 0},
        {"AM_t0", 0, "s", 0, 1.0, 0.01, 0.0},
        {"AM_t1", 0, "s", 0, 1.0, 0.01, 1.0},
        {"FM_t1", 0, "s", 0, 1.0, 0.01, 1.0},
        {"PM_t1", 0, "s", 0, 1.0, 0.01, 1.0},
        {"AM_f0", 0, "Hz", 0, 4.9995e7, 499950, 0},
        {"AM_f1", 0, "Hz", 0, 5e7, 5e5, 1e6},
        {"PM_f1", 0, "Hz", 0, 5e7, 5e5, 1e6},
        {"display_T0", 0, "s", 0, 1.0, 0.001, 0.0},
        {"display_T1", 0, "s", 0, 1.0, 0.001, 1.0},
        {"IQ_t1", 0, "s", 0, 1.0, 0.01, 1.0},
        {"peak_threshold", 0, "dBm", -200, 100, 10, -70},
        {"peak_excurse", 0, "dB", 0, 500, 3, 6},
        {"ref_offset", 0, "dB", -200, 1000, 10, 0},
        {"AM_ref_level", 0, "%", 0, 200, 10, 100},
        {"FM_ref_level", 0, "Hz", 0, 1e9, 10000, 1e5},
        {"PM_ref_level", 0, "rad", 0, 1000, 10, 10},
        {"IF_bandwidth", 0, "Hz", 0, 1e8, 1e7, 4e6},
    };
    for (const NumericRow &row : rows)
        expectNumeric(rig, row);

    EXPECT_DOUBLE_EQ(rig.manager.f0, 1e6);
    EXPECT_DOUBLE_EQ(rig.manager.f1, 5e7); // the initial 1e8 pulled into the band
    EXPECT_DOUBLE_EQ(rig.manager.freqScanLow, 1.25e8);
    EXPECT_FALSE(rig.manager.scanDisabled);

    const auto *blockSize = dynamic_cast<const SettingLong *>(rig.group.setting("display_block_size", 0));
    ASSERT_NE(blockSize, nullptr);
    EXPECT_EQ(blockSize->unit(), "points");
    EXPECT_EQ(blockSize->low(), 4);
    EXPECT_EQ(blockSize->high(), 2147483647L);
    EXPECT_EQ(blockSize->increment(), 1024);
    EXPECT_EQ(blockSize->value(), 8192);
    EXPECT_FALSE(blockSize->isMutable());

    EXPECT_TRUE(rig.value("cycle").boolValue);
    EXPECT_TRUE(rig.value("phase_noise_auto_tune").boolValue);
    // The value in force and the default are separate: this switch starts on although its default
    // is off.
    EXPECT_FALSE(rig.manager.settingBool("phase_noise_auto_tune")->defaultValue());
    EXPECT_TRUE(rig.value("scan_mode").boolValue);
    EXPECT_TRUE(rig.value("use_calibration").boolValue);
    EXPECT_TRUE(rig.manager.settingBool("use_calibration")->isMutable());
    EXPECT_TRUE(rig.value("update_at_scan_finish").boolValue);
    EXPECT_FALSE(rig.manager.settingBool("update_at_scan_finish")->isMutable());
    EXPECT_FALSE(rig.value("write_osc").boolValue);

    const std::vector<std::string> reference = {"internal", "external"};
    EXPECT_EQ(rig.manager.settingEnum("reference")->labels(), reference);
    EXPECT_EQ(rig.manager.settingEnum("window")->labels(), ScaledWindowInfo<float>::names());
    EXPECT_EQ(rig.manager.settingEnum("window")->labels().at(6), "Blackman");
    // The setting holds an index into the labels, so the order of the window names matters. Index
    // 6 has to remain the Blackman window checked in the line before.
    EXPECT_EQ(rig.value("window").longValue, 6);
    EXPECT_EQ(rig.manager.settingEnum("phase_noise_F0")->labels(), details::PhaseNoiseBoundInfo::labelsLow());
    EXPECT_EQ(rig.manager.settingEnum("phase_noise_F1")->labels(),
              details::PhaseNoiseBoundInfo::labelsHigh());
    // These are indexes into two different label lists. The conversions below turn index 1 of the
    // low list into 1000 Hz and index 3 of the high list into 1e6 Hz.
    EXPECT_EQ(rig.value("phase_noise_F0").longValue, 1);
    EXPECT_EQ(rig.value("phase_noise_F1").longValue, 3);
    const SettingHolder lowHolder(rig.group.setting("phase_noise_F0", 0));
    const SettingHolder highHolder(rig.group.setting("phase_noise_F1", 0));
    EXPECT_DOUBLE_EQ(details::PhaseNoiseBoundInfo::settingToDoubleLow(lowHolder), 1000.0);
    EXPECT_DOUBLE_EQ(details::PhaseNoiseBoundInfo::settingToDoubleHigh(highHolder), 1e6);
}

TEST(SettingsManagerCreate, GroupHoldsFortyFourDescriptorsWithOwners)
{
    Rig rig(Rig::None);
    const std::vector<std::string> names = rig.group.settingNames();
    ASSERT_EQ(names.size(), 44u);
    // One name fewer than there are descriptors, because attenuation is registered twice, once for
    // each channel.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 43u);
    EXPECT_EQ(names.front(), "Fspan");
    EXPECT_EQ(names.back(), "display_block_size");

    // The channel-2 "attenuation" descriptor stands before the channel-1 one.
    const std::vector<SettingHolder> all = rig.group.settings();
    ASSERT_EQ(all[16]->shortName(), "attenuation");
    ASSERT_EQ(all[17]->shortName(), "attenuation");
    EXPECT_EQ(all[16]->channel(), 2);
    EXPECT_EQ(all[17]->channel(), 1);
    EXPECT_FALSE(all[16]->isEditable());
    EXPECT_FALSE(all[17]->isEditable());
    // A lookup matches the channel exactly. Channel 0 is no wildcard, so a per-channel key is
    // neither found nor valid there.
    EXPECT_EQ(rig.manager.settingDouble("attenuation", 0), nullptr);
    EXPECT_FALSE(rig.manager.isValidValue(MsgSettingState(0, "attenuation", SettingState(1.0))));

    const std::pair<const char *, SettingOwner> owners[] = {
        {"Fspan", OwnerRules},
        {"RBW", OwnerRules},
        {"ref_level", OwnerRules},
        {"F0", OwnerRulesProcessing},
        {"attenuation", OwnerRulesProcessing},
        {"IQ_t1", OwnerRulesProcessing},
        {"peak_threshold", OwnerProcessing},
        {"update_at_scan_finish", OwnerProcessing},
        {"ref_offset", OwnerProcessingRestart},
        {"display_block_size", OwnerProcessingRestart},
    };
    // Ownership is asked for by name alone, so both attenuation descriptors answer with the same
    // owner.
    for (const auto &owner : owners)
        EXPECT_EQ(rig.group.getOwner(owner.first), owner.second) << owner.first;
}

TEST(SettingsManagerCreate, InitialValuesWithTheSimulatorAttached)
{
    Logger logger("", "");
    SettingGroup group;
    SettingsManager manager(&group);
    manager.createSettings();
    std::unique_ptr<Oscilloscope> sim = Oscilloscope::create("oscSim", logger);
    manager.setOsc(sim.get());

    // The simulator's band is wider than the start values, so f0 and f1 stay as they were and only
    // the limits around them move. The span limit is again the difference of the bounds, 2.5e8 -
    // 1000 = 2.49999e8.
    EXPECT_DOUBLE_EQ(manager.freqLowBound(), 1000.0);
    EXPECT_DOUBLE_EQ(manager.freqHighBound(), 2.5e8);
    EXPECT_DOUBLE_EQ(manager.spanMax(), 2.49999e8);
    // The finest resolution comes from the longest record: 100663296 samples of 1 ns last about
    // 0.1007 s, and 2 / 0.1007 is about 19.9 Hz.
    EXPECT_DOUBLE_EQ(manager.rbwMin(), 2.0 / (100663296.0 * 1e-9));
    EXPECT_DOUBLE_EQ(manager.rbwMax(), 3.90625e7);
    EXPECT_DOUBLE_EQ(manager.f0, 1e6);
    EXPECT_DOUBLE_EQ(manager.f1, 5e7);
    // Record time: main-lobe width 6 over the resolution bandwidth 1e5.
    EXPECT_NEAR(sim->T(), 6e-5, 1e-12);

    auto numeric = [&group](const char *key) { return dynamic_cast<SettingDouble *>(group.setting(key, 0)); };
    EXPECT_DOUBLE_EQ(numeric("F0")->low(), 1000.0);
    EXPECT_DOUBLE_EQ(numeric("F0")->high(), 2.49995e8);
    EXPECT_DOUBLE_EQ(numeric("F0")->increment(), 5e6);
    EXPECT_DOUBLE_EQ(numeric("F0")->value(), 1e6);
    EXPECT_DOUBLE_EQ(numeric("F1")->value(), 5e7);
    EXPECT_DOUBLE_EQ(numeric("Fspan")->low(), 5000.0);
    EXPECT_DOUBLE_EQ(numeric("Fspan")->high(), 2.49999e8);
    EXPECT_DOUBLE_EQ(numeric("Fspan")->increment(), 2.49999e6);
    EXPECT_DOUBLE_EQ(numeric("Fspan")->value(), 4.9e7);
    EXPECT_DOUBLE_EQ(numeric("Fcenter")->value(), 2.55e7);
    EXPECT_DOUBLE_EQ(numeric("RBW")->low(), manager.rbwMin());
    EXPECT_DOUBLE_EQ(numeric("RBW")->high(), 3.90625e7);
    EXPECT_DOUBLE_EQ(numeric("RBW")->value(), 1e5);
    // The time windows follow the record time: their ends are pulled into it.
    EXPECT_NEAR(numeric("AM_t1")->high(), 6e-5, 1e-12);
    EXPECT_NEAR(numeric("AM_t1")->value(), 6e-5, 1e-12);
    EXPECT_NEAR(manager.demodWindow(SettingsManager::DemodAM).t1, 6e-5, 1e-12);
    // The display step is a thousandth of the record, 6e-5 / 1000 = 6e-8.
    EXPECT_NEAR(numeric("display_T1")->increment(), 6e-8, 1e-15);
    EXPECT_EQ(group.settingNames().size(), 44u);
}

// Windows that end with the record (every window until its end is set) go on ending with it
// when a narrower resolution lengthens the record; a window whose end was set stays.
TEST(SettingsManagerCreate, WindowsEndingWithTheRecordFollowItsLength)
{
    Logger logger("", "");
    SettingGroup group;
    SettingsManager manager(&group);
    manager.createSettings();
    std::unique_ptr<Oscilloscope> sim = Oscilloscope::create("oscSim", logger);
    manager.setOsc(sim.get());
    auto numeric = [&group](const char *key) { return dynamic_cast<SettingDouble *>(group.setting(key, 0)); };
    ASSERT_NEAR(numeric("FM_t1")->value(), 6e-5, 1e-12);
    // 3e-5 s lies inside the present record of 6e-5 s, so it is taken as given. From here on this
    // window no longer ends with the record, unlike the others.
    manager.updateSetting(MsgSettingState(0, "PM_t1", SettingState(3e-5)));
    ASSERT_NEAR(numeric("PM_t1")->value(), 3e-5, 1e-12);

    // A ten times narrower resolution needs a ten times longer record: 6 / 1e4 = 6e-4 s.
    manager.updateSetting(MsgSettingState(0, "RBW", SettingState(1e4)));
    ASSERT_NEAR(sim->T(), 6e-4, 1e-12);
    for (const char *key : {"AM_t1", "FM_t1", "display_T1", "IQ_t1"})
        EXPECT_NEAR(numeric(key)->value(), 6e-4, 1e-12) << key;
    EXPECT_NEAR(numeric("PM_t1")->value(), 3e-5, 1e-12);
    EXPECT_NEAR(manager.demodWindow(SettingsManager::DemodFM).t1, 6e-4, 1e-12);

    // A shorter record pulls every end into it again.
    manager.updateSetting(MsgSettingState(0, "RBW", SettingState(1e5)));
    EXPECT_NEAR(numeric("FM_t1")->value(), 6e-5, 1e-12);
    // The end that was set still fits, 3e-5 being below 6e-5, so shortening the record does not
    // move it.
    EXPECT_NEAR(numeric("PM_t1")->value(), 3e-5, 1e-12);
}

TEST(SettingsManagerCreate, DownConverterFixesTheBandLimits)
{
    Logger logger("", "");
    SettingGroup group;
    SettingsManager manager(&group);
    manager.createSettings();
    auto *fake = new FakeDconv;
    DownConverter dconv(fake);
    manager.setDownConverter(1, &dconv);
    manager.updateAllScanSettings();
    EXPECT_TRUE(manager.dconvLimitsSet());
    // The upper bound matches RFmax plus half the effective bandwidth, 6e9 + 1e8 / 2 = 6.05e9.
    // Less the lower bound of 1e6, that leaves a span of 6.049e9.
    EXPECT_DOUBLE_EQ(manager.freqHighBound(), 6.05e9);
    EXPECT_DOUBLE_EQ(manager.spanMax(), 6.049e9);
    EXPECT_DOUBLE_EQ(manager.freqScanLow, 1.25e8); // the band is not touched before the digitizer

    auto *fakeOsc = new FakeOsc(logger); // freqHighLimit 5e7
    Oscilloscope osc(fakeOsc);
    manager.setOsc(&osc);
    // The digitizer's own limit of 5e7 must not narrow the band once a converter has set it.
    // Without a converter the digitizer's limits would decide.
    EXPECT_DOUBLE_EQ(manager.freqHighBound(), 6.05e9);
    EXPECT_DOUBLE_EQ(manager.spanMax(), 6.049e9);
    EXPECT_DOUBLE_EQ(manager.freqScanLow, 1.5e8);
    // The digitizer is handed 1e6 to 5e7, not the converter's upper bound of 6.05e9.
    EXPECT_DOUBLE_EQ(fakeOsc->rangeLow, 1e6);
    EXPECT_DOUBLE_EQ(fakeOsc->rangeHigh, 5e7);

    auto numeric = [&group](const char *key) { return dynamic_cast<SettingDouble *>(group.setting(key, 0)); };
    EXPECT_DOUBLE_EQ(numeric("F0")->increment(), 1e6);
    // The step equals the converter's RFstep. One percent of the span, the rule seen without a
    // converter, would give 6.049e7.
    EXPECT_DOUBLE_EQ(numeric("Fspan")->increment(), 1e6);
    EXPECT_DOUBLE_EQ(numeric("F1")->high(), 6.05e9);
    // The limits of the scan step equal RFstep and the effective bandwidth, and its value moves
    // from the initial 5e7 to the upper limit.
    EXPECT_DOUBLE_EQ(numeric("scan_step")->low(), 1e6);
    EXPECT_DOUBLE_EQ(numeric("scan_step")->high(), 1e8);
    EXPECT_DOUBLE_EQ(numeric("scan_step")->value(), 1e8);
    EXPECT_DOUBLE_EQ(numeric("scan_IF")->low(), 1e6);
    EXPECT_DOUBLE_EQ(numeric("scan_IF")->high(), 1e9);
    EXPECT_DOUBLE_EQ(numeric("scan_IF")->value(), 2e8);

    // The channel's attenuation descriptor follows its converter's attenuator.
    auto *atten1 = dynamic_cast<SettingDouble *>(group.setting("attenuation", 1));
    auto *atten2 = dynamic_cast<SettingDouble *>(group.setting("attenuation", 2));
    EXPECT_DOUBLE_EQ(atten1->high(), 30.0);
    EXPECT_DOUBLE_EQ(atten1->increment(), 1.0);
    // Channel 2 has no converter, so its descriptor keeps the range and step it was created with.
    EXPECT_DOUBLE_EQ(atten2->high(), 20.0);
    EXPECT_DOUBLE_EQ(atten2->increment(), 0.5);

    EXPECT_EQ(manager.dconv(1), &dconv);
    // A valid channel without a converter gives null and does not throw. Without an argument the
    // call finds the one attached converter.
    EXPECT_EQ(manager.dconv(2), nullptr);
    EXPECT_EQ(manager.dconv(), &dconv);
    EXPECT_TRUE(manager.hasDconv(1));
    EXPECT_FALSE(manager.hasDconv(5));
}

TEST(SettingsManagerCreate, ChannelArgumentsBelowOneAreRefused)
{
    SettingGroup group;
    SettingsManager manager(&group);
    // Caught by hand because the parameter name is checked as well. The comparison respects case:
    // setDownConverter reports "Channel" and dconv reports "channel".
    try {
        manager.setDownConverter(0, nullptr);
        FAIL() << "no exception";
    } catch (const InvParameterException &e) {
        EXPECT_EQ(e.parameter(), "Channel");
    }
    try {
        manager.dconv(0);
        FAIL() << "no exception";
    } catch (const InvParameterException &e) {
        EXPECT_EQ(e.parameter(), "channel");
    }
    // A detached channel leaves no converter behind.
    manager.setDownConverter(3, nullptr);
    EXPECT_FALSE(manager.hasDconv());
    EXPECT_FALSE(manager.dconvLimitsSet());
}

TEST(SettingsManagerUnits, PowerAndPhaseUnitsResetTheirSettings)
{
    Rig rig(Rig::None);
    // Both values are moved off their start values of -70 and 6, so that a reset can be told from
    // a value that was kept.
    ASSERT_EQ(rig.request("peak_threshold", SettingState(-50.0)), UpdateStatus::Changed);
    ASSERT_EQ(rig.request("peak_excurse", SettingState(10.0)), UpdateStatus::Changed);

    // The threshold is a level and takes the new unit; the excursion is a ratio, in dB in
    // every unit, and the operator's value stays.
    EXPECT_TRUE(rig.manager.setPowerUnit(PowerUnit::watt));
    // The threshold is not converted. -50 dBm would be 1e-8 W, but the setting takes the fixed
    // start value of the new unit, 0.0001 W.
    expectNumeric(rig, {"peak_threshold", 0, "W", 0, 10, 1e-5, 0.0001});
    expectNumeric(rig, {"peak_excurse", 0, "dB", 0, 500, 3, 10});
    // Choosing the unit already in force reports no change.
    EXPECT_FALSE(rig.manager.setPowerUnit(PowerUnit::watt));

    EXPECT_TRUE(rig.manager.setPowerUnit(PowerUnit::volt));
    expectNumeric(rig, {"peak_threshold", 0, "V", 0, 10, 1e-5, 0.001});
    expectNumeric(rig, {"peak_excurse", 0, "dB", 0, 500, 3, 10});
    EXPECT_TRUE(rig.manager.setPowerUnit(PowerUnit::dBm));
    expectNumeric(rig, {"peak_excurse", 0, "dB", 0, 500, 3, 10});

    EXPECT_FALSE(rig.manager.setPhaseUnit(PhaseUnit::radian));
    EXPECT_TRUE(rig.manager.setPhaseUnit(PhaseUnit::degree));
    expectNumeric(rig, {"PM_ref_level", 0, "degree", -180000, 180000, 10, 90});
    // Both degree units share the label "degree" and differ in range, 180000 against 180 either
    // side of zero.
    EXPECT_TRUE(rig.manager.setPhaseUnit(PhaseUnit::degree180));
    expectNumeric(rig, {"PM_ref_level", 0, "degree", -180, 180, 10, 90});

    // Before the settings exist a unit is only stored.
    SettingGroup empty;
    SettingsManager bare(&empty);
    EXPECT_TRUE(bare.setPowerUnit(PowerUnit::volt));
    EXPECT_EQ(bare.powerUnit(), PowerUnit::volt);
}

TEST(SettingsManagerRequests, ProcessingSettingsAreStoredNotClamped)
{
    Rig rig(Rig::Osc);
    struct Row
    {
        const char *key;
        SettingState state;
        UpdateStatus expected;
    };
    // The rows run in order on one Rig, so each repeat tests against the value stored before it.
    // -300 lies below the lower limit of -200 and is refused, not pulled to -200. Likewise 2 is
    // below the smallest block size of 4. Keys whose owner is OwnerProcessingRestart, such as
    // display_block_size, answer Restart where peak_threshold answers Changed.
    const Row rows[] = {
        {"peak_threshold", SettingState(-50.0), UpdateStatus::Changed},
        {"peak_threshold", SettingState(-50.0), UpdateStatus::Unchanged},
        {"peak_threshold", SettingState(-300.0), UpdateStatus::Unchanged}, // outside: refused
        {"update_at_scan_finish", SettingState(false), UpdateStatus::Changed},
        {"display_block_size", SettingState(16384L), UpdateStatus::Restart},
        {"display_block_size", SettingState(16384L), UpdateStatus::Unchanged},
        {"display_block_size", SettingState(2L), UpdateStatus::Unchanged},
        {"write_osc", SettingState(true), UpdateStatus::Restart},
        {"write_osc", SettingState(true), UpdateStatus::Unchanged},
        {"no_such_key", SettingState(1.0), UpdateStatus::Unchanged},
    };
    for (const Row &row : rows)
        EXPECT_EQ(rig.request(row.key, row.state), row.expected) << row.key;

    EXPECT_DOUBLE_EQ(rig.value("peak_threshold").doubleValue, -50.0);
    EXPECT_EQ(rig.value("display_block_size").longValue, 16384);
    EXPECT_TRUE(rig.value("write_osc").boolValue);
    // Every processing request was offered to the digitizer first; the
    // unregistered key was not.
    EXPECT_EQ(rig.fakeOsc->offered.size(), 9u);
}

TEST(SettingsManagerRequests, IsValidValueNeedsAMatchingAcceptingAndDifferentSetting)
{
    Rig rig(Rig::None);
    EXPECT_TRUE(rig.manager.isValidValue(MsgSettingState(0, "F0", SettingState(2e6))));
    EXPECT_FALSE(rig.manager.isValidValue(MsgSettingState(0, "F0", SettingState(1e6)))); // in force
    EXPECT_FALSE(rig.manager.isValidValue(MsgSettingState(0, "F0", SettingState(1.0)))); // outside
    // Accepted although the descriptor is not editable: that flag does not enter into the check.
    EXPECT_TRUE(rig.manager.isValidValue(MsgSettingState(1, "attenuation", SettingState(3.0))));
    EXPECT_FALSE(rig.manager.isValidValue(MsgSettingState(0, "unknown", SettingState(3.0))));
    EXPECT_TRUE(rig.manager.isValidValue(MsgSettingState(0, "window", SettingState(4L))));
    EXPECT_FALSE(rig.manager.isValidValue(MsgSettingState(0, "window", SettingState(11L))));
}

TEST(SettingsManagerRequests, LookupsWithoutASettingDoNothing)
{
    // createSettings is left out, so each lookup meets an empty group. The setters have to return
    // quietly, and the request for F0 must not reach the manager's own frequencies.
    SettingGroup group;
    SettingsManager manager(&group);
    EXPECT_EQ(manager.settingDouble("F0", 0), nullptr);
    EXPECT_FALSE(manager.setValueEnum("window", 3));
    manager.setValueDouble("F0", 3.0, 0);
    manager.setValueBool("cycle", false);
    EXPECT_EQ(manager.updateSetting(MsgSettingState(0, "F0", SettingState(3e6))), UpdateStatus::Unchanged);
    // The start values 1e6 and 1e8 are still in force here, giving a centre of 5.05e7. With the
    // settings created, f1 would already have been pulled down to 5e7.
    EXPECT_DOUBLE_EQ(manager.freqCenter(), (1e6 + 1e8) * 0.5);
    EXPECT_DOUBLE_EQ(manager.freqSpan(), 1e8 - 1e6);
    EXPECT_DOUBLE_EQ(manager.freqSpanLimit(), 4.9e7);
}

} // namespace
