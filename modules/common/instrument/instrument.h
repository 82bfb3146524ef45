#pragma once

// Base of every instrument agent: the five agent states and the subscriptions
// that do not depend on the kind of instrument, the per-channel lists of
// data-processor mailboxes, the read-loop mechanics (immediate or delayed
// MsgRead, postponement while a setting request waits), the block-size plan,
// the "progress" value, the saved configuration, and the mapping of caught
// exceptions to error reports and error reactions.
//
// N is the channel capacity; the engine uses Instrument<12>.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actor/actor.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "engineNames.h"
#include "exceptions.h"
#include "instrument/errorReaction.h"
#include "instrument/readPace.h"
#include "instrumentConfigurationImpl.h"
#include "instruments/agents/blockSizeCalculator.h"
#include "instruments/manager/carrierSession.h"
#include "instruments/measResult.h"
#include "messages.h"
#include "messanger.h"
#include "parameterInfo.h"
#include "parameters.h"

namespace signalAnalyzer {

// Name of the broadcast mailbox shared by the instrument agents, the
// subscription manager, the frequency-range controller and the engine core.
inline const char *instrumentsRequestMboxName()
{
    return names::instrumentsRequest;
}

template <int N> class Instrument : public actor::Agent
{
public:
    // Blocks per channel in use that may wait for the data processors before a read waits: a
    // quarter of a record, so that the acquisition goes on while a processor prepares a long
    // record's transform, within minBlocksAhead .. maxBlocksAhead.
    static constexpr std::size_t minBlocksAhead = 4;
    static constexpr std::size_t maxBlocksAhead = 32;
    static constexpr std::size_t recordShareAhead = 4;
    // Milliseconds between two looks at the data processors' progress while a read waits: the
    // first look comes soon, each one after it waits twice as long up to the longest pause, so
    // that processors that pace a long record for seconds cost the timer and the acquisition a
    // few dozen looks a second, not hundreds.
    static constexpr int processorsBehindPauseMs = 2;
    static constexpr int processorsBehindLongestPauseMs = 32;

    Instrument(actor::Context context, actor::MchainPtr producer, actor::Mbox managerMbox, Logger &logger,
               std::shared_ptr<std::atomic_flag> interrupt)
        : actor::Agent(context), m_producer(std::move(producer)), m_managerMbox(std::move(managerMbox)),
          m_logger(logger), m_interruptFlag(std::move(interrupt))
    {
        so_change_state(m_initial);
    }

    void so_define_agent() override
    {
        m_logger.init();
        m_broadcast = so_environment().create_mbox(instrumentsRequestMboxName());
        using Self = Instrument<N>;

        inAll(so_subscribe(m_broadcast)).template event<MsgIsAlive>(&Self::onIsAlive);
        inAll(so_subscribe(m_broadcast)).template event<MsgConfigRequest>(&Self::onGetConfig);
        inAll(so_subscribe(m_broadcast)).template event<MsgSaveConfig>(&Self::onSaveConfig);
        inAll(so_subscribe(m_broadcast)).template event<MsgDropSavedConfig>(&Self::onDropSavedConfig);
        inAll(so_subscribe(m_broadcast)).event(&Self::onSubscribeProgress);
        so_subscribe(m_broadcast).in(m_ready).template event<MsgStart>(&Self::onStart);
        so_subscribe(m_broadcast).in(m_ready).template event<MsgConfig>(&Self::onConfig);
        so_subscribe(m_broadcast).in(m_ready).template event<MsgReset>(&Self::onReset);
        // Also while restarting: the stop cancels the restart's start.
        so_subscribe(m_broadcast)
            .in(m_ready)
            .in(m_restarting)
            .in(m_running)
            .template event<MsgStop>(&Self::onStop);

        inAll(so_subscribe_self()).event(&Self::onSetChannelMbox);
        inAll(so_subscribe_self()).event(&Self::onSettingCollection);
        so_subscribe_self().in(m_ready).template event<MsgStart>(&Self::onQueuedStart);
    }

    int maxChans() const { return m_maxChans; }
    int maxUserChans() const { return m_maxUserChans; }
    bool isStarted() const { return m_started; }
    bool hasSavedConfig() const { return !m_savedConfig.empty(); }
    actor::MchainPtr producerMchain() const { return m_producer; }
    bool hasDelayedRead() const { return m_delayedRead > 0; }
    bool hasDelayedStart() const { return m_delayedStart > 0; }

    // Name of the current agent state; safe from any thread.
    const char *stateName() const
    {
        if (so_is_in(m_ready))
            return "ready";
        if (so_is_in(m_initial))
            return "initial";
        if (so_is_in(m_restarting))
            return "restarting";
        if (so_is_in(m_running))
            return "running";
        if (so_is_in(m_failed))
            return "failed";
        return "";
    }

    virtual int usedChans() const { return 0; }
    // Seconds per sample.
    virtual double samplePeriod() const { return 1.0; }
    // channel counts from 1.
    virtual void switchChannel(int /*channel*/, bool /*on*/) {}
    // index counts from 0.
    virtual bool isChannelOn(int /*index*/) const { return true; }
    virtual InstrumentType instrumentType() const = 0;
    virtual bool isOk() const = 0;
    virtual void configure() {}
    virtual void start() {}
    virtual void restart() {}
    virtual void stop() {}
    virtual std::string idMessage() const = 0;
    virtual bool isSumulator() const { return false; }
    virtual InstrumentConfigurationImpl configuration() = 0;
    virtual std::vector<std::string> settingCollection(int channel) const = 0;
    virtual void setBlockSize(unsigned /*samples*/) {}
    // channel counts from 0.
    virtual void setBlockStatus(MeasResult &block, int channel) const = 0;
    // Percent of the current period acquired.
    virtual double progress() const = 0;

protected:
    static constexpr const char *baseSource = "../../modules/common/instrument/instrument";

    // ---- handlers ----

    void onStart()
    {
        m_startQueued = false;
        // The agent is running while start() works, so that a start that
        // cannot go on may put it back into ready.
        const bool wasStarted = m_started;
        so_change_state(m_running);
        m_started = true;
        try {
            start();
        } catch (...) {
            so_change_state(m_ready);
            m_started = wasStarted;
            handleError(errorLocation(baseSource, __LINE__));
        }
    }

    // A restart queues its start behind the requests that came meanwhile: a stop taken before it
    // cancels it, and an engine's start takes its place.
    void onQueuedStart()
    {
        if (m_startQueued)
            onStart();
    }

    void onStop()
    {
        m_startQueued = false;
        try {
            writeLog("---STOP---");
            stop();
            so_change_state(m_ready);
            m_started = false;
        } catch (...) {
            handleError(errorLocation(baseSource, __LINE__));
        }
    }

    void onConfig()
    {
        try {
            configure();
        } catch (...) {
            handleError(errorLocation(baseSource, __LINE__));
        }
    }

    void onReset()
    {
        try {
            for (int channel = 1; channel <= m_maxChans; ++channel) {
                m_processorMboxes[channel - 1].clear();
                switchChannel(channel, false);
            }
        } catch (...) {
            handleCriticalError(ErrorReaction::Fail, errorLocation(baseSource, __LINE__));
        }
    }

    void onIsAlive()
    {
        try {
            InstrumentState state = InstrumentReady;
            if (so_is_in(m_initial))
                state = InstrumentWaiting;
            else if (!isOk() || so_is_in(m_failed))
                state = InstrumentFailed;
            else if (m_started)
                state = InstrumentMeasuring;
            messanger::send<MsgState>(m_producer, idMessage(), state);
        } catch (...) {
            handleError(errorLocation(baseSource, __LINE__));
        }
    }

    void onGetConfig()
    {
        try {
            if (hasSavedConfig())
                messanger::send<InstrumentConfigurationImpl>(m_producer, m_savedConfig);
            else
                messanger::send<InstrumentConfigurationImpl>(m_producer, configuration());
        } catch (...) {
            handleError(errorLocation(baseSource, __LINE__));
        }
    }

    void onSaveConfig()
    {
        try {
            m_savedConfig = configuration();
        } catch (...) {
            handleError(errorLocation(baseSource, __LINE__));
        }
    }

    void onDropSavedConfig() { m_savedConfig = InstrumentConfigurationImpl(); }

    void onSubscribeProgress(const SubscriptionOrder::impl &order)
    {
        try {
            m_progressOrder = std::make_unique<SubscriptionOrder::impl>(order);
        } catch (...) {
            handleError(errorLocation(baseSource, __LINE__));
        }
    }

    void onSetChannelMbox(const MsgChannelMbox &msg)
    {
        try {
            if (msg.channel < 1 || msg.channel > m_maxChans)
                throw OutOfRangeException("channel", msg.channel);
            m_processorMboxes[msg.channel - 1] = msg.processors;
            switchChannel(msg.channel, true);
        } catch (...) {
            handleCriticalError(ErrorReaction::Fail, errorLocation(baseSource, __LINE__));
        }
    }

    MsgSettingCollection onSettingCollection(const MsgSettingCollectionRequest &msg)
    {
        try {
            return MsgSettingCollection(settingCollection(msg.channel));
        } catch (...) {
            handleError(errorLocation(baseSource, __LINE__));
        }
        return MsgSettingCollection();
    }

    // ---- operations for the concrete agent ----

    // Sends a fresh T(args...) to every processor mailbox of a channel (index from 0).
    template <class T, class... A> void sendChannel(int channel, const A &...args)
    {
        if (channel < 0 || channel >= N)
            return;
        for (const actor::Mbox &mbox : m_processorMboxes[channel])
            if (mbox)
                messanger::send<T>(mbox, args...);
    }

    template <class T> void sendInstruments(const T &msg) { messanger::send<T>(m_broadcast, msg); }

    // channel counts from 0.
    void processData(int channel, MeasResult &block)
    {
        if (channel < 0 || channel >= N || m_processorMboxes[channel].empty() || block.size() == 0)
            return;
        sendData(channel, block);
    }

    // The block, moved into one message that every processor mailbox of the channel shares;
    // block keeps its flags, not its samples.
    void sendData(int channel, MeasResult &block)
    {
        setBlockStatus(block, channel);
        auto message = std::make_shared<const MeasResult>(std::move(block));
        for (const actor::Mbox &mbox : m_processorMboxes[channel])
            if (mbox)
                actor::send_shared(mbox, message);
        m_blocksOnTheirWay.push_back(message);
    }

    // The data processors have not yet handled (or dropped) m_blocksAhead blocks per channel in
    // use: the next read waits for them, so that processors slower than the acquisition do not
    // find a record's worth of blocks queued up.
    bool processorsBehind(int channelsInUse)
    {
        auto handled = [](const std::weak_ptr<const MeasResult> &b) { return b.expired(); };
        m_blocksOnTheirWay.erase(
            std::remove_if(m_blocksOnTheirWay.begin(), m_blocksOnTheirWay.end(), handled),
            m_blocksOnTheirWay.end());
        const std::size_t allowed = m_blocksAhead * static_cast<std::size_t>(std::max(channelsInUse, 1));
        const bool behind = m_blocksOnTheirWay.size() >= allowed;
        if (!behind)
            m_processorsBehindPause = processorsBehindPauseMs;
        return behind;
    }
    // The pause before the next look while the processors are behind.
    int processorsBehindPause()
    {
        const int pause = m_processorsBehindPause;
        m_processorsBehindPause = std::min(2 * pause, processorsBehindLongestPauseMs);
        return pause;
    }
    std::size_t blocksOnTheirWay() const { return m_blocksOnTheirWay.size(); }

    void resetProcessors()
    {
        for (const auto &list : m_processorMboxes)
            for (const actor::Mbox &mbox : list)
                if (mbox)
                    messanger::send<MsgReset>(mbox);
    }

    void setSendBlockSize(unsigned n)
    {
        for (int i = 0; i < m_maxChans && i < N; ++i) {
            if (!isChannelOn(i))
                continue;
            for (const actor::Mbox &mbox : m_processorMboxes[i])
                if (mbox)
                    messanger::send<MsgBlockSize>(mbox, n);
        }
    }

    void queueStart()
    {
        m_startQueued = true;
        messanger::send<MsgStart>(so_direct_mbox());
    }

    void readNow()
    {
        m_readDue.reset();
        messanger::send<MsgRead>(so_direct_mbox(), m_readGeneration);
    }

    void readDelayed(int ms)
    {
        m_readDue.reset();
        actor::send_delayed<MsgRead>(*this, std::chrono::milliseconds(ms > 0 ? ms : 0), m_readGeneration);
    }

    // The next read is due ms after the read that has just ended was due (nextReadDue): the
    // instrument's pace is a block every pause, whatever the reads took and however late the
    // timer served them (the simulator makes its samples meanwhile), not the pause on top of
    // them.
    void readAfterPause(int ms, std::chrono::steady_clock::time_point readStarted)
    {
        const auto due = nextReadDue(m_readDue, readStarted, std::chrono::milliseconds(ms));
        const auto left = due - std::chrono::steady_clock::now();
        if (left > std::chrono::steady_clock::duration::zero())
            actor::send_delayed<MsgRead>(*this, left, m_readGeneration);
        else
            messanger::send<MsgRead>(so_direct_mbox(), m_readGeneration);
        m_readDue = due;
    }

    // Makes every read armed so far stale: called whenever the loop starts over or stops, so
    // that a read still on its way (a delayed one above all) cannot start a second loop.
    void dropPendingReads()
    {
        ++m_readGeneration;
        m_readDue.reset();
    }
    bool isCurrentRead(const MsgRead &read) const { return read.generation == m_readGeneration; }

    void sendEndMarker(int /*channel*/ = 0)
    {
        if (m_endMarkerPending) {
            messanger::send<MsgContinue>(so_direct_mbox());
            m_endMarkerPending = false;
        }
    }

    void sendProgress()
    {
        if (!m_progressOrder)
            return;
        ParameterValFloat value(static_cast<float>(progress()));
        m_progressOrder->sendMutable<ParameterValFloat>(value);
    }

    void resolveAddress(const InstrumentAddress &address)
    {
        m_instrumentIdText = address.idMessage();
        if (!address.isSim() && address.isMez())
            messanger::send<MsgRequestSession>(m_managerMbox, so_direct_mbox(), address);
        else
            messanger::send<CarrierSession>(so_direct_mbox(), CarrierSession(address));
    }

    // Stops every instrument agent and the data processors.
    void stopProcess() { messanger::send<MsgStop>(m_broadcast); }

    template <typename... Args> void writeLog(const Args &...args) const { m_logger.log(args...); }

    // The block plan for m_blockSize samples of one digitizer period.
    void calcReadPeriod() { calcBlockSize(); }

    void calcBlockSize()
    {
        const BlockSizeCalculator plan(m_blockSize);
        setBlockSize(plan.blockSize());
        setSendBlockSize(plan.sendBlockSize());
        m_blockSize = plan.fullBlockSize();
        const std::size_t blocksPerRecord = plan.sendBlockSize() / std::max(plan.blockSize(), 1u);
        m_blocksAhead = std::clamp(blocksPerRecord / recordShareAhead, minBlocksAhead, maxBlocksAhead);
    }

    // ---- interrupt and postponement ----

    bool checkInterrupt()
    {
        if (!m_interruptFlag)
            return false;
        const bool wasSet = m_interruptFlag->test_and_set();
        if (wasSet) {
            if (m_delayedRead < 0)
                m_delayedRead = 0;
            if (m_delayedStart < 0)
                m_delayedStart = 0;
            writeLog("checkInterrupt : true");
        }
        m_interruptFlag->clear();
        return wasSet;
    }

    // The engine raises the flag with a stop too, only to cut a read under way short: the stop
    // and the next start drop it, as no setting request follows that would resume the loop.
    void dropInterrupt()
    {
        if (m_interruptFlag)
            m_interruptFlag->clear();
    }

    bool delayRead()
    {
        if (m_delayedRead < 0)
            return false;
        ++m_delayedRead;
        return true;
    }

    bool delayStart()
    {
        if (m_delayedStart < 0)
            return false;
        ++m_delayedStart;
        return true;
    }

    void resetDelayedCommands()
    {
        if (m_delayedRead >= 0 || m_delayedStart >= 0)
            writeLog("resetDelayedCommands");
        m_delayedRead = -1;
        m_delayedStart = -1;
    }

    // ---- error handling (call inside a catch block) ----

    void handleError(const std::string &location)
    {
        try {
            throw;
        } catch (const std::bad_alloc &) {
            writeLog("AllocException");
            sendStatus(location, AllocException());
        } catch (const Exception &e) {
            writeLog(e.what());
            sendStatus(location, e);
        } catch (const std::exception &e) {
            writeLog(e.what());
            sendStatus(location, GeneralException());
        } catch (...) {
        }
    }

    void sendStatus(const std::string &location, const Exception &e)
    {
        writeLog(e.what());
        messanger::send<MsgError>(m_producer, location, e);
    }

    void handleCriticalError(ErrorReaction reaction, const std::string &location)
    {
        handleError(location);
        react(reaction);
    }

    // The reaction part of handleCriticalError.
    void react(ErrorReaction reaction)
    {
        switch (reaction) {
        case ErrorReaction::Restart:
            try {
                restart();
            } catch (...) {
                so_change_state(m_failed);
            }
            break;
        case ErrorReaction::Stop:
            try {
                stopProcess();
            } catch (...) {
                so_change_state(m_failed);
            }
            break;
        case ErrorReaction::Fail:
            so_change_state(m_failed);
            break;
        case ErrorReaction::Ignore:
            break;
        }
    }

    // Applies in() of all five states to a subscription.
    // The temporary builder lives until the end of the caller's full expression.
    actor::Subscription &inAll(actor::Subscription &&s)
    {
        return s.in(m_ready).in(m_initial).in(m_restarting).in(m_running).in(m_failed);
    }

    actor::State m_ready{this};
    actor::State m_initial{this};
    actor::State m_restarting{this};
    actor::State m_running{this};
    actor::State m_failed{this};

    actor::MchainPtr m_producer;
    actor::Mbox m_managerMbox;
    Logger &m_logger;
    unsigned m_blockSize = 0x10000;
    int m_maxChans = N;
    int m_maxUserChans = N;
    std::array<std::vector<actor::Mbox>, N> m_processorMboxes;
    std::string m_instrumentIdText;
    bool m_scanMode = false;
    bool m_endMarkerPending = true;
    InstrumentConfigurationImpl m_savedConfig;
    std::shared_ptr<std::atomic_flag> m_interruptFlag;
    std::unique_ptr<SubscriptionOrder::impl> m_progressOrder;
    bool m_started = false;
    // A restart's start is on its way (queueStart) and no stop has come since.
    bool m_startQueued = false;
    int m_delayedRead = -1;
    int m_delayedStart = -1;
    // Generation of the reads armed since the loop last started over.
    unsigned m_readGeneration = 0;
    // When the read armed by readAfterPause is due; none while the armed read is another.
    std::optional<std::chrono::steady_clock::time_point> m_readDue;
    // The blocks sent and still held by a data processor's mailbox or handler.
    std::vector<std::weak_ptr<const MeasResult>> m_blocksOnTheirWay;
    std::size_t m_blocksAhead = minBlocksAhead;
    int m_processorsBehindPause = processorsBehindPauseMs;
    // "instruments request".
    actor::Mbox m_broadcast;
};

} // namespace signalAnalyzer
