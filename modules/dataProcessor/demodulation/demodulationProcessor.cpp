#include "dataProcessor/demodulation/demodulationProcessor.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "dataProcessor/demodulation/spectrumInputs.h"
#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/math/mathFunctions.h"

namespace signalAnalyzer {

namespace {

// A setting read as a double (the demodulation settings are doubles; a long or bool stored under
// the same key is converted rather than reinterpreted).
double readDouble(const SettingStateMap &settings, const std::string &name)
{
    const SettingState state = settingVal(settings, name);
    switch (state.type) {
    case SettingState::Long:
        return static_cast<double>(state.longValue);
    case SettingState::Bool:
        return state.boolValue ? 1.0 : 0.0;
    default:
        return state.doubleValue;
    }
}

Interval readWindow(const SettingStateMap &settings, const char *low, const char *high)
{
    Interval window;
    window.low = readDouble(settings, low);
    window.high = readDouble(settings, high);
    return window;
}

// Samples of a block on its time grid in storage the view does not own: what the display
// decimator reduces.
class SampleView : public ParameterBasePeriodic
{
public:
    SampleView(const float *samples, unsigned n, double x0, double dx) : _samples(samples)
    {
        m_size = n;
        m_x0 = x0;
        m_dx = dx;
    }
    const float *buffer() const { return _samples; }
    bool isLastScanBlock() const { return false; }

private:
    const float *_samples;
};

unsigned samplesIn(const Interval &window, double dT)
{
    const double n = window.range() / dT;
    return n > 0.0 ? static_cast<unsigned>(n) : 0u;
}

} // namespace

DemodulateProcessor::DemodulateProcessor(std::vector<int> channels, Logger &logger,
                                         const SpectrumBranchFactory &spectra)
    : _channels(std::move(channels)), _logger(logger)
{
    if (!spectra)
        return;
    _iqSpectrum = spectra(SpectrumBranch::IQ, _channels, _logger);
    _modSpectra[0] = spectra(SpectrumBranch::AM, _channels, _logger);
    _modSpectra[1] = spectra(SpectrumBranch::FM, _channels, _logger);
    _modSpectra[2] = spectra(SpectrumBranch::PM, _channels, _logger);
    if (!_iqSpectrum || !_modSpectra[0] || !_modSpectra[1] || !_modSpectra[2]) {
        // All four or none: the processing below takes the four as one.
        _iqSpectrum.reset();
        for (auto &spectrum : _modSpectra)
            spectrum.reset();
        return;
    }
    // dB references: 100 % AM, 100 kHz FM and 2 pi PM read as 0 dB.
    _modSpectra[0]->setDBref(1.0);
    _modSpectra[1]->setDBref(100000.0);
    _modSpectra[2]->setDBref(6.283185307179586);
}

void DemodulateProcessor::setOptions(const Options &options)
{
    _phaseUnit = options.phaseUnit;
    _demodulator.setPhaseUnit(options.phaseUnit);
    if (_iqSpectrum)
        _iqSpectrum->setOptions(options);
    Options levels = options;
    levels.powerUnit = PowerUnit::dBm;
    for (auto &spectrum : _modSpectra)
        if (spectrum)
            spectrum->setOptions(levels);
}

bool DemodulateProcessor::setSubscription(const SubscriptionOrder::impl &order)
{
    const std::string name = order.name();
    const auto take = [&order](OrderPtr &slot) { slot = std::make_unique<SubscriptionOrder::impl>(order); };

    bool accepted = true;
    if (name == "AM") {
        take(_oscOrders[0]);
    } else if (name == "FM") {
        take(_oscOrders[1]);
    } else if (name == "PM") {
        take(_oscOrders[2]);
    } else if (name == "signal_I") {
        take(_iqOrders[0]);
    } else if (name == "signal_Q") {
        take(_iqOrders[1]);
    } else if (name == "IQ_variance") {
        take(_varianceOrder);
    } else if (name == "PM_deviation") {
        take(_depthOrders[2]);
        _demodulator.setCalcPhaseDeviation(true);
    } else if (name == "AM_index") {
        take(_depthOrders[0]);
        _demodulator.setCalcAMindex(true);
    } else if (name == "FM_deviation") {
        take(_depthOrders[1]);
        _demodulator.setCalcFrequencyDeviation(true);
    } else {
        accepted = false;
        if (_iqSpectrum && _iqSpectrum->subscribe(order))
            accepted = true;
        for (auto &spectrum : _modSpectra)
            if (!accepted && spectrum && spectrum->subscribe(order))
                accepted = true;
    }
    if (!accepted)
        return false;

    // Ready with a placeholder period until the settings give the real one. The last map is
    // applied at once, also one that came before the first subscription: waiting for the next map
    // would filter the first blocks with the placeholder period.
    _demodulator.setPeriod(1.0);
    if (_lastSettings)
        applySettings(*_lastSettings);
    return true;
}

void DemodulateProcessor::setMeasurementSize(unsigned n)
{
    const bool resized = n != _measurementSize;
    // Storage kept for a long record is not kept for a short one.
    if (resized)
        releaseStorage();
    _demodulator.setFilterTuningSamples(Demodulator::recordTuningSamples(n), n);
    // The statistics take their settling as a measurement starts: a new length starts one, so
    // that its first measurement settles for its own time, not for what the former length
    // called for (a long record's would swallow a whole short one).
    if (resized)
        _demodulator.finishMeasure();
    _measurementSize = n;
    _inputType = Unknown;
}

void DemodulateProcessor::setBlockSizeOut(unsigned n)
{
    for (auto &decimator : _oscDecimators)
        decimator.setBlockSizeOut(n);
    _iqDecimator.setBlockSizeOut(n);
}

void DemodulateProcessor::setCalcParameters(const SettingStateMap &settings)
{
    _lastSettings = std::make_unique<SettingStateMap>(settings);
    if (!_demodulator.isOk())
        return;
    applySettings(settings);
}

void DemodulateProcessor::applySettings(const SettingStateMap &settings)
{
    const double dT = readDouble(settings, "dT");
    _demodulator.setPeriod(dT);

    _oscWindows[0] = readWindow(settings, "AM_t0", "AM_t1");
    _oscWindows[1] = readWindow(settings, "FM_t0", "FM_t1");
    _oscWindows[2] = readWindow(settings, "PM_t0", "PM_t1");
    _iqWindow = readWindow(settings, "IQ_t0", "IQ_t1");

    for (int t = 0; t < modulationTypeCount; ++t)
        _oscDecimators[t].setBlockSizeIn(samplesIn(_oscWindows[t], dT));
    _iqDecimator.setBlockSizeIn(samplesIn(_iqWindow, dT));

    _demodulator.setIFbandwidth(readDouble(settings, "IF_bandwidth"));

    _Fcenter = readDouble(settings, "Fcenter");
    _scanStep = readDouble(settings, "scan_step");
    _scanIF = readDouble(settings, "scan_IF");
    _F0 = readDouble(settings, "F0");
    _F1 = readDouble(settings, "F1");

    const double amF0 = readDouble(settings, "AM_f0");
    const double amF1 = readDouble(settings, "AM_f1");
    const double fmF0 = readDouble(settings, "FM_f0");
    const double fmF1 = readDouble(settings, "FM_f1");
    const double pmF0 = readDouble(settings, "PM_f0");
    const double pmF1 = readDouble(settings, "PM_f1");
    if (!_iqSpectrum)
        return;
    _iqSpectrum->setFrequencyRange(MsgFrequencyRange(_F0, _F1, 1, {}));
    _modSpectra[0]->setFrequencyRange(MsgFrequencyRange(amF0, amF1, 1, {}));
    _modSpectra[1]->setFrequencyRange(MsgFrequencyRange(fmF0, fmF1, 1, {}));
    _modSpectra[2]->setFrequencyRange(MsgFrequencyRange(pmF0, pmF1, 1, {}));

    _iqSpectrum->setCalcParameters(settings);
    for (auto &spectrum : _modSpectra)
        spectrum->setCalcParameters(settings);
}

void DemodulateProcessor::config()
{
    _accumulator.clear();
    if (_iqSpectrum)
        _iqSpectrum->config();
    for (auto &spectrum : _modSpectra)
        if (spectrum)
            spectrum->config();
}

void DemodulateProcessor::setInputDataType(InputDataType type, unsigned blockSize)
{
    if (_inputType != Unknown)
        return;
    _inputType = type;
    if (type == ComplexSamples)
        _demodulator.setFilterTuningSamples(0); // complex input is not filtered: nothing settles
    // The window's low weight at the start of a one-block measurement already keeps the
    // transient out of its spectra; a measurement of several blocks starts the window after it.
    const bool blank = type == RealSamples && _measurementSize > blockSize;
    _settlingSamples = blank ? std::min(_demodulator.filterTuningSamples(), _measurementSize) : 0u;
    _accumulator.setSize(_measurementSize);
    std::vector<float>().swap(_phases);
    // The measurement is written block by block as the blocks come: its pages are made then,
    // a block's worth at a time, while the acquisition goes on, rather than all before the first
    // block is taken (hundreds of megabytes for a long record, which would hold the processing
    // up for seconds and the acquisition with it).
    float *buffer = nullptr;
    {
        const UntouchedBlocks madeAsWritten;
        buffer = reinterpret_cast<float *>(_accumulator.buffer());
    }
    // The filter's transient carries no signal: the spectra window only what follows it,
    // so that levels do not depend on how many blocks a measurement takes.
    if (_iqSpectrum) {
        _iqSpectrum->setSize(_measurementSize, buffer);
        _iqSpectrum->setLeadingBlank(_settlingSamples);
    }
    for (auto &spectrum : _modSpectra) {
        if (spectrum) {
            spectrum->setSize(_measurementSize, buffer);
            spectrum->setLeadingBlank(_settlingSamples);
        }
    }
    // The demodulated spectra are made in turn (processBlock), each taking the transform output
    // that the one before released.
    for (auto &spectrum : _modSpectra) {
        if (spectrum && spectrum->active()) {
            spectrum->makeOutputAhead();
            break;
        }
    }
    config();
}

bool DemodulateProcessor::demodulate(const MeasResult &block)
{
    if (!takes(block))
        return false;
    _demodulator.setCarrierFrequency(block.isDirect() ? _Fcenter : carrierFrequencyIF(block.RF()));

    const unsigned n = block.size();
    if (n == 0)
        return false;
    if (n < 2) {
        // The demodulator ignores such a block and still holds the previous one: no per-block
        // output, and zeros keep a started measurement in step with the acquisition.
        if (_inputType == Unknown)
            return false;
        appendZeros(block);
        if (!_accumulator.ready())
            return false;
        completeMeasurement();
        return true;
    }

    Demodulator::BlockStorage storage;
    if (block.isScalar()) {
        setInputDataType(RealSamples, n);
        storage = blockStorage(n);
        _demodulator.process(n, block.buffer(), storage);
    } else {
        setInputDataType(ComplexSamples, n);
        storage = blockStorage(n);
        _demodulator.setIQ(n, reinterpret_cast<const std::complex<float> *>(block.buffer()), storage);
    }

    // The waveforms, I/Q outputs and spectra of every block, from the end of the filter's
    // settling samples at the start of a measurement on. The statistics of the depth values
    // are taken from the same samples.
    try {
        sendIQ(block, 0);
        sendIQ(block, 1);
        sendDemodulatorOsc<ModulationType::AM>(block);
        sendDemodulatorOsc<ModulationType::FM>(block);
        sendDemodulatorOsc<ModulationType::PM>(block);
        if (storage.phases)
            _demodulator.phases(); // the PM spectrum's, in place
    } catch (...) {
        // The block's storage may go with the measurement before the next block comes.
        _demodulator.closeBlock();
        throw;
    }
    // The statistics are taken before the settling part of the block turns into zeros, and the
    // measurement (the block's storage) may then go to the spectra.
    _demodulator.closeBlock();
    return accumulate(block, storage);
}

bool DemodulateProcessor::takes(const MeasResult &block) const
{
    if (!_demodulator.isOk())
        return false;
    if (block.isDirect())
        return true;
    const double d = block.RF() - _Fcenter;
    return -_scanStep / 2.0 <= d && d < _scanStep / 2.0;
}

Demodulator::BlockStorage DemodulateProcessor::blockStorage(unsigned n)
{
    preparePhases();
    Demodulator::BlockStorage storage;
    storage.samples = _accumulator.room(n);
    const std::size_t end = std::size_t(_accumulator.sizeCurrent()) + n;
    if (storage.samples && end <= _phases.size())
        storage.phases = _phases.data() + _accumulator.sizeCurrent();
    return storage;
}

void DemodulateProcessor::appendZeros(const MeasResult &block)
{
    const unsigned n = block.size();
    if (_zeros.size() < n)
        _zeros.assign(n, std::complex<float>(0.0f, 0.0f));
    preparePhases();
    _accumulator.assign(block);
    storePhases(n, nullptr);
    const unsigned from = _accumulator.sizeCurrent();
    _accumulator.addData(n, _zeros.data());
    scanAssembled(from);
}

void DemodulateProcessor::scanAssembled(unsigned from)
{
    if (from == 0) {
        _assembledMoments = math::ComplexMoments<float>();
        _runScan = std::make_unique<SignalRunScan>(_assembledRuns);
        _scannedTo = 0;
        _momentsScanned = _varianceOrder != nullptr;
        _runsScanned = _iqSpectrum != nullptr;
    }
    const bool moments = _momentsScanned && from == _scannedTo;
    const bool runs = _runsScanned && from == _scannedTo;
    // Unset while scanning: a scan left halfway (called off, out of memory) counts for nothing.
    _momentsScanned = false;
    _runsScanned = false;
    const unsigned to = _accumulator.sizeCurrent();
    const std::complex<float> *z = _accumulator.buffer();
    if (moments)
        _assembledMoments.add(z, from, to, _accumulator.size());
    if (runs)
        _runScan->scan(z, from, to);
    _momentsScanned = moments;
    _runsScanned = runs;
    _scannedTo = to;
}

bool DemodulateProcessor::accumulate(const MeasResult &block, const Demodulator::BlockStorage &storage)
{
    _accumulator.assign(block);
    const unsigned n = block.size();
    // The filter's transient enters the spectra as zeros.
    const unsigned at = _accumulator.sizeCurrent();
    const unsigned blank = at < _settlingSamples ? std::min(_settlingSamples - at, n) : 0u;
    if (storage.samples) {
        // Demodulated in place.
        std::fill(storage.samples, storage.samples + blank, std::complex<float>(0.0f, 0.0f));
        if (storage.phases)
            std::fill(storage.phases, storage.phases + blank, 0.0f);
        _accumulator.advance(n);
    } else {
        if (blank > 0) {
            if (_zeros.size() < blank)
                _zeros.assign(blank, std::complex<float>(0.0f, 0.0f));
            storePhases(blank, nullptr);
            _accumulator.addData(blank, _zeros.data());
        }
        if (!_phases.empty())
            storePhases(n - blank, _demodulator.phases() + blank);
        _accumulator.addData(n - blank, _demodulator.samples() + blank);
    }
    scanAssembled(at);
    if (!_accumulator.ready())
        return false;
    completeMeasurement();
    return true;
}

void DemodulateProcessor::completeMeasurement()
{
    // The measurement is processed where it was assembled: storage that the spectra leave
    // behind serves the next measurement, which starts with the next block.
    _accumulator.clear();
    try {
        processBlock(std::move(static_cast<ParameterAligned<std::complex<float>> &>(_accumulator)));
    } catch (...) {
        // A measurement whose spectra were not all made (abandoned or failed) publishes no
        // depth values, and the next one starts afresh.
        _demodulator.finishMeasure();
        _unwrapper.reset();
        throw;
    }
    finishMeasure();
}

// The phases of a measurement are kept for the PM spectrum only, decided as the measurement
// starts; without it they are neither computed nor held. A long record's PM spectrum takes
// them again from the measurement instead: held, they would cost half its size again.
void DemodulateProcessor::preparePhases()
{
    if (!_accumulator.empty())
        return;
    const bool wanted = _modSpectra[2] && _modSpectra[2]->active() && _measurementSize < keptPhasesBelow;
    if (!wanted) {
        std::vector<float>().swap(_phases);
        return;
    }
    if (_phases.size() != _measurementSize)
        _phases.assign(_measurementSize, 0.0f);
}

// Phases of the n samples about to be appended to the accumulator (zeros for null), at the
// accumulator's fill position; what does not fit is left to the accumulator's overflow check.
void DemodulateProcessor::storePhases(unsigned n, const float *phases)
{
    const unsigned at = _accumulator.sizeCurrent();
    if (at >= _phases.size())
        return;
    const unsigned k = std::min<unsigned>(n, static_cast<unsigned>(_phases.size()) - at);
    if (phases)
        std::copy(phases, phases + k, _phases.begin() + at);
    else
        std::fill(_phases.begin() + at, _phases.begin() + at + k, 0.0f);
}

void DemodulateProcessor::processBlock(ParameterAligned<std::complex<float>> &&measurement)
{
    const bool scanned = _scannedTo == measurement.size();
    _scannedTo = 0;
    sendVariance(measurement, scanned && _momentsScanned);
    if (!_iqSpectrum)
        return;
    // Blanked samples need their own handling in the conversions; most measurements have none.
    // Where they lie is found once for the three.
    takeSignalRuns(measurement, scanned && _runsScanned);
    // A branch without subscriptions ignores its input: it is not made. The three inputs are
    // made one after the other in one kept block.
    int stages = 1;
    for (const auto &spectrum : _modSpectra)
        stages += spectrum->active() ? 1 : 0;
    int done = 0;
    // The last stage is not told: the measurement is whole only once its depth values are out
    // too, which the data processor tells.
    const auto stageDone = [this, &done, stages] {
        if (_stageReport && ++done < stages)
            _stageReport(static_cast<double>(done) / stages);
    };
    if (_modSpectra[0]->active()) {
        convertIQ2AM(measurement, _signalRuns);
        _modSpectra[0]->processBlock(std::move(_realInput));
        stageDone();
    }
    if (_modSpectra[1]->active()) {
        convertIQ2FM(measurement, _signalRuns);
        _modSpectra[1]->processBlock(std::move(_realInput));
        stageDone();
    }
    if (_modSpectra[2]->active()) {
        convertIQ2PM(measurement, _signalRuns);
        _modSpectra[2]->processBlock(std::move(_realInput));
        stageDone();
    }
    measurement.setRF((_F0 + _F1) / 2.0);
    _iqSpectrum->processBlock(std::move(measurement));
    stageDone();
}

void DemodulateProcessor::takeSignalRuns(const ParameterAligned<std::complex<float>> &measurement,
                                         bool scanned)
{
    if (!scanned) {
        findSignalRuns(measurement.get(), measurement.size(), _signalRuns);
        return;
    }
    _runScan->finish(measurement.size());
    _signalRuns.swap(_assembledRuns);
}

void DemodulateProcessor::sendVariance(const ParameterAligned<std::complex<float>> &measurement, bool scanned)
{
    if (!_varianceOrder || measurement.empty())
        return;
    double meanMagnitude = 0.0;
    double varianceMagnitude = 0.0;
    if (scanned)
        _assembledMoments.finish(measurement.size(), meanMagnitude, varianceMagnitude);
    else
        math::statsComplex(measurement.size(), measurement.get(), meanMagnitude, varianceMagnitude);
    ParameterValFloat value(static_cast<float>(varianceMagnitude));
    value.assign(static_cast<const ParameterBase &>(measurement));
    _varianceOrder->sendMutable(std::move(value));
}

ParameterAligned<float> &
DemodulateProcessor::convertIQ2AM(const ParameterAligned<std::complex<float>> &measurement,
                                  const SignalRuns &runs)
{
    ParameterAligned<float> &out = realBlockLike(measurement);
    makeAmInput(measurement.get(), measurement.size(), runs, out.get());
    return out;
}

ParameterAligned<float> &
DemodulateProcessor::convertIQ2FM(const ParameterAligned<std::complex<float>> &measurement,
                                  const SignalRuns &runs)
{
    ParameterAligned<float> &out = realBlockLike(measurement);
    makeFmInput(measurement.get(), measurement.size(), measurement.dx(), runs, out.get());
    return out;
}

ParameterAligned<float> &
DemodulateProcessor::realBlockLike(const ParameterAligned<std::complex<float>> &measurement)
{
    _realInput.assign(measurement);
    _realInput.alloc(measurement.size()); // storage of an unchanged size is kept
    return _realInput;
}

ParameterAligned<float> &
DemodulateProcessor::convertIQ2PM(const ParameterAligned<std::complex<float>> &measurement,
                                  const SignalRuns &runs)
{
    ParameterAligned<float> &out = realBlockLike(measurement);
    const unsigned n = measurement.size();
    // The phases were taken block by block as the samples were accumulated, unless they were
    // not kept.
    const float *phases = _phases.size() == n ? _phases.data() : nullptr;
    makePmInput(measurement.get(), n, phases, runs, _unwrapper, _phaseUnit, out.get());
    return out;
}

void DemodulateProcessor::sendIQ(const MeasResult &block, int k)
{
    const OrderPtr &order = _iqOrders[k];
    if (!order)
        return;
    // A measurement starts with the filter's transient; the block lies at the accumulator's
    // fill position within it.
    const unsigned n = _demodulator.sampleCount();
    const unsigned at = _accumulator.sizeCurrent();
    const unsigned settling = _demodulator.filterTuningSamples();
    const unsigned start = at < settling ? std::min(settling - at, n) : 0u;
    if (start >= n)
        return;
    const double dx = block.dx();
    const SampleView head(nullptr, n - start, block.x0() + dx * static_cast<double>(start), dx);
    // The component is read from the interleaved samples piece by piece: no copy of the block.
    const float *parts = reinterpret_cast<const float *>(_demodulator.samples()) + k + 2 * std::size_t(start);
    const auto read = [parts](unsigned first, unsigned count, float *out) {
        const float *p = parts + 2 * std::size_t(first);
        for (unsigned i = 0; i < count; ++i)
            out[i] = p[2 * std::size_t(i)];
    };
    ParameterY reduced = _iqDecimator.decimate(head, _iqWindow.low, _iqWindow.high, read);
    if (reduced.empty())
        return;
    reduced.setChannel(_channels);
    order->sendMutable(std::move(reduced));
}

bool DemodulateProcessor::makesRealSpectra() const
{
    return std::any_of(
        _modSpectra.begin(), _modSpectra.end(),
        [](const std::unique_ptr<SpectrumBranch> &spectrum) { return spectrum && spectrum->active(); });
}

float *DemodulateProcessor::blockOutput()
{
    // One buffer of the block's size serves every per-block output in turn: each is reduced
    // to its display size before the next is made. The spectra's real input is made only when
    // the measurement is complete: until then its storage serves, and a record of one block
    // needs no second buffer of its size.
    const unsigned n = _demodulator.sampleCount();
    if (makesRealSpectra() && n <= _measurementSize) {
        _blockOutput.reset();
        _realInput.alloc(_measurementSize);
        return _realInput.get();
    }
    if (!_blockOutput.buffer() || n > _blockOutput.bufferCapacity())
        _blockOutput.alloc(n);
    return _blockOutput.buffer();
}

template <ModulationType type> bool DemodulateProcessor::getResult(float *out)
{
    if (out == nullptr) {
        _scratch.resize(_demodulator.sampleCount());
        out = _scratch.data();
    }
    return _demodulator.getResult<type>(out);
}

template <ModulationType type> void DemodulateProcessor::sendDemodulatorOsc(const MeasResult &block)
{
    const int t = indexOf(type);
    const OrderPtr &order = _oscOrders[t];
    if (!order)
        return;
    float *values = blockOutput();
    if (!getResult<type>(values))
        return; // the whole block settles the filter
    // The demodulated samples are those of the block itself (behind it only by the
    // filter's delay): they keep its time axis, as its I/Q outputs do. Of the block
    // that ends the filter's settling only the settled part is published.
    const unsigned n = _demodulator.sampleCount();
    const unsigned start = std::min(_demodulator.waveformStart(), n);
    const double dx = block.dx();
    const SampleView result(values + start, n - start, block.x0() + dx * static_cast<double>(start), dx);
    ParameterY reduced = _oscDecimators[t].decimate(result, _oscWindows[t].low, _oscWindows[t].high);
    if (reduced.empty())
        return;
    reduced.setChannel(_channels);
    order->sendMutable(std::move(reduced));
}

template <ModulationType type> void DemodulateProcessor::sendModulationDepth()
{
    const OrderPtr &order = _depthOrders[indexOf(type)];
    if (!order)
        return;
    ParameterValFloat value(static_cast<float>(_demodulator.getModulationDepth<type>()));
    value.setChannel(_channels);
    order->sendMutable(std::move(value));
}

void DemodulateProcessor::finishMeasure()
{
    // The statistics of the measurement's last block are taken only when the next block arrives,
    // which belongs to the next measurement: take them now, or a measurement of one block would
    // never publish a depth value.
    _demodulator.takePendingStatistics();
    if (_demodulator.hasData()) {
        sendModulationDepth<ModulationType::AM>();
        sendModulationDepth<ModulationType::FM>();
        sendModulationDepth<ModulationType::PM>();
    }
    _demodulator.finishMeasure();
    _unwrapper.reset();
}

std::size_t DemodulateProcessor::storageBytes() const
{
    return _demodulator.storageBytes() +
           std::size_t(_accumulator.getBuffer().size()) * sizeof(std::complex<float>) +
           _phases.capacity() * sizeof(float) + std::size_t(_realInput.size()) * sizeof(float) +
           std::size_t(_blockOutput.bufferCapacity()) * sizeof(float) + _scratch.capacity() * sizeof(float) +
           _zeros.capacity() * sizeof(std::complex<float>);
}

void DemodulateProcessor::releaseStorage()
{
    _demodulator.releaseStorage();
    _accumulator.reset();
    _realInput.reset();
    _blockOutput.reset();
    std::vector<float>().swap(_phases);
    std::vector<float>().swap(_scratch);
    std::vector<std::complex<float>>().swap(_zeros);
}

void DemodulateProcessor::resetSubscription(const OrderPtr &order)
{
    if (order)
        order->resetSubscription();
}

void DemodulateProcessor::subscriptionSendError(const OrderPtr &order, const MsgChannelError &error)
{
    if (order)
        order->send<MsgChannelError>(MsgChannelError(error));
}

void DemodulateProcessor::resetSubscriptions()
{
    for (const auto &order : _oscOrders)
        resetSubscription(order);
    for (const auto &order : _depthOrders)
        resetSubscription(order);
    if (_iqSpectrum)
        _iqSpectrum->reset();
    for (auto &spectrum : _modSpectra)
        if (spectrum)
            spectrum->reset();
}

void DemodulateProcessor::sendError(const MsgChannelError &error)
{
    for (const auto &order : _oscOrders)
        subscriptionSendError(order, error);
    for (const auto &order : _depthOrders)
        subscriptionSendError(order, error);
}

} // namespace signalAnalyzer
