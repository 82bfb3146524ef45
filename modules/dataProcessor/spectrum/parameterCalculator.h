#pragma once

// Base of the measured-parameter calculators. A calculator serves one subscription: it reads
// the spectra that its frequency-domain processor computes, keeps its own and the shared state
// in the processor's SpectrumParams block and posts its results through its copy of the
// subscription order. All calls come from the owning processor's thread.

#include <complex>
#include <string>

#include "dataProcessor/processing/spectrum/spectrumParams.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "messages.h"
#include "parameters.h"

namespace signalAnalyzer {

class ParameterCalcBase
{
public:
    ParameterCalcBase(SpectrumParams *params, SubscriptionOrder::impl order);
    virtual ~ParameterCalcBase();

    ParameterCalcBase(const ParameterCalcBase &) = delete;
    ParameterCalcBase &operator=(const ParameterCalcBase &) = delete;

    // Forgets the calculator's history (processor reset and first block of every scan).
    virtual void reset() {}
    virtual void config() {}
    virtual void switchScanStep() {}
    // The slice's linear power spectrum (hold applied, spectrumSize values; null for a
    // calculator that does not read it) and the complex FFT output at the slice's first bin and
    // one past its last bin.
    virtual void spectrumProcess(const float *power, const std::complex<float> *first,
                                 const std::complex<float> *end)
    {
        (void)power;
        (void)first;
        (void)end;
    }
    virtual void sendResult() = 0;
    // The calculator reads SpectrumParams::blockMeanSquare: only then is it computed.
    virtual bool usesBlockMeanSquare() const { return false; }
    // The calculator reads the power spectrum given to spectrumProcess: only then is it kept
    // linear until the calculators have run.
    virtual bool readsPowerSpectrum() const { return false; }

    SubscriptionOrder::impl *order() { return &_order; }

    // Extent of the whole FFT output of the current block; set by the FFT calculation before
    // spectrumProcess. Bins outside it are never read. Unset, only the slice is read.
    void setFftOutput(const std::complex<float> *begin, const std::complex<float> *end, bool complex);

    void log(const std::string &text) const { (void)text; }

    double f0() const { return _spectrumParams->f0; }
    double dF() const { return _spectrumParams->dF; }
    int size() const { return static_cast<int>(_spectrumParams->size); }
    int spectrumSize() const { return _spectrumParams->spectrumSize; }
    double coherentPowerGainDb() const { return _spectrumParams->coherentPowerGainDb; }
    double referenceDbm() const { return _spectrumParams->referenceDbm; }

    double spectrumIndex2frequency(double index) const { return f0() + dF() * index; }
    // Interpolated bin position (slice index) of a peak at slice bin k; never below 0.
    double frequencyEstimator(int k, const std::complex<float> *x) const;
    // The same from the slice's power spectrum (a held one), for the windows whose main lobe the
    // parabola fits; the complex estimator's rectangle-window rule needs the phases.
    double frequencyEstimator(int k, const float *power) const;
    // Frequency of the peak at slice bin k, interpolated between bins whatever the hold.
    double estimateFrequency(int k, const std::complex<float> *x) const;
    // Seven-bin power around slice bin k from the complex spectrum (FFT gain and the
    // calibration of bin k applied).
    double estimatePower(int k, const std::complex<float> *x) const;
    // Seven-bin power around slice bin k from the power spectrum of the slice.
    float estimatePower(int k, const float *power) const;
    double power2amplitude(double p) const;
    double power2amplitude(int unit, double p) const;
    static double powerRatio2db(double a, double b);
    // The first largest of n > 2 values when it exceeds the threshold, else null.
    static const float *findPeak(const float *data, int n, double threshold, const float *origin);

    void calcPeakPower(const std::complex<float> *x);
    void calcPeakFrequency(const std::complex<float> *x);
    // Peak frequency, peak power, distortion and total power, once per block.
    void calcSnrParams(const std::complex<float> *x);
    bool isScanCycleFinished() const;

    // Power of harmonics 2 to 10 of the peak at slice bin k that fall inside the FFT output,
    // each over seven bins like the fundamental.
    struct Harmonics
    {
        double power = 0.0;       // every harmonic inside the FFT output
        double powerInSpan = 0.0; // only their bins inside the slice
        int count = 0;            // harmonics inside the FFT output
    };
    Harmonics harmonicsPower(int k, const std::complex<float> *x) const;

    void send(ParameterValFloat &&value);
    template <typename T> void send(T value)
    {
        T temporary(std::move(value));
        try {
            _order.sendMutable(std::move(temporary));
        } catch (const std::exception &e) {
            log(e.what());
        }
    }

protected:
    // Posts a scalar result stamped with the processor's channels and the block's x0.
    void sendValue(double value);
    // Norm of FFT output bin at slice position j, 0 outside the output.
    double binNorm(const std::complex<float> *x, long j) const;
    bool readable(const std::complex<float> *x, long j) const;
    // Calibration correction (linear power) of FFT output bin at position j from x; 1 when
    // the bins carry none or the output is not known.
    double binCalibration(const std::complex<float> *x, long j) const;

    SpectrumParams *_spectrumParams;
    SubscriptionOrder::impl _order;

private:
    const std::complex<float> *_outBegin = nullptr;
    const std::complex<float> *_outEnd = nullptr;
    bool _complexOutput = false;
};

} // namespace signalAnalyzer
