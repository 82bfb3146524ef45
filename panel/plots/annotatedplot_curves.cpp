// The curves of an annotated plot, one per trace index, and its trace list.
#include "plots/annotatedplot.h"

#include "base/iplotdata.h"
#include "chartpane.h"
#include "columnreducedcurve.h"
#include "engine/instrumentmodel.h"
#include "logger.h"
#include "plots/curveseriesview.h"
#include "plots/plot_trace_info_widget.h"
#include "plots/plotmodelinterface.h"
#include "plots/plotsettings.h"

#include <qwt_plot_curve.h>

#include <QHBoxLayout>
#include <QPen>

#include <utility>

namespace {

// Base z values to which a curve's index is added, so that curves in the same group still have a
// fixed order. Inactive index 3 gets 13, active index 3 gets 43; the higher z is painted later, on
// top.
constexpr int activeCurveZ = 40;
constexpr int inactiveCurveZ = 10;

} // namespace

int AnnotatedPlot::maxPlotTraceCount() const
{
    return m_maxPlotTraceCount;
}

void AnnotatedPlot::setMaxPlotTraceCount(int count)
{
    m_maxPlotTraceCount = count;
}

// Finds the lowest index without a series, so a gap left by removeData is filled first. Returns -1
// when each index below the limit is taken, and also while the limit is still its default of -1,
// because the loop then never runs.
int AnnotatedPlot::availableTraceIndex() const
{
    for (int i = 0; i < maxPlotTraceCount(); ++i) {
        if (!data(i))
            return i;
    }
    return -1;
}

void AnnotatedPlot::addData(std::shared_ptr<IPlotData> data, int index, const QColor &color, bool active)
{
    // Drawn reduced to the canvas's pixel columns: a sweep's trace may hold a million points.
    auto *curve = new ColumnReducedCurve("channel");
    // Width 0 makes a cosmetic pen, which Qt draws one pixel wide whatever the painter's scale.
    curve->setPen(color, 0.0, Qt::SolidLine);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    curve->setLegendAttribute(QwtPlotCurve::LegendShowLine, true);
    curve->setVisible(true);
    curve->setZ(index + (active ? activeCurveZ : inactiveCurveZ));
    // The curve deletes its view; the series stays with the trace as well.
    curve->setData(new CurveSeriesView(std::move(data)));
    m_plot->addCurve(curve, index);
    // Emitted last, once the curve has its series and has been handed to the plot under this
    // index.
    emit plotDataChanged(index);
}

void AnnotatedPlot::addTraceInfo(int index, const signalAnalyzer::ParameterInfo &info, const QColor &color,
                                 const signalAnalyzer::SubscriptionOrder &order)
{
    if (!m_traceInfoWidget)
        return;
    m_traceInfoWidget->appendTraceInfo(PlotTraceInfoWidget::TraceInfo(index, info, color, order));
    m_traceInfoWidget->show();
}

bool AnnotatedPlot::updateTraceInfo(int index, const signalAnalyzer::ParameterInfo &info, const QColor &color,
                                    const signalAnalyzer::SubscriptionOrder &order)
{
    // Having no trace list counts as success, so false can only come from the list itself.
    if (!m_traceInfoWidget)
        return true;
    return m_traceInfoWidget->updateTraceInfo(index,
                                              PlotTraceInfoWidget::TraceInfo(index, info, color, order));
}

bool AnnotatedPlot::removeData(int index)
{
    // The curve decides the result: when the index has no curve, the trace list is left untouched
    // and false is returned.
    const bool removed = m_plot->removeCurve(index);
    if (removed && m_traceInfoWidget)
        m_traceInfoWidget->removeTraceInfo(index);
    return removed;
}

bool AnnotatedPlot::addTraceInfoWidget(IGridViewWidget *gridWidget, int previewRows, int previewColumns)
{
    // A plot holds one trace list at most; a second call keeps the existing one and ignores its
    // arguments.
    if (m_traceInfoWidget) {
        Logger::instance().info("PlotTraceInfoWidget already exists", LOGGER_LOCATION);
        return false;
    }
    m_traceInfoWidget = new PlotTraceInfoWidget(previewRows, previewColumns, gridWidget, this);
    m_topRow->addWidget(m_traceInfoWidget, 1);
    return true;
}

bool AnnotatedPlot::updateData(int index, const QColor &color)
{
    return m_plot->updateCurveColor(index, color);
}

// Unwraps the view that addData puts between curve and series. A curve whose data object is itself
// an IPlotData is handled by the second cast; null means no curve or neither type. The caller gets
// a plain pointer without a share in ownership, so it must not outlive the series.
IPlotData *AnnotatedPlot::data(int index)
{
    QwtPlotCurve *curve = m_plot->curve(index);
    if (!curve)
        return nullptr;
    if (const auto *view = dynamic_cast<const CurveSeriesView *>(curve->data()))
        return view->series();
    return dynamic_cast<IPlotData *>(curve->data());
}

const IPlotData *AnnotatedPlot::data(int index) const
{
    return const_cast<AnnotatedPlot *>(this)->data(index);
}

int AnnotatedPlot::curveCount() const
{
    return m_plot->curveCount();
}

QList<int> AnnotatedPlot::curvesChannels() const
{
    return m_plot->curvesChannels();
}

PlotTraceInfoWidget *AnnotatedPlot::traceInfoWidget() const
{
    return m_traceInfoWidget;
}

QColor AnnotatedPlot::spareCurveColor() const
{
    // Only plots with a trace list hand out spare colours.
    if (!m_traceInfoWidget)
        return QColor();
    // Takes the first palette colour the trace list doesn't show yet; once the palette is used up,
    // the result is an invalid QColor, as it is without a list.
    for (int i = 0; i < numDefaultColors(); ++i) {
        const QColor color = defaultCurveColor(static_cast<unsigned>(i));
        if (!m_traceInfoWidget->checkTraceColorExists(color))
            return color;
    }
    return QColor();
}

void AnnotatedPlot::onCurveColorUpdated(int curveIndex, QColor newColor)
{
    // False keeps the change to this plot's curve and leaves the shared palette as it is.
    setCurveColor(curveIndex, newColor, false);
}

void AnnotatedPlot::setCurveColor(int index, const QColor &color, bool saveAsDefault)
{
    // The palette entry is stored even if this plot has no curve at the index.
    if (saveAsDefault)
        settings().setColorCurve(index, color);
    if (QwtPlotCurve *curve = m_plot->curve(index)) {
        // Changing a copy of the pen keeps its width and line style.
        QPen pen = curve->pen();
        pen.setColor(color);
        curve->setPen(pen);
    }
}

void AnnotatedPlot::onActiveChannelChanged()
{
    if (!m_model || !m_model->instrumentModel())
        return;
    InstrumentModel *instrument = m_model->instrumentModel();
    const int count = static_cast<int>(instrument->channelCount());
    const int active = instrument->activeChannel();
    // Channels count from 1, and those without a curve are skipped. The active one is raised from
    // the channel count, not its own number: with four channels and 2 active, it gets 44 while the
    // others get 11, 13 and 14.
    for (int c = 1; c <= count; ++c) {
        if (QwtPlotCurve *curve = m_plot->curve(c))
            curve->setZ(c == active ? count + activeCurveZ : c + inactiveCurveZ);
    }
}

void AnnotatedPlot::resetData()
{
    if (!m_model)
        return;
    for (int index : m_plot->curvesChannels()) {
        IPlotData *curveData = data(index);
        // A curve without a usable series is logged and passed over, so the remaining ones are
        // still reset.
        if (!curveData) {
            Logger::instance().critical(QString("IPlotData is empty for chan %1").arg(index),
                                        LOGGER_LOCATION);
            continue;
        }
        if (m_model->nsamplesMax() != 0)
            curveData->reset();
        else
            curveData->alloc(0);
        // The series was changed directly, behind the curve's back, so the curve has to be told.
        m_plot->curve(index)->itemChanged();
    }
    // The model is started again only after the loop over the series, and the replot comes last to
    // show the result of both.
    m_model->onStart();
    replot();
}
