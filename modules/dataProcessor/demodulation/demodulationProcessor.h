#pragma once

// The demodulation branch of a data processor. It hands every acquired block of its channel group
// to the demodulator and publishes, per block, the I and Q components and the AM, FM and PM
// waveforms (cut to their display windows and reduced to the display block size) and, per
// measurement (one buffer of the channel's FFT size), the IQ variance, the spectra of the
// demodulated signals and the modulation depth values. Nothing is demodulated until one of its
// outputs is subscribed. The AM spectrum's input is the envelope relative to the carrier level
// (so spectrum and "AM_RMS" read alike for every carrier level); the PM spectrum's input is the
// centred phase in the phase unit of the options. Runs on its data processor's thread; nothing is
// caught here: a measurement whose processing throws is dropped, and the exception passes on.
//
// Memory: a block is demodulated straight into the measurement being assembled, and its per-block
// outputs are made in the storage of the spectra's real input, which is filled only once the
// measurement is complete. A record of one block of n complex samples thus takes the measurement
// (8n bytes) and one real input (4n) at a time, plus the phases for the PM spectrum (4n) below
// keptPhasesBelow. A new measurement size frees what was kept for the old one.

#include <array>
#include <complex>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "dataProcessor/demodulation/demodulationTypes.h"
#include "dataProcessor/demodulation/demodulator.h"
#include "dataProcessor/demodulation/kernels/signalRuns.h"
#include "dataProcessor/demodulation/spectrumBranch.h"
#include "dataProcessor/processing/blocks/accumulator.h"
#include "dataProcessor/processing/decimator.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/processing/math/phaseUnwrapper.h"
#include "dataProcessor/processing/math/range.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "instruments/measResult.h"
#include "messages.h"
#include "options.h"
#include "settingState.h"

namespace signalAnalyzer {

class DemodulateProcessor
{
public:
    enum InputDataType : int { Unknown = 0, RealSamples = 1, ComplexSamples = 2 };
    // Measurements from this size on keep no phases for the PM spectrum (see preparePhases).
    static constexpr unsigned keptPhasesBelow = 1u << 22;

    // Without a spectrum factory the spectra ("spectrumAM" ... "spectrumIQ") and the parameters
    // computed on them are not served; every other output is.
    DemodulateProcessor(std::vector<int> channels, Logger &logger, const SpectrumBranchFactory &spectra = {});

    void setOptions(const Options &options);
    // True when this processor took the subscription.
    bool setSubscription(const SubscriptionOrder::impl &order);
    void setMeasurementSize(unsigned n);
    void setBlockSizeOut(unsigned n);
    void setCalcParameters(const SettingStateMap &settings);
    void config();
    // True when the block completed a measurement.
    bool demodulate(const MeasResult &block);
    // The block is demodulated: the processor is set up and the block lies at the carrier's scan
    // step (or on the direct input). Its measurement is then completed by the record's last block.
    bool takes(const MeasResult &block) const;
    void resetSubscriptions();
    void sendError(const MsgChannelError &error);
    void setChannels(std::vector<int> channels) { _channels = std::move(channels); }
    // Told the part of a measurement's processing done (0 .. 1) after each of its spectra but the
    // last: the spectra of a long record take a while after its last block, and the caller tells
    // the whole once demodulate() returns it. What it throws (an abandoned record) leaves the
    // measurement's remaining spectra unmade.
    using StageReport = std::function<void(double done)>;
    void setStageReport(StageReport report) { _stageReport = std::move(report); }

    const Demodulator &demodulator() const { return _demodulator; }
    // Bytes of sample storage held between blocks: the measurement being assembled and the
    // buffers kept for reuse.
    std::size_t storageBytes() const;
    bool servesSpectra() const { return _iqSpectrum != nullptr; }

private:
    using OrderPtr = std::unique_ptr<SubscriptionOrder::impl>;

    void applySettings(const SettingStateMap &settings);
    void setInputDataType(InputDataType type, unsigned blockSize);
    double carrierFrequencyIF(double rf) const { return _Fcenter - (rf - _scanIF); }
    void appendZeros(const MeasResult &block);
    // The samples appended from `from` on, scanned for the measurement's variance and runs of
    // signal while it is assembled.
    void scanAssembled(unsigned from);
    // Where the demodulator puts the block of n samples: straight into the measurement being
    // assembled when it fits there.
    Demodulator::BlockStorage blockStorage(unsigned n);
    bool accumulate(const MeasResult &block, const Demodulator::BlockStorage &storage);
    // Frees the sample storage kept for reuse (a measurement of another size follows).
    void releaseStorage();
    // Processes the full measurement buffer in place and ends the measurement.
    void completeMeasurement();
    void processBlock(ParameterAligned<std::complex<float>> &&measurement);
    // The variance from the sums scanned while the measurement was assembled, else from a pass.
    void sendVariance(const ParameterAligned<std::complex<float>> &measurement, bool scanned);
    // The measurement's runs of signal into _signalRuns, those scanned while it was assembled
    // where they are whole.
    void takeSignalRuns(const ParameterAligned<std::complex<float>> &measurement, bool scanned);
    // The real input of a demodulated spectrum, made in _realInput.
    ParameterAligned<float> &realBlockLike(const ParameterAligned<std::complex<float>> &measurement);
    ParameterAligned<float> &convertIQ2AM(const ParameterAligned<std::complex<float>> &measurement,
                                          const SignalRuns &runs);
    ParameterAligned<float> &convertIQ2FM(const ParameterAligned<std::complex<float>> &measurement,
                                          const SignalRuns &runs);
    ParameterAligned<float> &convertIQ2PM(const ParameterAligned<std::complex<float>> &measurement,
                                          const SignalRuns &runs);
    void preparePhases();
    void storePhases(unsigned n, const float *phases);
    // A spectrum of a demodulated signal is made.
    bool makesRealSpectra() const;
    // The kept buffer of the per-block outputs, of the current block's size at least.
    float *blockOutput();
    void sendIQ(const MeasResult &block, int k);
    template <ModulationType type> void sendDemodulatorOsc(const MeasResult &block);
    template <ModulationType type> bool getResult(float *out);
    template <ModulationType type> void sendModulationDepth();
    void finishMeasure();
    static void resetSubscription(const OrderPtr &order);
    static void subscriptionSendError(const OrderPtr &order, const MsgChannelError &error);

    std::array<OrderPtr, modulationTypeCount> _oscOrders;
    std::array<OrderPtr, modulationTypeCount> _depthOrders;
    std::array<OrderPtr, 2> _iqOrders;
    OrderPtr _varianceOrder;
    Demodulator _demodulator;
    std::array<Decimator, modulationTypeCount> _oscDecimators;
    Decimator _iqDecimator;
    std::array<Interval, modulationTypeCount> _oscWindows{};
    double _F0 = 0.0;
    double _F1 = 0.0;
    Interval _iqWindow{};
    std::vector<int> _channels;
    double _Fcenter = 0.0;
    double _scanIF = 0.0;
    double _scanStep = 0.0;
    Accumulator<std::complex<float>> _accumulator;
    std::unique_ptr<SpectrumBranch> _iqSpectrum;
    std::array<std::unique_ptr<SpectrumBranch>, modulationTypeCount> _modSpectra;
    PhaseUnwrapper<float> _unwrapper;
    PhaseUnit _phaseUnit = PhaseUnit(0);
    InputDataType _inputType = Unknown;
    unsigned _measurementSize = 0;
    // Leading samples of a measurement of several blocks that only settle the filter (real
    // input): they enter the spectra as zeros.
    unsigned _settlingSamples = 0;

    Logger &_logger;
    // The last setting map, also one that came while no output was subscribed: the first accepted
    // subscription applies it, so the demodulator never runs on the placeholder period.
    std::unique_ptr<SettingStateMap> _lastSettings;
    // Scratch for waveforms whose result is not published but whose statistics must advance.
    std::vector<float> _scratch;
    // Zero samples for blanked blocks.
    std::vector<std::complex<float>> _zeros;
    // The phases (math::arg) of the samples in the accumulator, in step with it, while the PM
    // spectrum is subscribed: the demodulator computes them once per block, and the PM
    // spectrum's input reuses them. Empty otherwise.
    std::vector<float> _phases;
    // Where the samples of the measurement being converted carry signal: found once, read by the
    // three conversions.
    SignalRuns _signalRuns;
    // The variance's sums and the runs of signal of the samples assembled so far, taken block by
    // block as they come, so that neither waits for a pass over the whole measurement after its
    // last block: _scannedTo samples from the first on, each scan only where wanted as the
    // measurement began, and dropped at a gap or a failed scan (the pass then makes them).
    math::ComplexMoments<float> _assembledMoments;
    SignalRuns _assembledRuns;
    std::unique_ptr<SignalRunScan> _runScan;
    unsigned _scannedTo = 0;
    bool _momentsScanned = false;
    bool _runsScanned = false;
    // The real input of the AM, FM and PM spectra, made in turn; kept from one measurement to
    // the next unless a spectrum takes its storage. Until a measurement is complete it holds the
    // per-block outputs (see blockOutput).
    ParameterAligned<float> _realInput;
    // The per-block I, Q and waveform outputs before their reduction to the display size, while
    // no spectrum of a demodulated signal is made (_realInput serves them otherwise).
    ParameterY _blockOutput;
    StageReport _stageReport;
};

} // namespace signalAnalyzer
