#include "controls/doublespinboxsetting.h"

#include "engine/instrumentmodel.h"

#include <QSignalBlocker>

DoubleSpinBoxSetting::DoubleSpinBoxSetting(QWidget *parent) : DoubleSpinBox(parent) {}

void DoubleSpinBoxSetting::setState(signalAnalyzer::SettingState state)
{
    setDoubleValue(state.doubleValue);
}

void DoubleSpinBoxSetting::onUpdate(InstrumentModel *model)
{
    if (!model)
        return;
    const signalAnalyzer::SettingHolder holder = model->info(this);
    const auto *setting = holder ? holder.get<signalAnalyzer::SettingDouble>() : nullptr;
    if (!setting)
        return;
    // The engine gives some settings in the power or phase unit of the options, which
    // the operator may change after the panel is built; a new unit comes with its decimals.
    const UnitType unitBefore = unitType();
    if (setUnitType(QString::fromStdString(setting->unit())) && unitType() != unitBefore)
        setDecimals(setting->decimals());
    // A read-only setting keeps the step and range the panel gave it.
    if (setting->isEditable()) {
        setSingleStep(setting->increment());
        setRange(setting->low(), setting->high());
    }
    const QSignalBlocker blocker(this);
    fixValue(setting->value());
}
