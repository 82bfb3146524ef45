/*
 * Checks the static conversions between an InstrumentConfiguration and the nested hash it is
 * stored in, without a model or a fake engine. Settings are written under keys made of name and
 * channel, addresses as small entries of type, place and channel, and both are read back into a
 * fresh configuration for comparison. Table rows cover malformed keys, older files and broken
 * entries. A digitizer that cannot be used rejects the whole instrument, whereas a bad converter
 * does not.
 */
#include "engine/devicesettingshash.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

using namespace signalAnalyzer;
using Hash = DeviceSettingsHash::Hash;

namespace {

// Source and target both start from this address and carry no settings of their own, so what is
// found in the target afterwards came from the hash.
InstrumentConfiguration simulatorInstrument()
{
    InstrumentConfiguration config;
    config.setAddress(InstrumentAddress("oscSim", "simulator::1", 0), 0);
    return config;
}

// Stored values as (name, channel) -> tagged text.
std::map<std::pair<std::string, int>, std::string> values(const InstrumentConfiguration &config)
{
    // Comparing tagged text rather than numbers also catches a value that comes back with another
    // type.
    std::map<std::pair<std::string, int>, std::string> result;
    for (const auto &entry : config.impl()->settingStateMap())
        result[{entry.first.name, entry.first.channel}] = entry.second.toString(true);
    return result;
}

} // namespace

TEST(DeviceSettingsHashTest, SettingKeysSplitAtTheLastUnderscore)
{
    struct Case
    {
        const char *key;
        bool ok;
        const char *name;
        int channel;
    };
    // The channel is what follows the last underscore and must be all digits, with a name in
    // front: "ref_level_2" gives "ref_level" and 2. "update_at_scan_finish" fails because "finish"
    // is no number, "_1" because the name is empty, "F0_1a" because of the trailing letter.
    const Case cases[] = {
        {"F0_1", true, "F0", 1},
        {"ref_level_2", true, "ref_level", 2},
        {"Fcenter_12", true, "Fcenter", 12}, // instruments of ten or more channels
        {"cycle_0", true, "cycle", 0},
        {"maxChannelsCount", false, "", 0},
        {"update_at_scan_finish", false, "", 0},
        {"_1", false, "", 0},
        {"F0_", false, "", 0},
        {"F0_1a", false, "", 0},
    };
    for (const Case &c : cases) {
        QString name;
        // The outputs are checked only for accepted keys; for a refused key nothing is promised
        // about them.
        int channel = -1;
        EXPECT_EQ(DeviceSettingsHash::splitSettingKey(c.key, name, channel), c.ok) << c.key;
        if (c.ok) {
            EXPECT_EQ(name, QString(c.name)) << c.key;
            EXPECT_EQ(channel, c.channel) << c.key;
        }
    }
}

TEST(DeviceSettingsHashTest, EveryValuedChannelComesBackOnItsOwnChannel)
{
    // The cases the first writer lost: a value only on channel 2, a value equal on
    // channels 1 and 2, a value for all channels, and channels of two digits.
    InstrumentConfiguration source = simulatorInstrument();
    source.setState("F0", SettingState(5.0), 2);
    source.setState("F1", SettingState(7.0), 1);
    source.setState("F1", SettingState(7.0), 2);
    source.setState("cycle", SettingState(true), 0);
    source.setState("Fspan", SettingState(3L), 12);

    const Hash settings = DeviceSettingsHash::settings(source);
    // The channel count is stored beside the values under a key that has no channel suffix, so
    // reading does not mistake it for a setting.
    EXPECT_EQ(settings.value("maxChannelsCount").toInt(), static_cast<int>(source.maxChannelsCount()));

    InstrumentConfiguration target = simulatorInstrument();
    DeviceSettingsHash::applySettings(settings, target);
    const SettingStateMap stored = target.impl()->settingStateMap();
    EXPECT_EQ(values(target), values(source));
    // F0 was set on channel 2 alone, so channel 1 must stay without a value instead of receiving a
    // copy.
    EXPECT_FALSE(stored.get("F0", 1).isValid());
    EXPECT_TRUE(stored.get("F1", 2).isEqual(SettingState(7.0)));
    EXPECT_TRUE(stored.get("cycle", 0).isEqual(SettingState(true)));
    EXPECT_TRUE(stored.get("Fspan", 12).isEqual(SettingState(3L)));
}

// Levels in watts or volts and times of microseconds come back as they were written, not
// rounded to six decimals.
TEST(DeviceSettingsHashTest, SmallAndPreciseValuesRoundTripExactly)
{
    // Fixed notation with six decimals would turn 1e-11 into 0.000000 and 1.638e-06 into 0.000002.
    const double values[] = {1e-11, 2.2360679774997896e-05, 6e-5, 1.638e-06, -80.123456789012, 5.8e7};
    InstrumentConfiguration source = simulatorInstrument();
    // The array index serves as the channel, so six values of one setting are stored side by side
    // on channels 0 to 5.
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        source.setState("level", SettingState(values[i]), static_cast<int>(i));
    InstrumentConfiguration target = simulatorInstrument();
    DeviceSettingsHash::applySettings(DeviceSettingsHash::settings(source), target);
    const SettingStateMap stored = target.impl()->settingStateMap();
    // Exact equality is intended here: the text form must hold enough digits to give back the same
    // double.
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        EXPECT_EQ(stored.get("level", static_cast<int>(i)).doubleValue, values[i]) << values[i];
}

TEST(DeviceSettingsHashTest, SettingsWrittenByTheFirstWriterReadAsBefore)
{
    const Hash old{{"maxChannelsCount", 2},
                   {"F0_1", "d: 1000.000000"},
                   {"F0_2", "d: 2000.000000"},
                   {"cycle_1", "b: 1"},
                   {"empty_1", ""}};
    InstrumentConfiguration target = simulatorInstrument();
    DeviceSettingsHash::applySettings(old, target);
    const SettingStateMap stored = target.impl()->settingStateMap();
    // Five keys leave three settings: the channel count is not a setting, and the empty text of
    // "empty_1" holds no value to store.
    EXPECT_EQ(stored.size(), 3u);
    EXPECT_TRUE(stored.get("F0", 1).isEqual(SettingState(1000.0)));
    EXPECT_TRUE(stored.get("F0", 2).isEqual(SettingState(2000.0)));
    EXPECT_TRUE(stored.get("cycle", 1).isEqual(SettingState(true)));
    // A value read from "cycle_1" belongs to channel 1 and is not widened to channel 0, which
    // stands for all channels.
    EXPECT_FALSE(stored.get("cycle", 0).isValid());
}

TEST(DeviceSettingsHashTest, AddressEntriesRoundTrip)
{
    struct Case
    {
        const char *what;
        InstrumentAddress address;
        QStringList keys;
    };
    // The keys depend on the kind of address. One with a resource string writes
    // "visaAddressString", one with crate and slot writes those two, and "mezNum" is added only
    // when the mezzanine number is not 0.
    const Case cases[] = {
        {"resource",
         InstrumentAddress("oscSim", "PXI0::3::INSTR", 0),
         {"type", "visaAddressString", "channel"}},
        {"mezzanine",
         InstrumentAddress("oscSim", "PXI0::3::INSTR", 2),
         {"type", "visaAddressString", "mezNum", "channel"}},
        {"crate", InstrumentAddress("oscSim", 4, 1, 0), {"type", "crate", "slot", "channel"}},
    };
    for (const Case &c : cases) {
        const Hash entry = DeviceSettingsHash::addressEntry(c.address, 1);
        QStringList keys = entry.keys();
        QStringList expected = c.keys;
        // Both lists are sorted because a hash returns its keys in no fixed order.
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected) << c.what;
        // Starts at a value no row uses, so the check for 1 proves that the reader set the channel
        // from the entry.
        int channel = -1;
        const InstrumentAddress back = DeviceSettingsHash::readAddressEntry(entry, channel);
        EXPECT_EQ(channel, 1) << c.what;
        // Every part of the address is compared, including those the entry leaves out, which must
        // come back as they were in the original.
        EXPECT_EQ(back.name, c.address.name) << c.what;
        EXPECT_EQ(back.resource, c.address.resource) << c.what;
        EXPECT_EQ(back.mez, c.address.mez) << c.what;
        EXPECT_EQ(back.slot, c.address.slot) << c.what;
        EXPECT_EQ(back.crate, c.address.crate) << c.what;
    }
}

TEST(DeviceSettingsHashTest, InstrumentEntriesNeedAUsableDigitizer)
{
    const Hash osc = DeviceSettingsHash::addressEntry(InstrumentAddress("oscSim", "simulator::2", 0), 0);
    struct Case
    {
        const char *what;
        Hash entry;
        bool ok;
    };
    // The result depends on the "osc" entry alone: missing, without a type or of a refused kind it
    // gives false. The converter rows all share a usable digitizer and give true, whatever is
    // wrong with the converter.
    const Case cases[] = {
        {"no osc entry", Hash{}, false},
        {"empty type", Hash{{"osc", Hash{{"type", ""}, {"visaAddressString", "x"}}}}, false},
        {"usable", Hash{{"osc", osc}}, true},
        // Found by fuzzing: a stored digitizer kind the engine refuses used to throw.
        {"digitizer of an unknown kind",
         Hash{{"osc", Hash{{"type", 1}, {"mezNum", 0}, {"crate", 1}, {"slot", 2}}}}, false},
        // No converter type is known to the engine here; a broken entry is only skipped.
        {"converter on channel 3", Hash{{"osc", osc}, {"dconv", Hash{{"type", "VXD12"}, {"channel", 3}}}},
         true},
        {"converter without address", Hash{{"osc", osc}, {"dconv_1", Hash{{"type", ""}, {"channel", 1}}}},
         true},
        // Found by fuzzing: a stored converter with an address, of a kind the engine refuses,
        // used to throw out of the reader (and end the program).
        {"converter of an unknown kind",
         Hash{{"osc", osc}, {"dconv_1", Hash{{"type", "VXD12"}, {"crate", 4}, {"slot", 1}, {"channel", 1}}}},
         true},
        {"single converter entry of an unknown kind",
         Hash{{"osc", osc}, {"dconv", Hash{{"type", "VXD12"}, {"visaAddressString", "x"}, {"channel", 2}}}},
         true},
    };
    for (const Case &c : cases) {
        InstrumentConfiguration config;
        EXPECT_EQ(DeviceSettingsHash::readInstrument(c.entry, config), c.ok) << c.what;
        if (c.ok) {
            // A skipped converter must not disturb the digitizer address read from the same entry.
            EXPECT_EQ(config.address("osc", 0).resource, "simulator::2") << c.what;
        }
    }
}

// readInstrument also applies the "settings" part nested in the entry, so no separate
// applySettings call is needed for it.
TEST(DeviceSettingsHashTest, InstrumentEntryCarriesItsOwnSettings)
{
    const Hash entry{
        {"osc", DeviceSettingsHash::addressEntry(InstrumentAddress("oscSim", "simulator", 0), 0)},
        {"settings", Hash{{"F0_1", "d: 10.000000"}}}};
    InstrumentConfiguration config;
    ASSERT_TRUE(DeviceSettingsHash::readInstrument(entry, config));
    EXPECT_TRUE(config.settingVal("F0", 1).isEqual(SettingState(10.0)));
}

TEST(DeviceSettingsHashTest, AddressesOfAnInstrumentWithoutConverters)
{
    // With no converter set, "osc" is the only key written. A configuration without any address
    // gives an empty hash, not an entry with empty fields.
    const Hash addresses = DeviceSettingsHash::instrumentAddresses(simulatorInstrument());
    EXPECT_EQ(addresses.keys(), QStringList{"osc"});
    EXPECT_TRUE(DeviceSettingsHash::instrumentAddresses(InstrumentConfiguration()).isEmpty());
}
