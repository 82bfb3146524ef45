#pragma once

#include <QMetaType>

// Kind of an amplitude run.
enum class CalibrationType : int { Verification = 0, Calibration = 1 };

Q_DECLARE_METATYPE(CalibrationType)
