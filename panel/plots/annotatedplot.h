#pragma once

#include "base/unitscale.h"
#include "plots/axiszoom.h"
#include "plots/itraceplot.h"
#include "plots/plotmarkerpairs.h"
#include "plots/plotsignatures.h"
#include "plots/yrangeboxes.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace signalAnalyzer {
class ParameterInfo;
class SubscriptionOrder;
} // namespace signalAnalyzer

class AxisTopBox;
class CanvasNotice;
class ChartPane;
class DoubleSpinBox;
class DoubleSpinBoxSetting;
class IGridViewWidget;
class IPlotData;
class InstrumentModel;
class MeasurementsTable;
class PlotDoubleSpinBox;
class PlotModelInterface;
class PlotTraceInfoWidget;
class QEvent;
class QHBoxLayout;
class QVBoxLayout;
class QwtPlotCurve;
class QwtPlotGrid;
class RecordProgressMark;
class SimplePlotPicker;

// The plot widget of every measurement page and grid graph: a ChartPane dressed for
// live measurements, with a y range row above it, x axis editors below it, one curve
// per trace index (channel number or trace-list index), marker pairs with a readings
// table, and mouse zoom and pan. The x axis is only requested by gestures
// (changeXaxisScale, moveXpoint): the plot variants turn requests into setting edits
// and the axis follows the values the engine reports back.
class AnnotatedPlot : public QWidget, public ITracePlot
{
    Q_OBJECT

public:
    class PlotSettings;

    using LabeledWidget = PlotSignatures::Cell;
    using Markers = PlotMarkerPairs::Markers;

    static constexpr int signatureColumns = PlotSignatures::columns;
    static constexpr int gridDivisions = 10;
    // Largest x range reported without a model.
    static constexpr double defaultXRange = 1.5e8;

    explicit AnnotatedPlot(QWidget *parent = nullptr);
    ~AnnotatedPlot() override;

    // The process-wide palette and linear-y flag.
    static PlotSettings &settings();
    static QColor defaultCurveColor(unsigned n);
    // The colour as the plots of the current theme draw a curve in it: deepened where it
    // would be pale on the light theme's white, brightened where it would be dark on the
    // dark theme's black (a stored trace keeps the colour of the theme it was made in).
    static QColor readableCurveColor(const QColor &colour);
    static int numDefaultColors();
    static void setDefaultColor(int n, const QColor &color);

    virtual void setModel(PlotModelInterface *model);
    virtual PlotModelInterface *model() const;
    virtual int maxPlotTraceCount() const;
    void setMaxPlotTraceCount(int count);
    int availableTraceIndex() const;

    // Curves, keyed by trace index, each drawing a series its trace keeps.
    void addData(std::shared_ptr<IPlotData> data, int index, const QColor &color, bool active) override;
    void addTraceInfo(int index, const signalAnalyzer::ParameterInfo &info, const QColor &color,
                      const signalAnalyzer::SubscriptionOrder &order) override;
    bool updateTraceInfo(int index, const signalAnalyzer::ParameterInfo &info, const QColor &color,
                         const signalAnalyzer::SubscriptionOrder &order) override;
    bool removeData(int index) override;
    bool updateData(int index, const QColor &color) override;
    IPlotData *data(int index);
    const IPlotData *data(int index) const;
    int curveCount() const override;
    QList<int> curvesChannels() const;
    PlotTraceInfoWidget *traceInfoWidget() const;
    // What the instrument model keeps the plot's subscriptions with.
    QObject *plotObject() override;
    void setChannelCurveColor(int channel, const QColor &color) override;
    const ISerializable *storedTraceList() const override;
    bool addTraceInfoWidget(IGridViewWidget *gridWidget, int previewRows, int previewColumns);
    QColor spareCurveColor() const override;
    void setCurveColor(int index, const QColor &color, bool saveAsDefault);
    void resetData();

    void replot();
    // Marks the canvas while the model's first result of the run is overdue, with how far
    // its record has come; called on every tick.
    void showResultWait();
    RecordProgressMark *recordProgressMark() const { return m_progressMark; }
    // Says on the canvas why the plot draws nothing; an empty text takes the notice away.
    void setCanvasNotice(const QString &text);
    QString canvasNotice() const;
    ChartPane *plotWidget() const;
    SimplePlotPicker *picker() const;
    QwtPlotGrid *getGrid() const;
    DoubleSpinBoxSetting *yAxisMaxDoubleSpinBox() const;
    AxisTopBox *yAxisTopBox() const;
    DoubleSpinBox *yAxisMinDoubleSpinBox() const;
    MeasurementsTable *measurementsTable() const;
    QString unitLabelText() const;

    // Axes.
    void axisScale(int axis, double &lo, double &hi) const;
    int Xdivisions() const;
    int Ydivisions() const;
    bool setAxisScale(int axis, double lo, double hi);
    void setAxisScaleForce(int axis, double lo, double hi, bool redivide);
    bool setXaxisScale(double lo, double hi);
    // Bounds keep three significant digits (a top that is a level setting is kept as it
    // is); the model takes them first.
    bool setYaxisScale(double lo, double hi);
    // The top of the axis is a level setting (the reference level).
    void setTopIsLevel(bool on) { m_topIsLevel = on; }
    double xRange() const;

    // Units.
    void setYunit(const QString &unitBase, int order);
    void setUnitScale(int index, const UnitScale &scale);

    // X axis editors under the plot.
    LabeledWidget &addSignatureWidget(int row, int column, const QString &label, QWidget *widget);
    void appendSignaturesRows(int n);
    void addSignature(int row, int column, const QString &label, PlotDoubleSpinBox *box);
    void distributeSignatures();
    void createXlabel(PlotDoubleSpinBox *&box, const QString &settingName);

    // Markers.
    int markersCount() const;
    int markerPairCount() const;
    int markerCount() const { return m_markerPairs->count(); }
    const Markers &markerPair(int index) const;
    void setMarkerCount(int n);
    void switchMarkerPicker(bool on);
    bool markerPickerOn() const { return m_markerPickerOn; }
    int encodeIndex(int &code) const;
    int getNearestMarker(const QPointF &pt) const;
    QPointF getNearestPoint(const QPointF &pt, int &channel) const;
    QPointF getNearestPointForChannel(const QPointF &pt, int channel, double *dist) const;
    QPointF getNearestCurvePoint(const QPointF &pt, QwtPlotCurve *curve, double *dist) const;
    void setMeasurementsTable(int markerIndex, const QPointF &pt, bool delta);
    // The corner's row of the marker, -1 when it has none.
    int measurementsTableRowOf(int markerIndex) const;
    void pairTableMarkers();
    void blankUnreadRows();
    void setMeasurementsTableRow(int markerIndex, const QPointF &pt, int row);
    void setMeasurementsTableDeltaRow(int markerIndex, const QPointF &pt, int row);
    int tableMarker(int row) const;

    // Zoom and pan.
    bool installAxisMouseEventsFilter(int axis);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void updateYAxisScale(int axis, const QPointF &pt);
    void setAxisMinRange(int axis, double minRange);
    double mousePlotPositionX() const;
    void shiftXscale(double fromX, double toX, double xMin, double xMax);

signals:
    void markerPositionChanged(int markerIndex, QPointF pt, int channel);
    void markerMoved(int markerIndex);
    void plotDataChanged(int chan) const;
    void updateControl(InstrumentModel *model);
    void changeXaxisScale(double min, double max);
    void xaxisScaleChanged(double min, double max);
    void setYaxisType(int isLinear);
    void moveXpoint(double fromX, double toX);
    // The plot took a top typed into its top box.
    void axisTopTyped();

public slots:
    virtual void onStart();
    virtual void onStop();
    virtual void onUpdateModel();
    void onShowMarker(int index, QPointF pt);
    void onHideMarker(int index);
    void onHideAllMarkers();
    void onClearlMarkers();
    void onAddMarker();
    void onSetActiveMarker(int index);
    void onSetYstep(double step);
    // The level axis back to the range its parameter starts with.
    void resetYaxisScale();
    void onSetYaxisType(int isLinear);
    void onRescale();
    void onXlowChanged(double val);
    void onXhighChanged(double val);
    void onUpdateControl();
    void onResetModel();
    void onDeleteInstrumentModel();
    void onActiveChannelChanged();
    void onCurveColorUpdated(int curveIndex, QColor newColor);
    void onXunitChanged(QString unit);
    void onYunitChanged(QString unitBase, int order);

protected:
    // The plot's values are levels of a spectrum, which a logarithmic axis may show where they
    // read in volts or watts; waveforms keep a linear axis, whatever their unit.
    virtual bool showsLevelSpectra() const { return false; }

private slots:
    void onPickerMoved(QPointF pt);
    void onPickerSelected(QPointF pt);
    void onPlotAxisMoved(int axis, double min, double max);
    void onPlotScrolledUp();
    void onPlotScrolledDown();
    void onPlotDoubleClicked();
    void onPlotPannerMoveStarted();
    void onPlotAxisMousePressed(int axis, QPointF pt, int axisHeight);
    void onPlotAxisMouseReleased(int axis, QPointF pt, int axisHeight);
    void onPlotAxisMouseMoved(int axis, QPointF pt, int axisHeight);
    void onPlotAxisDoubleClicked(int axis, QPointF pt);
    void onYAxisSpinBoxValueChanged(double);
    void onXaxisScaleChanged(double min, double max);

private:
    void buildPlot();
    void buildAxes();
    void buildGrid();
    void buildYRangeBoxes();
    void buildLayouts();
    void unregisterSignatureEditors();
    void requestWheelZoom(bool forward);
    // The nearest point of the trace-list plot's traces, or of the channel plot's enabled
    // channels; the channel or trace index it belongs to in channel.
    QPointF nearestTracePoint(const QPointF &pt, int &channel) const;
    QPointF nearestChannelPoint(const QPointF &pt, int &channel) const;
    // The events of an axis widget this plot filters, and of the plot itself.
    void filterAxisEvent(int axis, QEvent *event);
    void filterPlotEvent(QEvent *event);
    // True when the prefix changed.
    bool followLevelPrefix(double lo, double hi);
    // Shows the bound the axis keeps again in the box typed into and tells the operator why.
    void refuseCrossedBound(DoubleSpinBox *typed);

    PlotModelInterface *m_model = nullptr;
    // The engine hub of the bound model, kept apart so that the editors can be
    // unregistered even when the plot model has gone first.
    QPointer<InstrumentModel> m_instrumentModel;
    ChartPane *m_plot = nullptr;
    PlotSignatures m_signatures;
    int m_xDivisions = gridDivisions;
    int m_yDivisions = gridDivisions;
    MeasurementsTable *m_measurementsTable = nullptr;
    std::unique_ptr<PlotMarkerPairs> m_markerPairs;
    int m_movingMarker = -1;
    bool m_markerPickerOn = false;
    SimplePlotPicker *m_picker = nullptr;
    RecordProgressMark *m_progressMark = nullptr;
    CanvasNotice *m_canvasNotice = nullptr;
    QHash<int, QWidget *> m_axisWidgets;
    AxisDragZoom m_dragZoom;
    // The drag zooms a logarithmic axis in decades.
    bool m_dragInDecades = false;
    double m_panStartX = 0.0;
    std::unique_ptr<YRangeBoxes> m_yRange;
    PlotTraceInfoWidget *m_traceInfoWidget = nullptr;
    QHBoxLayout *m_topRow = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    int m_maxPlotTraceCount = -1;
    int m_savedCursorShape = Qt::ArrowCursor;
    bool m_topIsLevel = false;
    QString m_yUnitBase; // the y unit without prefix, as the model names it
    Qt::KeyboardModifiers m_wheelModifiers = Qt::NoModifier;
};
