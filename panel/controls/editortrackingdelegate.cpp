/*
 * Ties an editor to its cell: trackEditor() keeps a persistent index on the editor and turns the
 * editor's destruction into editorClosed().
 */
#include "controls/editortrackingdelegate.h"

#include <QWidget>

EditorTrackingDelegate::EditorTrackingDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void EditorTrackingDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                  const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void EditorTrackingDelegate::trackEditor(QWidget *editor, const QModelIndex &index) const
{
    m_editor = editor;
    const QPersistentModelIndex cell(index);
    editor->setProperty(editedCellProperty, QVariant::fromValue(cell));
    auto *self = const_cast<EditorTrackingDelegate *>(this);
    // The lambda carries its own copy of the cell, so nothing is read from an editor being
    // destroyed. With self as context, no call is made once the delegate is gone.
    connect(editor, &QObject::destroyed, self, [self, cell] { self->editorClosed(cell); });
    self->editorOpened(index);
}

QPersistentModelIndex EditorTrackingDelegate::editedCell(const QObject *editor)
{
    return editor ? editor->property(editedCellProperty).value<QPersistentModelIndex>()
                  : QPersistentModelIndex();
}

void EditorTrackingDelegate::writeCell(const QPersistentModelIndex &cell, const QVariant &value)
{
    const_cast<QAbstractItemModel *>(cell.model())->setData(cell, value, Qt::EditRole);
}
