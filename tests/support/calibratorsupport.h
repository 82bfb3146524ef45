#pragma once

// Stand-ins around the calibrators: the settings panel, reference instruments and the
// scripted engine.

#include "calibration/icalibrationsettingsprovider.h"
#include "calibration/instruments/icalibratinggenerator.h"
#include "calibration/instruments/icalibratingsa.h"
#include "engine/instrumentmodel.h"

#include "fakeengine.h"

#include <atomic>
#include <memory>
#include <vector>

namespace testsupport {

class FixedSettings : public ICalibrationSettingsProvider
{
public:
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

    double frequencyFactor = 1.0;
    double level = 0.25;
    ViStatus spanStatus = 0;
    ViStatus measureStatus = 0;
    int closeCalls = 0;
    double setFrequencyValue = 0;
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

// An instrument model on the scripted engine door, for calibration code that needs only
// the engine's answers, not a measurement.
struct ScriptedModel
{
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    InstrumentModel model{engine};
};

} // namespace testsupport
