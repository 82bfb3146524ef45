#pragma once

// The vocabulary of the engine's agents: signals, field messages and the
// request and reply types. Who sends what to whom is documented with each agent.

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actor/actor.h"
#include "calibrationTable.h"
#include "exceptions.h"
#include "instrumentAddress.h"
#include "rawCapture.h"
#include "setting.h"
#include "settingState.h"

namespace signalAnalyzer {

// Hardware state of a channel's instrument (answer of MsgStateRequest).
using State = int;

// State reported in MsgState and MsgReady.
enum InstrumentState : int {
    InstrumentFailed = -1,
    InstrumentReady = 0, // configured, not measuring
    InstrumentMeasuring = 1,
    InstrumentWaiting = 2, // not yet initialised: waiting for the session
};

// The actor layer's notice that a cooperation was deregistered (coop_name).
using MsgCoopDeregistered = actor::CoopDeregistered;

// ---- signals ----
struct MsgIsAlive : actor::Signal
{
};
struct MsgReadyRequest : actor::Signal
{
};
struct MsgConfigRequest : actor::Signal
{
};
struct MsgSaveConfig : actor::Signal
{
};
struct MsgDropSavedConfig : actor::Signal
{
};
struct MsgConfig : actor::Signal
{
};
struct MsgReset : actor::Signal
{
};
struct MsgStart : actor::Signal
{
};
struct MsgStop : actor::Signal
{
};
struct MsgRestart : actor::Signal
{
};
struct MsgContinue : actor::Signal
{
};
struct MsgProcessed : actor::Signal
{
};
struct MsgPreset : actor::Signal
{
};
struct MsgFullSpan : actor::Signal
{
};
struct MsgCaptureSignal : actor::Signal
{
};
struct MsgSelftest : actor::Signal
{
};
struct MsgCalibrationFinish : actor::Signal
{
};
struct MsgDataProcessorStopped : actor::Signal
{
};
struct MsgReenableSubscriptions : actor::Signal
{
};

// An empty message object that is deliberately not a signal.
struct MsgCancel
{
};

// One read of an instrument's acquisition loop. The loop arms its next read itself, at once or
// after a pause; a read armed before the loop last started over carries an older generation and
// is dropped, so that one loop runs however often it is restarted.
struct MsgRead
{
    unsigned generation = 0;
};

// ---- readiness, state, errors and shutdown ----

struct MsgState
{
    std::string source;
    InstrumentState state = InstrumentWaiting;

    explicit MsgState(std::string source_) : source(std::move(source_)) {}
    MsgState(std::string source_, InstrumentState state_) : source(std::move(source_)), state(state_) {}
    MsgState(const MsgState &) = default;
    MsgState(MsgState &&) = default;
    MsgState &operator=(const MsgState &) = default;
    MsgState &operator=(MsgState &&) = default;
};

struct MsgReady : MsgState
{
    explicit MsgReady(std::string source_) : MsgState(std::move(source_)) {}
    MsgReady(std::string source_, InstrumentState state_) : MsgState(std::move(source_), state_) {}
    MsgReady(const MsgReady &) = default;
    MsgReady(MsgReady &&) = default;
    MsgReady &operator=(const MsgReady &) = default;
    MsgReady &operator=(MsgReady &&) = default;
};

// An error an agent could not handle itself; carries a clone of the exception.
struct MsgError
{
    std::string source; // errorLocation(): file base name, hyphen, line
    std::unique_ptr<Exception> error;

    MsgError(std::string source_, const Exception &e) : source(std::move(source_)), error(e.clone()) {}
    MsgError(const MsgError &) = delete;
    MsgError &operator=(const MsgError &) = delete;

    // Throws the carried exception with its own class; GeneralException when empty.
    [[noreturn]] void raise() const
    {
        if (error)
            error->raise();
        throw GeneralException();
    }
};

struct MsgBye
{
    std::string source;
    explicit MsgBye(std::string source_) : source(std::move(source_)) {}
};

// ---- channel requests (instrument channel, 1-based) ----

struct MsgStateRequest
{
    int channel;
    explicit MsgStateRequest(int channel_) : channel(channel_) {}
};

struct MsgSettingCollectionRequest
{
    int channel;
    explicit MsgSettingCollectionRequest(int channel_) : channel(channel_) {}
};

struct MsgSettingCollection
{
    std::vector<std::string> names;
    MsgSettingCollection() = default;
    explicit MsgSettingCollection(std::vector<std::string> names_) : names(std::move(names_)) {}
};

struct MsgGetConfig
{
    int channel;
    explicit MsgGetConfig(int channel_) : channel(channel_) {}
};

struct MsgSettingState
{
    int channel;
    std::string name;
    SettingState state;
    MsgSettingState(int channel_, std::string name_, SettingState state_)
        : channel(channel_), name(std::move(name_)), state(state_)
    {
    }
};

struct MsgSettingRequestAny
{
    int channel;
    std::string name;
};

struct MsgSettingAny
{
    int channel;
    SettingHolder setting;
    MsgSettingAny(int channel_, SettingHolder setting_) : channel(channel_), setting(std::move(setting_)) {}
};

// ---- wiring ----

struct MsgRequestSession
{
    actor::Mbox replyTo;
    InstrumentAddress address;
    MsgRequestSession(actor::Mbox replyTo_, const InstrumentAddress &address_)
        : replyTo(std::move(replyTo_)), address(address_)
    {
    }
};

struct MsgChannelMbox
{
    int channel;
    std::vector<actor::Mbox> processors;
    MsgChannelMbox(int channel_, const std::vector<actor::Mbox> &processors_)
        : channel(channel_), processors(processors_)
    {
    }
};

struct MsgConfigMbox
{
    actor::Mbox instrument;                      // for MsgProcessed replies
    std::shared_ptr<std::atomic_flag> interrupt; // the instrument's processor interruptor
    unsigned run = 0;                            // the measurement run the next blocks belong to
    // How often the interruptor has been set so far, counted before each setting: a restarted
    // block clears only an interruption that came before it was sent (MeasResult::restarted).
    std::shared_ptr<const std::atomic<unsigned>> interruptions = nullptr;
    // The count when this was sent: the configuration is of the run that follows those
    // interruptions, and only a later one calls its work off.
    unsigned interruptionsBefore = 0;
};

struct MsgBlockSize
{
    unsigned int size;
    explicit MsgBlockSize(unsigned int size_) : size(size_) {}
};

struct MsgFrequencyRange
{
    double fstart; // Hz
    double fstop;  // Hz
    int steps;
    std::vector<float> range;
    MsgFrequencyRange(double fstart_, double fstop_, int steps_, std::vector<float> range_)
        : fstart(fstart_), fstop(fstop_), steps(steps_), range(std::move(range_))
    {
    }
};

struct MsgInstrumentId
{
    actor::Mbox instrument;
    int channel = 0;
    std::string id;
};

struct MsgDisableScan
{
    bool disable;
    explicit MsgDisableScan(bool disable_) : disable(disable_) {}
};

struct MsgContinueRequest
{
    actor::Mbox replyTo;
};

// An error of one channel, carried to the subscribers of a subscription.
struct MsgChannelError
{
    int channel = 0;
    std::string source;
    std::shared_ptr<Exception> error;

    MsgChannelError(int channel_, std::string source_, const Exception &e)
        : channel(channel_), source(std::move(source_)), error(e.clone())
    {
    }
    MsgChannelError(int channel_, const MsgError &m)
        : channel(channel_), source(m.source), error(m.error ? m.error->clone() : nullptr)
    {
    }
    MsgChannelError(const MsgChannelError &) = default;
    MsgChannelError(MsgChannelError &&) = default;
    MsgChannelError &operator=(const MsgChannelError &) = default;
    MsgChannelError &operator=(MsgChannelError &&) = default;

    // A channel error carries no sample number.
    void setSample(int) {}

    // Throws the carried exception with its own class; GeneralException when empty.
    [[noreturn]] void raise() const
    {
        if (error)
            error->raise();
        throw GeneralException();
    }
};

struct MsgDisableSubscriptions
{
    std::string name; // the only parameter whose subscriptions stay enabled
    explicit MsgDisableSubscriptions(std::string name_) : name(std::move(name_)) {}
};

// ---- self-test ----

struct MsgSelftestResult
{
    bool ok = false;
    std::vector<std::string> messages;
};

// ---- calibration ----

struct MsgCalibrationStart
{
    std::string name;
};

struct MsgCalibrationStep
{
    std::string name;
};

struct MsgCalibrationStepDone
{
    bool ok;
};

struct MsgCalibrationReferenceFile
{
    int channel;
    std::string first;
    std::string second;
};

struct MsgExportCalibrationFile
{
    int channel; // engine-wide channel as the caller gave it
    std::string file;
};

struct MsgImportCalibrationFile
{
    int channel;
    std::string file;
};

struct MsgCalibrationTableRequest
{
    int channel; // engine-wide channel
    explicit MsgCalibrationTableRequest(int channel_) : channel(channel_) {}
};

// Asks the subscription manager for the stored-calibration problems found since the
// last such request.
struct MsgCalibrationProblemsRequest
{
};

// What became of one channel's raw oscillogram capture: a data processor tells the
// subscription manager (broadcast mailbox), which keeps it for the next request.
struct MsgRawCapture
{
    RawCapture capture;
};

// Asks the subscription manager for the raw capture outcomes reported since the last
// such request.
struct MsgRawCapturesRequest
{
};

struct MsgStoreCalibration
{
    bool store;
    std::vector<CalibrationTableWithID> tables;
    MsgStoreCalibration(bool store_, const std::vector<CalibrationTableWithID> &tables_)
        : store(store_), tables(tables_)
    {
    }
};

// ---- phase-noise controller ----

struct MsgControllerConfig
{
    int channel = 0; // engine-wide channel of the controlled parameter
    actor::Mbox instrumentMbox;
    actor::Mbox dataMbox;
    bool cycle = false;
    std::string parameter;
    double rbw = 0.0;   // Hz
    double fspan = 0.0; // Hz
};

} // namespace signalAnalyzer
