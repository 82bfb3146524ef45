#pragma once

// Frequency-domain processors as the demodulation processor's spectrum branches (AM, FM, PM and
// IQ spectra with the parameters computed on them).

#include "dataProcessor/demodulation/spectrumBranch.h"

namespace signalAnalyzer {

// A factory whose branches are frequency-domain processors of the requested input type.
SpectrumBranchFactory makeFrequencyDomainBranchFactory();

} // namespace signalAnalyzer
