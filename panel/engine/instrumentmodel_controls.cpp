// The setting controls' way into the model and the model's way back to them.
#include "engine/instrumentmodel.h"

#include "base/isettingwidget.h"
#include "controls/checkboxsetting.h"
#include "controls/doublespinboxsetting.h"

void InstrumentModel::sendUpdateToControl(const QString& name, const signalAnalyzer::SettingState& s)
{
    for (auto it = m_settingWidgets.cbegin(); it != m_settingWidgets.cend(); ++it) {
        if (it.value() == name)
            const_cast<ISettingWidget*>(it.key())->setState(s);
    }
}

void InstrumentModel::onUpdateDouble(double val)
{
    // The plot axis spin boxes are double editors too.
    if (const auto* control = qobject_cast<DoubleSpinBoxSetting*>(sender()))
        updateSetting<double>(control, val);
}

void InstrumentModel::onUpdateInt(int val)
{
    if (const auto* control = dynamic_cast<const ISettingWidget*>(sender()))
        updateSetting<long>(control, static_cast<long>(val));
}

void InstrumentModel::onUpdateBool(bool val)
{
    if (const auto* control = qobject_cast<CheckBoxSetting*>(sender()))
        updateSetting<bool>(control, val);
}
