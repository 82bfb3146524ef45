/*
 * Pins down the setting catalogue: which keys exist and in what order, the texts of some rows, the
 * exception for an unknown key, and first use from several threads. The expected key list is
 * written out by hand, so adding, removing or renaming a catalogue row means editing it here as
 * well. Two static calls are exercised, constants() for the whole table and get() for one row, and
 * both serve the tests without a fixture.
 */
#include "settingConstants.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace signalAnalyzer {
namespace {

// Byte order puts digits before capitals, capitals before the underscore, and the underscore
// before small letters. So F1 precedes FM_f0, FM_t1 precedes Fcenter, and ref_offset precedes
// reference, because '_' is 0x5F and 'e' is 0x65. A case-insensitive sort would give another
// sequence.
TEST(SettingConstants, HoldsTheSixtyThreeKeysInByteOrder)
{
    const std::vector<std::string> expected = {"AM_f0",
                                               "AM_f1",
                                               "AM_ref_level",
                                               "AM_t0",
                                               "AM_t1",
                                               "F0",
                                               "F1",
                                               "FM_f0",
                                               "FM_f1",
                                               "FM_ref_level",
                                               "FM_t0",
                                               "FM_t1",
                                               "Fcenter",
                                               "Fspan",
                                               "IF_bandwidth",
                                               "IQ_f0",
                                               "IQ_f1",
                                               "IQ_t0",
                                               "IQ_t1",
                                               "LPF",
                                               "PM_f0",
                                               "PM_f1",
                                               "PM_ref_level",
                                               "PM_t0",
                                               "PM_t1",
                                               "RBW",
                                               "T",
                                               "VNA_step_count",
                                               "attenuation",
                                               "cycle",
                                               "dT",
                                               "display_T0",
                                               "display_T1",
                                               "display_block_size",
                                               "generator_freq",
                                               "generator_port",
                                               "generator_power",
                                               "generator_state",
                                               "input",
                                               "meas_type",
                                               "peak_excurse",
                                               "peak_threshold",
                                               "phase_noise_F0",
                                               "phase_noise_F1",
                                               "phase_noise_auto_tune",
                                               "range",
                                               "ref_level",
                                               "ref_offset",
                                               "reference",
                                               "scan_IF",
                                               "scan_mode",
                                               "scan_step",
                                               "sim_AM_depth",
                                               "sim_F",
                                               "sim_FM_deviation",
                                               "sim_Fmodulation",
                                               "sim_PM_deviation",
                                               "sim_noise_level",
                                               "sim_shape",
                                               "update_at_scan_finish",
                                               "use_calibration",
                                               "window",
                                               "write_osc"};
    ASSERT_EQ(expected.size(), 63u);

    // The reference is kept so that a second call can be compared with it by address: constants()
    // must hand out one table, not a fresh copy per call.
    const std::vector<Setting> &table = SettingConstants::constants();
    std::vector<std::string> keys;
    for (const Setting &s : table)
        keys.push_back(s.shortName());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(&SettingConstants::constants(), &table);

    // Every key is found and every row is a plain Setting at the defaults.
    for (const std::string &key : expected) {
        const Setting s = SettingConstants::get(key);
        EXPECT_EQ(s.shortName(), key);
        EXPECT_FALSE(s.longName().empty()) << key;
        // Rows start unset because a typed setting built from one must take its first value as a
        // change, even when that value equals the default.
        EXPECT_TRUE(s.isEditable() && s.isMutable() && s.isUnset()) << key;
        EXPECT_FALSE(s.isAdditional()) << key;
        EXPECT_EQ(s.channel(), 0);
    }
}

TEST(SettingConstants, RowsCarryTheirNames)
{
    struct Case
    {
        const char *key;
        const char *longName;
        const char *description;
    };
    // Texts are compared exactly, so a spelling changed in the table has to be changed here too.
    const std::vector<Case> cases = {
        {"Fcenter", "center frequency", ""},
        {"cycle", "cycle mode", "single or continuous measurement"},
        {"IF_bandwidth", "IF bandwidth", "demodulation intermediate frequency bandwidth"},
        {"sim_AM_depth", "modulation depth", "simulator ampltude modulation depth"},
        {"VNA_step_count", "scan step count", "number of frequency steps in VNA scan"},
        {"write_osc", "write oscillogramm snapshot", "write oscillogramm snapshot to file"},
    };
    for (const Case &c : cases) {
        const Setting s = SettingConstants::get(c.key);
        EXPECT_EQ(s.longName(), c.longName);
        EXPECT_EQ(s.description(), c.description);
    }
}

TEST(SettingConstants, UnknownKeysThrowInEveryBuild)
{
    // Lookup is exact, so near misses must fail too: fcenter and t differ from Fcenter and T only
    // in case, AM_f is a prefix of AM_f0, and write_osc_ extends the last key. A search for the
    // first key not less than the request would land on AM_f0 for AM_f and past the end for zzz,
    // so it has to check both for the end and for equality.
    for (const std::string key : {"fcenter", "t", "", "zzz", "AM_f", "write_osc_"}) {
        try {
            // By default FAIL does not throw but returns from the test, so the first key that is
            // accepted ends the loop. An exception of another type passes the catch and fails the
            // test as well.
            SettingConstants::get(key);
            FAIL() << key;
        } catch (const InvParameterException &e) {
            EXPECT_EQ(e.parameter(), key);
        }
    }
}

TEST(SettingConstants, ConcurrentFirstUseIsSafe)
{
    // Only meaningful as the process's first use of the catalogue; checked
    // further by the thread-sanitizer build.
    std::vector<std::thread> threads;
    // Sized before the threads start and not resized later, so the elements stay in place while
    // each thread writes its own one without a lock.
    std::vector<std::string> names(4);
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (std::size_t i = 0; i < names.size(); ++i)
        threads.emplace_back([&names, i] { names[i] = SettingConstants::get("RBW").longName(); });
    // Joining makes the writes visible to the reads below; destroying a std::thread that is still
    // joinable would terminate the process.
    for (auto &t : threads)
        t.join();
    for (const auto &n : names)
        EXPECT_EQ(n, "resolution bandwidth");
}

} // namespace
} // namespace signalAnalyzer
