/*
 * Tracks a plot's trace offer in three id sets: offered, appended and shown in the rows. Calls
 * from outside change the first two, the rows and their signals the third. The widget adds no
 * trace itself; an id counts as appended only after traceAppended() or traceUpdated() is called
 * with it.
 */
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "plots/plot_trace_info_widget.h"

class ParameterScaleController;
class QComboBox;
class QPushButton;
class QVBoxLayout;
class TraceCreationUnfoldedWidget;

// Offers the parameters that can still be added to a plot as traces and lets the
// operator pick several at once; it only asks for traces (traceAppendRequested).
class TraceCreationWidget : public QWidget
{
    Q_OBJECT

public:
    // Passed as int; a value other than Ascending or Descending leaves the list in set order.
    enum SortOrder { Unsorted = 0, Ascending = 1, Descending = 2 };

    static constexpr int defaultRows = 1;
    static constexpr int defaultMaxRowsAtOnce = 4;

    TraceCreationWidget(int maxTraces, PlotTraceInfoWidget *traceList, ParameterScaleController *controller,
                        QWidget *parent);
    ~TraceCreationWidget() override;

    // With force, rows already shown are refilled even when more than one trace is appended.
    void setAvailableParameters(const QSet<QString> &ids, bool force);
    QSet<QString> availableParamsIds() const { return m_offeredIds; }
    QSet<QString> availableParamsNames() const { return m_offeredNames; }
    QStringList availableParamsNamesList(int order) const;
    QSet<QString> availableParamsScales(const QString &name, bool force) const;
    QStringList availableParamsScalesList(const QString &name, bool force, int order) const;
    void traceAppended(const PlotTraceInfoWidget::TraceInfo &info);
    void traceRemoved(const PlotTraceInfoWidget::TraceInfo &info);
    void traceUpdated(const QString &oldParamId, const QString &newParamId);
    void hideUnfoldedWidget();
    ParameterScaleController *scaleController() const { return m_controller; }
    PlotTraceInfoWidget *traceInfoWidget() const { return m_traceList; }
    // Read when the number combo is next refilled; while its entry count stays the same, the old
    // selection remains.
    void setDefaultNumUnfoldedTraces(int n) { m_defaultRows = n; }
    // Caps the entries of the number combo, and thereby the rows one click on the preview fills.
    void setMaxNumAppendingTraces(int n) { m_maxRowsAtOnce = n; }

    QComboBox *numberCombo() const { return m_numberCombo; }
    QWidget *previewFrame() const { return m_previewFrame; }
    QWidget *unfoldedFrame() const { return m_unfoldedFrame; }
    TraceCreationUnfoldedWidget *row(int index) const { return m_rows.value(index); }
    QSet<QString> unfoldedIds() const { return m_unfoldedIds; }
    QSet<QString> appendedIds() const { return m_appendedIds; }
    // The offered ids that share the leading letters of id and are not appended.
    QSet<QString> findParameterGroup(const QString &id) const;

signals:
    void traceAppendRequested(const QString &paramId);
    void tracesDistributed();

public slots:
    void onAddTracesClicked();
    void onAddTraceClicked(const QString &paramId);
    void onUnfoldedComboBoxIndexChanged(int index);
    void onScaledParamsChanged();

private:
    void showPreviewFrame();
    void fillNumTracesComboBox();
    QSet<QString> distribParamsToUnfoldedWidgets(int count) const;
    void distribUnfoldedWidgets(const QSet<QString> &ids);
    void setupUnfoldedWidget(int row, const QString &id, const QStringList &names);
    void recomputeOffer();
    static QStringList sorted(const QSet<QString> &set, int order);

    int m_maxTraces;
    PlotTraceInfoWidget *m_traceList;
    // May be null: names are then not collected, and the scales come out empty.
    ParameterScaleController *m_controller;
    int m_defaultRows = defaultRows;
    int m_maxRowsAtOnce = defaultMaxRowsAtOnce;
    QPushButton *m_addButton = nullptr;
    QComboBox *m_numberCombo = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_previewFrame = nullptr;
    QWidget *m_unfoldedFrame = nullptr;
    // Maps the row number, from 0, to its widget; rows are hidden and reused while this widget
    // lives.
    QHash<int, TraceCreationUnfoldedWidget *> m_rows;
    QSet<QString> m_offeredIds;
    // Can be smaller than m_offeredIds, as ids that differ only in scale share a name.
    QSet<QString> m_offeredNames;
    QSet<QString> m_appendedIds;
    // Its size is the number of rows wanted when shown rows are refilled.
    QSet<QString> m_unfoldedIds;
};
