/*
 * Shows a boolean engine setting as a check box, taking its value from a given state or from the
 * model.
 */
#include "controls/checkboxsetting.h"

#include "engine/instrumentmodel.h"

CheckBoxSetting::CheckBoxSetting(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

void CheckBoxSetting::setState(signalAnalyzer::SettingState state)
{
    setChecked(state.boolValue);
}

void CheckBoxSetting::onUpdate(InstrumentModel *model)
{
    if (!model)
        return;
    const signalAnalyzer::SettingHolder holder = model->info(this);
    if (!holder)
        return;
    // A holder that yields no boolean setting leaves the box as it is.
    if (const auto *setting = holder.get<signalAnalyzer::SettingBool>())
        setChecked(setting->value());
}
