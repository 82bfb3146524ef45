/*
 * Maps between combo items and enumeration values through the item data. Values from the engine
 * arrive by setState or onUpdate and are selected silently, while a change made in the combo
 * leaves through setCurrentValue. Items must be added through this class's own functions, which
 * attach the data.
 */
#include "controls/comboboxsetting.h"

#include "engine/instrumentmodel.h"

#include <QDebug>
#include <QSignalBlocker>

#include <stdexcept>

namespace {
[[noreturn]] void refuseInsert()
{
    throw std::logic_error("ComboBoxSetting::insertItem not supported");
}
} // namespace

ComboBoxSetting::ComboBoxSetting(QWidget *parent) : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ComboBoxSetting::onCurrentIndexChanged);
}

void ComboBoxSetting::addItem(const QString &text)
{
    // count() is read before the insertion, so a fourth item gets 3. Add all items before removing
    // any: with one of three removed, the next would get 2, which may already be taken.
    QComboBox::addItem(text, count());
}

void ComboBoxSetting::addItem(const QIcon &icon, const QString &text)
{
    QComboBox::addItem(icon, text, count());
}

void ComboBoxSetting::addItems(const QStringList &texts)
{
    // The base addItems would add the texts without item data, and no value could then find them.
    for (const QString &text : texts)
        addItem(text);
}

// QComboBox's insert functions are not virtual: this hides them, and a call through a QComboBox
// pointer does not arrive here.
void ComboBoxSetting::insertItem(int, const QString &)
{
    refuseInsert();
}

void ComboBoxSetting::insertItem(int, const QIcon &, const QString &)
{
    refuseInsert();
}

void ComboBoxSetting::insertItems(int, const QStringList &)
{
    refuseInsert();
}

void ComboBoxSetting::setState(signalAnalyzer::SettingState state)
{
    selectValue(state.longValue);
}

void ComboBoxSetting::selectValue(long value)
{
    // A value shown because the engine has it must not travel back to the engine;
    // a value that no item carries leaves the combo without a current item.
    const QSignalBlocker blocker(this);
    // The cast matches the int that addItem stored. With item 1 of 0, 1, 2 removed, value 2
    // selects position 1.
    setCurrentIndex(
        findData(static_cast<int>(value), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ComboBoxSetting::onUpdate(InstrumentModel *model)
{
    if (!model)
        return;
    const signalAnalyzer::SettingHolder holder = model->info(this);
    if (!holder)
        return;
    qDebug() << "ComboBoxSetting::onUpdate, setting name:" << QString::fromStdString(holder->shortName());
    qDebug() << "ComboBoxSetting::onUpdate, setting state:"
             << QString::fromStdString(holder->state().toString(true));
    // A setting of another type is left alone, and the combo keeps its current item.
    const auto *setting = holder.get<signalAnalyzer::SettingEnum>();
    if (!setting)
        return;
    qDebug() << "ComboBoxSetting::onUpdate, setting value:" << setting->value();
    selectValue(setting->value());
}

void ComboBoxSetting::onCurrentIndexChanged(int index)
{
    // No current item means no value: sending one would be a guess.
    if (index < 0)
        return;
    // The item's data is sent, not its position: with 0 and 2 left, choosing position 1 sends 2.
    emit setCurrentValue(itemData(index, Qt::UserRole).toInt());
}
