#pragma once

// The agent that turns the acquired blocks of one channel group into subscribed
// results. It publishes "progress", "variance" and "oscillogram" itself and hands
// every other subscription to an S-parameter scale processor, the demodulation
// processor or the frequency-domain processor. All data processors of one start
// live in the cooperation "data processor" on one private thread; every handler
// runs to completion before the next event.
//
// Flow control: after each finished FFT buffer, completed demodulation
// measurement or ended digitizer period the agent sends MsgProcessed to its
// instrument, which reads on once every channel in use has answered. Blocks
// dropped while the interrupt flag is set are never acknowledged.
//
// Pacing: the first result after a change (a start, a new configuration, a
// restart for a setting) is made as fast as the machine allows: its record is
// processed as it comes, its transforms run on the helpers, and it is
// acknowledged at once. Only the repeats of a running measurement after it are
// paced: an acknowledgement after costly processing is sent late
// (AcknowledgementPacer), so that the thread stays below maxBusyShare of a core,
// and within a record the processing waits between pieces of its work while the
// budget of the process's measuring work is spent (processingRate), so that a
// single large record is spread over time as well. The work before a first
// result is never paid for by waiting. An interrupt cuts such a wait short and
// abandons the record between those pieces: nothing more of it is published.

#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actor/actor.h"
#include "calibrationTable.h"
#include "dataProcessor/agent/acknowledgementPacer.h"
#include "dataProcessor/demodulation/demodulationProcessor.h"
#include "dataProcessor/processing/blocks/accumulator.h"
#include "dataProcessor/processing/decimator.h"
#include "dataProcessor/processing/math/range.h"
#include "dataProcessor/raw/rawDataSaver.h"
#include "dataProcessor/sparams/calcProcessorInterface.h"
#include "dataProcessor/spectrum/frequencyDomainProcessor.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "instrumentedBuild.h"
#include "instruments/measResult.h"
#include "messages.h"
#include "options.h"
#include "settingState.h"

namespace signalAnalyzer {

class DataProcessor : public actor::Agent
{
public:
    // Largest share of a core the processing of one record may take: a record that cost
    // more is acknowledged late enough to keep the thread's load at this share, so that the
    // acquisition loop does not keep the thread busy with records nobody can look at.
    // A little under a fifth: the few messages handled after an acknowledgement are not booked.
    static constexpr double maxBusyShare = 0.18;
    // Shorter waits are not worth a timer: the acknowledgement goes at once and the busy time
    // is carried into the next record's account.
    static constexpr std::chrono::milliseconds shortestPacing{20};
    // A whole scan (one record without a down-converter) is read at most this often: the GUI
    // looks at the results every 200 ms, and records read faster than that only cost the
    // acquisition and the processing. The steps of a scan share the interval.
    static constexpr std::chrono::milliseconds shortestScanInterval{200};
    // No wait is longer. The instrument reads the next record while this one is processed and
    // takes an acknowledgement that comes during that read as leave to go on at once: only a
    // wait that outlasts the next record's read keeps the share. A record of 2^26 samples costs
    // the processing (its thread and the transform helpers) 1 to 4.5 s of CPU time, more on a
    // busy machine, which asks for up to 25 s between records; the bound leaves some room above.
    static constexpr std::chrono::milliseconds longestPacing{30000};
    // The measuring work of the process (every thread that acquires, processes, makes plans,
    // runs the transforms' parallel parts or paces them: measuringThreads.h) takes at most this
    // many CPU seconds per wall second, plus a burst, whatever the record size, from the first
    // result of a change on: a record of tens of millions of samples costs seconds, which the
    // processing spreads by waiting between the pieces of its work (blocks, the jobs of a
    // transform, the stages of a demodulation) while the budget is spent (ProcessingBudget); the
    // acquisition waits for the processing once it is a quarter of a record ahead. Under a fifth
    // of a core: the piece started last and the blocks read ahead come on top.
    static constexpr double processingRate = 0.15;
    static constexpr double processingBurst = 0.15;
    // A paced wait is made in slices of this length at most, each ended by a look at the
    // interrupt flag: a restart or a stop cuts it short.
    static constexpr std::chrono::milliseconds pacingSlice{20};
    // A record whose processing after its last block tells its end (its spectra, a
    // demodulation's measurement): the acquisition fills the progress up to
    // 1 - processingShareOfProgress, the processing the rest, so that 100 comes with the record's
    // last result whatever its size. A record without such processing reads 100 once its last
    // block's results are out.
    static constexpr double processingShareOfProgress = 0.1;
    // Display points of the oscillogram when "display_block_size" is 0 or missing.
    static constexpr unsigned defaultDisplayBlockSize = 8192;
    // Smallest display block size.
    static constexpr unsigned minDisplayBlockSize = 4;

    // channels: user channels from 1 (0 marks the network-analyser group).
    DataProcessor(actor::Context ctx, std::vector<int> channels, Options const &options, Logger &logger);
    ~DataProcessor() override;

    void so_define_agent() override;

    const std::vector<int> &channels() const { return _channels; }

private:
    enum MainOrder : int { Oscillogram = 0, Progress = 1, Variance = 2 };
    // A paced acknowledgement, valid while the acquisition it belongs to goes on.
    struct MsgPacedProcessed
    {
        unsigned acquisition;
    };
    using OrderPtr = std::unique_ptr<SubscriptionOrder::impl>;

    // Handlers.
    void onSubscribe(const SubscriptionOrder::impl &order);
    void onReset();
    void onConfig(const MsgConfigMbox &message);
    void onConfigSize(const MsgBlockSize &message);
    void onDataError(const MsgError &error);
    void onRestart(const MsgContinueRequest &request);
    MsgReady onState();
    void onSetCalcParameters(const SettingStateMap &settings);
    void onSetFrequencyRange(const MsgFrequencyRange &range);
    void onCalibrationTable(const CalibrationTable &table);
    void onData(const MeasResult &block);
    void onStop();
    void onCriticalError();
    void onPacedProcessed(const MsgPacedProcessed &message);

    // Routing of a subscription; exceptions pass to the caller.
    void subscribeMainParams(const SubscriptionOrder::impl &order);

    void config();
    void reset();
    void resetResults();
    void onOptions(const Options &options);
    void setUserBlockSize(long n);
    void updateDecimatorInput();

    bool checkInterrupt() const;
    // The instrument has counted an interruption since it had counted interruptionsBefore (the
    // flag alone when it counts none).
    bool interruptedSince(unsigned interruptionsBefore) const;
    // Clears the interrupt for the restarted block, unless an interruption came after the
    // block was sent (a stop behind a restart): that one stands.
    void resetInterrupt(const MeasResult &restarted);
    void restartInstrument();
    // Once after a change of the record size: the released blocks kept for reuse go back.
    void releaseStaleBlocks();
    // Time to wait before the acknowledgement that is due now (AcknowledgementPacer).
    std::chrono::milliseconds acknowledgementDelay();
    // A new acquisition, configuration or reset: acknowledgements still pending are void, and
    // its first result is due.
    void dropPendingAcknowledgements();
    // The first result of a change is not yet made: nothing waits for the budget.
    bool firstResultDue() const { return _stepsToFirstResult > 0; }
    // The first result is made: the repeats are paced from now on, with nothing owed before.
    void openPacing();
    // Waits while the budget of the measuring work is spent, unless interrupted or the first
    // result of a change is due.
    void paceProcessing() const;
    // The pause between the pieces of the record now processed (workPause.h): none for the
    // first result of a change.
    std::function<void()> recordPause() const;

    // Block processing.
    void acceptData(const MeasResult &block);
    void accumulate(const MeasResult &block);
    void processBlock(ParameterAligned<float> &&buffer);
    void calcStatistics(const ParameterAligned<float> &buffer);
    void sendProgress(const MeasResult &block);
    // The scalar record goes to the spectra, whose processing ends it.
    bool spectrumFollows(const MeasResult &block) const;
    // Processing after the record's last block tells when the record is done.
    bool processingTellsEnd(const MeasResult &block) const;
    // Part of the record taken by its acquisition in the progress value.
    double acquisitionShare() const;
    // The part of a sweep read, the block included: that of the channel furthest behind among
    // those whose points came in this sweep (each channel's blocks come in turn).
    double sweepShareRead(const MeasResult &block);
    // Progress of the processing after a long record's last block, done in 0 .. 1.
    void sendProcessingProgress(double done);
    // Posts a progress value, unless it would displace a record's 100 not yet read.
    void publishProgress(ParameterValFloat value);
    void sendOscillogram(const MeasResult &block);

    // Raw saving.
    void writeData(const MeasResult &block);
    DataSaver *saverForChannel(int channel) const;
    DataSaver *createSaver(const MeasResult &block);
    void reportCapture(int channel, DataSaver &saver);
    std::string channelName(int channel) const;

    // Errors: runReportingErrors() runs a handler's work and reports what it throws;
    // sendError() turns a caught exception (none: a general failure) into that report;
    // sendStatus() sends one on the "progress" order.
    template <typename Work> bool runReportingErrors(Work &&work);
    void sendError(std::exception_ptr error);
    void sendStatus(const SubscriptionOrder::impl &order, const Exception &e);

    template <typename T> void sendMutable(const OrderPtr &order, T value);
    void send(const OrderPtr &order, const MsgChannelError &error);
    void subscriptionSendError(const OrderPtr &order, const MsgChannelError &error);
    static void resetSubscription(const OrderPtr &order);

    template <typename... Args> void writeLog(const Args &...args) const { _logger.log(args...); }

    actor::State _workState{this};
    actor::State _waitState{this};
    actor::State _finishedState{this};

    std::unique_ptr<FrequencyDomainProcessor> _frequencyDomainProcessor;
    std::vector<int> _channels;
    double _dT = 0.0; // s
    unsigned _measurementSize = 0;
    // Oscillogram and variance; the progress orders are kept apart.
    std::array<OrderPtr, 3> _mainOrders;
    // Every channel this processor measures may ask for its progress, each its own order.
    struct ProgressOrder
    {
        OrderPtr order;
        // The last value posted was a record's 100.
        bool holdsRecordEnd = false;
    };
    std::vector<ProgressOrder> _progressOrders;
    Decimator _decimator;
    DemodulateProcessor _demodulateProcessor;
    std::vector<std::unique_ptr<CalcProcessorInterface>> _scaleProcessors;
    Logger &_logger;
    std::map<int, std::unique_ptr<DataSaver>> _savers;
    // Catalogue name of each S-parameter subscription ("S21"), keyed by its
    // receiver index 1 .. 12, which is the block channel in network-analyser mode.
    std::map<int, std::string> _channelNames;
    bool _writeOsc = false;
    Accumulator<float> _accumulator;
    actor::Mbox _instrumentMbox;
    Interval _displayInterval{0.0, 1.0}; // s
    std::shared_ptr<std::atomic_flag> _interruptor;
    // The instrument's count of interruptions (MsgConfigMbox); none before the first.
    std::shared_ptr<const std::atomic<unsigned>> _interruptions;
    std::string _dataDirectory;
    // The block being handled has already been acknowledged to the instrument.
    bool _acknowledged = false;
    // An instrumented build's records cost several times the CPU: its share grows alike, as the
    // budget's does, so that its records come as often as in the operator's build.
    AcknowledgementPacer _pacer{maxBusyShare * instrumentedSlowdown, shortestPacing, longestPacing};
    // The scan position and the time of the last progress value.
    double _progressBase = 0.0;
    double _progressStep = 1.0;
    double _progressX0 = 0.0;
    // The record now read ends with processing that tells its end (processingTellsEnd).
    bool _processingTellsEnd = false;
    // The points read of the sweep now read, by channel, as a part of the sweep.
    std::map<int, double> _sweepRead;
    // Counts acquisitions; a paced acknowledgement of an earlier one is dropped.
    unsigned _acquisition = 0;
    // Steps of a scan (MsgFrequencyRange), and the acknowledgements still to come before the
    // first result of the acquisition is whole.
    int _scanSteps = 1;
    int _stepsToFirstResult = 1;
    // The record size changed: blocks kept for reuse are of the former size.
    bool _keptBlocksStale = false;
    // The instrument's measurement run of the blocks now processed (MsgConfigMbox): every
    // result sent through the subscriptions carries it.
    std::shared_ptr<std::atomic<unsigned>> _run = std::make_shared<std::atomic<unsigned>>(0u);
};

} // namespace signalAnalyzer
