/*
 * Replaces the real engine behind EngineAccess with public fields, so code under test runs without
 * an instrument. Engine calls pass through record(), which logs the name and then runs onCall;
 * after that the member reads its scripted answer or notes its arguments. A throw from onCall
 * therefore leaves the name in the log but skips the rest of the member. The mutex guards the log,
 * the applied configuration and the writes of updateSetting and saveCalibrations. Other fields are
 * used without it, so set them before another thread starts calling.
 */
#pragma once

// A scripted engine door for the instrument model: answers from fields, records
// every call, and lets a test make any call throw.

#include "base/engineaccess.h"

#include "exceptions.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A test fills the answer fields, runs the code under test, then inspects calls(), count(),
// applied(), written, savedChannels or calibrationRun.
class FakeEngine : public EngineAccess
{
public:
    // Called first by every member with the member's name; may throw.
    std::function<void(const std::string &)> onCall;

    // Answer of getConfiguration; updateConfiguration does not change it, its argument is found in
    // applied().
    signalAnalyzer::ProducerConfig configuration = simulatorConfig();
    bool demo = false;
    // Reported by updateSettingCheckResult through its changed argument.
    bool changedOthers = false;
    signalAnalyzer::State hardware = 1;
    int channels = 2;
    std::vector<std::string> parameterIds;
    // May stay empty: parameterInfo then answers a default-constructed ParameterInfo.
    std::function<signalAnalyzer::ParameterInfo(const std::string &)> infoFor;
    // Answer of getSetting for whatever channel and name is asked; values put in written do not
    // show up here.
    signalAnalyzer::SettingHolder setting;
    // Handed over once, as the engine does: a call takes them and leaves none.
    std::vector<signalAnalyzer::CalibrationProblem> problems;
    // Raw capture outcomes, handed over once like the problems.
    std::vector<signalAnalyzer::RawCapture> captures;
    std::string simulatorError;
    std::string engineVersion = "1.0.0";

    // Settings written with updateSetting (the last state of each); the refused ones throw a
    // plain failure (a time-out, say), the missing ones what the engine says of a setting
    // the instrument does not have.
    std::map<std::string, signalAnalyzer::SettingState> written;
    // Looked up before missingSettings, so a name in both lists throws the plain runtime_error.
    std::vector<std::string> refusedSettings;
    std::vector<std::string> missingSettings;
    // Channels of the calibration tables handed to saveCalibrations, in order.
    std::vector<int> savedChannels;
    // Answer of calibration file import and export.
    bool fileAccepted = true;
    // The network analyser's calibration run: "start NAME", "step NAME", "file CONNECTOR FILE"
    // and "finish" in order; polls answered "still running" before the step's report.
    std::vector<std::string> calibrationRun;
    // Counts down across polls, so set it again before each step that should appear to take time.
    int pendingPolls = 0;
    bool stepOk = true;
    std::vector<std::string> refusedFiles; // connectors whose reference file is refused
    bool finishAccepted = true;

    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // calling the engine.
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // Matches whole names: count("start") does not include "calibrationStart".
    int count(const std::string &name) const
    {
        int n = 0;
        for (const auto &c : calls())
            n += c == name ? 1 : 0;
        return n;
    }
    // Empties only the call log; written, savedChannels and calibrationRun keep their entries.
    void clearCalls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

    static signalAnalyzer::ProducerConfig simulatorConfig() { return configWithResource("simulator"); }
    // Instruments share the resource and are numbered from 1: with instruments = 3 the addresses
    // carry 1, 2 and 3. Zero gives a configuration without instruments.
    static signalAnalyzer::ProducerConfig configWithResource(const std::string &resource, int instruments = 1)
    {
        signalAnalyzer::ProducerConfig config;
        for (int i = 0; i < instruments; ++i) {
            signalAnalyzer::InstrumentConfiguration instrument;
            instrument.setAddress(signalAnalyzer::InstrumentAddress("oscSim", resource, i + 1), 0);
            config.add(instrument);
        }
        return config;
    }

    bool isDemo() const override
    {
        // The interface makes this member const, but logging changes m_calls, so constness is cast
        // away. Do not declare a FakeEngine object itself const.
        const_cast<FakeEngine *>(this)->record("isDemo");
        return demo;
    }
    void setConfiguration(const signalAnalyzer::ProducerConfig &, const signalAnalyzer::Options &) override
    {
        record("setConfiguration");
    }
    void updateConfiguration(const signalAnalyzer::ProducerConfig &config) override
    {
        {
            // Stored before record(), so an onCall hook already sees the new configuration in
            // applied(), and it stays stored if the hook throws. The inner scope frees the mutex
            // first, because record() locks the same non-recursive one.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_applied = config;
        }
        record("updateConfiguration");
    }
    // The configuration last handed to updateConfiguration.
    signalAnalyzer::ProducerConfig applied() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_applied;
    }
    void setSimulator(const signalAnalyzer::Options &) override { record("setSimulator"); }
    void reset() override { record("reset"); }
    std::string errorMessage() const override
    {
        const_cast<FakeEngine *>(this)->record("errorMessage");
        return simulatorError;
    }
    std::string version() override
    {
        record("version");
        return engineVersion;
    }
    void setOptions(const signalAnalyzer::Options &) override { record("setOptions"); }
    signalAnalyzer::ProducerConfig getConfiguration() override
    {
        record("getConfiguration");
        return configuration;
    }
    int channelCount() override
    {
        record("channelCount");
        return channels;
    }
    std::vector<std::string> parameterCollection() override
    {
        record("parameterCollection");
        return parameterIds;
    }
    signalAnalyzer::ParameterInfo parameterInfo(const std::string &name) override
    {
        record("parameterInfo");
        return infoFor ? infoFor(name) : signalAnalyzer::ParameterInfo();
    }
    signalAnalyzer::SettingHolder getSetting(int, const std::string &) override
    {
        record("getSetting");
        return setting;
    }
    // The channel is ignored: writing one name for channels 0 and 1 leaves a single entry with the
    // second state. A refused or missing name is still logged as a call but leaves written
    // unchanged.
    void updateSetting(int, const std::string &name, signalAnalyzer::SettingState state) override
    {
        record("updateSetting");
        // Locked only after record() has returned, as record() takes this mutex itself.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::find(refusedSettings.begin(), refusedSettings.end(), name) != refusedSettings.end())
            throw std::runtime_error("refused " + name);
        if (std::find(missingSettings.begin(), missingSettings.end(), name) != missingSettings.end())
            throw signalAnalyzer::InvParameterException(name);
        written[name] = state;
    }
    // Stores nothing in written and does not consult the refused or missing names.
    void updateSettingCheckResult(int, const std::string &, signalAnalyzer::SettingState,
                                  bool &changed) override
    {
        record("updateSettingCheckResult");
        changed = changedOthers;
    }
    void preset() override { record("preset"); }
    void fullSpan() override { record("fullSpan"); }
    void captureSignal() override { record("captureSignal"); }
    void start() override { record("start"); }
    void stop() override { record("stop"); }
    // Stays false even after start(); the fake keeps no running state.
    bool isRunning() override
    {
        record("isRunning");
        return false;
    }
    signalAnalyzer::State hardwareState(int) override
    {
        record("hardwareState");
        return hardware;
    }
    signalAnalyzer::SubscriptionOrder subscribeData(const std::string &, int) override
    {
        record("subscribeData");
        return {};
    }
    void unsubscribe(signalAnalyzer::SubscriptionOrder &) override { record("unsubscribe"); }
    // Builds a fresh table for the requested channel; tables given to saveCalibrations do not come
    // back here.
    signalAnalyzer::CalibrationTable getCalibrations(int channel) override
    {
        record("getCalibrations");
        return signalAnalyzer::CalibrationTable(channel);
    }
    void saveCalibrations(const signalAnalyzer::CalibrationTable &table) override
    {
        record("saveCalibrations");
        std::lock_guard<std::mutex> lock(m_mutex);
        savedChannels.push_back(table.channel());
    }
    bool importCalibrationFile(int, const std::string &) override
    {
        record("importCalibrationFile");
        return fileAccepted;
    }
    bool exportCalibrationFile(int, const std::string &) override
    {
        record("exportCalibrationFile");
        return fileAccepted;
    }
    bool calibrationStart(const std::string &name) override
    {
        record("calibrationStart");
        calibrationRun.push_back("start " + name);
        return true;
    }
    bool calibrationStep(const std::string &name) override
    {
        record("calibrationStep");
        calibrationRun.push_back("step " + name);
        return true;
    }
    bool isCalibrationStepCompleted(bool &ok) override
    {
        record("isCalibrationStepCompleted");
        // With pendingPolls = 2 the first two polls answer false and leave ok untouched; the third
        // sets ok to stepOk and answers true, as do later ones.
        if (pendingPolls-- > 0)
            return false;
        ok = stepOk;
        return true;
    }
    bool setCalibrationReferenceFile(int, const std::string &connector, const std::string &file) override
    {
        record("setCalibrationReferenceFile");
        // Noted before the answer is worked out, so refused files appear in calibrationRun too.
        // Refusal goes by connector, whatever the file.
        calibrationRun.push_back("file " + connector + " " + file);
        return std::find(refusedFiles.begin(), refusedFiles.end(), connector) == refusedFiles.end();
    }
    bool calibrationFinish() override
    {
        record("calibrationFinish");
        calibrationRun.push_back("finish");
        return finishAccepted;
    }
    bool selftest() override
    {
        record("selftest");
        return true;
    }
    std::vector<std::string> selftestResult() override
    {
        record("selftestResult");
        return {};
    }
    std::vector<signalAnalyzer::CalibrationProblem> calibrationProblems() override
    {
        record("calibrationProblems");
        // std::exchange returns the list and leaves an empty one, so a second call reports nothing
        // unless the test refills it.
        return std::exchange(problems, {});
    }
    std::vector<signalAnalyzer::RawCapture> rawCaptures() override
    {
        record("rawCaptures");
        return std::exchange(captures, {});
    }

private:
    // Must be called without m_mutex held. The lock ends before onCall runs, so the hook may use
    // calls(), count() or clearCalls() without deadlock, and it finds the current call already
    // logged.
    void record(const std::string &name)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(name);
        }
        if (onCall)
            onCall(name);
    }

    // Mutable so that the const readers calls() and applied() can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    // Default-constructed until the first updateConfiguration; setConfiguration does not touch it.
    signalAnalyzer::ProducerConfig m_applied;
};
