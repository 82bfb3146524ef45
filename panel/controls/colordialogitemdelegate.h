/*
 * Declares a delegate that shows colours as swatches and keeps each open dialog linked to its cell
 * through the tracking base class.
 */
#pragma once

#include "controls/editortrackingdelegate.h"

class QColorDialog;

// Edits a colour cell with a colour dialog; the model is written when the dialog is accepted.
class ColorDialogItemDelegate : public EditorTrackingDelegate
{
    Q_OBJECT

public:
    // The parent also serves as the anchor for placing the dialog; with null the dialog is not
    // moved.
    explicit ColorDialogItemDelegate(QWidget *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

public slots:
    // Must be reached through the dialog's finished signal, since it identifies the dialog by
    // sender().
    void onColorChosen(int result);

private:
    // Shared by createEditor and setEditorData, so a new and a refreshed dialog are filled alike.
    void setDialogData(QColorDialog *dialog, const QModelIndex &index) const;

    QWidget *m_parentWidget;
};
