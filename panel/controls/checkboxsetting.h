#pragma once

#include "base/isettingwidget.h"

#include <QCheckBox>

class InstrumentModel;

// Editor of a boolean engine setting; user edits leave through toggled(bool).
class CheckBoxSetting : public QCheckBox, public ISettingWidget
{
    Q_OBJECT

public:
    CheckBoxSetting(const QString &text, QWidget *parent = nullptr);

    void setState(signalAnalyzer::SettingState state) override;

public slots:
    void onUpdate(InstrumentModel *model);
};
