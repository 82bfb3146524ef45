#include "instruments/settingsManager/phaseNoiseBoundInfo.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "exceptions.h"

using namespace signalAnalyzer;
using details::PhaseNoiseBoundInfo;

namespace {

SettingEnum enumAt(long index)
{
    SettingEnum setting;
    setting.setLabels(PhaseNoiseBoundInfo::labelsLow());
    setting.setDefaultValue(index);
    return setting;
}

TEST(PhaseNoiseBoundInfo, LabelListsOverlapByFour)
{
    EXPECT_EQ(PhaseNoiseBoundInfo::count(), 6);
    const std::vector<std::string> low = {"100 Hz", "1 kHz", "10 kHz", "100 kHz", "1 MHz"};
    const std::vector<std::string> high = {"1 kHz", "10 kHz", "100 kHz", "1 MHz", "10 MHz"};
    EXPECT_EQ(PhaseNoiseBoundInfo::labelsLow(), low);
    EXPECT_EQ(PhaseNoiseBoundInfo::labelsHigh(), high);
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
    EXPECT_THROW(PhaseNoiseBoundInfo::settingToDoubleHigh(SettingState(5L)), std::out_of_range);
    EXPECT_THROW(PhaseNoiseBoundInfo::settingToDoubleLow(SettingState(-1L)), std::out_of_range);
    EXPECT_DOUBLE_EQ(PhaseNoiseBoundInfo::settingToDoubleLow(SettingState(5L)), 1e7);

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
