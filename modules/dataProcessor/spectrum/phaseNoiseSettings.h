#pragma once

// Span and resolution bandwidth of a phase-noise measurement over an offset range.

#include "measurecore_export.h"

namespace signalAnalyzer {
namespace details {

// span = 4 * F1; rbw = min(rbw on entry, deltaF2rbw(d)) with d the smaller of F0 / 4 and
// span / 1024. Callers interested in one end pass a neutral value for the other: 1e12 as F1
// (rbw from F0 alone) or 0 as F0 (span alone). Pure; callable from any thread.
MEASURECORE_EXPORT void calcPhaseNoiseSettings(double F0, double F1, double &rbw, double &span);

} // namespace details
} // namespace signalAnalyzer
