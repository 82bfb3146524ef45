#pragma once

#include <string>
#include <vector>

#include "measureCore.h"

// The engine calls the instrument model makes, gathered behind one narrow door:
// the program passes them to the engine owner (InstrumentEngine), tests put
// scripted answers in front of the ones the simulator never gives.
// Every call may throw the engine's exceptions.
class EngineAccess
{
public:
    virtual ~EngineAccess() = default;

    // Engine owner.
    virtual bool isDemo() const = 0;
    virtual void setConfiguration(const signalAnalyzer::ProducerConfig &config,
                                  const signalAnalyzer::Options &options) = 0;
    virtual void updateConfiguration(const signalAnalyzer::ProducerConfig &config) = 0;
    virtual void setSimulator(const signalAnalyzer::Options &options) = 0;
    virtual void reset() = 0;
    // Text of the last failure of the simulator start; empty when there was none.
    virtual std::string errorMessage() const = 0;

    // Engine object.
    virtual std::string version() = 0;
    virtual void setOptions(const signalAnalyzer::Options &options) = 0;
    virtual signalAnalyzer::ProducerConfig getConfiguration() = 0;
    virtual int channelCount() = 0;
    virtual std::vector<std::string> parameterCollection() = 0;
    virtual signalAnalyzer::ParameterInfo parameterInfo(const std::string &name) = 0;
    virtual signalAnalyzer::SettingHolder getSetting(int channel, const std::string &name) = 0;
    virtual void updateSetting(int channel, const std::string &name, signalAnalyzer::SettingState state) = 0;
    virtual void updateSettingCheckResult(int channel, const std::string &name,
                                          signalAnalyzer::SettingState state, bool &changedOthers) = 0;
    virtual void preset() = 0;
    virtual void fullSpan() = 0;
    virtual void captureSignal() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() = 0;
    virtual signalAnalyzer::State hardwareState(int channel) = 0;
    virtual signalAnalyzer::SubscriptionOrder subscribeData(const std::string &name, int channel) = 0;
    virtual void unsubscribe(signalAnalyzer::SubscriptionOrder &order) = 0;
    virtual signalAnalyzer::CalibrationTable getCalibrations(int channel) = 0;
    virtual void saveCalibrations(const signalAnalyzer::CalibrationTable &table) = 0;
    // Stored calibrations refused or not stored since the last call; an engine that
    // keeps none has none.
    virtual std::vector<signalAnalyzer::CalibrationProblem> calibrationProblems() { return {}; }
    // What became of the raw oscillogram captures since the last call; taken.
    virtual std::vector<signalAnalyzer::RawCapture> rawCaptures() { return {}; }
    virtual bool importCalibrationFile(int channel, const std::string &file) = 0;
    virtual bool exportCalibrationFile(int channel, const std::string &file) = 0;
    // The network analyser's calibration run: start, one step per standard, polls of the
    // running step, the kit's reference files, finish.
    virtual bool calibrationStart(const std::string &name) = 0;
    virtual bool calibrationStep(const std::string &name) = 0;
    virtual bool isCalibrationStepCompleted(bool &ok) = 0;
    virtual bool setCalibrationReferenceFile(int channel, const std::string &connector,
                                             const std::string &file) = 0;
    virtual bool calibrationFinish() = 0;
    virtual bool selftest() = 0;
    virtual std::vector<std::string> selftestResult() = 0;
};
