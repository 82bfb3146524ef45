/*
 * Edits a text cell with a combo box whose choices are written to the model immediately.
 * createEditor links the box to its cell before filling it, and onCurrentIndexChanged uses that
 * link to find where to write. Filling runs with signals blocked, so only later changes of the
 * current item reach the model.
 */
#include "controls/comboboxitemdelegate.h"

#include "logger.h"

#include <QComboBox>
#include <QSignalBlocker>

ComboBoxItemDelegate::ComboBoxItemDelegate(QObject *parent) : EditorTrackingDelegate(parent) {}

void ComboBoxItemDelegate::setItems(const QStringList &items)
{
    m_items = items;
}

QComboBox *ComboBoxItemDelegate::editor() const
{
    // Null when there is no tracked editor or it is not a combo box.
    return qobject_cast<QComboBox *>(trackedEditor());
}

QWidget *ComboBoxItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    auto *box = new QComboBox(parent);
    // Connected before the box is filled, which is why setEditorValue has to block its signals.
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ComboBoxItemDelegate::onCurrentIndexChanged);
    trackEditor(box, index);
    setEditorValue(box, index);
    return box;
}

void ComboBoxItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor))
        setEditorValue(box, index);
}

QString ComboBoxItemDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return value.toString();
}

void ComboBoxItemDelegate::setEditorValue(QComboBox *box, const QModelIndex &index) const
{
    QStringList items = m_items.isEmpty() ? index.data(Qt::UserRole).toStringList() : m_items;
    const QString current = index.data(Qt::AccessibleTextRole).toString();
    // A current text missing from the list is added at the end so it can be shown: with items A
    // and B and current text C, the box holds A, B, C and selects index 2. Case counts, so "a"
    // does not match "A".
    if (!current.isEmpty() && !items.contains(current, Qt::CaseSensitive))
        items.append(current);
    if (items.isEmpty())
        return;
    // Filling the box is not a choice: no signal reaches the model.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    // With no current text the box stays on its first item, which addItems made current.
    if (!current.isEmpty())
        box->setCurrentIndex(items.indexOf(current));
}

void ComboBoxItemDelegate::onCurrentIndexChanged(int)
{
    // The box is known only through sender(), so this slot works only when called by its signal.
    auto *box = qobject_cast<QComboBox *>(sender());
    if (!box) {
        Logger::instance().critical(QStringLiteral("QComboBox is nullptr"), LOGGER_LOCATION);
        return;
    }
    const QPersistentModelIndex index = editedCell(box);
    if (!index.isValid()) {
        Logger::instance().critical(QStringLiteral("Index is invalid!"), LOGGER_LOCATION);
        return;
    }
    // A choice is written at once.
    writeCell(index, box->currentText());
    // This tells the view to commit the editor but does not close it.
    emit commitData(box);
}
