/*
 * Keeps the trace records of one plot in a single list and presents them in two ways, as preview
 * labels and through a table model with its view. Records arrive by move, are found by trace index
 * or by parameter id, and leave as key and value pairs when saved. Two hashes lead to the labels,
 * one by trace index and one by placement, so removing or moving a label concerns both. Wishes
 * about curves go out as signals that carry the trace index and parameter id.
 */
#pragma once

#include "base/iserializable.h"
#include "measureCore.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class AnnotatedPlot;
class IGridViewWidget;
class ITraceListHost;
class PlotModelInterface;
class PlotTraceInfoTableModel;
class QFrame;
class QLabel;
class QTableView;
class QVBoxLayout;
class TraceCreationWidget;

// The trace list of a plot with operator-chosen traces: a preview strip of the traces,
// a floating table of them with the trace creator, and their saved form. It never makes
// curves itself; it asks for them with its request signals.
class PlotTraceInfoWidget : public QWidget, public ISerializable
{
    Q_OBJECT

public:
    // One trace of the plot.
    class TraceInfo : public ISerializable
    {
    public:
        TraceInfo() = default;
        TraceInfo(int traceIndex, const signalAnalyzer::ParameterInfo &info, const QColor &color,
                  const signalAnalyzer::SubscriptionOrder &order);
        // Declaring the destructor suppresses the implicit move operations, so copy and move are
        // spelled out together; without them a std::move() of a record would fall back to copying.
        TraceInfo(const TraceInfo &) = default;
        TraceInfo &operator=(const TraceInfo &) = default;
        TraceInfo(TraceInfo &&) = default;
        TraceInfo &operator=(TraceInfo &&) = default;
        ~TraceInfo() override = default;

        void setParamInfo(const signalAnalyzer::ParameterInfo &info);
        bool isEmpty() const;
        QString toString(bool brief) const;
        // Index, parameter id and colour; the parameter info and the order are not compared.
        bool operator==(const TraceInfo &other) const;

        QHash<QString, QVariant> serialize() const override;
        // Takes one saved entry at a time, whereas serialize() hands out the whole map, so a key
        // added there needs its counterpart here.
        bool deserializeValue(const QString &key, const QVariant &value) override;
        QString serializableObjectName() const override;
        QString serializableClassName() const override;

        // Is -1 in a default-constructed record, which keeps it distinct from trace 0.
        int traceIndex = -1;
        signalAnalyzer::ParameterInfo paramInfo;
        QString paramId;
        QColor color;
        // Two records that differ in this alone compare equal, so an equality test cannot reveal a
        // changed order.
        signalAnalyzer::SubscriptionOrder order;
    };

    static constexpr const char *traceIndexProperty = "PREVIEW_LABEL_TRACE_INDEX_PROP";
    static constexpr const char *paramNameProperty = "LABEL_TRACE_PARAM_NAME_PROP";
    static constexpr const char *placementProperty = "PREVIEW_LABEL_PLACEMENT_INDEX_PROP";
    static constexpr int minimumFrameHeight = 220;

    PlotTraceInfoWidget(int rows, int columns, IGridViewWidget *gridWidget, AnnotatedPlot *plot);
    ~PlotTraceInfoWidget() override;

    void setPlotModel(PlotModelInterface *model);
    PlotModelInterface *plotModel() const { return m_plotModel; }
    TraceCreationWidget *traceCreator() const { return m_traceCreator; }
    PlotTraceInfoTableModel *tableModel() const { return m_tableModel; }
    QTableView *tableView() const { return m_tableView; }
    QFrame *tableFrame() const { return m_tableFrame; }
    QString headerText() const;
    bool labelsAreaVisible() const;
    // Answers the graph the list belonged to.
    ITraceListHost *setTraceListHost(ITraceListHost *host);
    void gridWidgetFrameChanged(QWidget *oldFrame, QWidget *newFrame);

    // Takes an rvalue: the caller passes a temporary or std::move() and must not count on its
    // record's contents afterwards.
    bool appendTraceInfo(TraceInfo &&info);
    void removeTraceInfo(int traceIndex);
    bool updateTraceInfo(int traceIndex, TraceInfo &&info);
    // The overload follows the constness of the widget. On a non-const one the caller gets a
    // reference and edits what it refers to; on a const one it gets a copy, and edits to that are
    // lost. A reference into the list may not survive adding or removing a trace.
    TraceInfo &getTraceInfo(int traceIndex);
    TraceInfo getTraceInfo(int traceIndex) const;
    TraceInfo &getTraceInfo(const QString &paramId);
    TraceInfo getTraceInfo(const QString &paramId) const;
    bool containsTraceInfo(int traceIndex) const;
    bool isEmpty() const;
    int traceCount() const { return m_traces.size(); }
    bool checkTraceColorExists(const QColor &color) const;
    void setActive(bool active);
    bool tryDeserialize();
    // Preview label of a trace, null when it has none.
    QLabel *previewLabel(int traceIndex) const;
    // Column of the label's layout, -1 when none.
    int previewColumn(int traceIndex) const;
    void redistributePreviewLabels();
    void adjustTableFrameSize(bool force);

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // With a direct connection the receiver runs before the emit returns, so the list must already
    // be in a state it can read.
    void addPlotTraceRequest(int traceIndex, const QString &paramId, const QColor &traceColor);
    void removePlotTraceRequest(int traceIndex, const QString &paramId);
    void traceUpdateRequested(int traceIndex, const QString &oldParamId, const QString &newParamId,
                              const QColor &newColor);
    void setDriveWidgetStartButtonEnabled(bool enabled);

private slots:
    void onSetInfoTableVisible(bool visible);
    void onTraceAppendRequested(const QString &paramId);
    void onTracesDistributed();

private:
    void setupTableModel();
    bool appendTraceInfoPreview(const TraceInfo &info);
    bool addLabelToColumn(QVBoxLayout *column, QLabel *label);
    bool removeTraceInfoPreview(const TraceInfo &info);
    void updatePreviewHeader(const QString &text);
    void setTraceCreatorVisible(bool visible);
    void updatePreviewAreaWidth();
    QString labelText(const TraceInfo &info) const;

    // The row and column counts and m_plot have no initialiser here, so the constructor has to set
    // them.
    int m_rows;
    int m_columns;
    AnnotatedPlot *m_plot;
    QVBoxLayout *m_mainLayout = nullptr;
    QWidget *m_previewWidget = nullptr;
    QWidget *m_labelsArea = nullptr;
    QList<TraceInfo> m_traces;
    QList<QVBoxLayout *> m_columnLayouts;
    QHash<int, QLabel *> m_labelsByTrace;
    QLabel *m_headerLabel = nullptr;
    PlotTraceInfoTableModel *m_tableModel = nullptr;
    QTableView *m_tableView = nullptr;
    PlotModelInterface *m_plotModel = nullptr;
    QFrame *m_tableFrame = nullptr;
    TraceCreationWidget *m_traceCreator = nullptr;
    ITraceListHost *m_gridWidget = nullptr;
    int m_previewAreaWidth = 0;
    QHash<int, QLabel *> m_labelsByPlacement;
    // Handed out by reference when no record matches; emptied each time.
    TraceInfo m_emptyByIndex;
    // Kept apart from m_emptyByIndex so that a failed lookup by id does not reset a record handed
    // out by a failed lookup by index.
    TraceInfo m_emptyById;
};
