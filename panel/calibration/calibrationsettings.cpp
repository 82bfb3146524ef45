/*
 * Builds four presets with one helper and lets resetDefaults() choose among them by the model's
 * instruments.
 */
#include "calibration/calibrationsettings.h"

#include "engine/instrumentmodel.h"

namespace {

// Takes the values in which the presets differ and fixes the others. Seven doubles follow each
// other, so a swapped pair would compile unnoticed.
CalibrationSettings preset(double levelWindow, double start, double stop, double level, double step,
                           double span, double rbw, bool useCalibration, int settleTime)
{
    CalibrationSettings s;
    s.averagingCount = 1;
    s.levelWindow = levelWindow;
    s.startFrequency = start;
    s.stopFrequency = stop;
    s.level = level;
    s.step = step;
    s.span = span;
    s.rbw = rbw;
    s.useCalibration = useCalibration;
    s.settleTime = settleTime;
    s.referenceOffset = 0.0;
    s.channel = 1;
    s.referenceLevel = 0.0;
    s.measType = 1;
    s.ifBandwidth = 4e6;
    s.measurementTime = 0.0001;
    s.reserved = 0;
    return s;
}

} // namespace

const CalibrationSettings CalibrationSettings::calibrationSettingsSim =
    preset(1.0, 10e6, 10e9, -20.0, 5e6, 25e6, 10e3, true, 250);
const CalibrationSettings CalibrationSettings::calibrationSettingsSA =
    preset(1.0, 10e6, 10e9, -20.0, 5e6, 50e6, 10e3, false, 50);
const CalibrationSettings CalibrationSettings::calibrationSettingsSA_VSA3 =
    preset(1.5, 9e3, 3e9, 0.0, 5e6, 5e6, 100e3, false, 0);
const CalibrationSettings CalibrationSettings::calibrationSettingsVNA =
    preset(16.0, 60e6, 6e9, 0.0, 100e6, 1e6, 10e3, true, 50);

// The order of the tests decides: a missing model counts as a simulator, and a VNA scheme gets its
// preset even if it also has a VSA3. The whole record is assigned, so the channel returns to 1 and
// the cable, reference and calibration file strings become empty.
void CalibrationSettings::resetDefaults(const InstrumentModel *model)
{
    if (!model || model->isSimulator())
        *this = calibrationSettingsSim;
    else if (model->isVNA())
        *this = calibrationSettingsVNA;
    else if (model->haveInstrument(ModuleTypes::VSA3))
        *this = calibrationSettingsSA_VSA3;
    else
        *this = calibrationSettingsSA;
}
