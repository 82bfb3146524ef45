#pragma once

// The measurement engine's one exported handle. Every member runs on the
// caller's thread and is synchronous; errors arrive as exceptions of the
// engine's family (exceptions.h), never as error codes.
//
// Calling order: construct; setOptions (any time); setConfiguration or
// simulate; queries and settings; subscribeData while stopped; start; settings
// may change while measuring; stop; destroy (or close).
//
// Threads: the calls of one handle are serialised by a lock inside the engine,
// so the GUI thread and worker threads may use the same handle. The move
// operations and the destructor are not guarded: nothing else may use the
// handle while it is moved or destroyed. A SubscriptionOrder handle is read by
// one thread at a time.

#include <memory>
#include <string>
#include <vector>

#include "calibrationTable.h"
#include "instrumentConfiguration.h"
#include "measurecore_export.h"
#include "options.h"
#include "parameterInfo.h"
#include "rawCapture.h"
#include "setting.h"
#include "settingState.h"
#include "subscriptionOrder.h"

namespace signalAnalyzer {

// Hardware state of a channel's instrument.
using State = int;

class MEASURECORE_EXPORT MeasureCore
{
public:
    class impl;

    MeasureCore();
    // Adopts an engine (tests build engines with their own agents).
    explicit MeasureCore(std::unique_ptr<impl> engine);
    MeasureCore(MeasureCore &&other) noexcept;
    MeasureCore &operator=(MeasureCore &&other) noexcept;
    MeasureCore(const MeasureCore &) = delete;
    MeasureCore &operator=(const MeasureCore &) = delete;
    ~MeasureCore();

    bool isOk() const;
    void close();
    std::string version() const { return "1.0.0"; }

    void setOptions(const Options &options);
    Options options() const;

    void setConfiguration(const ProducerConfig &config) const;
    void simulate() const;
    ProducerConfig getConfiguration() const;
    int channelCount() const;

    std::vector<std::string> settingCollection(int channel) const;
    std::vector<std::string> parameterCollection() const;
    ParameterInfo parameterInfo(const std::string &name) const;

    SettingHolder getSetting(int channel, const std::string &name);
    void updateSetting(int channel, const std::string &name, SettingState state) const;
    // changedOthers: true when the instrument changed more than this setting
    // (then every editor should be refreshed); untouched when the call throws.
    void updateSettingCheckResult(int channel, const std::string &name, SettingState state,
                                  bool &changedOthers) const;
    void preset();
    void fullSpan();
    void captureSignal();

    void configure() const;
    void start() const;
    void stop() const;
    bool isRunning() const;
    State hardwareState(int channel) const;

    SubscriptionOrder subscribeData(const std::string &name, int channel) const;
    SubscriptionOrder subscribeDataAccumulated(const std::string &name, int channel) const;
    void unsubscribe(SubscriptionOrder &order);
    void unsubscribeAll();

    bool calibrationStart(const std::string &name);
    bool calibrationStep(const std::string &name);
    bool isCalibrationStepCompleted(bool &ok) const;
    bool calibrationFinish();
    bool setCalibrationReferenceFile(int channel, const std::string &first, const std::string &second);
    void saveCalibrations(const CalibrationTable &table);
    CalibrationTable getCalibrations(int channel) const;
    // Stored calibrations refused, read in part or not stored since the last call
    // (reading happens when the working directory is set and when instruments
    // report their identities; storing after saveCalibrations). Taken: a second
    // call answers only what was found after the first.
    std::vector<CalibrationProblem> calibrationProblems() const;
    // What became of the raw oscillogram captures (setting "write_osc") since the last
    // call: one entry per channel once its files are written or given up. Taken.
    std::vector<RawCapture> rawCaptures() const;
    bool exportCalibrationFile(int channel, const std::string &file) const;
    bool importCalibrationFile(int channel, const std::string &file);

    bool selftest();
    std::vector<std::string> selftestResult() const;

    // How long, in seconds, the demodulation filter settles at the start of each record of
    // real IF samples, on a channel with that record time ("T"), sampling period ("dT") and
    // "IF_bandwidth": the demodulated waveforms ("AM", "FM", "PM", "signal_I", "signal_Q")
    // begin after it and their depth values leave it out, so a waveform window within it
    // gets nothing. 0 for values that describe no record. Needs no engine.
    static double demodulationSettlingTime(double recordTime, double samplingPeriod, double ifBandwidth);

private:
    void checkImpl() const;

    impl *pimpl = nullptr;
    bool valid = false;
};

} // namespace signalAnalyzer
