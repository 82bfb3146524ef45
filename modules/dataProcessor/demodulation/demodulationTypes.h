#pragma once

// Kinds shared by the demodulator and the demodulation processor.

#include "options.h" // PhaseUnit

namespace signalAnalyzer {

// Index of the AM, FM and PM branches of demodulation.
enum class ModulationType : int { AM = 0, FM = 1, PM = 2 };

constexpr int modulationTypeCount = 3;

constexpr int indexOf(ModulationType type)
{
    return static_cast<int>(type);
}

} // namespace signalAnalyzer
