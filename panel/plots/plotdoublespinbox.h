#pragma once

#include "controls/doublespinboxsetting.h"

// Editable axis label of a plot: a setting editor without arrow buttons that also
// reports every pushed value, so the axis follows what the engine reports back.
class PlotDoubleSpinBox : public DoubleSpinBoxSetting
{
    Q_OBJECT

public:
    PlotDoubleSpinBox(QWidget *parent, UnitType unit);

signals:
    void settingsChanged(double newVal);

public slots:
    void setState(signalAnalyzer::SettingState state) override;
};
