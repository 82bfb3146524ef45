#pragma once

// Engine options: folders and the display units of results.

#include "checkedEnum.h"

#include <string>

namespace signalAnalyzer {

enum class PowerUnit : int { dBm = 0, volt = 1, watt = 2 };
// degree: plain scale; degree180: folded into 0..180.
enum class PhaseUnit : int { radian = 0, degree = 1, degree180 = 2 };

struct Options
{
    std::string dataDirectory;    // folder of saved raw data
    std::string workingDirectory; // calibration files, plug-in root path, log files relative to it
    PowerUnit powerUnit = PowerUnit::dBm;
    PhaseUnit phaseUnit = PhaseUnit::radian;
};

} // namespace signalAnalyzer

template <> struct EnumValues<signalAnalyzer::PowerUnit>
{
    using PowerUnit = signalAnalyzer::PowerUnit;
    static constexpr PowerUnit all[] = {PowerUnit::dBm, PowerUnit::volt, PowerUnit::watt};
};

template <> struct EnumValues<signalAnalyzer::PhaseUnit>
{
    using PhaseUnit = signalAnalyzer::PhaseUnit;
    static constexpr PhaseUnit all[] = {PhaseUnit::radian, PhaseUnit::degree, PhaseUnit::degree180};
};
