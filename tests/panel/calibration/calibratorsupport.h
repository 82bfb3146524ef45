/*
 * Supplies fixed settings, a generator, an analyser and a calibration executor that run without
 * hardware. Tests set the public fields first to choose the answers, then run the code under test
 * and read the counters and records. The instruments return zero for success and a scripted
 * negative status for failure. ScriptedExecutor overrides the engine hooks of CalibratorSexecutor,
 * so the base class keeps its own sequence while settings, calls and poll results pass through
 * these fields.
 */
#pragma once

// Stand-ins around the amplitude calibrator: the settings panel and reference instruments.

#include "calibration/icalibrationsettingsprovider.h"
#include "calibration/instruments/icalibratinggenerator.h"
#include "calibration/instruments/icalibratingsa.h"
#include "calibration/calibratorsexecutor.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include <atomic>
#include <vector>

namespace testsupport {

class FixedSettings : public ICalibrationSettingsProvider
{
public:
    // Handed out by value, so a change made here reaches a caller at its next
    // getCalibrationSettings.
    CalibrationSettings settings = CalibrationSettings::calibrationSettingsSim;
    bool clearOnStart = true;

    CalibrationSettings getCalibrationSettings() override { return settings; }
    bool clearTableOnStart() const override { return clearOnStart; }
};

// A generator whose operations answer as scripted.
class FakeGenerator : public ICalibratingGenerator
{
public:
    explicit FakeGenerator(int id = 900) : ICalibratingGenerator(id) { m_description.path = "SIM::fake"; }

    ViStatus initStatus = 0;
    // Atomic because a run may switch the output off on its worker thread while the test reads the
    // count.
    std::atomic<int> outputOffCalls{0};

    ViStatus identify() override { return 0; }
    ViStatus outputOn() override { return 0; }
    ViStatus outputOff() override
    {
        ++outputOffCalls;
        return 0;
    }
    ViStatus openDevice() override
    {
        // A negative status leaves no handle, as after a refused open; zero or above gives handle
        // 1.
        m_handle = initStatus < 0 ? 0 : 1;
        m_status = initStatus;
        m_errorMessage = "device refused";
        return initStatus;
    }
    ViStatus setLevel(double) override { return 0; }
    ViStatus setFrequency(double) override { return 0; }
    ViStatus setLevelAndFrequency(double, double) override { return 0; }
};

// An analyser that reads a level at a frequency off by a factor, with scripted statuses.
class FakeAnalyzer : public IcalibratingSA
{
public:
    explicit FakeAnalyzer(int id = 901) : IcalibratingSA(id) { m_displayName = "FakeSA"; }

    // Multiplies the set frequency in the reading: 1.05 makes 10 MHz read as 10.5 MHz.
    double frequencyFactor = 1.0;
    double level = 0.25;
    ViStatus spanStatus = 0;
    ViStatus measureStatus = 0;
    int closeCalls = 0;
    double setFrequencyValue = 0;
    // Holds the frequencies that were set, without the factor, including those whose measurement
    // returns a failure status.
    std::vector<double> measuredAt;

    ViStatus identify() override { return 0; }
    ViStatus close() override
    {
        ++closeCalls;
        return 0;
    }
    ViStatus outputOn() override { return 0; }
    ViStatus outputOff() override { return 0; }
    ViStatus openDevice() override
    {
        m_handle = 1;
        return 0;
    }
    ViStatus setFrequency(double f) override
    {
        setFrequencyValue = f;
        return 0;
    }
    ViStatus setSpan(double) override { return spanStatus; }
    ViStatus setResolutionBandwidth(double) override { return 0; }
    ViStatus setReferenceLevel(double) override { return 0; }
    ViStatus prepareMeasurement() override { return 0; }
    ViStatus measure(double &f, double &l) override
    {
        f = setFrequencyValue * frequencyFactor;
        l = level;
        measuredAt.push_back(setFrequencyValue);
        return measureStatus;
    }
    ViStatus setAveraging(int) override { return 0; }
};

// Records the engine calls and answers them as scripted.
class ScriptedExecutor : public CalibratorSexecutor
{
public:
    std::vector<std::string> calls;
    std::map<std::string, double> settings;
    std::vector<std::string> refused; // settings that throw
    int pendingPolls = 0;            // polls before the step's report
    bool stepOk = true;
    bool throwOnPoll = false;
    std::vector<std::string> refusedFiles;
    bool finishAccepted = true;

protected:
    void engineStop() override { calls.push_back("stop"); }
    void engineUpdateSetting(int, const std::string &name, signalAnalyzer::SettingState state) override
    {
        // A refused setting throws before it is recorded, so this call adds it to neither settings
        // nor calls.
        if (std::find(refused.begin(), refused.end(), name) != refused.end())
            throw std::runtime_error("refused " + name);
        // Long values are widened so that one map holds both kinds.
        settings[name] = state.type == signalAnalyzer::SettingState::Long ? static_cast<double>(state.longValue) : state.doubleValue;
        calls.push_back(name);
    }
    bool engineCalibrationStart(const std::string &name) override
    {
        calls.push_back("start " + name);
        return true;
    }
    bool engineCalibrationStep(const std::string &name) override
    {
        calls.push_back("step " + name);
        return true;
    }
    bool engineStepCompleted(bool &ok) override
    {
        if (throwOnPoll)
            throw std::runtime_error("lost");
        // Each poll uses up one: with 2 pending, two polls answer not yet and the third delivers
        // stepOk.
        if (pendingPolls-- > 0)
            return false;
        ok = stepOk;
        return true;
    }
    bool engineReferenceFile(int, const std::string &connector, const std::string &file) override
    {
        // Recorded before the answer, so a refused file still shows in calls.
        calls.push_back("file " + connector + " " + file);
        return std::find(refusedFiles.begin(), refusedFiles.end(), connector) == refusedFiles.end();
    }
    bool engineCalibrationFinish() override
    {
        calls.push_back("finish");
        return finishAccepted;
    }
};

} // namespace testsupport
