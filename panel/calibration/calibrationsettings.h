#pragma once

#include <QString>

class InstrumentModel;

// Parameters of one calibration run, copied by value from the settings panel to the
// calibrators. Frequencies in Hz, levels in dBm, level differences in dB.
struct CalibrationSettings
{
    int averagingCount = 1;
    double levelWindow = 1.0;
    double startFrequency = 10e6;
    double stopFrequency = 10e9;
    double level = -20.0;
    double step = 5e6;
    double span = 25e6;
    double rbw = 10e3;
    bool useCalibration = true;
    int settleTime = 250; // ms, before each generator-mode point after the first
    double referenceOffset = 0.0;
    int channel = 1; // the channel selection's channel number plus 1
    double referenceLevel = 0.0;
    int measType = 1;
    double ifBandwidth = 4e6;
    double measurementTime = 0.0001; // s
    int reserved = 0;                // read by nothing; kept for the record's layout
    QString cableCalibrationFile;
    QString referenceInstrument;
    QString calibrationFile;

    // Replaces every field by the preset that fits the model's scheme.
    void resetDefaults(const InstrumentModel *model);

    static const CalibrationSettings calibrationSettingsSim;
    static const CalibrationSettings calibrationSettingsSA;
    static const CalibrationSettings calibrationSettingsSA_VSA3;
    static const CalibrationSettings calibrationSettingsVNA;
};
