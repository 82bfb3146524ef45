/*
 * Looks up both ends of the x range in a table of decades: xLow() and xHigh() pass the name of
 * their setting to getBorder().
 */
#include "plots/phasenoisemodel.h"

#include <QtGlobal>

namespace {

// Offsets from the carrier, in Hz, selectable as the plot's bounds.
const int phaseNoiseOffsets[] = {100, 1000, 10000, 100000, 1000000, 10000000};
constexpr int offsetCount = sizeof(phaseNoiseOffsets) / sizeof(phaseNoiseOffsets[0]);

} // namespace

PhaseNoiseModel::PhaseNoiseModel(InstrumentModel *instrumentModel) : PlotModel(instrumentModel)
{
    setSampleCount(0);
}

double PhaseNoiseModel::xLow() const
{
    return getBorder("phase_noise_F0");
}

double PhaseNoiseModel::xHigh() const
{
    return getBorder("phase_noise_F1");
}

double PhaseNoiseModel::getBorder(const QString &settingName) const
{
    int index = static_cast<int>(settingValue(settingName));
    // Setting 0 gives index 1 and 1000 Hz; setting 5 gives 6, which the clamp below turns into 5
    // and 10 MHz.
    if (settingName == "phase_noise_F1")
        ++index;
    index = qBound(0, index, offsetCount - 1);
    return static_cast<double>(phaseNoiseOffsets[index]);
}
