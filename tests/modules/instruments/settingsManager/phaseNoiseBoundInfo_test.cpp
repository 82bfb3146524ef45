/*
 * Checks the table that turns the index of a phase-noise bound setting into an offset in hertz.
 * The lower and the upper bound share one index range but read neighbouring entries, so index 2
 * means 1e4 as a lower bound and 1e5 as an upper one. The tests tie the label texts to these
 * numbers, ask by bare state and by setting holder, and pin which lookups throw.
 */
#include "instruments/settingsManager/phaseNoiseBoundInfo.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "exceptions.h"

using namespace signalAnalyzer;
using details::PhaseNoiseBoundInfo;

namespace {

// The lower list's labels serve for both bounds: the lookups go by index, and both lists have the
// same length.
SettingEnum enumAt(long index)
{
    SettingEnum setting;
    setting.setLabels(PhaseNoiseBoundInfo::labelsLow());
    setting.setDefaultValue(index);
    return setting;
}

// "100 Hz", "1 kHz", "10 MHz": the offset a label names, in hertz.
double hertzOf(const std::string &label)
{
    const std::size_t blank = label.find(' ');
    const std::string unit = label.substr(blank + 1);
    // An unknown unit scales by -1, so its label turns negative and cannot equal a positive
    // offset. "10 MHz" gives 10 * 1e6 = 1e7.
    const double scale = unit == "MHz" ? 1e6 : unit == "kHz" ? 1e3 : unit == "Hz" ? 1.0 : -1.0;
    return std::stod(label.substr(0, blank)) * scale;
}

// Each label names the offset its index selects, so the operator reads the bound that is used;
// the lower bound's list ends one decade below the upper one's, which starts one decade higher.
TEST(PhaseNoiseBoundInfo, EachLabelNamesTheOffsetItSelects)
{
    const std::vector<std::string> low = PhaseNoiseBoundInfo::labelsLow();
    const std::vector<std::string> high = PhaseNoiseBoundInfo::labelsHigh();
    // Both sizes are asserted because the loop indexes the two lists with one counter.
    ASSERT_EQ(low.size(), static_cast<std::size_t>(PhaseNoiseBoundInfo::count() - 1));
    ASSERT_EQ(high.size(), low.size());
    for (std::size_t i = 0; i < low.size(); ++i) {
        SCOPED_TRACE(i);
        const SettingState index(static_cast<long>(i));
        EXPECT_DOUBLE_EQ(hertzOf(low[i]), PhaseNoiseBoundInfo::settingToDoubleLow(index));
        EXPECT_DOUBLE_EQ(hertzOf(high[i]), PhaseNoiseBoundInfo::settingToDoubleHigh(index));
    }
    EXPECT_EQ(PhaseNoiseBoundInfo::labels(7), low);
    EXPECT_EQ(PhaseNoiseBoundInfo::labels(0), high);
}

TEST(PhaseNoiseBoundInfo, IndexesNameOffsetsInHertz)
{
    struct Row
    {
        long index;
        double low;
        double high;
    };
    const Row rows[] = {{0, 100, 1000}, {1, 1000, 1e4}, {2, 1e4, 1e5}, {3, 1e5, 1e6}, {4, 1e6, 1e7}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_DOUBLE_EQ(PhaseNoiseBoundInfo::settingToDoubleLow(SettingState(row.index)), row.low);
        EXPECT_DOUBLE_EQ(PhaseNoiseBoundInfo::settingToDoubleHigh(SettingState(row.index)), row.high);
        const SettingEnum setting = enumAt(row.index);
        const SettingHolder holder(&setting);
        EXPECT_DOUBLE_EQ(PhaseNoiseBoundInfo::settingToDoubleLow(holder), row.low);
        EXPECT_DOUBLE_EQ(PhaseNoiseBoundInfo::settingToDoubleHigh(holder), row.high);
    }
}

TEST(PhaseNoiseBoundInfo, LookupsOutsideTheTableOrOfOtherKindsThrow)
{
    // The upper bound reads one entry further than the lower, so index 5 is already outside for it
    // while the lower bound still finds the last offset, 1e7.
    EXPECT_THROW(PhaseNoiseBoundInfo::settingToDoubleHigh(SettingState(5L)), std::out_of_range);
    EXPECT_THROW(PhaseNoiseBoundInfo::settingToDoubleLow(SettingState(-1L)), std::out_of_range);
    EXPECT_DOUBLE_EQ(PhaseNoiseBoundInfo::settingToDoubleLow(SettingState(5L)), 1e7);

    // A holder of another kind, like an empty one, must be refused before any index is read.
    SettingBool notAnEnum;
    try {
        PhaseNoiseBoundInfo::settingToDoubleLow(SettingHolder(&notAnEnum));
        FAIL() << "no exception";
    } catch (const InvParameterException &e) {
        EXPECT_EQ(e.parameter(), "SettingHolder");
    }
    EXPECT_THROW(PhaseNoiseBoundInfo::settingToDoubleLow(SettingHolder()), InvParameterException);
}

} // namespace
