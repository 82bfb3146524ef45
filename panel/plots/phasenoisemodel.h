#pragma once

#include "plots/plotmodel.h"

// Plot model of the phase-noise plot: its x range comes from the offset table,
// indexed by the settings "phase_noise_F0" and "phase_noise_F1".
class PhaseNoiseModel : public PlotModel
{
    Q_OBJECT

public:
    explicit PhaseNoiseModel(InstrumentModel *instrumentModel);

    double xLow() const override;
    double xHigh() const override;
    // Offset of the table entry the setting selects; indexes outside the table are
    // clamped to its ends. The high bound's choices start at the second entry.
    double getBorder(const QString &settingName) const;
};
