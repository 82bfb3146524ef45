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

    // The unit an editor of the setting shows: the engine names the reference level, a
    // level against 1 mW, in "dB", and the peak excursion, a difference of levels, in
    // "dBm" while levels are in dBm.
    static QString shownUnit(const QString &key, const std::string &engineUnit);

public slots:
    void onUpdate(InstrumentModel *model);
    void setState(signalAnalyzer::SettingState state) override;
};
