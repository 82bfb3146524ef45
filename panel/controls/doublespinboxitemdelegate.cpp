/*
 * Edits table cells that hold a number with a unit in a spin box, and tells the table to hold its
 * updates while an editor is open. The model's edit text is parsed into the box on opening and on
 * each later refresh, and a plain number goes back on commit. Range and unit are stored here and
 * read when an editor is set up.
 */
#include "controls/doublespinboxitemdelegate.h"

#include "controls/doublespinbox.h"

#include <QLineEdit>
#include <QPersistentModelIndex>

DoubleSpinBoxItemDelegate::DoubleSpinBoxItemDelegate(QObject *parent) : EditorTrackingDelegate(parent) {}

// Reaches only editors created afterwards; an open one keeps the range it was given.
void DoubleSpinBoxItemDelegate::setEditorRange(double min, double max)
{
    m_editorMinimum = min;
    m_editorMaximum = max;
}

// An open editor picks the new unit up at its next data refresh.
void DoubleSpinBoxItemDelegate::setUnitType(const QString &unit)
{
    m_unitType = unit;
}

QWidget *DoubleSpinBoxItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                 const QModelIndex &index) const
{
    auto *box = new DoubleSpinBox(parent);
    // The editor closes as it refuses a text: the view is to say why, by the cell.
    connect(box, &DoubleSpinBox::textRefused, this, &DoubleSpinBoxItemDelegate::entryRefused);
    box->setDecimals(editorDecimals);
    const auto [minimum, maximum] = editorRange(index);
    box->setRange(minimum, maximum);
    setEditorValue(box, index);
    trackEditor(box, index);
    return box;
}

std::pair<double, double> DoubleSpinBoxItemDelegate::editorRange(const QModelIndex &) const
{
    return {m_editorMinimum, m_editorMaximum};
}

void DoubleSpinBoxItemDelegate::editorOpened(const QModelIndex &index)
{
    emit blockTableUpdates(true, index);
}

void DoubleSpinBoxItemDelegate::editorClosed(const QPersistentModelIndex &index)
{
    // However the editor closed, committed or cancelled, the table is unblocked.
    emit blockTableUpdates(false, index);
}

void DoubleSpinBoxItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<DoubleSpinBox *>(editor);
    if (!box)
        return;
    setEditorValue(box, index);
    box->selectAll();
    box->setUnitType(m_unitType);
}

void DoubleSpinBoxItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                             const QModelIndex &index) const
{
    auto *box = qobject_cast<DoubleSpinBox *>(editor);
    if (!box)
        return;
    // Typed text may still be pending, so it is turned into the value before that is read.
    box->interpretText();
    model->setData(index, box->value(), Qt::EditRole);
}

QString DoubleSpinBoxItemDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return value.toString();
}

// The unit goes in first because parsing the text's suffix depends on it. The value is recorded as
// already committed, so filling the editor is not reported as an edit.
void DoubleSpinBoxItemDelegate::setEditorValue(DoubleSpinBox *box, const QModelIndex &index, bool) const
{
    if (!box)
        return;
    box->setUnitType(m_unitType);
    const QString text = index.data(Qt::EditRole).toString();
    box->fixValue(box->valueFromText(text));
}
