#pragma once

#include "base/isettingwidget.h"
#include "controls/doublespinbox.h"

class InstrumentModel;

// Editor of a double setting, with unit and order prefix. Pushed and refreshed values
// are shown without being committed or sent back.
class DoubleSpinBoxSetting : public DoubleSpinBox, public ISettingWidget
{
    Q_OBJECT

public:
    explicit DoubleSpinBoxSetting(QWidget *parent = nullptr);

public slots:
    void onUpdate(InstrumentModel *model);
    void setState(signalAnalyzer::SettingState state) override;
};
