#pragma once

// Calculators that publish arrays the FFT calculation has already computed into the shared
// parameter block: the peak list and the phase-noise curve. Both publish at every block.

#include "dataProcessor/spectrum/parameterCalculator.h"

namespace signalAnalyzer {

// "peaks", "peaks_AM", "peaks_FM", "peaks_PM", "peaks_IQ": all rows of the peak table, in
// scan-step order.
class ParameterCalcPeaks : public ParameterCalcBase
{
public:
    using ParameterCalcBase::ParameterCalcBase;
    void sendResult() override;
};

// "phase_noise": the phase-noise curve in dBc/Hz over the offset range.
class ParameterCalcPhaseNoise : public ParameterCalcBase
{
public:
    using ParameterCalcBase::ParameterCalcBase;
    void config() override;
    void sendResult() override;
};

namespace details {
ParameterCalcBase *createParameterCalcPeaks(SpectrumParams *params, SubscriptionOrder::impl order);
ParameterCalcBase *createParameterCalcPhaseNoise(SpectrumParams *params, SubscriptionOrder::impl order);
} // namespace details

} // namespace signalAnalyzer
