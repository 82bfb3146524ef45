#pragma once

#include "base/isettingwidget.h"

#include <QComboBox>

class InstrumentModel;

// Editor of an enumeration setting. Every item carries its enumeration index as item
// data (Qt::UserRole); items may be removed, so position and index can differ and
// every mapping between value and item goes through the item data. Inserting is
// refused, since it would shift the indexes of the items after it.
class ComboBoxSetting : public QComboBox, public ISettingWidget
{
    Q_OBJECT

public:
    explicit ComboBoxSetting(QWidget *parent = nullptr);

    void setState(signalAnalyzer::SettingState state) override;

    void addItem(const QString &text);
    void addItem(const QIcon &icon, const QString &text);
    void addItems(const QStringList &texts);
    [[noreturn]] void insertItem(int index, const QString &text);
    [[noreturn]] void insertItem(int index, const QIcon &icon, const QString &text);
    [[noreturn]] void insertItems(int index, const QStringList &texts);

signals:
    void setCurrentValue(int value);

public slots:
    void onUpdate(InstrumentModel *model);
    void onCurrentIndexChanged(int index);

private:
    void selectValue(long value);
};
