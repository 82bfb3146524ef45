#pragma once

// The fixed phase-noise offsets, 100 Hz to 10 MHz by decades. The lower offset
// of a phase-noise measurement is chosen among the first five labels (index i
// means values[i]), the upper one among the last five (index j means
// values[j + 1]), so an upper index j >= a lower index i always names a higher
// frequency.

#include <string>
#include <vector>

#include "setting.h"
#include "settingState.h"

namespace signalAnalyzer {
namespace details {

class PhaseNoiseBoundInfo
{
public:
    PhaseNoiseBoundInfo() = delete;

    // Number of offsets, 6.
    static int count();
    // Offset i in Hz; std::out_of_range outside 0 .. count() - 1.
    static long value(long index);

    // n != 0: every label but the last; n == 0: every label but the first.
    static std::vector<std::string> labels(int n);
    // "100 Hz" .. "1 MHz".
    static std::vector<std::string> labelsLow();
    // "1 kHz" .. "10 MHz".
    static std::vector<std::string> labelsHigh();

    // The offset in Hz that the held enumeration's index + offset names.
    // InvParameterException("SettingHolder") when the holder holds no
    // SettingEnum; std::out_of_range outside the table.
    static double settingToDouble(const SettingHolder &holder, long offset);
    // The same from a state's long value (its type is not looked at).
    static double settingToDouble(const SettingState &state, long offset);

    static double settingToDoubleLow(const SettingHolder &holder) { return settingToDouble(holder, 0); }
    static double settingToDoubleLow(const SettingState &state) { return settingToDouble(state, 0); }
    static double settingToDoubleHigh(const SettingHolder &holder) { return settingToDouble(holder, 1); }
    static double settingToDoubleHigh(const SettingState &state) { return settingToDouble(state, 1); }
};

} // namespace details
} // namespace signalAnalyzer
