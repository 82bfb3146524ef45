// The zoom and pan gestures of an annotated plot: the wheel and a double click on the plot, a
// drag on the y axis, the panner's moves.
#include "plots/annotatedplot.h"

#include "chartpane.h"
#include "engine/instrumentmodel.h"
#include "logger.h"
#include "plots/plotmodelinterface.h"
#include "plots/simpleplotpicker.h"

#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

// Registers an axis widget for the drag gestures. Returns true only the first time for an axis; a
// repeat or a missing widget is logged and changes nothing.
bool AnnotatedPlot::installAxisMouseEventsFilter(int axis)
{
    if (m_axisWidgets.contains(axis)) {
        Logger::instance().info(QString("AxisWidgets already contains widget for axis: %1").arg(axis),
                                LOGGER_LOCATION);
        return false;
    }
    QWidget *widget = m_plot->axisWidget(axis);
    if (!widget) {
        Logger::instance().warning(QString("No widget for axis: %1").arg(axis), LOGGER_LOCATION);
        return false;
    }
    widget->installEventFilter(this);
    // This map is how eventFilter finds the axis again from the widget that got the event.
    m_axisWidgets.insert(axis, widget);
    return true;
}

// Sorts events by the widget they were sent to. The handlers only look on: the base class result
// is returned, so the watched widget still gets its event.
bool AnnotatedPlot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        PlotSignatures::fitWidth(qobject_cast<QWidget *>(watched));
    const int axis = m_axisWidgets.key(qobject_cast<QWidget *>(watched), -1);
    if (axis >= 0)
        filterAxisEvent(axis, event);
    else if (watched == m_plot)
        filterPlotEvent(event);
    return QWidget::eventFilter(watched, event);
}

void AnnotatedPlot::filterAxisEvent(int axis, QEvent *event)
{
    QWidget *widget = m_axisWidgets.value(axis);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The widget's height goes along because the drag turns pixels into axis values with it.
        onPlotAxisMousePressed(axis, static_cast<QMouseEvent *>(event)->localPos(), widget->height());
        break;
    case QEvent::MouseMove:
        onPlotAxisMouseMoved(axis, static_cast<QMouseEvent *>(event)->localPos(), widget->height());
        break;
    case QEvent::MouseButtonRelease:
        onPlotAxisMouseReleased(axis, static_cast<QMouseEvent *>(event)->localPos(), widget->height());
        break;
    case QEvent::MouseButtonDblClick:
        onPlotAxisDoubleClicked(axis, static_cast<QMouseEvent *>(event)->localPos());
        break;
    case QEvent::Enter:
        // The cursor from before is kept here and put back on Leave, so the two events have to
        // come in pairs.
        m_savedCursorShape = cursor().shape();
        setCursor(axis == QwtPlot::yLeft || axis == QwtPlot::yRight ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        break;
    case QEvent::Leave:
        setCursor(static_cast<Qt::CursorShape>(m_savedCursorShape));
        break;
    default:
        break;
    }
}

void AnnotatedPlot::filterPlotEvent(QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // The modifiers travel with the event, so synthetic events carry them too.
        m_wheelModifiers = wheel->modifiers();
        // A wheel event without a vertical part, such as a sideways scroll, asks for no zoom but
        // is accepted all the same.
        if (wheel->angleDelta().y() > 0)
            onPlotScrolledUp();
        else if (wheel->angleDelta().y() < 0)
            onPlotScrolledDown();
        wheel->accept();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        onPlotDoubleClicked();
    }
}

// Only asks for a new x range by signal and leaves the axis alone. Without modifiers, a step
// forward on 0 to 400 asks for 10 to 390.
void AnnotatedPlot::requestWheelZoom(bool forward)
{
    double lo = 0.0;
    double hi = 0.0;
    axisScale(QwtPlot::xBottom, lo, hi);
    const axisZoom::Range range = axisZoom::wheelStep(lo, hi, forward, m_wheelModifiers);
    emit changeXaxisScale(range.first, range.second);
}

void AnnotatedPlot::onPlotScrolledUp()
{
    requestWheelZoom(true);
}

void AnnotatedPlot::onPlotScrolledDown()
{
    requestWheelZoom(false);
}

void AnnotatedPlot::onPlotDoubleClicked()
{
    double lo = 0.0;
    double hi = 0.0;
    axisScale(QwtPlot::xBottom, lo, hi);
    // Asks for the value under the mouse to be moved to the middle: on an axis from 0 to 100 with
    // the mouse at 80 this sends 80 and 50, which shiftXscale would turn into 30 to 130.
    emit moveXpoint(mousePlotPositionX(), (lo + hi) / 2.0);
}

void AnnotatedPlot::onPlotPannerMoveStarted()
{
    // Kept for the whole pan, so that each later move is measured from the value first grabbed.
    m_panStartX = mousePlotPositionX();
}

// A pan sets the y range directly, while for x the given limits are ignored and a shift from the
// grabbed value to the mouse is requested instead.
void AnnotatedPlot::onPlotAxisMoved(int axis, double min, double max)
{
    if (axis == QwtPlot::yLeft)
        setYaxisScale(min, max);
    else if (axis == QwtPlot::xBottom)
        emit moveXpoint(m_panStartX, mousePlotPositionX());
}

double AnnotatedPlot::mousePlotPositionX() const
{
    return m_plot->invTransform(QwtPlot::xBottom, m_picker->trackerPosition().x());
}

// Turns a shift into a request for an x range. xMin and xMax bind only while the instrument's
// cycle is started; nothing is sent when either value lies off the axis.
void AnnotatedPlot::shiftXscale(double fromX, double toX, double xMin, double xMax)
{
    double lo = 0.0;
    double hi = 0.0;
    axisScale(QwtPlot::xBottom, lo, hi);
    const bool cycling =
        m_model && m_model->instrumentModel() && m_model->instrumentModel()->isStartedCycle();
    if (const auto range = axisZoom::shifted(lo, hi, fromX, toX, cycling, xMin, xMax))
        emit changeXaxisScale(range->first, range->second);
}

void AnnotatedPlot::setAxisMinRange(int axis, double minRange)
{
    m_dragZoom.setMinRange(axis, minRange);
}

void AnnotatedPlot::onPlotAxisMousePressed(int axis, QPointF pt, int axisHeight)
{
    if (axis != QwtPlot::yLeft)
        return;
    double low = 0.0;
    double high = 0.0;
    axisScale(QwtPlot::yLeft, low, high);
    // A logarithmic axis is zoomed in the decades it shows: zoomed about the middle of its
    // values, its bottom would go below zero, where it has no place.
    const bool logarithmic =
        dynamic_cast<QwtLogScaleEngine *>(m_plot->axisScaleEngine(QwtPlot::yLeft)) != nullptr;
    // Decided once at the press and kept for the drag, since the pressed range and each range
    // worked out from it must be in the same unit. Zero and negative limits have no logarithm, so
    // they are dragged as plain values. An axis from 0.001 to 1000 is pressed as -3 to 3.
    m_dragInDecades = logarithmic && low > 0.0 && high > low;
    if (m_dragInDecades) {
        low = std::log10(low);
        high = std::log10(high);
    }
    m_dragZoom.press(pt, low, high, axisHeight);
}

void AnnotatedPlot::onPlotAxisMouseMoved(int axis, QPointF pt, int)
{
    // The drag can end before the button is released, because rangeAt stops it at a range it
    // refuses; moves after that are ignored.
    if (axis == QwtPlot::yLeft && m_dragZoom.dragging())
        updateYAxisScale(axis, pt);
}

void AnnotatedPlot::onPlotAxisMouseReleased(int axis, QPointF pt, int)
{
    if (axis != QwtPlot::yLeft || !m_dragZoom.dragging())
        return;
    // The place of release is applied as well, before the drag stops, in case the last move event
    // fell short of it.
    updateYAxisScale(axis, pt);
    m_dragZoom.stop();
}

void AnnotatedPlot::onPlotAxisDoubleClicked(int axis, QPointF)
{
    if (axis != QwtPlot::yLeft)
        return;
    resetYaxisScale();
    // With the drag stopped, moves and the release that follow the double click cannot undo the
    // reset.
    m_dragZoom.stop();
}

void AnnotatedPlot::resetYaxisScale()
{
    if (!m_model)
        return;
    // The model resets first, because the limits read from it next are the ones the axis takes.
    m_model->resetYScale();
    setYaxisScale(m_model->yLow(), m_model->yHigh());
}

void AnnotatedPlot::updateYAxisScale(int axis, const QPointF &pt)
{
    const auto range = m_dragZoom.rangeAt(axis, pt);
    // A refused range leaves the axis at the last one accepted.
    if (!range)
        return;
    // Goes back from decades to values: -2 to 2 becomes 0.01 to 100.
    if (m_dragInDecades)
        setYaxisScale(std::pow(10.0, range->first), std::pow(10.0, range->second));
    else
        setYaxisScale(range->first, range->second);
}
