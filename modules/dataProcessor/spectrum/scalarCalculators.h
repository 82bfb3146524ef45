#pragma once

// Calculators that publish one number per result: peak amplitude, peak frequency, total power
// (or the rms of a demodulated signal), jitter, SINAD / SNR and THD.

#include "dataProcessor/spectrum/parameterCalculator.h"

namespace signalAnalyzer {

// "amplitude", "IQ_amplitude": the seven-bin power of the scan's strongest peak, in the
// processor's power unit.
class ParameterCalcAmplitude : public ParameterCalcBase
{
public:
    using ParameterCalcBase::ParameterCalcBase;
    void spectrumProcess(const float *power, const std::complex<float> *first,
                         const std::complex<float> *end) override;
    void sendResult() override;
    bool readsPowerSpectrum() const override { return true; }
};

// "frequency", "AMfrequency", "FMfrequency", "PMfrequency", "IQ_frequency": the frequency of
// the scan's strongest peak, Hz.
class ParameterCalcFrequency : public ParameterCalcBase
{
public:
    ParameterCalcFrequency(SpectrumParams *params, SubscriptionOrder::impl order);
    void reset() override;
    void spectrumProcess(const float *power, const std::complex<float> *first,
                         const std::complex<float> *end) override;
    void sendResult() override;
    // Under a hold the line is found on the held power spectrum.
    bool readsPowerSpectrum() const override;
};

// "power", "IQ_RMS": the total power of the scan's blocks, in dBm or W. "AM_RMS", "FM_RMS",
// "PM_RMS": the rms value of the demodulated signal in the signal's own unit (AM in percent).
class ParameterCalcPower : public ParameterCalcBase
{
public:
    ParameterCalcPower(SpectrumParams *params, SubscriptionOrder::impl order);
    void reset() override;
    void spectrumProcess(const float *power, const std::complex<float> *first,
                         const std::complex<float> *end) override;
    void sendResult() override;
    bool usesBlockMeanSquare() const override { return _kind != Kind::Power; }
    double getResult() const;

private:
    enum class Kind { Power, AmRms, FmRms, PmRms };
    double _power = 0.0;
    double _meanSquare = 0.0; // rms kinds: summed block mean squares
    int _blocks = 0;
    Kind _kind = Kind::Power;
};

// "jitter_percent": rms phase deviation as a percentage of the carrier period.
class ParameterCalcJitterPercent : public ParameterCalcBase
{
public:
    using ParameterCalcBase::ParameterCalcBase;
    void sendResult() override;
    float calcJitter() const;
};

// "jitter_time": rms phase deviation as a time, s.
class ParameterCalcJitterTime : public ParameterCalcBase
{
public:
    using ParameterCalcBase::ParameterCalcBase;
    void sendResult() override;
    float calcJitter() const;
};

// "AM_SINAD", "FM_SINAD", "PM_SINAD", "SINAD": total over total without the peak, dB.
// "SNR": peak over total without the peak and its harmonics, dB.
class ParameterCalcSINAD : public ParameterCalcBase
{
public:
    ParameterCalcSINAD(SpectrumParams *params, SubscriptionOrder::impl order);
    void spectrumProcess(const float *power, const std::complex<float> *first,
                         const std::complex<float> *end) override;
    void switchScanStep() override {}
    void sendResult() override;
    float getResult() const;

private:
    bool _snr = false;
};

// "AM_THD", "FM_THD", "PM_THD", "THD": harmonics 2 to 10 over the peak, dB; nothing is
// published for a scan in which no harmonic lies inside the FFT output.
class ParameterCalcTHD : public ParameterCalcBase
{
public:
    ParameterCalcTHD(SpectrumParams *params, SubscriptionOrder::impl order);
    void reset() override;
    void switchScanStep() override;
    void spectrumProcess(const float *power, const std::complex<float> *first,
                         const std::complex<float> *end) override;
    void sendResult() override;
    float getResult() const;

private:
    void clearDistortion();
};

namespace details {
ParameterCalcBase *createParameterCalcAmplitude(SpectrumParams *params, SubscriptionOrder::impl order);
ParameterCalcBase *createParameterCalcFrequency(SpectrumParams *params, SubscriptionOrder::impl order);
ParameterCalcBase *createParameterCalcJitterPercent(SpectrumParams *params, SubscriptionOrder::impl order);
ParameterCalcBase *createParameterCalcJitterTime(SpectrumParams *params, SubscriptionOrder::impl order);
ParameterCalcBase *createParameterCalcPower(SpectrumParams *params, SubscriptionOrder::impl order);
ParameterCalcBase *createParameterCalcSINAD(SpectrumParams *params, SubscriptionOrder::impl order);
ParameterCalcBase *createParameterCalcTHD(SpectrumParams *params, SubscriptionOrder::impl order);
} // namespace details

} // namespace signalAnalyzer
