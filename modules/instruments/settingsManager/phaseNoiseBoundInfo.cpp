/*
 * Turns the index of a chosen phase-noise offset into hertz and supplies the label lists such
 * indices refer to. One table holds the frequencies and a parallel one their texts, so entry i of
 * both must describe the same offset. Each label list drops one end of the table, and the
 * conversions add 0 or 1 to the index to undo that shift before the range-checked lookup.
 */
#include "instruments/settingsManager/phaseNoiseBoundInfo.h"

#include <array>
#include <cstddef>
#include <stdexcept>

#include "exceptions.h"

namespace signalAnalyzer {
namespace details {

namespace {

// Constant-initialised, so other libraries' static initialisers may read them.
constexpr std::array<long, 6> offsetValues = {100, 1000, 10000, 100000, 1000000, 10000000};
constexpr std::array<const char *, 6> offsetLabels = {"100 Hz",  "1 kHz", "10 kHz",
                                                      "100 kHz", "1 MHz", "10 MHz"};

} // namespace

int PhaseNoiseBoundInfo::count()
{
    return static_cast<int>(offsetValues.size());
}

long PhaseNoiseBoundInfo::value(long index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= offsetValues.size())
        throw std::out_of_range("phase-noise offset index " + std::to_string(index));
    return offsetValues[static_cast<std::size_t>(index)];
}

std::vector<std::string> PhaseNoiseBoundInfo::labels(int n)
{
    if (n != 0)
        return std::vector<std::string>(offsetLabels.begin(), offsetLabels.end() - 1);
    return std::vector<std::string>(offsetLabels.begin() + 1, offsetLabels.end());
}

std::vector<std::string> PhaseNoiseBoundInfo::labelsLow()
{
    // The 5 passed here matters only as nonzero; it does not set the length of the list.
    return labels(count() - 1);
}

std::vector<std::string> PhaseNoiseBoundInfo::labelsHigh()
{
    return labels(0);
}

double PhaseNoiseBoundInfo::settingToDouble(const SettingHolder &holder, long offset)
{
    const SettingEnum *setting = holder.get<SettingEnum>();
    if (!setting)
        throw InvParameterException("SettingHolder");
    // Upper index 3 with offset 1 reads value(4), 1 MHz; lower index 1 with offset 0 reads
    // value(1), 1 kHz.
    return static_cast<double>(value(setting->value() + offset));
}

double PhaseNoiseBoundInfo::settingToDouble(const SettingState &state, long offset)
{
    return static_cast<double>(value(state.longValue + offset));
}

} // namespace details
} // namespace signalAnalyzer
