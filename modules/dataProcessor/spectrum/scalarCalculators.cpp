/*
 * Reduces the processor's shared SpectrumParams block to single published numbers. The
 * spectrumProcess overrides fold each block into running state, and the sendResult methods publish
 * once isScanCycleFinished() holds. Peak, total and distortion values live in the shared block, so
 * one calculator's reset or update is visible to the others; ParameterCalcPower alone adds sums of
 * its own. The jitter calculators do no block work here and only convert rmsPhase. Registrators at
 * the end tie the parameter names to the creators during static initialization.
 */
#include "dataProcessor/spectrum/scalarCalculators.h"

#include <cmath>

#include "dataProcessor/spectrum/processorRegistry.h"

namespace signalAnalyzer {

namespace {
constexpr double twoPi = 6.283185307179586;
} // namespace

// Amplitude ------------------------------------------------------------------------------------

void ParameterCalcAmplitude::spectrumProcess(const float *power, const std::complex<float> *first,
                                             const std::complex<float> *)
{
    SpectrumParams &p = *_spectrumParams;
    if (!p.holdActive) {
        calcPeakPower(first);
        return;
    }
    // Under a hold the estimate is repeated only when newMaximum is set, and peakPower can only
    // rise: an estimate of 4 after a stored 5 changes nothing.
    if (p.newMaximum) {
        const double pw = estimatePower(p.peakIndex, power);
        if (pw > p.peakPower) {
            p.peakPower = pw;
            // Distortion summed against the earlier, weaker peak does not belong to the new one,
            // so it goes when the peak is replaced.
            p.distortionPower = 0.0;
        }
    }
}

void ParameterCalcAmplitude::sendResult()
{
    if (isScanCycleFinished())
        sendValue(power2amplitude(_spectrumParams->peakPower));
}

// Frequency ------------------------------------------------------------------------------------

ParameterCalcFrequency::ParameterCalcFrequency(SpectrumParams *params, SubscriptionOrder::impl order)
    : ParameterCalcBase(params, std::move(order))
{
}

void ParameterCalcFrequency::reset()
{
    _spectrumParams->calculatedFrequency = 0.0;
}

void ParameterCalcFrequency::spectrumProcess(const float *power, const std::complex<float> *first,
                                             const std::complex<float> *)
{
    // Under a hold the line is the held spectrum's, placed between its bins as without a hold:
    // the frequency does not move with the hold mode.
    SpectrumParams &p = *_spectrumParams;
    // All three conditions are needed for the estimate from bin powers. With a null power pointer
    // or the rectangular window, the peak is found from the complex bins even while a hold is
    // active.
    if (p.holdActive && power && p.window != Rectangle) {
        // Without a new maximum the stored frequency stands, which is 0.0 if none has come since
        // reset().
        if (p.newMaximum)
            p.calculatedFrequency = spectrumIndex2frequency(frequencyEstimator(p.peakIndex, power));
        return;
    }
    calcPeakFrequency(first);
}

// The answer follows the hold state at the moment of the call, so it can change during the
// calculator's life; without a hold, spectrumProcess reads the complex bins alone.
bool ParameterCalcFrequency::readsPowerSpectrum() const
{
    return _spectrumParams->holdActive;
}

void ParameterCalcFrequency::sendResult()
{
    // A spectrum of one bin or none publishes nothing, since its peak index cannot tell one
    // frequency from another.
    if (isScanCycleFinished() && spectrumSize() > 1)
        sendValue(_spectrumParams->calculatedFrequency);
}

// Power ----------------------------------------------------------------------------------------

ParameterCalcPower::ParameterCalcPower(SpectrumParams *params, SubscriptionOrder::impl order)
    : ParameterCalcBase(params, std::move(order))
{
    // The name is read from _order because the order parameter has already been moved from. Names
    // not compared here, such as "power" and "IQ_RMS", keep the default Kind::Power.
    const std::string &name = _order.name();
    if (name == "AM_RMS")
        _kind = Kind::AmRms;
    else if (name == "FM_RMS")
        _kind = Kind::FmRms;
    else if (name == "PM_RMS")
        _kind = Kind::PmRms;
}

void ParameterCalcPower::reset()
{
    // The sums and the count are cleared together: getResult() divides _meanSquare by _blocks, and
    // a stale count would skew the mean.
    _power = 0.0;
    _meanSquare = 0.0;
    _blocks = 0;
}

void ParameterCalcPower::spectrumProcess(const float *, const std::complex<float> *,
                                         const std::complex<float> *)
{
    // Both sums grow whatever the kind, and getResult() picks one. Powers add up while mean
    // squares are averaged: two blocks with powers 3 and 5 give 8, with mean squares 0.04 and 0.16
    // they give 0.1.
    _power += _spectrumParams->blockPower;
    _meanSquare += _spectrumParams->blockMeanSquare;
    ++_blocks;
}

double ParameterCalcPower::getResult() const
{
    if (_kind == Kind::Power) {
        // Unit 1 is replaced by 2 before the conversion and other units pass unchanged, so this
        // branch never converts with unit 1.
        const int unit = _spectrumParams->powerUnit == 1 ? 2 : _spectrumParams->powerUnit;
        return power2amplitude(unit, _power);
    }
    // Mean square of the demodulated signal, taken from its samples: a measurement of a
    // few modulation periods (its first block blanked for the filter's transient) gives a
    // window lobe that reaches 0 Hz and its own mirror image, where the summed bin powers
    // would depend on the resolution. Its root is the rms in the signal's own unit (AM as a
    // fraction of the carrier, published in percent).
    const double meanSquare = _blocks > 0 ? _meanSquare / _blocks : 0.0;
    // The comparison also turns a NaN mean into 0, as it does an empty measurement.
    const double rms = meanSquare > 0.0 ? std::sqrt(meanSquare) : 0.0;
    // A mean square of 0.09 has the root 0.3, published as 30 for AM and as 0.3 for FM and PM.
    return _kind == Kind::AmRms ? rms * 100.0 : rms;
}

void ParameterCalcPower::sendResult()
{
    if (isScanCycleFinished())
        sendValue(getResult());
}

// Jitter ---------------------------------------------------------------------------------------

float ParameterCalcJitterPercent::calcJitter() const
{
    // Dividing by a full turn makes the phase, in radians, a fraction of the carrier period:
    // 0.0628 rad is about 0.01 of a period, or 1 percent.
    return static_cast<float>(_spectrumParams->rmsPhase / twoPi * 100.0);
}

void ParameterCalcJitterPercent::sendResult()
{
    if (isScanCycleFinished())
        sendValue(calcJitter());
}

float ParameterCalcJitterTime::calcJitter() const
{
    // A fraction of a period divided by the carrier frequency is a time: 0.01 of a period at 10
    // MHz is 1 ns. The frequency comes from peakIndex, not from calculatedFrequency, so no
    // frequency subscription is needed.
    return static_cast<float>((_spectrumParams->rmsPhase / twoPi) /
                              spectrumIndex2frequency(_spectrumParams->peakIndex));
}

void ParameterCalcJitterTime::sendResult()
{
    if (isScanCycleFinished())
        sendValue(calcJitter());
}

// SINAD / SNR ----------------------------------------------------------------------------------

ParameterCalcSINAD::ParameterCalcSINAD(SpectrumParams *params, SubscriptionOrder::impl order)
    : ParameterCalcBase(params, std::move(order)), _snr(_order.name() == "SNR")
{
}

void ParameterCalcSINAD::spectrumProcess(const float *, const std::complex<float> *first,
                                         const std::complex<float> *)
{
    calcSnrParams(first);
}

float ParameterCalcSINAD::getResult() const
{
    const SpectrumParams &p = *_spectrumParams;
    // What remains after the peak and the harmonics is noise: peak 100, total 111 and in-span
    // distortion 1 leave 10, a ratio of 10 or 10 dB.
    if (_snr)
        return static_cast<float>(
            powerRatio2db(p.peakPower, p.totalPower - p.peakPower - p.distortionPowerInSpan));
    // Here the harmonics stay in the denominator: the same numbers give 111 / 11, about 10 dB.
    return static_cast<float>(powerRatio2db(p.totalPower, p.totalPower - p.peakPower));
}

void ParameterCalcSINAD::sendResult()
{
    if (isScanCycleFinished())
        sendValue(getResult());
}

// THD ------------------------------------------------------------------------------------------

ParameterCalcTHD::ParameterCalcTHD(SpectrumParams *params, SubscriptionOrder::impl order)
    : ParameterCalcBase(params, std::move(order))
{
}

void ParameterCalcTHD::reset()
{
    clearDistortion();
}

void ParameterCalcTHD::switchScanStep()
{
    clearDistortion();
}

// These fields are shared: clearing totalPower also clears what a SINAD calculator on the same
// block reads. harmonicsMeasured must go with the sums, because sendResult() takes a count above
// zero as proof that there is a ratio to publish. peakPower is left alone.
void ParameterCalcTHD::clearDistortion()
{
    _spectrumParams->distortionPower = 0.0;
    _spectrumParams->distortionPowerInSpan = 0.0;
    _spectrumParams->harmonicsMeasured = 0;
    _spectrumParams->totalPower = 0.0;
}

void ParameterCalcTHD::spectrumProcess(const float *, const std::complex<float> *first,
                                       const std::complex<float> *)
{
    calcSnrParams(first);
}

float ParameterCalcTHD::getResult() const
{
    // The peak is the denominator, so harmonics weaker than it give a negative value: 0.01 over 1
    // is -20 dB.
    return static_cast<float>(powerRatio2db(_spectrumParams->distortionPower, _spectrumParams->peakPower));
}

void ParameterCalcTHD::sendResult()
{
    // Without a single harmonic inside the FFT output there is nothing to compare: a
    // value of "0 dB" would read as total distortion.
    if (isScanCycleFinished() && _spectrumParams->harmonicsMeasured > 0)
        sendValue(getResult());
}

// Registration ---------------------------------------------------------------------------------

namespace details {

// The creators return a plain new object and keep no pointer to it, so ownership passes to the
// caller.
ParameterCalcBase *createParameterCalcAmplitude(SpectrumParams *params, SubscriptionOrder::impl order)
{
    return new ParameterCalcAmplitude(params, std::move(order));
}
ParameterCalcBase *createParameterCalcFrequency(SpectrumParams *params, SubscriptionOrder::impl order)
{
    return new ParameterCalcFrequency(params, std::move(order));
}
ParameterCalcBase *createParameterCalcJitterPercent(SpectrumParams *params, SubscriptionOrder::impl order)
{
    return new ParameterCalcJitterPercent(params, std::move(order));
}
ParameterCalcBase *createParameterCalcJitterTime(SpectrumParams *params, SubscriptionOrder::impl order)
{
    return new ParameterCalcJitterTime(params, std::move(order));
}
ParameterCalcBase *createParameterCalcPower(SpectrumParams *params, SubscriptionOrder::impl order)
{
    return new ParameterCalcPower(params, std::move(order));
}
ParameterCalcBase *createParameterCalcSINAD(SpectrumParams *params, SubscriptionOrder::impl order)
{
    return new ParameterCalcSINAD(params, std::move(order));
}
ParameterCalcBase *createParameterCalcTHD(SpectrumParams *params, SubscriptionOrder::impl order)
{
    return new ParameterCalcTHD(params, std::move(order));
}

// The body is empty because only the reference counts: a linker takes an object from a static
// library when something refers to one of its symbols, and the registrators below come along with
// it.
void linkScalarCalculators() {}

namespace {
const ParameterCalcRegistrator regAmplitude("amplitude", createParameterCalcAmplitude);
const ParameterCalcRegistrator regIqAmplitude("IQ_amplitude", createParameterCalcAmplitude);
const ParameterCalcRegistrator regFrequency("frequency", createParameterCalcFrequency);
const ParameterCalcRegistrator regAmFrequency("AMfrequency", createParameterCalcFrequency);
const ParameterCalcRegistrator regFmFrequency("FMfrequency", createParameterCalcFrequency);
const ParameterCalcRegistrator regPmFrequency("PMfrequency", createParameterCalcFrequency);
const ParameterCalcRegistrator regIqFrequency("IQ_frequency", createParameterCalcFrequency);
const ParameterCalcRegistrator regJitterPercent("jitter_percent", createParameterCalcJitterPercent);
const ParameterCalcRegistrator regJitterTime("jitter_time", createParameterCalcJitterTime);
const ParameterCalcRegistrator regPower("power", createParameterCalcPower);
const ParameterCalcRegistrator regIqRms("IQ_RMS", createParameterCalcPower);
// The three rms names must match the strings compared in ParameterCalcPower's constructor; a
// further rms name registered only here would be published as plain power.
const ParameterCalcRegistrator regAmRms("AM_RMS", createParameterCalcPower);
const ParameterCalcRegistrator regFmRms("FM_RMS", createParameterCalcPower);
const ParameterCalcRegistrator regPmRms("PM_RMS", createParameterCalcPower);
const ParameterCalcRegistrator regAmSinad("AM_SINAD", createParameterCalcSINAD);
const ParameterCalcRegistrator regFmSinad("FM_SINAD", createParameterCalcSINAD);
const ParameterCalcRegistrator regPmSinad("PM_SINAD", createParameterCalcSINAD);
const ParameterCalcRegistrator regAmThd("AM_THD", createParameterCalcTHD);
const ParameterCalcRegistrator regFmThd("FM_THD", createParameterCalcTHD);
const ParameterCalcRegistrator regPmThd("PM_THD", createParameterCalcTHD);
// The main spectrum's catalogue rows without a prefix.
const ParameterCalcRegistrator regSinad("SINAD", createParameterCalcSINAD);
// The SINAD class serves this name too, and its constructor switches to the other formula on
// exactly "SNR".
const ParameterCalcRegistrator regSnr("SNR", createParameterCalcSINAD);
const ParameterCalcRegistrator regThd("THD", createParameterCalcTHD);
} // namespace

} // namespace details
} // namespace signalAnalyzer
