/*
 * Declares the EngineAccess implementation that InstrumentModel creates when its constructor is
 * given no other. It holds no data, so its instances act on the same engine, and code written
 * against EngineAccess can be handed a different door.
 */
#pragma once

#include "base/engineaccess.h"

// The engine door of the program: every call goes to the engine owner and its
// current engine object.
class InstrumentEngine : public EngineAccess
{
public:
    bool isDemo() const override;
    void setConfiguration(const signalAnalyzer::ProducerConfig &config,
                          const signalAnalyzer::Options &options) override;
    // The model calls this when a page is restored; for settings that came from a file it then
    // compares them with getConfiguration to find what the engine took otherwise.
    void updateConfiguration(const signalAnalyzer::ProducerConfig &config) override;
    void setSimulator(const signalAnalyzer::Options &options) override;
    void reset() override;
    // Gives UTF-8 text, as QString::toStdString does; read it back with QString::fromStdString.
    std::string errorMessage() const override;

    std::string version() override;
    void setOptions(const signalAnalyzer::Options &options) override;
    signalAnalyzer::ProducerConfig getConfiguration() override;
    int channelCount() override;
    std::vector<std::string> parameterCollection() override;
    signalAnalyzer::ParameterInfo parameterInfo(const std::string &name) override;
    signalAnalyzer::SettingHolder getSetting(int channel, const std::string &name) override;
    void updateSetting(int channel, const std::string &name, signalAnalyzer::SettingState state) override;
    // changedOthers goes on to the engine by reference and is given no value here.
    void updateSettingCheckResult(int channel, const std::string &name, signalAnalyzer::SettingState state,
                                  bool &changedOthers) override;
    void preset() override;
    void fullSpan() override;
    void captureSignal() override;
    void start() override;
    void stop() override;
    bool isRunning() override;
    signalAnalyzer::State hardwareState(int channel) override;
    signalAnalyzer::SubscriptionOrder subscribeData(const std::string &name, int channel) override;
    void unsubscribe(signalAnalyzer::SubscriptionOrder &order) override;
    signalAnalyzer::CalibrationTable getCalibrations(int channel) override;
    void saveCalibrations(const signalAnalyzer::CalibrationTable &table) override;
    bool importCalibrationFile(int channel, const std::string &file) override;
    bool exportCalibrationFile(int channel, const std::string &file) override;
    bool calibrationStart(const std::string &name) override;
    bool calibrationStep(const std::string &name) override;
    bool isCalibrationStepCompleted(bool &ok) override;
    bool setCalibrationReferenceFile(int channel, const std::string &connector,
                                     const std::string &file) override;
    bool calibrationFinish() override;
    bool selftest() override;
    std::vector<std::string> selftestResult() override;
    std::vector<signalAnalyzer::CalibrationProblem> calibrationProblems() override;
    // An empty list has two meanings for InstrumentModel::reportRawCaptures: with answers of 0, 2
    // and 0 captures, the first leaves the wait on, the second is told to the operator, and the
    // last ends the wait.
    std::vector<signalAnalyzer::RawCapture> rawCaptures() override;
};
