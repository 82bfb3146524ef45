#pragma once

#include "controls/editortrackingdelegate.h"

#include <QStringList>

class QComboBox;

// Edits a text cell by choosing from a list: the fixed items, else the cell's user-role
// string list. A choice is written to the model at once.
class ComboBoxItemDelegate : public EditorTrackingDelegate
{
    Q_OBJECT

public:
    explicit ComboBoxItemDelegate(QObject *parent = nullptr);

    void setItems(const QStringList &items);
    QComboBox *editor() const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

public slots:
    void onCurrentIndexChanged(int index);

private:
    void setEditorValue(QComboBox *box, const QModelIndex &index) const;

    QStringList m_items;
};
