#pragma once

#include "calibration/calibrationtype.h"

#include <QString>

// Grammatical cases that select the translation of a run kind's word.
enum CalibrationTypeCase : int {
    CalibrationTypeNominative = 0,
    CalibrationTypeGenitive = 1,
    CalibrationTypeAccusative = 3
};

// "Verification" or "Calibration" in the "QObject" context, disambiguated by case; empty
// for any other type.
QString CalibrationTypeName(CalibrationType type, int grammaticalCase = CalibrationTypeNominative);
