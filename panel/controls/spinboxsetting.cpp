#include "controls/spinboxsetting.h"

#include "controls/operatorentry.h"
#include "engine/instrumentmodel.h"

#include <QDebug>
#include <QLineEdit>

SpinBoxSetting::SpinBoxSetting(QWidget *parent) : QSpinBox(parent)
{
    connect(this, &QAbstractSpinBox::editingFinished, this, &SpinBoxSetting::onEditingFinished);
}

void SpinBoxSetting::setState(signalAnalyzer::SettingState state)
{
    showValue(static_cast<int>(state.longValue));
}

void SpinBoxSetting::showValue(int value)
{
    // What the operator is typing stays in the field; the value goes under it.
    operatorEntry::showKeepingEdit(lineEdit(), lineEdit()->isModified(), [&] { setValue(value); });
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
    showValue(static_cast<int>(setting->value()));
}

void SpinBoxSetting::onEditingFinished()
{
    // A commit whose text already read as the value leaves the field marked as typed in.
    lineEdit()->setModified(false);
    emit editingFinishedWithChanges(value());
}
