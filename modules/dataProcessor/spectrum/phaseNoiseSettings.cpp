/*
 * Turns an offset range into settings: F0 = 1000 and F1 = 1e6 give span 4e6 and d = min(250,
 * 3906.25) = 250.
 */
#include "dataProcessor/spectrum/phaseNoiseSettings.h"

#include <algorithm>

#include "dataProcessor/processing/window/scaledWindow.h"

namespace signalAnalyzer {
namespace details {

void calcPhaseNoiseSettings(double F0, double F1, double &rbw, double &span)
{
    span = 4.0 * F1;
    const double byLow = F0 / 4.0;
    const double bySpan = span / 1024.0;
    const double d = bySpan < byLow ? bySpan : byLow;
    rbw = std::min(deltaF2rbw(d), rbw);
}

} // namespace details
} // namespace signalAnalyzer
