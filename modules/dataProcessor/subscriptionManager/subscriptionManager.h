#pragma once

// The agent that turns the client's subscriptions into running signal
// processing. At each configuration it groups the enabled orders by the
// channels they need, registers one "data processor" cooperation (a child of
// "instruments", on a private thread) with one data processor per group, hands
// each processor its orders and calibration tables and tells every instrument
// channel which processor mailboxes take its blocks. It also keeps the
// calibration store. Lives in the "instruments" cooperation.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actor/actor.h"
#include "calibrationTable.h"
#include "dataProcessor/subscription/channelsInfo.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "engineNames.h"
#include "instrument/errorReaction.h"
#include "instruments/calibration/calibrationStore.h"
#include "messages.h"
#include "options.h"

namespace signalAnalyzer {

class SubscriptionManager : public actor::Agent
{
public:
    // One group of orders served by one data processor.
    struct ChannelsMbox
    {
        ChannelsMbox(std::vector<int> channels_, int orderIndex)
            : channels(std::move(channels_)), orderIndices{orderIndex}
        {
        }
        void addOrderIndex(int index) { orderIndices.push_back(index); }

        std::vector<int> channels; // 0-based; the network-analyser group starts with -1
        actor::Mbox mbox;          // the group's data processor
        std::vector<int> orderIndices;
    };

    // Name of the cooperation of the data processors.
    static constexpr const char *dataProcessorCoopName = names::dataProcessorCoop;
    // The cooperation the data processors belong to.
    static constexpr const char *parentCoopName = names::instrumentsCoop;

    SubscriptionManager(actor::Context ctx, actor::MchainPtr producerChain, Logger &log);
    ~SubscriptionManager() override;

    void so_define_agent() override;
    void setOptions(const Options &options);

    // The network-analyser parameter ids and the channel (0 .. 11) each is computed from.
    static const std::map<std::string, std::vector<int>> &name2channel();
    // The parameters that need scanning switched off.
    static const std::vector<std::string> &specialParameters();

    // The grouping of the enabled orders (exposed for tests).
    std::vector<ChannelsMbox> getChannelsToProcess();
    std::string logFileName() const;
    static std::vector<int> toUserChannels(std::vector<int> channels);

private:
    void onSetInstruments(const ChannelsInfo &channels);
    void onSetSubscriptions(const std::vector<SubscriptionOrder::impl> &orders);
    void storeTable(const CalibrationTable &table);
    void onSetCalibrationTable(const CalibrationTable &table);
    void onConfig();
    MsgReady onCheckState();
    CalibrationTable onGetCalibrationTable(const MsgCalibrationTableRequest &request);
    std::vector<CalibrationProblem> onGetCalibrationProblems(const MsgCalibrationProblemsRequest &request);
    void onRawCapture(const MsgRawCapture &message);
    // The raw capture outcomes since the last request; taken.
    std::vector<RawCapture> onGetRawCaptures(const MsgRawCapturesRequest &request);
    void onDisableSubscriptions(const MsgDisableSubscriptions &message);
    void onEnableSubscriptions();
    void onStart();
    void onRestart();
    void onSetOptions(const Options &options);
    void onDataProcessorStops(const MsgCoopDeregistered &notice);
    void onSetInstrumentId(const MsgInstrumentId &message);
    void onStoreCalibrationTable(const MsgStoreCalibration &message);

    // Starts the data processors and configures the instruments; true when data
    // processors run afterwards. For a fresh run the results left unread from the
    // previous one are dropped first.
    bool configure(bool freshRun);
    std::vector<ChannelsMbox> startDataProcessors();
    std::vector<int> instrumentChannels(const SubscriptionOrder::impl &order) const;
    void subscribeDataProcessors(const std::vector<ChannelsMbox> &groups);
    void configInstruments(const std::vector<ChannelsMbox> &groups);
    void checkSpecialSubscriptions();
    void dropStaleResults();
    void stop();
    void reset();

    // Call only inside a catch block.
    void handleCriticalError(ErrorReaction reaction, const std::string &location);

    template <class Msg, class... A> void sendInstruments(A &&...args);
    void sendChannel(int userChannel, const std::vector<actor::Mbox> &mboxes);

    template <typename... Args> void writeLog(const Args &...args) const { _log.log(args...); }

    actor::State _idle{this};
    actor::State _running{this};
    actor::State _failed{this};

    actor::MchainPtr _producerChain;
    Logger &_log;
    ChannelsInfo _channels;
    // Instrument identities received before the channel map.
    std::vector<MsgInstrumentId> _earlyInstrumentIds;
    std::vector<SubscriptionOrder::impl> _orders;
    bool _processorsRunning = false;
    std::string _workDir;
    Options _options;
    std::unique_ptr<CalibrationStore> _store;
    std::vector<RawCapture> _rawCaptures;
    static constexpr std::size_t maxKeptRawCaptures = 64;
    bool _storeCalibrations = true;
    actor::Mbox _broadcast;
};

} // namespace signalAnalyzer
