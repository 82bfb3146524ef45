#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

// What the table delegates share: the editor last opened (forgotten when the view deletes
// it, whichever editor goes first), the edited cell kept on the editor, hooks for an editor
// opening and closing however it closes, and an editor that fills its cell.
class EditorTrackingDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The edited cell, a persistent index: it follows row moves and turns invalid when its
    // row goes.
    static constexpr const char *editedCellProperty = "edited_model_index_prop";

    explicit EditorTrackingDelegate(QObject *parent = nullptr);

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    // Editors that write the cell on their own (a choice, an accepted dialog) leave nothing
    // for the view's commit to write.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

protected:
    // Called by createEditor for each new editor: remembers it and the cell, then opens it.
    void trackEditor(QWidget *editor, const QModelIndex &index) const;
    QWidget *trackedEditor() const { return m_editor; }
    virtual void editorOpened(const QModelIndex &) {}
    // The view deletes an editor however it closes (committed, Esc, focus lost, reset).
    virtual void editorClosed(const QPersistentModelIndex &) {}

    // The cell kept on an editor; invalid when its row has gone.
    static QPersistentModelIndex editedCell(const QObject *editor);
    static void writeCell(const QPersistentModelIndex &cell, const QVariant &value);

private:
    mutable QPointer<QWidget> m_editor;
};
