/*
 * Sets three decimals after the unit, and on a new state lets the base class handle it before
 * emitting its doubleValue.
 */
#include "plots/plotdoublespinbox.h"

namespace {
constexpr int axisLabelDecimals = 3;
}

PlotDoubleSpinBox::PlotDoubleSpinBox(QWidget *parent, UnitType unit) : DoubleSpinBoxSetting(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setUnitType(unit);
    setDecimals(axisLabelDecimals);
}

void PlotDoubleSpinBox::setState(signalAnalyzer::SettingState state)
{
    DoubleSpinBoxSetting::setState(state);
    emit settingsChanged(state.doubleValue);
}
