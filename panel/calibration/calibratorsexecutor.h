#pragma once

#include "calibration/calibrationconnectionscollection.h"
#include "calibration/calibrationkit.h"
#include "calibration/calibrationsettings.h"
#include "settingState.h"

#include <string>

class EngineAccess;
class InstrumentModel;

// The engine side of one S-parameter calibration: prepares the network analyser's
// sweep, starts the calibration and its steps, answers the polls of a running step, and
// hands the kit's reference files over when the run is applied. Channel 1 only.
class CalibratorSexecutor
{
public:
    static constexpr int defaultPollLimit = 30000;

    CalibratorSexecutor() = default;
    virtual ~CalibratorSexecutor() = default;

    CalibratorSexecutor *setInstrumentModel(InstrumentModel *model);
    CalibratorSexecutor *setCalibrationStype(CalibrationStype type);
    CalibratorSexecutor *setCalibrationStypeDetails(CalibrationStypeDetails details);
    CalibratorSexecutor *setCalibrationConnectionType(CalibrationConnectionType connection);
    // Throws RuntimeError for a kit without name or standards; the previous kit stays.
    void setCalibrationKit(const CalibrationKit &kit);
    bool hasCalibrationKit() const { return !m_kit.name.isEmpty(); }
    const CalibrationKit &calibrationKit() const { return m_kit; }
    bool finishState() const { return m_stepSucceeded; }
    std::string calibrationType() const;
    void setPollLimit(int limit) { m_pollLimit = limit; }

    // Points of a sweep: trunc((stop - start) / step + 0.5) + 1.
    static int pointCount(const CalibrationSettings &settings);

    bool start(const CalibrationSettings &settings);
    // Takes in a report of a cancelled step that may still be waiting, so that it is not
    // booked on the next step.
    void drainStaleReport();
    // True while the step runs; false once it ended (finishState() tells how).
    bool isRunning();
    void applyCalibrations();
    void configInstrument(const CalibrationSettings &settings);

private:
    // The instrument model's engine door; throws RuntimeError without a model.
    EngineAccess &engine() const;
    void updateSetting(const QString &name, signalAnalyzer::SettingState state);
    void updateSettingIfExists(const QString &name, signalAnalyzer::SettingState state);

    int m_pollCount = 0;
    int m_pollLimit = defaultPollLimit;
    int m_channel = 1;
    bool m_stepSucceeded = false;
    InstrumentModel *m_model = nullptr;
    CalibrationStype m_type = CalibrationStypeNormalization;
    CalibrationConnectionType m_connection = CalibrationConnectionNone;
    CalibrationStypeDetails m_details = CalibrationStypeDetailsNone;
    CalibrationKit m_kit;
};
