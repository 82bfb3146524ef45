#pragma once

// How far the carrier's leakage through the analysis window reaches into the phase-noise curve.
// A window's spectrum has side lobes that fall off slowly (Blackman's lie near -58 dB and fall
// 18 dB per octave): close to a strong carrier they stand above the noise and would read as
// phase noise.

#include "measurecore_export.h"

namespace signalAnalyzer {
namespace details {

// Largest power the window passes from a spectral line m bins away, relative to the line's
// own bin when the line lies on it: max |W(m + d)|^2 / |W(0)|^2 for the line anywhere within
// its bin (|d| <= 1/2), for the window applied to `size` samples (sizes above 16384 take the
// table of 16384). Worked out once per window and size from the weights; beyond size / 2 bins
// it falls off as 1 / m^2. window is the "window" setting; anything else counts as the
// rectangle. Callable from any thread.
MEASURECORE_EXPORT double windowLeakage(int window, long m, unsigned size);

// First offset bin of the phase-noise curve, from first on: past the last offset where the
// carrier's leakage reaches the curve's measured level (the median of the bin powers
// P[carrierBin + first] .. P[carrierBin + last - 1]), or earlier at the first bin standing
// 20 dB above the leakage. carrierPower is the carrier's power in the units of P. Never passes
// over more than half the offsets. window and size as for windowLeakage.
MEASURECORE_EXPORT int leakageFreeOffset(const float *P, long carrierBin, int first, int last,
                                         double carrierPower, int window, unsigned size);

// The power of a spectral line as its window spreads it: the sum of P over the window's main
// lobe around the line's strongest bin, P[carrierBin - h] .. P[carrierBin + h] with h half the
// lobe's width rounded up, within P[0] .. P[size - 1]. By Parseval this is the line's power
// times the window's equivalent noise bandwidth in bins wherever the line falls between bins
// (the side lobes hold a negligible rest), in the units of P. window as for windowLeakage.
MEASURECORE_EXPORT double carrierLobePower(const float *P, long carrierBin, long size, int window);

// Equivalent noise bandwidth of the window in bins: how many bins' worth of white noise one
// bin passes. window as for windowLeakage.
MEASURECORE_EXPORT double windowNoiseBandwidth(int window);

} // namespace details
} // namespace signalAnalyzer
