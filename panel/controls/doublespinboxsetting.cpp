#include "controls/doublespinboxsetting.h"

#include "engine/instrumentmodel.h"

#include <QSignalBlocker>

DoubleSpinBoxSetting::DoubleSpinBoxSetting(QWidget *parent) : DoubleSpinBox(parent) {}

QString DoubleSpinBoxSetting::shownUnit(const QString &key, const std::string &engineUnit)
{
    const QString unit = QString::fromStdString(engineUnit);
    if (key == QLatin1String("ref_level") && unit == QLatin1String("dB"))
        return QStringLiteral("dBm");
    if (key == QLatin1String("peak_excurse") && unit == QLatin1String("dBm"))
        return QStringLiteral("dB");
    return unit;
}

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
    if (setUnitType(shownUnit(model->getName(this), setting->unit())) && unitType() != unitBefore)
        setDecimals(setting->decimals());
    // A read-only setting keeps the step and range the panel gave it.
    if (setting->isEditable()) {
        setSingleStep(setting->increment());
        setRange(setting->low(), setting->high());
    }
    const QSignalBlocker blocker(this);
    fixValue(setting->value());
}
