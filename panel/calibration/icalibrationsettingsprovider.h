#pragma once

#include "calibration/calibrationsettings.h"

// Where a calibrator takes the settings of a run from: the calibration settings panel.
class ICalibrationSettingsProvider
{
public:
    virtual ~ICalibrationSettingsProvider() = default;

    // The current values of the panel.
    virtual CalibrationSettings getCalibrationSettings() = 0;
    // Whether the rows of the last run are cleared when a run starts.
    virtual bool clearTableOnStart() const = 0;
};
