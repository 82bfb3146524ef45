/*
 * Publishes two arrays that FFTcalc leaves in the shared SpectrumParams: the peak rows and the
 * phase-noise curve. Each sendResult copies its array into a fresh parameter object and moves that
 * to send, so it must run after the block's analysis. Static registrators at the end tie catalogue
 * names to the creators.
 */
#include "dataProcessor/spectrum/arrayCalculators.h"

#include <algorithm>
#include <cmath>

#include "dataProcessor/spectrum/processorRegistry.h"
#include "mathHelpers.h"

namespace signalAnalyzer {

void ParameterCalcPeaks::sendResult()
{
    ParameterXY result;
    const std::vector<Point> all = _spectrumParams->peaks.getAll();
    result.alloc(static_cast<unsigned>(all.size()));
    std::copy(all.begin(), all.end(), result.buffer());
    result.setChannel(_spectrumParams->channel);
    result.setX0(_spectrumParams->x0);
    send<ParameterXY>(std::move(result));
}

void ParameterCalcPhaseNoise::config()
{
    // Drops the former measurement's curve, which sendResult would otherwise publish until
    // calcPnoise fills it again.
    _spectrumParams->phaseNoise.clear();
}

void ParameterCalcPhaseNoise::sendResult()
{
    const SpectrumParams &p = *_spectrumParams;
    const int requested = truncClamped<int>(p.phaseNoiseF0 / p.dF - 0.5);
    // The curve starts past the carrier's main lobe and past the offsets its leakage covers.
    const int i0 = p.phaseNoiseFirstBin() + p.phaseNoiseSkipped;
    // A reversed range counts no offsets of its own; the analysed curve is published
    // whole. Offsets passed over are not counted.
    const int count =
        std::max(truncClamped<int>((p.phaseNoiseF1 - p.phaseNoiseF0) / p.dF) - (i0 - requested), 0);
    // The larger of both lengths keeps the copy below inside the buffer. With dF 10, F0 100, F1
    // 1000 and i0 12, requested is 9 and count 90 - 3 = 87, while calcPnoise stores 100 - 12 = 88
    // points.
    const unsigned n = std::max(static_cast<unsigned>(count), static_cast<unsigned>(p.phaseNoise.size()));

    ParameterY result;
    result.alloc(n);
    // Points the curve does not reach stay 0, all of them when calcPnoise cleared it.
    std::fill(result.buffer(), result.buffer() + n, 0.0f);
    std::copy(p.phaseNoise.begin(), p.phaseNoise.end(), result.buffer());
    result.setChannel(p.channel);
    result.setX0(p.dF * i0);
    result.setDx(p.dF);
    send<ParameterY>(std::move(result));
}

namespace details {

ParameterCalcBase *createParameterCalcPeaks(SpectrumParams *params, SubscriptionOrder::impl order)
{
    return new ParameterCalcPeaks(params, std::move(order));
}
ParameterCalcBase *createParameterCalcPhaseNoise(SpectrumParams *params, SubscriptionOrder::impl order)
{
    return new ParameterCalcPhaseNoise(params, std::move(order));
}

// Empty: a call to it makes a static link keep this translation unit, and so the registrators
// below.
void linkArrayCalculators() {}

namespace {
const ParameterCalcRegistrator regPeaks("peaks", createParameterCalcPeaks);
const ParameterCalcRegistrator regPeaksAm("peaks_AM", createParameterCalcPeaks);
const ParameterCalcRegistrator regPeaksFm("peaks_FM", createParameterCalcPeaks);
const ParameterCalcRegistrator regPeaksPm("peaks_PM", createParameterCalcPeaks);
const ParameterCalcRegistrator regPeaksIq("peaks_IQ", createParameterCalcPeaks);
const ParameterCalcRegistrator regPhaseNoise("phase_noise", createParameterCalcPhaseNoise);
} // namespace

} // namespace details
} // namespace signalAnalyzer
