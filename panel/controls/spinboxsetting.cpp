#include "controls/spinboxsetting.h"

#include "engine/instrumentmodel.h"

#include <QDebug>

SpinBoxSetting::SpinBoxSetting(QWidget *parent) : QSpinBox(parent)
{
    connect(this, &QAbstractSpinBox::editingFinished, this, &SpinBoxSetting::onEditingFinished);
}

void SpinBoxSetting::setState(signalAnalyzer::SettingState state)
{
    setValue(static_cast<int>(state.longValue));
}

void SpinBoxSetting::onUpdate(InstrumentModel *model)
{
    if (!model)
        return;
    const signalAnalyzer::SettingHolder holder = model->info(this);
    if (!holder)
        return;
    qDebug() << "SpinBoxSetting::onUpdate, setting name:" << QString::fromStdString(holder->shortName());
    qDebug() << "SpinBoxSetting::onUpdate, setting state:"
             << QString::fromStdString(holder->state().toString(true));
    const auto *setting = holder.get<signalAnalyzer::SettingLong>();
    if (!setting)
        return;
    qDebug() << "SpinBoxSetting::onUpdate, setting value:" << setting->value();
    setValue(static_cast<int>(setting->value()));
}

void SpinBoxSetting::onEditingFinished()
{
    emit editingFinishedWithChanges(value());
}
