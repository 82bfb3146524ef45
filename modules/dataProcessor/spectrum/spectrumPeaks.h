#pragma once

// The peak list of a spectrum: the local maxima above the peak threshold that stand out of their
// surroundings by the excursion.

#include "dataProcessor/processing/spectrum/spectrumParams.h"

namespace signalAnalyzer {

// The peaks of P (the slice's p.spectrumSize values, in the spectrum's unit) added to the active
// row of p.peaks, as (frequency, value); nothing without a row or with fewer than three values.
// The slice is cut into segments (40 over the scan's steps, at least two a step, of six values
// at least); each segment's first largest value above the threshold is taken when it is a local
// maximum that stands out by the excursion.
void findPeaks(SpectrumParams &p, const float *P);

// A local maximum m of P stands out: within p.excursionBins bins on each side (as far as the
// slice goes) a value lies the excursion (in dB in every unit) below it, on both sides where each
// side has two bins or more.
bool standsOutByTheExcursion(const SpectrumParams &p, const float *P, const float *m);

} // namespace signalAnalyzer
