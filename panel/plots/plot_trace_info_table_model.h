/*
 * Keeps a plot's traces as table rows, in a list of its own beside the widget's. Rows come in
 * through appendTraceInfo(), and an edit travels from setData() over traceUpdateRequested() to
 * updateTraceInfo(), which ends it. One edit at a time can wait for its update.
 */
#pragma once

#include "plots/plot_trace_info_widget.h"

#include <QAbstractTableModel>
#include <QList>
#include <QModelIndex>

class PlotModelInterface;
class QTableView;
class TraceCreationWidget;

// The editable table of a plot's traces: parameter, scale, colour and a remove
// button. Edits and removals become requests; the trace list carries them out.
class PlotTraceInfoTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The editable columns have to come before RemoveColumn, since setData() refuses those above
    // ColorColumn.
    enum Column { ParameterColumn = 0, ScaleColumn = 1, ColorColumn = 2, RemoveColumn = 3 };
    // Has to match the number of values in Column.
    static constexpr int columns = 4;
    static constexpr int minimumCellWidth = 70;
    static constexpr int cellPadding = 10;

    PlotTraceInfoTableModel(PlotModelInterface *plotModel, QObject *parent);

    void setTraceCreator(TraceCreationWidget *creator) { m_traceCreator = creator; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    virtual void appendTraceInfo(const PlotTraceInfoWidget::TraceInfo &info);
    virtual void removeTraceInfo(int row);
    virtual void updateTraceInfo(const PlotTraceInfoWidget::TraceInfo &info);
    const PlotTraceInfoWidget::TraceInfo &findTraceInfo(const QString &parameterId) const;

signals:
    // Emitted when the row has already left the table.
    void traceRemovalRequested(int traceIndex, const QString &paramId);
    void traceUpdateRequested(int traceIndex, const QString &oldParamId, const QString &newParamId,
                              const QColor &newColor);
    void setDriveWidgetStartButtonEnabled(bool enabled);

public slots:
    void onRemoveTraceClicked(int row);
    void onSectionClicked(int index);

private:
    QSize textSize(const QString &text) const;
    void resizeViewColumns();

    // The constructor's parent, or null if that isn't a table view; sizing is then left out.
    QTableView *m_view;
    QList<PlotTraceInfoWidget::TraceInfo> m_traces;
    PlotModelInterface *m_plotModel;
    TraceCreationWidget *m_traceCreator = nullptr;
    // The cell and the trace of the edit that waits for its update; an invalid index and -1 mean
    // that there is none.
    QModelIndex m_editingIndex;
    int m_editingTraceIndex = -1;
};
