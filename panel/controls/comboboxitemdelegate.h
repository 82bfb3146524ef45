#pragma once

#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;

// Edits a text cell by choosing from a list: the fixed items, else the cell's user-role
// string list. A choice is written to the model at once.
class ComboBoxItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr const char *modelIndexProperty = "CURRENT_MODEL_INDEX_PROP";

    explicit ComboBoxItemDelegate(QObject *parent = nullptr);

    void setItems(const QStringList &items);
    QComboBox *editor() const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

public slots:
    void onCurrentIndexChanged(int index);
    void onEditorDestroyed();

private:
    void setEditorValue(QComboBox *box, const QModelIndex &index) const;

    QStringList m_items;
    mutable QPointer<QComboBox> m_editor;
};
