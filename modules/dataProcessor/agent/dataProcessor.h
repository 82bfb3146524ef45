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

#include <array>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actor/actor.h"
#include "dataProcessor/demodulation/demodulationProcessor.h"
#include "dataProcessor/processing/blocks/accumulator.h"
#include "dataProcessor/processing/decimator.h"
#include "dataProcessor/processing/math/range.h"
#include "dataProcessor/raw/rawDataSaver.h"
#include "dataProcessor/sparams/calcProcessorInterface.h"
#include "dataProcessor/spectrum/frequencyDomainProcessor.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "calibrationTable.h"
#include "options.h"
#include "instruments/measResult.h"
#include "settingState.h"
#include "messages.h"

namespace signalAnalyzer {

class DataProcessor : public actor::Agent
{
public:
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

    // Routing of a subscription; exceptions pass to the caller.
    void subscribeMainParams(const SubscriptionOrder::impl &order);

    void config();
    void reset();
    void resetResults();
    void onOptions(const Options &options);
    void setUserBlockSize(long n);
    void updateDecimatorInput();

    bool checkInterrupt() const;
    void resetInterrupt();
    void restartInstrument();

    // Block processing.
    void acceptData(const MeasResult &block);
    void accumulate(const MeasResult &block);
    void processBlock(ParameterAligned<float> &&buffer);
    void calcStatistics(const ParameterAligned<float> &buffer);
    void sendProgress(const MeasResult &block);
    void sendOscillogram(const MeasResult &block);

    // Raw saving.
    void writeData(const MeasResult &block);
    DataSaver *saverForChannel(int channel) const;
    DataSaver *createSaver(const MeasResult &block);
    std::string channelName(int channel) const;

    // Errors: runReportingErrors() runs a handler's work and reports what it throws;
    // sendError() turns a caught exception (none: a general failure) into that report;
    // sendStatus() sends one on the "progress" order.
    template <typename Work>
    bool runReportingErrors(Work &&work);
    void sendError(std::exception_ptr error);
    void sendStatus(const SubscriptionOrder::impl &order, const Exception &e);

    template <typename T>
    void sendMutable(const OrderPtr &order, T value);
    void send(const OrderPtr &order, const MsgChannelError &error);
    void subscriptionSendError(const OrderPtr &order, const MsgChannelError &error);
    static void resetSubscription(const OrderPtr &order);

    template <typename... Args>
    void writeLog(const Args &...args) const
    {
        _logger.log(args...);
    }

    actor::State _workState{this};
    actor::State _waitState{this};
    actor::State _finishedState{this};

    std::unique_ptr<FrequencyDomainProcessor> _frequencyDomainProcessor;
    std::vector<int> _channels;
    double _dT = 0.0; // s
    unsigned _measurementSize = 0;
    std::array<OrderPtr, 3> _mainOrders;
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
    std::string _dataDirectory;
    // The block being handled has already been acknowledged to the instrument.
    bool _acknowledged = false;
};

} // namespace signalAnalyzer
