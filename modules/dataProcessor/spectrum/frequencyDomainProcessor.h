#pragma once

// Frequency-domain half of a data processor: turns assembled FFT-size blocks of one channel
// group into spectra (per scan step, with hold, decimated for display) and hands every
// block's slice to the measured-parameter calculators that its subscriptions created. A plain
// class: its owner calls it on one thread and results leave only through subscription orders.

#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calibrationTable.h"
#include "dataProcessor/processing/blocks/parameterAligned.h"
#include "dataProcessor/processing/decimator.h"
#include "dataProcessor/processing/spectrum/spectrumParams.h"
#include "dataProcessor/processing/spectrum/spectrumProcessor.h"
#include "dataProcessor/spectrum/fftCalculation.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "messages.h"
#include "options.h"
#include "settingState.h"

namespace signalAnalyzer {

class ParameterCalcBase;

class FrequencyDomainProcessor
{
public:
    enum SpectrumInputType : int { AM = 0, FM = 1, PM = 2, IQ = 3, Spectrum = 4 };

    FrequencyDomainProcessor(std::vector<int> channels, Logger &logger);
    ~FrequencyDomainProcessor();
    FrequencyDomainProcessor(const FrequencyDomainProcessor &) = delete;
    FrequencyDomainProcessor &operator=(const FrequencyDomainProcessor &) = delete;

    void setSpectrumInputType(SpectrumInputType t);
    void setOptions(const Options &options);
    // Power reference of a sine of this amplitude (demodulated spectra).
    void setDBref(double amplitude);
    // True when the order was taken: this processor's spectrum, or a parameter computed on it.
    bool subscribe(const SubscriptionOrder::impl &order);
    void setCalcParameters(const SettingStateMap &settings);
    void setFrequencyRange(const MsgFrequencyRange &range);
    // Never throws; a table of another channel is logged and ignored.
    void setCalibrationTable(const CalibrationTable &table);
    // Taken only while active; a null buffer throws std::bad_alloc.
    void setSize(unsigned n, float *buffer);
    void setLeadingBlank(unsigned n) { _fftCalc.setLeadingBlank(n); }
    // See FFTcalc::makeOutputAhead.
    void makeOutputAhead() { _fftCalc.makeOutputAhead(); }
    void config();
    void reset();
    void processBlock(ParameterAligned<float> &&block);
    void processBlock(ParameterAligned<std::complex<float>> &&block);
    // Told the part of a block's processing done (0 .. 1) once its transform is made, before
    // its levels: a long record's processing takes seconds, and its progress is shown.
    using StageReport = std::function<void(double done)>;
    void setStageReport(StageReport report) { _stageReport = std::move(report); }
    // The part of a block's processing that its window and transform take.
    static constexpr double transformShare = 0.8;
    void sendError(const MsgChannelError &error);

    double progress() const;
    double progressStep() const;
    bool active() const { return _active; }
    bool isTransmittedSpectrum() const { return _inputType != Spectrum; }

    SpectrumInputType inputType() const { return _inputType; }
    const std::string &spectrumName() const { return _spectrumName; }
    const SpectrumParams &spectrumParams() const { return _spectrumParams; }
    const std::vector<ParameterCalcBase *> &calculators() const { return _calculators; }
    const FFTcalc &fftCalc() const { return _fftCalc; }
    int window() const { return _window; }

private:
    template <typename T> void process(ParameterAligned<T> &&block);
    void sendSpectrum();
    void setUserBlockSize(long n);
    void setNewParams();
    // The half width of the peaks' excursion test, by the bins the span holds: known once a
    // block of the measurement gives the bin spacing (a configuration still has the former
    // resolution's).
    void updateExcursionBins();
    bool passesFilter(const std::string &name) const;
    SubscriptionOrder::impl *targetOrder();
    void report(const Exception &e);
    template <typename F> void guarded(F &&f);

    SpectrumInputType _inputType = Spectrum;
    std::string _spectrumName = "spectrum";
    SpectrumParams _spectrumParams;
    std::vector<ParameterCalcBase *> _calculators;
    std::unique_ptr<SubscriptionOrder::impl> _spectrumOrder;
    FFTcalc _fftCalc;
    SpectrumProcessor _spectrumProcessor;
    Decimator _decimator;
    Logger &_logger;
    int _window = NoWindow;
    double _inputResistance = 50.0;
    bool _active = false;
    StageReport _stageReport;
};

} // namespace signalAnalyzer
