/*
 * Stands in for the engine behind EngineAccess so that tests can script its answers and inspect
 * what was asked of it. Nearly all overrides pass through record(), which logs the name and then
 * runs the onCall hook, before they answer from a public field or a fixed value. The log and the
 * last applied configuration are guarded by a mutex, because a model may call from a worker thread
 * while the test reads them. The public fields and the hook have no such guard, so a test sets
 * them while no engine call is under way.
 */
#pragma once

// A scripted engine door for the instrument model: answers from fields, records
// every call, and lets a test make any call throw.

#include "base/engineaccess.h"

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Nothing is simulated between calls: start() does not make isRunning() true, and
// setConfiguration() does not change what getConfiguration() returns.
class FakeEngine : public EngineAccess
{
public:
    // Called first by every member with the member's name; may throw.
    std::function<void(const std::string&)> onCall;

    signalAnalyzer::ProducerConfig configuration = simulatorConfig();
    bool demo = false;
    bool changedOthers = false;
    signalAnalyzer::State hardware = 1;
    int channels = 2;
    std::vector<std::string> parameterIds;
    // May stay empty; parameterInfo then answers with a default ParameterInfo.
    std::function<signalAnalyzer::ParameterInfo(const std::string&)> infoFor;
    signalAnalyzer::SettingHolder setting;
    // Handed over once, as the engine does: a call takes them and leaves none.
    std::vector<signalAnalyzer::CalibrationProblem> problems;

    // Returns a copy made under the lock, so the caller can go through it while other threads add
    // calls.
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    int count(const std::string& name) const
    {
        int n = 0;
        // Goes through the copy from calls() and takes no lock itself, since the mutex is not
        // recursive.
        for (const auto& c : calls())
            n += c == name ? 1 : 0;
        return n;
    }
    void clearCalls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

    static signalAnalyzer::ProducerConfig simulatorConfig() { return configWithResource("simulator"); }
    // Builds instruments that share a resource and differ in the mezzanine number, counted from 1:
    // two instruments get 1 and 2. A count of 0 gives an empty configuration.
    static signalAnalyzer::ProducerConfig configWithResource(const std::string& resource, int instruments = 1)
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
        // The interface makes this member const, yet logging changes the call list, hence the
        // cast.
        const_cast<FakeEngine*>(this)->record("isDemo");
        return demo;
    }
    void setConfiguration(const signalAnalyzer::ProducerConfig&, const signalAnalyzer::Options&) override
    {
        record("setConfiguration");
    }
    void updateConfiguration(const signalAnalyzer::ProducerConfig& config) override
    {
        {
            // Stored before the call is recorded, so applied() shows the configuration even when
            // the hook throws. The inner block frees the mutex first, because record() locks it
            // again.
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
    void setSimulator(const signalAnalyzer::Options&) override { record("setSimulator"); }
    void reset() override { record("reset"); }
    void setOptions(const signalAnalyzer::Options&) override { record("setOptions"); }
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
    signalAnalyzer::ParameterInfo parameterInfo(const std::string& name) override
    {
        record("parameterInfo");
        return infoFor ? infoFor(name) : signalAnalyzer::ParameterInfo();
    }
    signalAnalyzer::SettingHolder getSetting(int, const std::string&) override
    {
        record("getSetting");
        return setting;
    }
    void updateSettingCheckResult(int, const std::string&, signalAnalyzer::SettingState, bool& changed) override
    {
        record("updateSettingCheckResult");
        // Reached only if the hook did not throw; otherwise the caller's flag keeps its value.
        changed = changedOthers;
    }
    void preset() override { record("preset"); }
    void fullSpan() override { record("fullSpan"); }
    void captureSignal() override { record("captureSignal"); }
    void start() override { record("start"); }
    void stop() override { record("stop"); }
    bool isRunning() override
    {
        record("isRunning");
        // A normal return answers the readiness query at once; tests simulate an engine that is
        // not ready by throwing from the hook.
        return false;
    }
    signalAnalyzer::State hardwareState(int) override
    {
        record("hardwareState");
        return hardware;
    }
    signalAnalyzer::SubscriptionOrder subscribeData(const std::string&, int) override
    {
        record("subscribeData");
        return {};
    }
    void unsubscribe(signalAnalyzer::SubscriptionOrder&) override { record("unsubscribe"); }
    signalAnalyzer::CalibrationTable getCalibrations(int channel) override
    {
        record("getCalibrations");
        return signalAnalyzer::CalibrationTable(channel);
    }
    void saveCalibrations(const signalAnalyzer::CalibrationTable&) override { record("saveCalibrations"); }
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
        // Takes the list and leaves an empty one behind, so a second call returns nothing. This
        // call is not logged and does not run the hook.
        return std::exchange(problems, {});
    }

private:
    // Logs first and runs the hook second, so a call that throws is still counted.
    void record(const std::string& name)
    {
        {
            // The lock ends before the hook runs. A hook may block for seconds or ask for count(),
            // and with the mutex held the first would stall readers in other threads and the
            // second would deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(name);
        }
        if (onCall)
            onCall(name);
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    signalAnalyzer::ProducerConfig m_applied;
};
