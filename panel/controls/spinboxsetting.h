#pragma once

#include "base/isettingwidget.h"

#include <QSpinBox>

class InstrumentModel;

// Editor of an integer setting. Every finished edit (Enter or focus loss) is sent,
// changed or not; range and step are set once by the panel.
class SpinBoxSetting : public QSpinBox, public ISettingWidget
{
    Q_OBJECT

public:
    explicit SpinBoxSetting(QWidget *parent = nullptr);

    void setState(signalAnalyzer::SettingState state) override;

signals:
    void editingFinishedWithChanges(int newValue);

public slots:
    void onUpdate(InstrumentModel *model);
    void onEditingFinished();

private:
    void showValue(int value);
};
