#pragma once

#include "controls/editortrackingdelegate.h"

#include <QModelIndex>
#include <QString>

#include <utility>

class DoubleSpinBox;

// Edits a number cell with the unit-aware spin box. While an editor is open the table's
// updates are blocked: blockTableUpdates(true) when it opens, (false) when it closes,
// whether the edit was committed or cancelled.
class DoubleSpinBoxItemDelegate : public EditorTrackingDelegate
{
    Q_OBJECT

public:
    static constexpr int editorDecimals = 5;
    static constexpr double defaultEditorMaximum = 1e16;

    explicit DoubleSpinBoxItemDelegate(QObject *parent = nullptr);

    void setEditorRange(double min, double max);
    void setUnitType(const QString &unit);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

signals:
    void blockTableUpdates(bool block, QModelIndex index);
    // A typed text could not be taken (no number, or a unit not understood); the cell keeps
    // its value and the message says why, for the view to show.
    void entryRefused(const QString &message);

protected:
    // The range the editor of that cell takes; the one set for every cell unless a delegate
    // knows better of a cell.
    virtual std::pair<double, double> editorRange(const QModelIndex &index) const;
    void editorOpened(const QModelIndex &index) override;
    void editorClosed(const QPersistentModelIndex &index) override;

private:
    void setEditorValue(DoubleSpinBox *box, const QModelIndex &index, bool select = false) const;

    QString m_unitType;
    double m_editorMinimum = 0;
    double m_editorMaximum = defaultEditorMaximum;
};
