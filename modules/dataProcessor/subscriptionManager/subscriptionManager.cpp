/*
 * Turns the client's orders into running data processors and points the instrument channels at
 * them. Orders, channel map and options arrive as messages and are only kept; the configuration
 * message then groups the orders, registers the processors, posts them their orders and tables,
 * and tells the channels where to send. A start moves the agent to running, and the notice that
 * the processors' cooperation is gone brings it back to idle. _processorsRunning links these
 * steps: registration sets it, that notice clears it, and configure, start and restart read it.
 * handleCriticalError reports exceptions to the producer chain and may move the agent to failed,
 * where no configuration or start is accepted.
 */
#include "dataProcessor/subscriptionManager/subscriptionManager.h"
#include "engineNames.h"

#include <algorithm>
#include <new>
#include <utility>

#include "dataProcessor/agent/dataProcessor.h"
#include "exceptions.h"
#include "messanger.h"
#include "parameterInfo.h"

namespace signalAnalyzer {

namespace {

const char *const managerName = "subscription manager";
// One mailbox serves both directions: commands to the instruments go out on it, and start,
// options, identities and deregistration notices come in on it.
const char *const broadcastName = names::instrumentsRequest;

} // namespace

// The table is built once, on the first call, and the returned reference stays valid until the
// program ends.
const std::map<std::string, std::vector<int>> &SubscriptionManager::name2channel()
{
    // The twelve quantities in the order of their channels 0 .. 11; the four
    // S-parameters offer all nine scales, the receivers the first seven.
    static const std::map<std::string, std::vector<int>> table = [] {
        const char *const quantities[] = {"S11",   "S12",   "S21", "S22", "A_1",   "B_1",
                                          "RX1_1", "RX2_1", "A_2", "B_2", "RX1_2", "RX2_2"};
        const char *const suffixes[] = {"log", "lin", "phase", "phase_plus", "phase_unwrapped",
                                        "re",  "im",  "SWR",   "GD"};
        std::map<std::string, std::vector<int>> rows;
        for (int channel = 0; channel < 12; ++channel) {
            const int scales = channel < 4 ? 9 : 7;
            // The first seven suffixes end at "im", so only the S-parameters get "SWR" and "GD".
            // "S21_log" maps to {2} and "A_1_log" to {4}; in all there are 4 * 9 + 8 * 7 = 92
            // rows.
            for (int s = 0; s < scales; ++s)
                rows[std::string(quantities[channel]) + "_" + suffixes[s]] = {channel};
        }
        return rows;
    }();
    return table;
}

const std::vector<std::string> &SubscriptionManager::specialParameters()
{
    // checkSpecialSubscriptions compares order names with these for exact equality, so a name must
    // be spelled here just as the orders spell it.
    static const std::vector<std::string> names = {"phase_noise",
                                                   "signal_I",
                                                   "signal_Q",
                                                   "AM",
                                                   "FM",
                                                   "PM",
                                                   "spectrumIQ",
                                                   "spectrumAM",
                                                   "spectrumFM",
                                                   "spectrumPM",
                                                   "IQ_variance",
                                                   "AM_index",
                                                   "FM_deviation",
                                                   "PM_deviation",
                                                   "AMfrequency",
                                                   "FMfrequency",
                                                   "PMfrequency",
                                                   "AM_RMS",
                                                   "FM_RMS",
                                                   "PM_RMS",
                                                   "AM_SINAD",
                                                   "FM_SINAD",
                                                   "PM_SINAD",
                                                   "AM_THD",
                                                   "FM_THD",
                                                   "PM_THD",
                                                   "IQ_amplitude",
                                                   "IQ_frequency",
                                                   "jitter_percent",
                                                   "jitter_time"};
    return names;
}

SubscriptionManager::SubscriptionManager(actor::Context ctx, actor::MchainPtr producerChain, Logger &log)
    : actor::Agent(ctx), _producerChain(std::move(producerChain)), _log(log),
      _store(std::make_unique<CalibrationStore>()), _broadcast(so_environment().create_mbox(broadcastName))
{
    setThreadName(names::threads::subscriptions);
    so_change_state(_idle);
    // The callback captures this; that holds because the store is a member and cannot outlive the
    // agent.
    _store->setErrorReport([this](const std::string &text) { writeLog(text); });
}

SubscriptionManager::~SubscriptionManager()
{
    // The engine counts this farewell when it closes the instruments.
    try {
        // A destructor must not let an exception out, or the program terminates, so a failed send
        // is swallowed.
        messanger::send<MsgBye>(_producerChain, "SubscriptionManager");
    } catch (...) {
    }
}

void SubscriptionManager::so_define_agent()
{
    // In running and failed these messages find no handler, so orders, channel map and
    // configuration cannot change under a measurement.
    so_subscribe_self()
        .in(_idle)
        .event(&SubscriptionManager::onSetInstruments)
        .event(&SubscriptionManager::onSetSubscriptions)
        .event<MsgConfig>(&SubscriptionManager::onConfig);
    // A table saved while measuring is kept too; the next start feeds it.
    so_subscribe_self().in(_idle).in(_running).event(&SubscriptionManager::onSetCalibrationTable);
    // Queries are answered in failed as well, otherwise nobody could learn of the failure through
    // onCheckState.
    so_subscribe_self()
        .in(_idle)
        .in(_failed)
        .in(_running)
        .event<MsgReadyRequest>(&SubscriptionManager::onCheckState)
        .event(&SubscriptionManager::onGetCalibrationTable)
        .event(&SubscriptionManager::onGetCalibrationProblems)
        .event(&SubscriptionManager::onGetRawCaptures);

    // Start and restart are accepted in idle only, so a second start during a measurement has no
    // effect here.
    so_subscribe(_broadcast)
        .in(_idle)
        .event(&SubscriptionManager::onDisableSubscriptions)
        .event<MsgReenableSubscriptions>(&SubscriptionManager::onEnableSubscriptions)
        .event<MsgStart>(&SubscriptionManager::onStart)
        .event<MsgRestart>(&SubscriptionManager::onRestart);
    // The latest options are kept in every state: running data processors take
    // them on their own, the next start hands them to new ones.
    so_subscribe(_broadcast).in(_idle).in(_running).in(_failed).event(&SubscriptionManager::onSetOptions);
    so_subscribe(_broadcast)
        .in(_idle)
        .in(_running)
        .event(&SubscriptionManager::onDataProcessorStops)
        .event(&SubscriptionManager::onSetInstrumentId)
        .event(&SubscriptionManager::onStoreCalibrationTable);
    // A capture may end while the measurement stops or fails.
    so_subscribe(_broadcast).in(_idle).in(_running).in(_failed).event(&SubscriptionManager::onRawCapture);
}

void SubscriptionManager::setOptions(const Options &options)
{
    _options = options;
    _workDir = options.workingDirectory;
    // The store follows the working directory, so it must be told of each change together with
    // _workDir.
    _store->setPath(_workDir);
}

std::string SubscriptionManager::logFileName() const
{
    // Without a working directory there is no log, as for "instruments.log":
    // never one in the current folder.
    if (_workDir.empty())
        return {};
    // No separator is added, so the directory has to end with one: "/data/work/" gives
    // "/data/work/../logs/DP.log".
    return _workDir + "../logs/DP.log";
}

std::vector<int> SubscriptionManager::toUserChannels(std::vector<int> channels)
{
    // The shift also applies to the network-analyser marker: {-1, 4} becomes {0, 5}. The vector is
    // a copy, so the caller's group keeps its 0-based numbers.
    for (int &c : channels)
        ++c;
    return channels;
}

// ---- handlers ----

void SubscriptionManager::onSetInstruments(const ChannelsInfo &channels)
{
    // The map must be set before the early identities are replayed, because onSetInstrumentId
    // looks the instruments up in it.
    _channels = channels;
    // Identities that the instruments sent before the channel map arrived.
    std::vector<MsgInstrumentId> early;
    // The loop runs over a local vector because onSetInstrumentId appends to _earlyInstrumentIds
    // again when the new map is empty; iterating over the member itself would then be invalidated.
    early.swap(_earlyInstrumentIds);
    for (const MsgInstrumentId &id : early)
        onSetInstrumentId(id);
}

void SubscriptionManager::onSetSubscriptions(const std::vector<SubscriptionOrder::impl> &orders)
{
    // Groups refer to orders by position in this list, so they are built anew at each
    // configuration and never kept as a member.
    _orders = orders;
}

// A table the store refuses (a channel without an identity, a point out of
// bounds, a file that cannot be written) is logged and stores nothing; it never
// fails the manager, which would stop every later measurement.
void SubscriptionManager::onSetCalibrationTable(const CalibrationTable &table)
{
    try {
        if (_storeCalibrations) {
            storeTable(table);
        } else {
            // With storing switched off nothing is kept here; the table is broadcast together with
            // the identity bound to its channel.
            sendInstruments<CalibrationTableWithID>(
                CalibrationTableWithID{_store->instrumentId(table.channel()), table});
        }
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(__FILE__, __LINE__));
    }
}

void SubscriptionManager::storeTable(const CalibrationTable &table)
{
    // Both a false result and an Exception end in the log, so a caller looping over several tables
    // goes on to the next one. Other exceptions pass through to the caller's own handler.
    try {
        if (!_store->setCalibrationTable(CalibrationTable(table)))
            writeLog("calibration table of channel", table.channel(), "not stored");
    } catch (const Exception &e) {
        writeLog("calibration table of channel", table.channel(), "refused:", e.what());
    }
}

void SubscriptionManager::onConfig()
{
    try {
        configure(true);
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(__FILE__, __LINE__));
    }
}

bool SubscriptionManager::configure(bool freshRun)
{
    // Processors already registered keep their orders and mailboxes; a repeated configuration
    // changes nothing and counts as success.
    if (_processorsRunning)
        return true;
    std::vector<ChannelsMbox> groups = getChannelsToProcess();
    if (groups.empty()) {
        // Nothing to process (no enabled order, or "progress" alone): no data
        // processor, and no error either; the instruments are configured
        // without processors and the manager stays idle.
        writeLog("no subscriptions to process: no data processor started");
        if (freshRun)
            dropStaleResults();
        // With no groups the instruments still get the reset, the scan setting and the
        // configuration message, but no channel receives a mailbox.
        configInstruments(groups);
        return false;
    }
    // The orders are grouped a second time in there, with the same result, since nothing changes
    // them in between; these groups also carry the processors' mailboxes.
    groups = startDataProcessors();
    // No running processors and at least one group were checked above, so an empty result here can
    // only mean that the old cooperation still holds its name.
    if (groups.empty())
        throw BusyException("Data processor is busy");
    // Orders and tables are posted before the instruments learn the mailboxes, so they are queued
    // ahead of the first data block.
    subscribeDataProcessors(groups);
    if (freshRun)
        dropStaleResults();
    configInstruments(groups);
    return true;
}

MsgReady SubscriptionManager::onCheckState()
{
    try {
        if (so_is_in(_failed))
            return MsgReady(managerName, InstrumentFailed);
        if (so_is_in(_running))
            return MsgReady(managerName, InstrumentMeasuring);
        // This is also the answer between configuration and start, when the processors are
        // registered but the state is still idle.
        return MsgReady(managerName, InstrumentReady);
    } catch (...) {
        return MsgReady(managerName, InstrumentFailed);
    }
}

CalibrationTable SubscriptionManager::onGetCalibrationTable(const MsgCalibrationTableRequest &request)
{
    try {
        return _store->calibrationTable(request.channel);
    } catch (const std::exception &) {
        // Failure is answered with a default-constructed table, so the requester gets a reply
        // instead of an exception.
        return CalibrationTable();
    }
}

std::vector<CalibrationProblem>
SubscriptionManager::onGetCalibrationProblems(const MsgCalibrationProblemsRequest &)
{
    try {
        return _store->takeProblems();
    } catch (const std::exception &) {
        return {};
    }
}

void SubscriptionManager::onRawCapture(const MsgRawCapture &message)
{
    // Kept for a user that never asks: the oldest outcomes give way.
    if (_rawCaptures.size() >= maxKeptRawCaptures)
        _rawCaptures.erase(_rawCaptures.begin());
    // The order of arrival is kept and the size never exceeds 64: the 65th outcome pushes out the
    // first.
    _rawCaptures.push_back(message.capture);
}

std::vector<RawCapture> SubscriptionManager::onGetRawCaptures(const MsgRawCapturesRequest &)
{
    // The list is handed over and left empty, so each outcome is reported once.
    return std::exchange(_rawCaptures, {});
}

void SubscriptionManager::onDisableSubscriptions(const MsgDisableSubscriptions &message)
{
    try {
        // Pushes true for orders matching the given name and false for all others.
        // onEnableSubscriptions pops once per order, so each of these messages needs one enabling
        // message. The change shows at the next configuration, when isEnabled is read.
        for (auto &order : _orders)
            order.pushEnable(ParameterConstants::is(order.name(), message.name));
    } catch (...) {
        handleCriticalError(ErrorReaction::Fail, errorLocation(__FILE__, __LINE__));
    }
}

void SubscriptionManager::onEnableSubscriptions()
{
    for (auto &order : _orders)
        order.popEnabled();
}

void SubscriptionManager::onStart()
{
    try {
        // Without data processors no deregistration notice would ever bring
        // the manager back: it stays idle.
        if (_processorsRunning)
            so_change_state(_running);
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(__FILE__, __LINE__));
    }
}

void SubscriptionManager::onRestart()
{
    try {
        try {
            // The same measurement goes on, retuned: nothing the orders hold is dropped.
            configure(false);
        } catch (...) {
            handleCriticalError(ErrorReaction::Stop, errorLocation(__FILE__, __LINE__));
        }
        // This agent listens on the same mailbox, so its own MsgStart comes back to it. In running
        // it finds no handler, and in idle onStart keeps the state as long as no processors run.
        sendInstruments<MsgStart>();
        if (_processorsRunning)
            so_change_state(_running);
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(__FILE__, __LINE__));
    }
}

void SubscriptionManager::onSetOptions(const Options &options)
{
    try {
        setOptions(options);
    } catch (...) {
        handleCriticalError(ErrorReaction::Fail, errorLocation(__FILE__, __LINE__));
    }
}

void SubscriptionManager::onDataProcessorStops(const MsgCoopDeregistered &notice)
{
    try {
        // The mailbox is shared, so a notice about another cooperation may arrive and must not end
        // the measurement.
        if (notice.coop_name != dataProcessorCoopName)
            return;
        // From here on a new configuration can register processors again; until then configure
        // returns early.
        _processorsRunning = false;
        so_change_state(_idle);
        messanger::send<MsgDataProcessorStopped>(_producerChain);
        // The instruments are stopped too, because the processors that took their blocks are gone.
        stop();
    } catch (...) {
    }
}

void SubscriptionManager::onSetInstrumentId(const MsgInstrumentId &message)
{
    try {
        // The instruments announce themselves on their own, so an identity can
        // overtake the channel map; it is bound once the map arrives.
        if (_channels.empty()) {
            _earlyInstrumentIds.push_back(message);
            return;
        }
        const int first = _channels.findChannel(message.instrument);
        // Channels count from 1, so a smaller result means the map does not know this instrument,
        // and the identity is dropped.
        if (first < 1)
            return;
        // Both numbers count from 1, hence the - 1: with the instrument's first channel at 5, its
        // channel 2 becomes user channel 6.
        _store->setInstrumentId(first + message.channel - 1, message.id, message.channel);
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(__FILE__, __LINE__));
    }
}

void SubscriptionManager::onStoreCalibrationTable(const MsgStoreCalibration &message)
{
    try {
        // The flag governs later tables and whether processors are given stored ones. The tables
        // in this message are stored even when it is false.
        _storeCalibrations = message.store;
        for (const auto &entry : message.tables)
            storeTable(entry.table);
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(__FILE__, __LINE__));
    }
}

// ---- grouping and data processors ----

std::vector<int> SubscriptionManager::instrumentChannels(const SubscriptionOrder::impl &order) const
{
    // An empty result means the order has no channel of its own to measure; getChannelsToProcess
    // then attaches it to another order's group.
    if (ParameterConstants::is(order.name(), "progress"))
        return {};
    const auto &rows = name2channel();
    const auto row = rows.find(order.name());
    // The leading -1 marks a network-analyser order, so "S21_log" gives {-1, 2}.
    if (row != rows.end())
        return {-1, row->second.front()};
    return order.channels();
}

std::vector<SubscriptionManager::ChannelsMbox> SubscriptionManager::getChannelsToProcess()
{
    std::vector<ChannelsMbox> groups;
    std::vector<int> unplaced;
    for (int index = 0; index < static_cast<int>(_orders.size()); ++index) {
        SubscriptionOrder::impl &order = _orders[index];
        if (!order.isEnabled())
            continue;
        // An order keeps the chain it already has, which matters because one configuration groups
        // the orders twice.
        if (!order.hasMbox())
            order.setMchain(so_environment().create_mchain());
        const std::vector<int> need = instrumentChannels(order);
        if (need.empty()) {
            unplaced.push_back(index);
        } else if (need.front() != -1) {
            // Only identical lists share a group, order of channels included: {0} and {0, 1} get
            // separate processors, and channel 0 then feeds both.
            auto same = std::find_if(groups.begin(), groups.end(),
                                     [&need](const ChannelsMbox &g) { return g.channels == need; });
            if (same != groups.end())
                same->addOrderIndex(index);
            else
                groups.emplace_back(need, index);
        } else if (!groups.empty() && !groups.front().channels.empty() &&
                   groups.front().channels.front() == -1) {
            // All network-analyser orders share one processor. {-1, 0} joined by {-1, 2} becomes
            // {-1, 0, 2}; the marker and channels already present are not repeated.
            ChannelsMbox &first = groups.front();
            for (int c : need) {
                if (std::find(first.channels.begin(), first.channels.end(), c) == first.channels.end())
                    first.channels.push_back(c);
            }
            first.addOrderIndex(index);
        } else {
            // Placing this group first lets the test above look at groups.front() alone.
            groups.insert(groups.begin(), ChannelsMbox(need, index));
        }
    }
    // The loop below falls back on groups.front(), which needs at least one group.
    if (groups.empty())
        return groups;
    // A channel's progress is told by the processor that measures the channel, so that every
    // processor's record end is seen; a channel no processor measures hears the first one.
    for (int index : unplaced) {
        // Only the first wanted channel decides: an order for {3, 5} joins group {3} rather than
        // group {5}.
        const std::vector<int> &wanted = _orders[index].channels();
        auto measuring = std::find_if(groups.begin(), groups.end(), [&](const ChannelsMbox &g) {
            return !wanted.empty() &&
                   std::find(g.channels.begin(), g.channels.end(), wanted.front()) != g.channels.end();
        });
        (measuring != groups.end() ? *measuring : groups.front()).addOrderIndex(index);
    }
    return groups;
}

std::vector<SubscriptionManager::ChannelsMbox> SubscriptionManager::startDataProcessors()
{
    // An empty result tells the caller that processors are still present, while a lack of orders
    // is thrown as an error.
    if (_processorsRunning)
        return {};
    std::vector<ChannelsMbox> groups = getChannelsToProcess();
    if (groups.empty())
        throw InitializeException("no subscriptions", "");

    actor::Environment &env = so_environment();
    auto coop = env.make_coop(dataProcessorCoopName,
                              messanger::createSimpleDispatcher(env, names::threads::dataProcessing));
    // The cooperation owns the logger and destroys it after its agents, so the reference given to
    // each processor stays valid.
    Logger *logger = coop->take_under_control(std::make_unique<Logger>("", logFileName()));
    for (auto &group : groups) {
        auto *processor = coop->make_agent<DataProcessor>(toUserChannels(group.channels), _options, *logger);
        // The mailbox is taken now because the cooperation is moved away at registration.
        group.mbox = processor->so_direct_mbox();
    }
    // This notice is the only thing that clears _processorsRunning, so it must be attached before
    // registration.
    coop->add_dereg_notificator(_broadcast);
    // As a child, the cooperation is deregistered along with its parent, which must already be
    // registered.
    coop->set_parent(parentCoopName);
    try {
        env.register_coop(std::move(coop));
    } catch (const actor::Error &e) {
        // The previous data processors are still being deregistered.
        if (e.error_code() == actor::rc_coop_already_registered)
            return {};
        throw;
    }
    // Set only after registration succeeded, so a refused attempt leaves the next configuration
    // free to try again.
    _processorsRunning = true;
    return groups;
}

void SubscriptionManager::subscribeDataProcessors(const std::vector<ChannelsMbox> &groups)
{
    std::size_t posted = 0;
    for (const auto &group : groups) {
        for (int index : group.orderIndices) {
            const SubscriptionOrder::impl &order = _orders[index];
            messanger::send<SubscriptionOrder::impl>(group.mbox, order);
            ++posted;
            writeLog("enable subscription ", order.name());
        }
        if (!_storeCalibrations)
            continue;
        for (int c : group.channels) {
            // The network-analyser marker is not a channel and has no table.
            if (c < 0)
                continue;
            try {
                // The store counts channels from 1, the groups from 0. The exception is caught per
                // channel, so one missing table does not keep the others from being sent.
                messanger::send<CalibrationTable>(group.mbox, _store->calibrationTable(c + 1));
            } catch (const InvObjectException &) {
                // No table for this channel.
            }
        }
    }
    // Each order sits in at most one group, so the difference cannot go below zero: 5 orders with
    // 3 posted log 2 as disabled.
    writeLog("subscriptions ", posted, " enabled, ", _orders.size() - posted, " disabled");
}

void SubscriptionManager::configInstruments(const std::vector<ChannelsMbox> &groups)
{
    // The order matters: reset first, then mailboxes and scan setting, and MsgConfig last, when
    // the instruments have all they need.
    sendInstruments<MsgReset>();
    for (int ch : _channels.allChannels()) {
        std::vector<actor::Mbox> mboxes;
        for (const auto &group : groups) {
            if (std::find(group.channels.begin(), group.channels.end(), ch) != group.channels.end())
                mboxes.push_back(group.mbox);
        }
        // A channel may have several receivers: groups {0} and {0, 1} give channel 0 two mailboxes
        // and channel 1 one. A channel no group needs is sent none.
        if (!mboxes.empty())
            sendChannel(ch + 1, mboxes);
    }
    checkSpecialSubscriptions();
    // No loop arises, because this agent takes MsgConfig only on its own mailbox and not on the
    // broadcast one.
    sendInstruments<MsgConfig>();
}

void SubscriptionManager::sendChannel(int userChannel, const std::vector<actor::Mbox> &mboxes)
{
    messanger::send<MsgChannelMbox>(_channels.mbox(userChannel), _channels.instrumentChannel(userChannel),
                                    mboxes);
}

void SubscriptionManager::checkSpecialSubscriptions()
{
    const auto &special = specialParameters();
    const auto &rows = name2channel();
    bool disable = false;
    for (const auto &order : _orders) {
        if (!order.isEnabled())
            continue;
        if (std::find(special.begin(), special.end(), order.name()) != special.end() ||
            rows.count(order.name()) != 0) {
            disable = true;
            break;
        }
    }
    // Sent with false as well, so that a setting from an earlier configuration is undone.
    sendInstruments<MsgDisableScan>(disable);
}

// Results a previous run left unread are dropped while nothing can post new ones: the
// previous data processors are gone and the instruments do not know the new ones yet. On the
// start itself the instruments already deliver, and a drain there would take the first results
// of the new run from some orders and not from others.
void SubscriptionManager::dropStaleResults()
{
    // Disabled orders are reset too, since they may have been enabled in the previous run.
    for (auto &order : _orders)
        order.resetSubscription();
}

void SubscriptionManager::stop()
{
    sendInstruments<MsgStop>();
}

void SubscriptionManager::reset()
{
    _orders.clear();
}

// The body is visible in this source only, so a call from elsewhere would need it moved to the
// header.
template <class Msg, class... A> void SubscriptionManager::sendInstruments(A &&...args)
{
    messanger::send<Msg>(_broadcast, std::forward<A>(args)...);
}

void SubscriptionManager::handleCriticalError(ErrorReaction reaction, const std::string &location)
{
    try {
        // Rethrows the exception being handled to sort it by type; with none active this would
        // terminate the program.
        throw;
    } catch (const std::bad_alloc &) {
        // This handler has to precede the one for std::exception, its base class, or it would
        // never be reached.
        messanger::send<MsgError>(_producerChain, location, AllocException());
    } catch (const Exception &e) {
        writeLog(e.what());
        messanger::send<MsgError>(_producerChain, location, e);
    } catch (const std::exception &e) {
        writeLog(e.what());
        // The text of a foreign exception goes to the log only; the producer receives a general
        // error.
        messanger::send<MsgError>(_producerChain, location, GeneralException());
    } catch (...) {
        return;
    }
    switch (reaction) {
    case ErrorReaction::Stop:
        // Stop differs from Fail only in halting the instruments; Ignore and Restart end with the
        // report.
        stop();
        so_change_state(_failed);
        break;
    case ErrorReaction::Fail:
        so_change_state(_failed);
        break;
    case ErrorReaction::Ignore:
    case ErrorReaction::Restart:
        break;
    }
}

} // namespace signalAnalyzer
