#include "dataProcessor/agent/dataProcessor.h"
#include "engineNames.h"

#include <algorithm>
#include <complex>
#include <ctime>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "dataProcessor/agent/processingBudget.h"
#include "dataProcessor/processing/fft/transformHelpers.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/sparams/calcProcessorBase.h"
#include "dataProcessor/sparams/calcProcessorScales.h"
#include "dataProcessor/spectrum/spectrumBranchFactory.h"
#include "exceptions.h"
#include "instrumentedBuild.h"
#include "measuringThreads.h"
#include "messanger.h"
#include "oscInterface.h"
#include "parameterInfo.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

const char *const mainOrderNames[] = {"oscillogram", "progress", "variance"};
const char *const errorSource = "data processor";

// Receiver index 1 .. 12 of a network-analyser quantity ("S21", "A(1)"); 0 when unknown.
int receiverIndex(const std::string &quantity)
{
    const auto &names = CalcProcessorBase::receiverNames();
    const auto it = std::find(names.begin(), names.end(), quantity);
    return it == names.end() ? 0 : static_cast<int>(it - names.begin()) + 1;
}

// An instrumented build's work costs several times the CPU: its budget grows alike, so that
// its records take the wall time the operator's build takes.
constexpr double budgetRate = DataProcessor::processingRate * instrumentedSlowdown;
constexpr double budgetBurst = DataProcessor::processingBurst * instrumentedSlowdown;

// The budget of the process's measuring work: the CPU time of every thread that acquires,
// processes, plans or paces (measuringThreads.h), booked by the processing thread that asks
// whether to wait.
struct SharedBudget
{
    std::mutex mutex;
    ProcessingBudget budget{budgetRate, budgetBurst};
    // The measuring work booked so far.
    double booked = 0.0;
};

SharedBudget &sharedBudget()
{
    // Never destroyed: a processing thread may still book while the process ends.
    static SharedBudget *shared = new SharedBudget;
    return *shared;
}

// Books the measuring work done since the last booking; the wait before the next piece of work.
std::chrono::steady_clock::duration bookMeasuringWork()
{
    SharedBudget &shared = sharedBudget();
    std::lock_guard<std::mutex> lock(shared.mutex);
    const double total = measuringCpuSeconds();
    const double spent = total - shared.booked;
    shared.booked = total;
    return shared.budget.book(spent, std::chrono::steady_clock::now());
}

// A first result is made: the repeats after it start with a full budget, and none of the work
// before it (that result's, or a record abandoned before it) is paid for by waiting.
void openBudget()
{
    SharedBudget &shared = sharedBudget();
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.booked = measuringCpuSeconds();
    shared.budget.refill(std::chrono::steady_clock::now());
}

// The long steps of work run while it lives pause between their pieces (when it has a pause),
// and leave the record there once it is called off.
class PacedWork
{
public:
    PacedWork(std::function<void()> pause, std::function<bool()> calledOff)
    {
        setWorkPause(std::move(pause), std::move(calledOff));
    }
    ~PacedWork() { setWorkPause(nullptr); }
    PacedWork(const PacedWork &) = delete;
    PacedWork &operator=(const PacedWork &) = delete;
};

} // namespace

// Every handler's work runs here: what it throws reaches the subscribers as the
// processor's error, and the agent goes on. False when the work threw.
template <typename Work> bool DataProcessor::runReportingErrors(Work &&work)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        sendError(std::current_exception());
        return false;
    }
}

DataProcessor::DataProcessor(actor::Context ctx, std::vector<int> channels, Options const &options,
                             Logger &logger)
    : actor::Agent(ctx), _channels(std::move(channels)),
      _demodulateProcessor(_channels, logger, makeFrequencyDomainBranchFactory()), _logger(logger),
      _interruptor(std::make_shared<std::atomic_flag>()), _dataDirectory(options.dataDirectory)
{
    _interruptor->clear();
    so_change_state(_waitState);
    _frequencyDomainProcessor = std::make_unique<FrequencyDomainProcessor>(_channels, _logger);
    _frequencyDomainProcessor->setOptions(options);
    _demodulateProcessor.setOptions(options);
    const auto reportStage = [this](double done) {
        leaveIfCalledOff();
        sendProcessingProgress(done);
        pauseBeforeWork();
    };
    _demodulateProcessor.setStageReport(reportStage);
    _frequencyDomainProcessor->setStageReport(reportStage);
}

DataProcessor::~DataProcessor() = default;

void DataProcessor::so_define_agent()
{
    _logger.init();
    runReportingErrors([&] {
        so_subscribe_self()
            .in(_waitState)
            .in(_workState)
            .event(&DataProcessor::onSubscribe)
            .event<MsgReset>(&DataProcessor::onReset)
            .event(&DataProcessor::onConfig)
            .event(&DataProcessor::onConfigSize)
            .event(&DataProcessor::onDataError)
            .event(&DataProcessor::onRestart)
            .event<MsgReadyRequest>(&DataProcessor::onState)
            .event(&DataProcessor::onSetCalcParameters)
            .event(&DataProcessor::onSetFrequencyRange)
            .event(&DataProcessor::onCalibrationTable);
        so_subscribe_self()
            .in(_workState)
            .event(&DataProcessor::onData)
            .event(&DataProcessor::onPacedProcessed);
        // A stop sent to the agent's own mailbox is not taken: the instrument
        // stops its processors that way on a scan restart and expects them to live on.
        so_subscribe(so_environment().create_mbox(names::instrumentsRequest))
            .in(_waitState)
            .in(_workState)
            .event<MsgStop>(&DataProcessor::onStop)
            .event(&DataProcessor::onOptions);
    });
}

// ---- subscriptions ----

void DataProcessor::onSubscribe(const SubscriptionOrder::impl &order)
{
    runReportingErrors([&] {
        // Every copy the processors keep stamps its results with the run.
        SubscriptionOrder::impl stamped(order);
        stamped.setStampSource(_run);
        subscribeMainParams(stamped);
    });
}

void DataProcessor::subscribeMainParams(const SubscriptionOrder::impl &order)
{
    if (ParameterConstants::is(order.name(), mainOrderNames[Progress])) {
        auto same = std::find_if(_progressOrders.begin(), _progressOrders.end(),
                                 [&](const ProgressOrder &kept) { return *kept.order == order; });
        if (same != _progressOrders.end())
            *same = ProgressOrder{std::make_unique<SubscriptionOrder::impl>(order)};
        else
            _progressOrders.push_back(ProgressOrder{std::make_unique<SubscriptionOrder::impl>(order)});
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (ParameterConstants::is(order.name(), mainOrderNames[i])) {
            _mainOrders[i] = std::make_unique<SubscriptionOrder::impl>(order);
            return;
        }
    }

    const ParameterInfo *info = ParameterConstants::find(order.name());
    if (info && !info->scale().empty()) {
        const int receiver = receiverIndex(info->name());
        _channelNames[receiver != 0 ? receiver : order.channel() + 1] = info->name();
        std::unique_ptr<CalcProcessorInterface> processor(
            details::createCalcProcessor(info->scale(), order, _logger));
        if (processor) {
            _scaleProcessors.push_back(std::move(processor));
            return;
        }
    }

    if (_demodulateProcessor.setSubscription(order))
        return;
    _frequencyDomainProcessor->subscribe(order);
}

// ---- configuration ----

void DataProcessor::onReset()
{
    runReportingErrors([&] { reset(); });
}

void DataProcessor::reset()
{
    dropPendingAcknowledgements();
    resetResults();
    so_change_state(_waitState);
}

void DataProcessor::resetResults()
{
    for (const auto &order : _mainOrders)
        resetSubscription(order);
    for (ProgressOrder &progress : _progressOrders) {
        resetSubscription(progress.order);
        progress.holdsRecordEnd = false;
    }
    _demodulateProcessor.resetSubscriptions();
    _frequencyDomainProcessor->reset();
    for (const auto &processor : _scaleProcessors)
        processor->reset();
}

// New display units while measuring: the next results are published in them.
// Results queued or held in the old units are dropped, so that no subscriber
// mixes both; the acquisition goes on.
void DataProcessor::onOptions(const Options &options)
{
    runReportingErrors([&] {
        _frequencyDomainProcessor->setOptions(options);
        _demodulateProcessor.setOptions(options);
        resetResults();
    });
}

void DataProcessor::onConfig(const MsgConfigMbox &message)
{
    enrolMeasuringThread();
    runReportingErrors([&] {
        _instrumentMbox = message.instrument;
        if (message.interrupt)
            _interruptor = message.interrupt;
        if (message.interruptions)
            _interruptions = message.interruptions;
        _run->store(message.run);
        for (auto &entry : _savers)
            entry.second->reset();
        dropPendingAcknowledgements();
        // A stop behind the configuration leaves the window's weights of a long record to its
        // first block (FFTcalc::config): they take seconds on a starved core. The interruption
        // that ended the run before (a setting changed) does not: the configuration is of the
        // run after it. No pause: a configuration is never held back by the budget.
        const unsigned before = message.interruptionsBefore;
        const PacedWork calledOffOnly(nullptr, [this, before] { return interruptedSince(before); });
        config();
    });
}

void DataProcessor::config()
{
    _accumulator.clear();
    writeLog(" _accumulator.clear");
    _frequencyDomainProcessor->config();
    _demodulateProcessor.config();
    for (const auto &processor : _scaleProcessors)
        processor->config();
    updateDecimatorInput();
}

void DataProcessor::updateDecimatorInput()
{
    const double points = _dT != 0.0 ? _displayInterval.range() / _dT : 0.0;
    _decimator.setBlockSizeIn(points > 0.0 ? static_cast<unsigned>(points) : 0u);
}

void DataProcessor::onConfigSize(const MsgBlockSize &message)
{
    const bool configured = runReportingErrors([&] {
        const unsigned n = message.size;
        writeLog("FFT size ", n);
        const bool resized = n != _accumulator.size();
        _accumulator.setSize(n);
        _demodulateProcessor.setMeasurementSize(n);
        _measurementSize = n;
        // The spectrum's record is assembled only while the spectrum is subscribed; on the
        // demodulation pages its storage would be a record's worth of memory made for nothing.
        if (_frequencyDomainProcessor->active())
            _frequencyDomainProcessor->setSize(n, _accumulator.buffer());
        for (const auto &processor : _scaleProcessors)
            processor->setMeasurementSize(n);
        if (resized)
            _keptBlocksStale = true;
        so_change_state(_workState);
    });
    if (!configured) {
        writeLog("onConfigSize failed");
        onCriticalError();
    }
}

void DataProcessor::setUserBlockSize(long n)
{
    // 0 (or a missing setting) would leave the decimator without an output size.
    unsigned size = n > 0 ? static_cast<unsigned>(n) : defaultDisplayBlockSize;
    size = std::max(size, minDisplayBlockSize);
    _decimator.setBlockSizeOut(size);
    _demodulateProcessor.setBlockSizeOut(size);
}

void DataProcessor::onSetCalcParameters(const SettingStateMap &settings)
{
    runReportingErrors([&] {
        _dT = settings.get("dT", 0).doubleValue;
        if (settings.get("write_osc", 0).boolValue) {
            for (auto &entry : _savers)
                entry.second->setEnabled(true);
            _writeOsc = true;
        }
        _displayInterval.low = settings.get("display_T0", 0).doubleValue;
        _displayInterval.high = settings.get("display_T1", 0).doubleValue;
        updateDecimatorInput();
        _demodulateProcessor.setCalcParameters(settings);
        setUserBlockSize(settings.get("display_block_size", 0).longValue);
        _frequencyDomainProcessor->setCalcParameters(settings);
        for (const auto &processor : _scaleProcessors)
            processor->setCalcParameters(settings);
    });
}

void DataProcessor::onSetFrequencyRange(const MsgFrequencyRange &range)
{
    runReportingErrors([&] {
        writeLog("Recv MsgFrequencyRange: ", range.fstart, " ", range.fstop);
        _pacer.setShortestInterval(shortestScanInterval / std::max(1, range.steps));
        _scanSteps = std::max(1, range.steps);
        if (!range.range.empty() && !_scaleProcessors.empty())
            _measurementSize = static_cast<unsigned>(range.range.size());
        _frequencyDomainProcessor->setFrequencyRange(range);
        for (const auto &processor : _scaleProcessors)
            processor->setFrequencyRange(range);
    });
}

void DataProcessor::onCalibrationTable(const CalibrationTable &table)
{
    _frequencyDomainProcessor->setCalibrationTable(table);
}

MsgReady DataProcessor::onState()
{
    return MsgReady("DataProcessorAgent");
}

void DataProcessor::onRestart(const MsgContinueRequest &request)
{
    runReportingErrors([&] { messanger::send<MsgContinue>(request.replyTo); });
}

// ---- interrupt and flow control ----

bool DataProcessor::checkInterrupt() const
{
    // Only reads the flag: another thread may set it at any moment.
    return details::isFlagSet(*_interruptor);
}

bool DataProcessor::interruptedSince(unsigned interruptionsBefore) const
{
    return _interruptions ? _interruptions->load() != interruptionsBefore : checkInterrupt();
}

void DataProcessor::resetInterrupt(const MeasResult &restarted)
{
    _interruptor->clear();
    // Read after the clear: an interruption counted meanwhile has set the flag after it, or is
    // seen here and set again.
    if (_interruptions && _interruptions->load() != restarted.interruptionsBefore())
        _interruptor->test_and_set();
}

void DataProcessor::restartInstrument()
{
    _acknowledged = true;
    releaseStaleBlocks();
    if (firstResultDue()) {
        // Every step of the first scan of a change goes on at once; once the scan is whole, the
        // repeats are paced from here on.
        if (--_stepsToFirstResult == 0)
            openPacing();
        if (_instrumentMbox)
            messanger::send<MsgProcessed>(_instrumentMbox);
        return;
    }
    const std::chrono::milliseconds delay = acknowledgementDelay();
    if (delay.count() > 0) {
        actor::send_delayed<MsgPacedProcessed>(*this, delay, MsgPacedProcessed{_acquisition});
        return;
    }
    if (_instrumentMbox)
        messanger::send<MsgProcessed>(_instrumentMbox);
}

void DataProcessor::releaseStaleBlocks()
{
    // The buffers of a former record size, released by the first record of the new size at the
    // latest, are not asked for again: a large record's would otherwise stay with a small one.
    if (!_keptBlocksStale)
        return;
    fft_release_kept_blocks();
    _keptBlocksStale = false;
}

void DataProcessor::onPacedProcessed(const MsgPacedProcessed &message)
{
    if (message.acquisition != _acquisition || checkInterrupt())
        return;
    if (_instrumentMbox)
        messanger::send<MsgProcessed>(_instrumentMbox);
}

std::chrono::milliseconds DataProcessor::acknowledgementDelay()
{
    return _pacer.delay(processingCpuSeconds(), std::chrono::steady_clock::now());
}

void DataProcessor::dropPendingAcknowledgements()
{
    ++_acquisition;
    _stepsToFirstResult = _scanSteps;
}

void DataProcessor::openPacing()
{
    _pacer.open(processingCpuSeconds(), std::chrono::steady_clock::now());
    openBudget();
}

void DataProcessor::paceProcessing() const
{
    if (firstResultDue())
        return;
    for (auto wait = bookMeasuringWork(); wait.count() > 0 && !checkInterrupt(); wait = bookMeasuringWork())
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(wait, pacingSlice));
}

std::function<void()> DataProcessor::recordPause() const
{
    // The first result of a change runs through unpaced, its transforms on the helpers.
    if (firstResultDue())
        return nullptr;
    return [this] { paceProcessing(); };
}

// ---- blocks ----

void DataProcessor::onData(const MeasResult &block)
{
    enrolMeasuringThread();
    _acknowledged = false;
    if (block.restarted()) {
        resetInterrupt(block);
        dropPendingAcknowledgements();
    }
    // A repeat waits while the budget is spent, also before a record read ahead: it waits
    // until the one before is paid for. The first result of a change waits for nothing.
    paceProcessing();
    if (checkInterrupt())
        return;
    // An interrupt (a stop, a restart) calls the record off: its stages and the jobs of its
    // transforms end at the next piece, so that the stop behind it in the queue is taken soon.
    const PacedWork paced(recordPause(), [this] { return checkInterrupt(); });
    try {
        if (block.size() == 0)
            writeLog("empty block, time ", block.x0(), block.isLastScanBlock() ? " last" : " not last");
        else
            acceptData(block);
    } catch (const WorkCalledOff &) {
        writeLog("record abandoned on an interrupt, time ", block.x0());
    } catch (const InvParameterException &e) {
        writeLog(e.what());
    } catch (...) {
        sendError(std::current_exception());
    }
    // Every digitizer period that ends is acknowledged, whatever became of its
    // last block (empty, an incomplete FFT buffer, a failure), or the
    // instrument would wait for it forever. Only an interrupt withholds it.
    runReportingErrors([&] {
        if (block.isLastOscBlock() && !_acknowledged && !so_is_in(_finishedState) && !checkInterrupt())
            restartInstrument();
    });
}

void DataProcessor::acceptData(const MeasResult &block)
{
    _processingTellsEnd = processingTellsEnd(block);
    writeData(block);
    sendOscillogram(block);
    for (const auto &processor : _scaleProcessors)
        processor->process(block);
    if (checkInterrupt())
        return;
    // After the block's own results: the last block of a record without processing after it
    // reads 100, which must not come before them.
    sendProgress(block);
    // A sweep's points lie over frequency: there is no signal in time to demodulate, and no
    // spectrum of one to show (an IQ spectrum made of them would read a level at a made-up
    // frequency).
    if (block.isSweep()) {
        if (block.isLastOscBlock())
            restartInstrument();
        return;
    }
    const bool done = _demodulateProcessor.demodulate(block);
    if (checkInterrupt())
        return;
    // Its last result (the modulation depths) is out: the record is whole, unless its spectra
    // are still to be made.
    if (done && !spectrumFollows(block))
        sendProcessingProgress(1.0);
    if (spectrumFollows(block))
        accumulate(block);
    else if (done || block.isLastOscBlock())
        restartInstrument();
}

void DataProcessor::accumulate(const MeasResult &block)
{
    _accumulator.add(block);
    if (block.isLastOscBlock()) {
        if (_accumulator.ready()) {
            processBlock(_accumulator.get());
        } else {
            writeLog("last measure block is not full - drop it:", _accumulator.sizeCurrent(),
                     _accumulator.size(), block.x0(), block.size());
            _accumulator.clear();
        }
    } else if (_accumulator.ready()) {
        processBlock(_accumulator.get());
        writeLog("_accumulator.ready && ! param.isLast() ???", "x0", block.x0());
    }
}

void DataProcessor::processBlock(ParameterAligned<float> &&buffer)
{
    paceProcessing();
    if (checkInterrupt())
        return;
    calcStatistics(buffer);
    _frequencyDomainProcessor->processBlock(std::move(buffer));
    sendProcessingProgress(1.0);
    restartInstrument();
}

void DataProcessor::calcStatistics(const ParameterAligned<float> &buffer)
{
    if (!_mainOrders[Variance] || buffer.empty())
        return;
    double mean = 0.0;
    double variance = 0.0;
    math::stats(buffer.size(), buffer.get(), mean, variance);
    ParameterValFloat value(static_cast<float>(variance));
    value.setX0(buffer.x0());
    value.setChannel(buffer.channelVector());
    sendMutable(_mainOrders[Variance], std::move(value));
}

bool DataProcessor::spectrumFollows(const MeasResult &block) const
{
    return block.isScalar() && _frequencyDomainProcessor->active();
}

bool DataProcessor::processingTellsEnd(const MeasResult &block) const
{
    if (!_scaleProcessors.empty() || block.isSweep())
        return false;
    return spectrumFollows(block) || _demodulateProcessor.takes(block);
}

double DataProcessor::acquisitionShare() const
{
    return _processingTellsEnd ? 1.0 - processingShareOfProgress : 1.0;
}

double DataProcessor::sweepShareRead(const MeasResult &block)
{
    const int channel = block.channel();
    // A channel's first block again: a new sweep.
    if (block.isFirstOscBlock() && _sweepRead.count(channel) != 0)
        _sweepRead.clear();
    _sweepRead[channel] = (block.x0() + block.size()) / _measurementSize;
    double least = 1.0;
    for (const auto &entry : _sweepRead)
        least = std::min(least, entry.second);
    return least;
}

void DataProcessor::sendProgress(const MeasResult &block)
{
    if (_progressOrders.empty())
        return;
    double step = _frequencyDomainProcessor->progressStep();
    const double base = _frequencyDomainProcessor->progress();
    _progressBase = base;
    _progressStep = step;
    _progressX0 = block.x0();
    if (_measurementSize != 0) {
        const double size = static_cast<double>(block.size());
        if (_scaleProcessors.empty()) {
            const double whole = block.dx() * _measurementSize;
            if (whole != 0.0)
                step *= (block.x0() + size * block.dx()) / whole * acquisitionShare();
        } else {
            step *= sweepShareRead(block);
        }
    }
    ParameterValFloat value(static_cast<float>((base + step) * 100.0));
    value.setX0(block.x0());
    value.setChannel(block.channelVector());
    publishProgress(std::move(value));
}

void DataProcessor::sendProcessingProgress(double done)
{
    const double acquired = acquisitionShare();
    if (_progressOrders.empty() || acquired >= 1.0)
        return;
    const double part = acquired + (1.0 - acquired) * std::min(std::max(done, 0.0), 1.0);
    ParameterValFloat value(static_cast<float>((_progressBase + _progressStep * part) * 100.0));
    value.setX0(_progressX0);
    value.setChannel(_channels);
    publishProgress(std::move(value));
}

void DataProcessor::publishProgress(ParameterValFloat value)
{
    // The progress order keeps one value, the latest. The next record's blocks, read while this
    // one was processed, come at once after its last result: their values would displace its 100
    // before any reader could see it, and the progress would never tell that the record is done.
    // A record's 100 therefore stays until it is read; values of the next record that come
    // meanwhile are left out.
    const bool whole = value.value() >= 100.f;
    for (ProgressOrder &progress : _progressOrders) {
        if (!whole && progress.holdsRecordEnd && progress.order->full())
            continue;
        progress.holdsRecordEnd = whole;
        sendMutable(progress.order, value);
    }
}

void DataProcessor::sendOscillogram(const MeasResult &block)
{
    if (!block.isScalar() || !_mainOrders[Oscillogram])
        return;
    ParameterY result = _decimator.decimate(block, _displayInterval.low, _displayInterval.high);
    if (result.empty())
        return;
    result.setChannel(_channels);
    sendMutable(_mainOrders[Oscillogram], std::move(result));
}

// ---- raw saving ----

void DataProcessor::writeData(const MeasResult &block)
{
    if (!_writeOsc)
        return;
    const int channel = block.channel();
    DataSaver *saver = saverForChannel(channel);
    if (block.isFirstOscBlock()) {
        if (!saver) {
            saver = createSaver(block);
        } else if (saver->nblocksWritten() != 0) {
            // This channel's requested oscillogram is complete.
            _writeOsc = false;
            return;
        }
        saver->setEnabled(true);
        saver->saveHeader();
    }
    if (saver && saver->enabled()) {
        if (block.isScalar())
            saver->save(block.size(), block.buffer());
        else
            saver->save(block.size(), reinterpret_cast<const std::complex<float> *>(block.buffer()));
        if (block.isLastOscBlock())
            saver->setEnabled(false);
    }
    if (saver)
        reportCapture(channel, *saver);
}

// Told once a capture is stored or given up, never before: the subscription manager keeps
// the outcome for the engine's user.
void DataProcessor::reportCapture(int channel, DataSaver &saver)
{
    std::optional<RawCapture> outcome = saver.takeOutcome();
    if (!outcome)
        return;
    outcome->channel = channel;
    if (outcome->saved())
        writeLog("raw data of channel", channel, "saved:", outcome->files.back());
    else
        writeLog("raw data of channel", channel, "not saved:", saver.filePath(), outcome->detail);
    messanger::send<MsgRawCapture>(so_environment().create_mbox(names::instrumentsRequest),
                                   MsgRawCapture{std::move(*outcome)});
}

DataSaver *DataProcessor::saverForChannel(int channel) const
{
    const auto it = _savers.find(channel);
    return it == _savers.end() ? nullptr : it->second.get();
}

DataSaver *DataProcessor::createSaver(const MeasResult &block)
{
    const int channel = block.channel();
    auto saver = std::make_unique<DataSaver>();
    saver->setPath(_dataDirectory);
    saver->setFileName(channelName(channel));
    std::ostringstream meta;
    if (_channelNames.empty()) {
        saver->setFileFormat(DataSaver::Binary);
        // The saver adds the line naming the data file: its name is chosen as the capture starts.
        meta << "name: channel " << channel << "\ndx: " << block.dx() << " s\nU, V\nFormat FLOAT, 32 bit";
    } else {
        meta << "name: " << channelName(channel) << "\nF, MHz \t (Real, Imaginary), V";
        if (!_scaleProcessors.empty())
            saver->setXvector(_scaleProcessors.front()->frequencyVector());
    }
    saver->setMetaInfo(meta.str());
    DataSaver *raw = saver.get();
    _savers[channel] = std::move(saver);
    return raw;
}

std::string DataProcessor::channelName(int channel) const
{
    const auto it = _channelNames.find(channel);
    return it == _channelNames.end() ? std::to_string(channel) : it->second;
}

// ---- errors and stop ----

void DataProcessor::onDataError(const MsgError &error)
{
    runReportingErrors([&] {
        writeLog("onDataError", error.source);
        const MsgChannelError channelError(_channels.empty() ? 0 : _channels.front(), error);
        subscriptionSendError(_mainOrders[Oscillogram], channelError);
        if (!_progressOrders.empty())
            subscriptionSendError(_progressOrders.front().order, channelError);
        _demodulateProcessor.sendError(channelError);
        _frequencyDomainProcessor->sendError(channelError);
        for (const auto &processor : _scaleProcessors)
            processor->sendError(channelError);
    });
}

void DataProcessor::sendError(std::exception_ptr error)
{
    // Told once: the channels sharing this processor share its failure.
    if (_progressOrders.empty())
        return;
    const OrderPtr &progress = _progressOrders.front().order;
    try {
        try {
            if (!error)
                throw GeneralException();
            std::rethrow_exception(error);
        } catch (const std::bad_alloc &) {
            writeLog("AllocException");
            sendStatus(*progress, AllocException());
        } catch (const Exception &e) {
            writeLog(e.what());
            sendStatus(*progress, e);
        } catch (const std::exception &e) {
            writeLog(e.what());
            sendStatus(*progress, GeneralException());
        }
    } catch (...) {
        onCriticalError();
    }
}

void DataProcessor::sendStatus(const SubscriptionOrder::impl &order, const Exception &e)
{
    writeLog(e.what());
    order.send(MsgChannelError(_channels.empty() ? 0 : _channels.front(), errorSource, e));
}

template <typename T> void DataProcessor::sendMutable(const OrderPtr &order, T value)
{
    runReportingErrors([&] { order->sendMutable(std::move(value)); });
}

void DataProcessor::send(const OrderPtr &order, const MsgChannelError &error)
{
    try {
        order->send(error);
    } catch (const std::exception &e) {
        writeLog("Exception in send(", order->name(), "): ", e.what());
    }
}

void DataProcessor::subscriptionSendError(const OrderPtr &order, const MsgChannelError &error)
{
    if (order)
        send(order, error);
}

void DataProcessor::resetSubscription(const OrderPtr &order)
{
    if (order)
        order->resetSubscription();
}

void DataProcessor::onStop()
{
    runReportingErrors([&] {
        writeLog("DataProcessor::onStop");
        so_change_state(_finishedState);
        so_deregister_agent_coop_normally();
    });
}

void DataProcessor::onCriticalError()
{
    try {
        writeLog("DataProcessor::onCriticalError");
        so_change_state(_finishedState);
        so_deregister_agent_coop_normally();
    } catch (...) {
    }
}

} // namespace signalAnalyzer
