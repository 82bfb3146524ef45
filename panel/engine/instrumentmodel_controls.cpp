// The model's way back to the setting controls: edits come in by setting name through
// updateSetting, changed states go out to every control bound to the setting.
#include "engine/instrumentmodel.h"

#include "base/isettingwidget.h"

void InstrumentModel::sendUpdateToControl(const QString &name, const signalAnalyzer::SettingState &s)
{
    for (auto it = m_settingWidgets.cbegin(); it != m_settingWidgets.cend(); ++it) {
        if (it.value() == name)
            const_cast<ISettingWidget *>(it.key())->setState(s);
    }
}
