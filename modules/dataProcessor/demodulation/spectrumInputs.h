#pragma once

// The inputs of the AM, FM and PM spectra, made from a whole measurement of complex samples after
// its last block. Every pass over the measurement runs through the pass runner (passRunner.h):
// the arithmetic is the kernels' (kernels/), and a measurement called off leaves with
// WorkCalledOff between two stretches, its input not made whole.
//
// Blank samples (a blanked block's zeros) carry no signal: the means count only the samples that
// do, and the inputs are 0 where the samples are blank, so that a blank stretch puts no step of
// the signal's level into a spectrum.

#include <complex>

#include "dataProcessor/demodulation/kernels/signalRuns.h"
#include "dataProcessor/processing/math/phaseUnwrapper.h"
#include "options.h"

namespace signalAnalyzer {

// The runs of the n samples z that carry signal.
void findSignalRuns(const std::complex<float> *z, unsigned n, SignalRuns &runs);

// a: the envelope of the n samples as a fraction of the carrier level (its mean), centred. The
// envelope 2|z| is in volts; relative to its mean, spectrum and rms read the same for every
// carrier level. All 0 without a carrier.
void makeAmInput(const std::complex<float> *z, unsigned n, const SignalRuns &runs, float *a);

// f: the instantaneous frequency of the n samples (dx apart) in hertz, centred on its mean.
void makeFmInput(const std::complex<float> *z, unsigned n, double dx, const SignalRuns &runs, float *f);

// p: the unwrapped phase of the n samples, centred, in the unit. phases: the samples' phases as
// the demodulator took them block by block, or null: the same phases are taken here, into p.
void makePmInput(const std::complex<float> *z, unsigned n, const float *phases, const SignalRuns &runs,
                 PhaseUnwrapper<float> &unwrapper, PhaseUnit unit, float *p);

} // namespace signalAnalyzer
