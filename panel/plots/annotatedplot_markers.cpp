// The markers of an annotated plot: the public marker slots, the drag of a marker with the
// picker and the curve point nearest a place.
#include "plots/annotatedplot.h"

#include "base/iplotdata.h"
#include "chartpane.h"
#include "engine/instrumentmodel.h"
#include "plotpanner.h"
#include "plots/plotmodelinterface.h"
#include "plots/simpleplotpicker.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <cfloat>

namespace {

// Divides the visible x range into the tolerance for trace lookups: a range of 1200 gives 2.
constexpr double nearestPointTolerance = 600.0;

} // namespace

int AnnotatedPlot::markersCount() const
{
    return m_markerPairs->shownCount();
}

int AnnotatedPlot::markerPairCount() const
{
    return m_markerPairs->pairCount();
}

const AnnotatedPlot::Markers &AnnotatedPlot::markerPair(int index) const
{
    return m_markerPairs->pair(index);
}

int AnnotatedPlot::tableMarker(int row) const
{
    return m_markerPairs->tableMarker(row);
}

// Goes to the pairs' decode with the caller's own variable, as code is a non-const reference;
// don't count on it keeping its value.
int AnnotatedPlot::encodeIndex(int &code) const
{
    return m_markerPairs->decode(code);
}

void AnnotatedPlot::onAddMarker()
{
    m_markerPairs->add();
    // The count is read after add(), so the order of these two calls decides which number is
    // raised by one.
    setMarkerCount(markerCount() + 1);
}

void AnnotatedPlot::onShowMarker(int index, QPointF pt)
{
    // The markers' model shows every marker on each tick: one that stays where it was
    // draws nothing (a marker moved or shown redraws the plot by itself).
    m_markerPairs->show(index, pt);
}

void AnnotatedPlot::onHideMarker(int index)
{
    m_markerPairs->hide(index);
}

void AnnotatedPlot::onHideAllMarkers()
{
    m_markerPairs->hideAll();
    replot();
}

void AnnotatedPlot::onClearlMarkers()
{
    // Any drag ends before the pairs go; otherwise the next picker move would address a marker by
    // an index from before the clear.
    m_movingMarker = -1;
    m_markerPairs->clear();
    replot();
}

void AnnotatedPlot::onSetActiveMarker(int index)
{
    m_markerPairs->setActive(index);
}

void AnnotatedPlot::pairTableMarkers()
{
    m_markerPairs->pairTableMarkers();
}

void AnnotatedPlot::blankUnreadRows()
{
    m_markerPairs->blankUnreadRows();
}

void AnnotatedPlot::setMarkerCount(int n)
{
    m_markerPairs->setCount(n);
}

// Turns marker dragging on or off. The picker's two signals are connected only while it is on, so
// onPickerMoved and onPickerSelected never run otherwise through these connections.
void AnnotatedPlot::switchMarkerPicker(bool on)
{
    if (on) {
        // The unique connection lets the mode be switched on twice in a row without each move
        // being handled twice.
        connect(m_picker, &QwtPlotPicker::moved, this, &AnnotatedPlot::onPickerMoved, Qt::UniqueConnection);
        connect(m_picker, qOverload<const QPointF &>(&QwtPlotPicker::selected), this,
                &AnnotatedPlot::onPickerSelected, Qt::UniqueConnection);
    } else {
        disconnect(m_picker, &QwtPlotPicker::moved, this, &AnnotatedPlot::onPickerMoved);
        disconnect(m_picker, qOverload<const QPointF &>(&QwtPlotPicker::selected), this,
                   &AnnotatedPlot::onPickerSelected);
    }
    // Panning and marker dragging both use a drag on the canvas, so just one of them is enabled at
    // a time.
    m_plot->panner()->setEnabled(!on);
    m_markerPickerOn = on;
}

// The first move of a drag only chooses the marker and announces it; the moves after it carry that
// marker along. While no marker is found the index stays negative, so each further move searches
// again.
void AnnotatedPlot::onPickerMoved(QPointF pt)
{
    if (m_movingMarker < 0) {
        m_movingMarker = getNearestMarker(pt);
        if (m_movingMarker >= 0)
            emit markerMoved(m_movingMarker);
        return;
    }
    m_markerPairs->moveMarker(m_movingMarker, pt);
    replot();
}

// Ends a drag: the place of release is snapped to a curve and sent out with the channel it was
// found on. The marker is not moved here; that is left to whoever receives markerPositionChanged.
void AnnotatedPlot::onPickerSelected(QPointF pt)
{
    if (m_movingMarker >= 0 && m_movingMarker < markerPairCount()) {
        // The active channel, or -1 without an instrument, is only a starting value:
        // getNearestPoint overwrites it when it finds a curve, and it is sent as it is when none
        // is found.
        int channel =
            (m_model && m_model->instrumentModel()) ? m_model->instrumentModel()->activeChannel() : -1;
        const QPointF p = getNearestPoint(pt, channel);
        emit markerPositionChanged(m_movingMarker, p, channel);
    }
    // Reset even when nothing was sent, so that the next drag chooses its marker afresh.
    m_movingMarker = -1;
}

int AnnotatedPlot::getNearestMarker(const QPointF &pt) const
{
    return m_markerPairs->nearest(pt);
}

// Chooses between two searches, and channel means something different in each: a trace index
// counted from 0 with the trace info widget, an instrument channel counted from 1 without it. With
// neither widget nor instrument, pt comes back and channel is untouched.
QPointF AnnotatedPlot::getNearestPoint(const QPointF &pt, int &channel) const
{
    if (m_traceInfoWidget)
        return nearestTracePoint(pt, channel);
    if (!m_model || !m_model->instrumentModel())
        return pt;
    return nearestChannelPoint(pt, channel);
}

QPointF AnnotatedPlot::nearestTracePoint(const QPointF &pt, int &channel) const
{
    double best = DBL_MAX;
    QPointF result = pt;
    const double tolerance = xRange() / nearestPointTolerance;
    for (int i = 0; i < maxPlotTraceCount(); ++i) {
        const IPlotData *curveData = data(i);
        if (!curveData)
            continue;
        const QPointF p = curveData->precisePointValue(pt, tolerance);
        // The squared distance is enough for a comparison: a point 3 away in x and 4 in y counts
        // as 25. It is measured in axis values, not in pixels, and on a tie the lower trace index
        // wins.
        const double d = (p.x() - pt.x()) * (p.x() - pt.x()) + (p.y() - pt.y()) * (p.y() - pt.y());
        if (d < best) {
            result = p;
            channel = i;
            best = d;
        }
    }
    return result;
}

// Relies on getNearestPoint having checked the model and its instrument. With no enabled channel,
// or none with a usable curve, pt and channel stay as they came.
QPointF AnnotatedPlot::nearestChannelPoint(const QPointF &pt, int &channel) const
{
    double best = DBL_MAX;
    QPointF result = pt;
    InstrumentModel *instrument = m_model->instrumentModel();
    const QList<int> enabled = instrument->enabledChannels();
    const int count = static_cast<int>(instrument->channelCount());
    for (int ch = 1; ch <= count; ++ch) {
        if (!enabled.contains(ch))
            continue;
        // A channel without a curve returns before dist is written, so it keeps DBL_MAX and cannot
        // pass the strict comparison below.
        double dist = DBL_MAX;
        const QPointF q = getNearestPointForChannel(pt, ch, &dist);
        if (dist < best) {
            result = q;
            channel = ch;
            best = dist;
        }
    }
    return result;
}

QPointF AnnotatedPlot::getNearestPointForChannel(const QPointF &pt, int channel, double *dist) const
{
    QwtPlotCurve *curve = m_plot->curve(channel);
    if (!curve)
        return pt;
    return getNearestCurvePoint(pt, curve, dist);
}

QPointF AnnotatedPlot::getNearestCurvePoint(const QPointF &pt, QwtPlotCurve *curve, double *dist) const
{
    if (!curve)
        return pt;
    // Qwt searches in canvas pixels, so pt is converted with the maps of the axes this curve is
    // attached to; another curve may use other axes.
    const QwtScaleMap xMap = m_plot->canvasMap(curve->xAxis());
    const QwtScaleMap yMap = m_plot->canvasMap(curve->yAxis());
    const QPoint pixel(static_cast<int>(xMap.transform(pt.x())), static_cast<int>(yMap.transform(pt.y())));
    const int index = curve->closestPoint(pixel, dist);
    // The index is negative for a curve without samples. The distance then goes back to DBL_MAX,
    // so that the caller's comparison passes this curve over.
    if (index >= 0)
        return curve->sample(index);
    if (dist)
        *dist = DBL_MAX;
    return pt;
}

int AnnotatedPlot::measurementsTableRowOf(int markerIndex) const
{
    return m_markerPairs->rowOf(markerIndex);
}

void AnnotatedPlot::setMeasurementsTable(int markerIndex, const QPointF &pt, bool delta)
{
    m_markerPairs->setTableRow(markerIndex, pt, delta);
}

void AnnotatedPlot::setMeasurementsTableRow(int markerIndex, const QPointF &pt, int row)
{
    m_markerPairs->setValueRow(markerIndex, pt, row);
}

void AnnotatedPlot::setMeasurementsTableDeltaRow(int markerIndex, const QPointF &pt, int row)
{
    m_markerPairs->setDeltaRow(markerIndex, pt, row);
}
