/*
 * Paints a colour cell as a swatch and edits it through a colour dialog. createEditor ties each
 * dialog to its cell and fills it, and onColorChosen later finds that cell again from the signal's
 * sender. Only an accepted dialog leads to a write.
 */
#include "controls/colordialogitemdelegate.h"

#include "logger.h"

#include <QColorDialog>
#include <QPainter>

namespace {
// The colour swatch sits this many pixels inside the cell on every side.
constexpr int swatchInset = 5;
} // namespace

ColorDialogItemDelegate::ColorDialogItemDelegate(QWidget *parent)
    : EditorTrackingDelegate(parent), m_parentWidget(parent)
{
}

QWidget *ColorDialogItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                               const QModelIndex &index) const
{
    auto *dialog = new QColorDialog(parent);
    // finished arrives for a cancelled dialog as well, so the slot has to check the result.
    connect(dialog, &QColorDialog::finished, this, &ColorDialogItemDelegate::onColorChosen);
    // Without this step editedCell could not lead from the dialog back to its cell.
    trackEditor(dialog, index);
    setDialogData(dialog, index);
    return dialog;
}

void ColorDialogItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *dialog = qobject_cast<QColorDialog *>(editor))
        setDialogData(dialog, index);
}

void ColorDialogItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &,
                                                   const QModelIndex &) const
{
    // Only the position is set: the dialog keeps its own size and is not squeezed into the cell's
    // rectangle.
    if (m_parentWidget)
        editor->move(m_parentWidget->pos());
}

QString ColorDialogItemDelegate::displayText(const QVariant &, const QLocale &) const
{
    // Empty, so that the base paint draws the cell's background and selection without a text under
    // the swatch.
    return QString();
}

void ColorDialogItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QColor colour = index.data(Qt::DisplayRole).value<QColor>();
    // The view uses one painter for many cells, so the pen and brush must not carry over to the
    // next one.
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(QBrush(colour, Qt::SolidPattern));
    // A cell of 60 by 30 pixels gives a swatch rectangle of 50 by 20.
    painter->drawRect(option.rect.adjusted(swatchInset, swatchInset, -swatchInset, -swatchInset));
    painter->restore();
}

void ColorDialogItemDelegate::setDialogData(QColorDialog *dialog, const QModelIndex &index) const
{
    // The parameter's name comes from column 0 of the edited row, not from the colour cell.
    const QString parameter = index.sibling(index.row(), 0).data(Qt::AccessibleTextRole).toString();
    dialog->setWindowTitle(tr("Select color for parameter %1").arg(parameter));
    dialog->setCurrentColor(index.data(Qt::DisplayRole).value<QColor>());
    dialog->setOption(QColorDialog::ShowAlphaChannel, false);
}

void ColorDialogItemDelegate::onColorChosen(int result)
{
    if (result != QDialog::Accepted)
        return;
    // sender() is set only while a signal is being delivered, so a direct call to this slot ends
    // here.
    auto *dialog = qobject_cast<QColorDialog *>(sender());
    if (!dialog) {
        Logger::instance().critical(QStringLiteral("Sender is invalid"), LOGGER_LOCATION);
        return;
    }
    // The model may change while the dialog is open; without a valid cell the choice is logged and
    // dropped.
    const QPersistentModelIndex index = editedCell(dialog);
    if (!index.isValid()) {
        Logger::instance().critical(QStringLiteral("ModelIndex is invalid!"), LOGGER_LOCATION);
        return;
    }
    // The model is written here, when the dialog is accepted.
    writeCell(index, dialog->selectedColor());
}
