#include "controls/doublespinboxsetting.h"

#include "engine/instrumentmodel.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {

// Levels in volts and watts are shown with their prefix (mV, µW) and these decimals.
constexpr int linearLevelDecimals = 3;

UnitType unitTypeOfLevel(levelUnits::LevelUnit unit)
{
    if (unit == levelUnits::LevelUnit::Volt)
        return UnitVolts;
    if (unit == levelUnits::LevelUnit::Watt)
        return UnitWatts;
    return UnitDbm;
}

} // namespace

DoubleSpinBoxSetting::DoubleSpinBoxSetting(QWidget *parent) : DoubleSpinBox(parent)
{
    connect(this, &DoubleSpinBox::editingFinishedWithChanges, this,
            [this](double shown) { emit settingEdited(engineValue(shown)); });
}

QString DoubleSpinBoxSetting::shownUnit(const QString &key, const std::string &engineUnit)
{
    const QString unit = QString::fromStdString(engineUnit);
    if (key == QLatin1String("ref_level") && unit == QLatin1String("dB"))
        return QStringLiteral("dBm");
    return unit;
}

void DoubleSpinBoxSetting::showLevelInAmplitudeUnit()
{
    m_levelInAmplitudeUnit = true;
}

double DoubleSpinBoxSetting::shownValue(double engineValue) const
{
    return m_levelInAmplitudeUnit ? levelUnits::fromDbm(m_shownLevel, engineValue) : engineValue;
}

double DoubleSpinBoxSetting::engineValue(double shown) const
{
    return m_levelInAmplitudeUnit ? levelUnits::toDbm(m_shownLevel, shown) : shown;
}

void DoubleSpinBoxSetting::stepBy(int steps)
{
    if (!m_levelInAmplitudeUnit || m_shownLevel == levelUnits::LevelUnit::Dbm || !(m_levelStepDb > 0)) {
        DoubleSpinBox::stepBy(steps);
        return;
    }
    // A step of volts or watts would mean nothing at one end of the range or the other:
    // the arrows move the level by the engine's step in dB.
    const double level =
        std::clamp(shownValue(engineValue(value()) + steps * m_levelStepDb), minimum(), maximum());
    setValue(level);
}

void DoubleSpinBoxSetting::setState(signalAnalyzer::SettingState state)
{
    setDoubleValue(shownValue(state.doubleValue));
}

void DoubleSpinBoxSetting::followAmplitudeUnit(InstrumentModel *model,
                                               const signalAnalyzer::SettingDouble &setting)
{
    const levelUnits::LevelUnit unit =
        levelUnits::levelUnitOfOption(static_cast<int>(model->options().powerUnit));
    m_shownLevel = unit == levelUnits::LevelUnit::Other ? levelUnits::LevelUnit::Dbm : unit;
    const UnitType type = unitTypeOfLevel(m_shownLevel);
    if (type != unitType()) {
        setUnitType(type);
        setDecimals(type == UnitDbm ? setting.decimals() : linearLevelDecimals);
    }
    if (setting.isEditable()) {
        m_levelStepDb = setting.increment();
        setSingleStep(setting.increment());
        setRange(shownValue(setting.low()), shownValue(setting.high()));
    }
    const QSignalBlocker blocker(this);
    fixValue(shownValue(setting.value()));
}

void DoubleSpinBoxSetting::onUpdate(InstrumentModel *model)
{
    if (!model)
        return;
    const signalAnalyzer::SettingHolder holder = model->info(this);
    const auto *setting = holder ? holder.get<signalAnalyzer::SettingDouble>() : nullptr;
    if (!setting)
        return;
    // A new step or unit shows the value anew, as a new value does.
    refreshKeepingEdit([&] { showSetting(model, *setting); });
}

void DoubleSpinBoxSetting::showSetting(InstrumentModel *model, const signalAnalyzer::SettingDouble &setting)
{
    if (m_levelInAmplitudeUnit) {
        followAmplitudeUnit(model, setting);
        return;
    }
    // The engine gives some settings in the power or phase unit of the options, which
    // the operator may change after the panel is built; a new unit comes with its decimals.
    const UnitType unitBefore = unitType();
    if (setUnitType(shownUnit(model->getName(this), setting.unit())) && unitType() != unitBefore)
        setDecimals(setting.decimals());
    // A read-only setting keeps the step and range the panel gave it.
    if (setting.isEditable()) {
        setSingleStep(setting.increment());
        setRange(setting.low(), setting.high());
    }
    const QSignalBlocker blocker(this);
    fixValue(setting.value());
}
