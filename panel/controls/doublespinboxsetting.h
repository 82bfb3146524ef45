#pragma once

#include "base/isettingwidget.h"
#include "base/levelunits.h"
#include "controls/doublespinbox.h"

class InstrumentModel;

// Editor of a double setting, with unit and order prefix. Pushed and refreshed values
// are shown without being committed or sent back.
class DoubleSpinBoxSetting : public DoubleSpinBox, public ISettingWidget
{
    Q_OBJECT

public:
    explicit DoubleSpinBoxSetting(QWidget *parent = nullptr);

    // The unit an editor of the setting shows: the engine names the reference level, a
    // level against 1 mW, in "dB".
    static QString shownUnit(const QString &key, const std::string &engineUnit);

    // The engine keeps the setting as a level in dBm; the editor shows and takes it, as
    // every absolute level, in the amplitude unit of the options (dBm, V or W).
    void showLevelInAmplitudeUnit();
    levelUnits::LevelUnit shownLevelUnit() const { return m_shownLevel; }
    void stepBy(int steps) override;

signals:
    // A committed edit, in the engine's unit.
    void settingEdited(double engineValue);

public slots:
    void onUpdate(InstrumentModel *model);
    void setState(signalAnalyzer::SettingState state) override;

private:
    double shownValue(double engineValue) const;
    double engineValue(double shown) const;
    void showSetting(InstrumentModel *model, const signalAnalyzer::SettingDouble &setting);
    void followAmplitudeUnit(InstrumentModel *model, const signalAnalyzer::SettingDouble &setting);

    bool m_levelInAmplitudeUnit = false;
    levelUnits::LevelUnit m_shownLevel = levelUnits::LevelUnit::Dbm;
    double m_levelStepDb = 0.0; // the engine's step of the level, applied in dB in every unit
};
