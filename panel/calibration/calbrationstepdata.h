#pragma once

#include <QMetaType>

// Report of one amplitude calibration point.
struct CalbrationStepData
{
    int index = 0;          // 0-based within its run
    double frequency = 0.0; // Hz
    double value = 0.0;     // dB: correction (calibration) or error (verification)
    bool ok = false;        // inside the level window
};

Q_DECLARE_METATYPE(CalbrationStepData)
